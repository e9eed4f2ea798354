/*
 * Translates polled SDL events into EventSink calls, and each pump drains the queue. The flags
 * m_mouseDown, m_minimized and m_textInput carry state between events: a mouse press is reported
 * as one touch from Began to Ended, minimise and restore are each reported once, and Backspace and
 * Return become text edits only while text input is on. pushClick feeds the same queue, so
 * scripted clicks pass through pump like real ones.
 */
#include "platform/host/window/SdlEventSource.h"

#include "engine/base/ccSaturatingCast.h"
#include "platform/host/window/SdlLibrary.h"

namespace tessera::host {

namespace {
// The mouse always reports under the same touch id, with SDL's pixel coordinates passed through
// unchanged.
HostTouch mouseTouch(int x, int y) {
    return {SdlEventSource::kMouseTouchId, static_cast<float>(x), static_cast<float>(y)};
}
}  // namespace

// The window size given here scales finger positions in pump.
SdlEventSource::SdlEventSource(float pixelsPerPoint, int windowWidth, int windowHeight)
    : m_pixelsPerPoint(pixelsPerPoint), m_windowWidth(windowWidth), m_windowHeight(windowHeight) {
    // SDL starts text input on some platforms by default; the view asks for it when it takes text.
    if (const SdlFunctions* f = sdl())
        f->StopTextInput();
}

// Asking twice for the same state reaches SDL only once; the flag changes even without the
// library, and pump's key handling follows it.
void SdlEventSource::setTextInputActive(bool active) {
    if (active == m_textInput)
        return;
    m_textInput = active;
    const SdlFunctions* f = sdl();
    if (!f)
        return;
    if (active)
        f->StartTextInput();
    else
        f->StopTextInput();
}

// Pushes a left press and a release at the same spot, reusing one event. Points become pixels:
// (100, 50) at 2 pixels per point lands at (200, 100). With no current window the window id is 0.
void SdlEventSource::pushClick(float x, float y) {
    const SdlFunctions* f = sdl();
    if (!f)
        return;
    SDL_Window* window = f->GL_GetCurrentWindow();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = window ? f->GetWindowID(window) : 0;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    // A tap given on the command line may lie anywhere.
    e.button.x = ccSaturatingCast<int>(x * m_pixelsPerPoint);
    e.button.y = ccSaturatingCast<int>(y * m_pixelsPerPoint);
    f->PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    f->PushEvent(&e);
}

// Returns at once when the library is missing; otherwise polls until the queue is empty.
void SdlEventSource::pump(EventSink& sink) {
    const SdlFunctions* f = sdl();
    if (!f)
        return;
    SDL_Event e;
    while (f->PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            sink.quitRequested();
            break;
        case SDL_APP_TERMINATING:
            sink.lifeCycle(LifeCycleEvent::WillTerminate);
            break;
        case SDL_APP_LOWMEMORY:
            sink.lifeCycle(LifeCycleEvent::MemoryWarning);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                sink.lifeCycle(LifeCycleEvent::WillResignActive);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                sink.lifeCycle(LifeCycleEvent::DidBecomeActive);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                // Only the first minimise after a restore counts, and a restore that follows no
                // minimise sends nothing.
                if (!m_minimized) {
                    m_minimized = true;
                    sink.lifeCycle(LifeCycleEvent::DidEnterBackground);
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
                if (m_minimized) {
                    m_minimized = false;
                    sink.lifeCycle(LifeCycleEvent::WillEnterForeground);
                }
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also produce mouse events; the finger events carry those touches already.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || m_mouseDown)
                break;
            // A second press while one is held is ignored, so the sink never gets two Began
            // touches for the mouse.
            m_mouseDown = true;
            sink.touches(TouchPhase::Began, {mouseTouch(e.button.x, e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            // Motion with no button held is hover and is not reported.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown)
                break;
            sink.touches(TouchPhase::Moved, {mouseTouch(e.motion.x, e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseDown)
                break;
            m_mouseDown = false;
            sink.touches(TouchPhase::Ended, {mouseTouch(e.button.x, e.button.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger ids start at 0 on many drivers; keep them clear of the mouse's id.
            // Finger positions come as fractions of the window.
            HostTouch t{static_cast<intptr_t>(e.tfinger.fingerId) + 2, e.tfinger.x * m_windowWidth,
                        e.tfinger.y * m_windowHeight};
            const TouchPhase phase = e.type == SDL_FINGERDOWN     ? TouchPhase::Began
                                     : e.type == SDL_FINGERMOTION ? TouchPhase::Moved
                                                                  : TouchPhase::Ended;
            // Example: finger 0 at x 0.25 in an 800-pixel-wide window becomes touch 2 at x 200.
            sink.touches(phase, {t});
            break;
        }
        case SDL_DROPFILE:
            if (e.drop.file) {
                // The path is copied before SDL's string is freed; with no listener the drop is
                // discarded.
                std::string path = e.drop.file;
                f->free(e.drop.file);
                if (m_dropListener)
                    m_dropListener(path);
            }
            break;
        case SDL_TEXTINPUT:
            sink.insertText(e.text.text);
            break;
        case SDL_TEXTEDITING:
            sink.setMarkedText(e.edit.text);
            break;
        case SDL_KEYDOWN:
            // Backspace and Return count only while text input is on, and are not then tried as
            // other keys; Escape and Back go to the back key whatever the text state.
            if (e.key.keysym.sym == SDLK_BACKSPACE && m_textInput)
                sink.deleteBackward();
            else if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && m_textInput)
                sink.insertText("\n");  // the keyboard's return key types a line break
            else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                sink.keyPressed(HostKey::Back);
            else if (e.key.keysym.sym == SDLK_F1 || e.key.keysym.sym == SDLK_MENU)
                sink.keyPressed(HostKey::Menu);
            break;
        default:
            break;
        }
    }
}

}  // namespace tessera::host
