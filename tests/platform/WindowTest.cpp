/*
 * Runs the windowed SDL host against a private Xvfb server. The fixture spawns Xvfb, reads the
 * display number it writes to a pipe, points DISPLAY at it and installs a windowed HostPlatform.
 * Each test then builds an AppController, launches it and turns frames with HostRunLoop, checking
 * presented pixels, touches, typed text, a scanned dropped image and the sound log. TearDown ends
 * the director with one last main loop, drops the controller and application, uninstalls the
 * platform, and only then stops the X server, so the window is closed before its display goes
 * away.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "audio/CDSoundEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "engine/base/CCPointExtension.h"
#include "engine/ui/CCEditBox.h"
#include "engine/ui/CCScale9Sprite.h"
#include "platform/CCEditBoxImplIOS.h"
#include "platform/EditBoxImplIOS.h"
#include "platform/host/window/SdlTextField.h"
#include "platform/host/linux/PngFile.h"
#include "platform/host/window/SdlQrScanner.h"
#include "platform/services/ZXingController.h"
#include "scripting/CCLuaEngine.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Ink.h"
#include "tests/support/GLTestContext.h"
#include "engine/base/CCSet.h"
#include "engine/input/CCTouch.h"
#include "engine/input/EGLTouchDelegate.h"
#include "platform/AppController.h"
#include "platform/CCDirectorCaller.h"
#include "platform/HostRunLoop.h"
#include "platform/CCEGLView.h"
#include "platform/host/interfaces/HostPlatform.h"
#include "platform/host/window/SdlEventSource.h"
#include "platform/host/window/SdlGLSurface.h"
#include "platform/host/window/SdlLibrary.h"
#include "tests/support/ShellFixture.h"

// Handed to posix_spawnp so that xdotool, spawned after SetUp set DISPLAY, inherits the private
// display.
extern char** environ;

using namespace tessera;

namespace {

// A function of the SDL2 the window opened that the back-end itself never calls (its table lacks it).
template <typename F>
F windowLibraryFunction(const char* name) {
    // RTLD_NOLOAD only answers a handle when the library is already mapped, so nothing is loaded
    // here; before the window has opened SDL the result is nullptr.
    void* library = dlopen(host::SdlLibrary::kFileName, RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    F f = reinterpret_cast<F>(dlsym(library, name));
    dlclose(library);  // the window's own reference keeps it loaded
    return f;
}

// Keeps phases and points index-aligned: the Nth phase was recorded together with the Nth point.
class TouchLog : public EGLTouchDelegate {
public:
    void touchesBegan(CCSet* t, CCEvent*) override { add("began", t); }
    void touchesMoved(CCSet* t, CCEvent*) override { add("moved", t); }
    void touchesEnded(CCSet* t, CCEvent*) override { add("ended", t); }
    void touchesCancelled(CCSet* t, CCEvent*) override { add("cancelled", t); }
    std::vector<std::string> phases;
    std::vector<CCPoint> points;

private:
    void add(const char* p, CCSet* t) {
        phases.push_back(p);
        // anyObject can answer null for an empty set; (-1, -1) then stands in the points so the
        // indices stay aligned with phases.
        CCTouch* touch = static_cast<CCTouch*>(t->anyObject());
        points.push_back(touch ? touch->getLocationInView() : CCPoint(-1, -1));
    }
};

// Starts a private X server (Xvfb, from scripts/install-deps) for the test and stops it afterwards.
class WindowTest : public ::testing::Test {
protected:
    // 160 x 240 points at scale 2 make a 320 x 480 pixel window, the size the click test checks.
    WindowTest() {
        m_profile.screenWidth = 160;
        m_profile.screenHeight = 240;
        m_profile.scale = 2.0f;
    }
    void SetUp() override {
        // Xvfb writes its display number followed by a newline to the descriptor given after
        // -displayfd, which is the pipe's write end.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd",  fd,          "-screen",
                                         "0",    "800x1000x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawnp(&m_xvfb, "Xvfb", nullptr, nullptr, argv.data(), environ);
        // The parent's copy of the write end must be closed so that the read loop sees end of file
        // if Xvfb exits without writing, rather than blocking for ever.
        close(fds[1]);
        ASSERT_EQ(rc, 0) << "Xvfb cannot start (scripts/install-deps installs it)";
        std::string display;
        char c;
        // Reads one byte at a time until the newline or end of file; an empty result means Xvfb
        // gave no number.
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            display += c;
        close(fds[0]);
        ASSERT_FALSE(display.empty()) << "Xvfb gave no display number";
        setenv("DISPLAY", (":" + display).c_str(), 1);
        // Keeps the window on this X server rather than on a Wayland display the test's
        // environment may name.
        unsetenv("WAYLAND_DISPLAY");
        std::string error;
        auto platform = host::HostPlatform::createWindowed(m_profile, &error);
        ASSERT_TRUE(platform) << error;
        host::HostPlatform::install(std::move(platform));
    }
    void TearDown() override {
        // The director is ended and given one main loop while the platform is still installed, so
        // its teardown can still reach the host.
        if (host::HostPlatform::isInstalled()) {
            CCDirector::sharedDirector()->end();
            CCDirector::sharedDirector()->mainLoop();
            CCDirectorCaller::destroy();
        }
        m_controller.reset();
        m_application.reset();
        host::HostPlatform::install(nullptr);
        // m_xvfb stays 0 when the spawn failed; waitpid reaps the stopped server so no child is
        // left behind.
        if (m_xvfb > 0) {
            kill(m_xvfb, SIGTERM);
            waitpid(m_xvfb, nullptr, 0);
        }
    }

    pid_t m_xvfb = 0;
    host::DeviceProfile m_profile;
    // Receives the lines the RecordingGameApplication records.
    std::vector<std::string> m_log;
    std::unique_ptr<test::RecordingGameApplication> m_application;
    std::unique_ptr<AppController> m_controller;
};

}  // namespace

TEST_F(WindowTest, OpensDrawsAndTakesAClick) {
    host::HostPlatform& host = host::HostPlatform::current();
    ASSERT_EQ(host.backend(), host::HostBackend::Sdl);
    m_application = std::make_unique<test::RecordingGameApplication>(&m_log);
    m_controller = std::make_unique<AppController>();
    ASSERT_TRUE(m_controller->didFinishLaunchingWithOptions());
    auto* window = dynamic_cast<host::SdlGLSurface*>(m_controller->glView()->surface());
    ASSERT_NE(window, nullptr) << "the GL view draws into the window";
    // 160 points x scale 2 = 320 pixels wide; 240 x 2 = 480 high.
    EXPECT_EQ(window->pixelWidth(), 320);
    EXPECT_EQ(window->pixelHeight(), 480);
    window->setCaptureFrames(true);
    TouchLog touches;
    CCEGLView::sharedOpenGLView().setTouchDelegate(&touches);
    // The director clears every frame with the current clear colour.
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    HostRunLoop loop(*m_controller);
    loop.run(3);
    EXPECT_GE(window->presentedFrames(), 3u);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(window->readPixels(rgba));
    // Byte offset of pixel (100, 100) in rows of 320 RGBA pixels: (100 * 320 + 100) * 4 = 128400.
    size_t at = (static_cast<size_t>(100) * 320 + 100) * 4;
    // The clear colour 0.2, 0.4, 0.6 scaled to bytes gives 51, 102, 153; the tolerance of 1 allows
    // for rounding.
    EXPECT_NEAR(rgba[at], 51, 1);
    EXPECT_NEAR(rgba[at + 1], 102, 1);
    EXPECT_NEAR(rgba[at + 2], 153, 1);
    // A click at (50, 30) points goes through the window's event queue.
    dynamic_cast<host::SdlEventSource&>(host.events()).pushClick(50, 30);
    loop.run(2);
    ASSERT_EQ(touches.phases, (std::vector<std::string>{"began", "ended"}));
    // The click at (50, 30) points arrives at scale 2 as (100, 60) in the view's pixels.
    EXPECT_FLOAT_EQ(touches.points[0].x, 100.0f);
    EXPECT_FLOAT_EQ(touches.points[0].y, 60.0f);
    // A tap from the command line may lie anywhere: it lands at the edge of the window's integers.
    dynamic_cast<host::SdlEventSource&>(host.events())
        .pushClick(1e30f, std::numeric_limits<float>::quiet_NaN());
    loop.run(2);
    ASSERT_EQ(touches.phases, (std::vector<std::string>{"began", "ended", "began", "ended"}));
    // 1e30 ends up as a large coordinate above 1e9 and NaN as 0, rather than an out-of-range float
    // conversion.
    EXPECT_GT(touches.points[2].x, 1e9f);
    EXPECT_FLOAT_EQ(touches.points[2].y, 0.0f);
    // Cleared so the shared view keeps no pointer to the stack-local log once the test returns.
    CCEGLView::sharedOpenGLView().setTouchDelegate(nullptr);
}

namespace {

// Records what the edit box's delegate hears.
class EditLog : public extension::CCEditBoxDelegate {
public:
    // log keeps the order of begin and return calls; last holds only the most recent text reported
    // as changed.
    void editBoxEditingDidBegin(extension::CCEditBox*) override { log.push_back("began"); }
    void editBoxTextChanged(extension::CCEditBox*, const std::string& text) override { last = text; }
    void editBoxReturn(extension::CCEditBox*) override { log.push_back("return"); }
    std::vector<std::string> log;
    std::string last;
};

// Typing into the window brings in system input state (blocks that SDL, Xlib and D-Bus keep for the display's
// life) that the leak checker reports at exit; what this thread allocates while one of these lives is not
// checked. The engine's side of typing is leak-checked by the headless edit-box and text-field tests.
struct SystemInputAllocations {
#if defined(__SANITIZE_ADDRESS__)
    // The constructor and destructor bracket the test's lifetime; without AddressSanitizer the
    // struct is empty and does nothing.
    SystemInputAllocations() { __lsan_disable(); }
    ~SystemInputAllocations() { __lsan_enable(); }
#endif
};

// Bright pixels of the last presented frame inside a rectangle of view points (scale 2).
test::Ink inkIn(host::SdlGLSurface& window, const host::HostRect& r) {
    // Rectangle bounds are doubled from points to pixels: a frame of (15, 25, 130, 30) points
    // reads pixels x 30..290, y 50..110.
    std::vector<uint8_t> rgba;
    test::Ink ink;
    // A failed read answers an empty Ink, so count-based checks then fail rather than crash.
    if (!window.readPixels(rgba))
        return ink;
    const int w = window.pixelWidth();
    for (int y = static_cast<int>(r.y * 2); y < static_cast<int>((r.y + r.h) * 2); ++y)
        for (int x = static_cast<int>(r.x * 2); x < static_cast<int>((r.x + r.w) * 2); ++x) {
            // Frames a script set outside the window are clipped here instead of indexing past the
            // buffer.
            if (x < 0 || y < 0 || x >= w || y >= window.pixelHeight())
                continue;
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            // Bright means all three channels above 150, so the black clear colour and dim edges
            // are not counted.
            if (p[0] > 150 && p[1] > 150 && p[2] > 150)
                ink.add(x, y, p);
        }
    return ink;
}

}  // namespace

// A person types into an edit box: a click opens the window's field, xdotool types through the X server
// (keyboard events become SDL text input), an input-method composition arrives as SDL's editing events, and
// the field draws what is typed over the frame.
TEST_F(WindowTest, TypedTextReachesTheEditBoxAndShowsOnTheFrame) {
    // Lives to the end of the test, covering every allocation made while typing.
    SystemInputAllocations unchecked;
    m_application = std::make_unique<test::RecordingGameApplication>(&m_log);
    m_controller = std::make_unique<AppController>();
    ASSERT_TRUE(m_controller->didFinishLaunchingWithOptions());
    auto* window = dynamic_cast<host::SdlGLSurface*>(m_controller->glView()->surface());
    ASSERT_NE(window, nullptr);
    window->setCaptureFrames(true);
    glClearColor(0, 0, 0, 1);
    CCScene* scene = CCScene::create();
    CCDirector::sharedDirector()->runWithScene(scene);
    // Design units are frame pixels: the box spans (30..290, 370..430), view points (15..145, 25..55).
    extension::CCEditBox* box =
        extension::CCEditBox::create(CCSize(260, 60), extension::CCScale9Sprite::create());
    ASSERT_NE(box, nullptr);
    box->setPosition(ccp(160, 400));
    scene->addChild(box);
    EditLog edits;
    box->setDelegate(&edits);
    auto* impl = dynamic_cast<extension::CCEditBoxImplIOS*>(box->getImpl());
    ASSERT_NE(impl, nullptr);
    host::NativeTextField& field = impl->systemControl()->textField().field();
    ASSERT_NE(dynamic_cast<host::SdlTextField*>(&field), nullptr)
        << "the window's set makes fields that draw";

    HostRunLoop loop(*m_controller);
    loop.run(2);
    host::HostPlatform& host = host::HostPlatform::current();
    // (80, 40) lies inside the box's view rectangle (15..145, 25..55), so the click focuses it.
    dynamic_cast<host::SdlEventSource&>(host.events()).pushClick(80, 40);
    loop.run(2);
    ASSERT_EQ(edits.log, (std::vector<std::string>{"began"}));
    ASSERT_TRUE(field.isFirstResponder());
    // Fetched by name from the already loaded SDL because the back-end's function table lacks it.
    auto isTextInputActive = windowLibraryFunction<decltype(&SDL_IsTextInputActive)>("SDL_IsTextInputActive");
    ASSERT_NE(isTextInputActive, nullptr);
    ASSERT_TRUE(isTextInputActive());
    // The clear colour is black, so any bright pixel in the field would be text.
    EXPECT_EQ(inkIn(*window, field.frame()).count, 0) << "nothing typed yet";
    // The input method's rectangle follows the frame a script gave the box, whatever its numbers.
    const host::HostRect placed = field.frame();
    // Only survival is checked with this frame; restoring the placed frame keeps the later ink
    // checks on the box's real rectangle.
    field.setFrame({1e30f, std::numeric_limits<float>::quiet_NaN(), -1e30f, 1e10f});
    field.setFrame(placed);

    // Real key presses through the X server into the focused window.
    const host::SdlFunctions* sdl = host::sdl();
    ASSERT_NE(sdl, nullptr);
    SDL_Window* sdlWindow = sdl->GL_GetCurrentWindow();
    ASSERT_NE(sdlWindow, nullptr);
    auto raiseWindow = windowLibraryFunction<decltype(&SDL_RaiseWindow)>("SDL_RaiseWindow");
    auto setWindowInputFocus =
        windowLibraryFunction<decltype(&SDL_SetWindowInputFocus)>("SDL_SetWindowInputFocus");
    ASSERT_TRUE(raiseWindow && setWindowInputFocus);
    // Raising and focusing the window routes the X keyboard events that xdotool sends to it.
    raiseWindow(sdlWindow);
    setWindowInputFocus(sdlWindow);
    loop.run(2);
    // 30 milliseconds between key presses.
    std::vector<std::string> args = {"xdotool", "type", "--delay", "30", "Hello"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t typist = 0;
    ASSERT_EQ(posix_spawnp(&typist, "xdotool", nullptr, nullptr, argv.data(), environ), 0)
        << "xdotool cannot start (scripts/install-deps installs it)";
    int status = 0;
    bool done = false;
    // Frames keep turning while xdotool runs, since the keys only reach the field through the
    // pump; WNOHANG keeps the wait from blocking. At most 600 frames, ending once xdotool has
    // exited and the field reads "Hello".
    for (int i = 0; i < 600 && !(done && field.text() == "Hello"); ++i) {
        loop.run(1);
        if (!done && waitpid(typist, &status, WNOHANG) == typist)
            done = true;
    }
    // After 600 frames a still running xdotool is stopped and reaped so no process outlives the
    // test.
    if (!done) {
        kill(typist, SIGTERM);
        waitpid(typist, &status, 0);
    }
    EXPECT_TRUE(done && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(field.text(), "Hello");
    EXPECT_EQ(edits.last, "Hello");
    loop.run(2);
    test::Ink typed = inkIn(*window, field.frame());
    // More than 40 bright pixels inside the field's rectangle count as drawn text.
    EXPECT_GT(typed.count, 40) << "the typed text shows on the frame";
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(window->readPixels(rgba));
    test::writeRGBAPng(test::testOutputDir() + "/window_edit_box_typed.png", window->pixelWidth(),
                       window->pixelHeight(), rgba);

    // An input method's composition: shown (underlined) after the text, then committed.
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    // The event names this window, so the event source delivers it to the focused field.
    e.edit.windowID = sdl->GetWindowID(sdlWindow);
    // snprintf bounds the copy to the event's fixed text array.
    std::snprintf(e.edit.text, sizeof e.edit.text, "%s", "ka");
    sdl->PushEvent(&e);
    loop.run(2);
    EXPECT_EQ(field.markedText(), "ka");
    EXPECT_EQ(field.text(), "Hello");
    test::Ink composing = inkIn(*window, field.frame());
    // The composition is drawn after the text, so its rightmost bright pixel lies further right
    // than the typed text's.
    EXPECT_GT(composing.maxX, typed.maxX) << "the composition shows after the text";
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = sdl->GetWindowID(sdlWindow);
    // A committed input-method result arrives as SDL_TEXTINPUT: it clears the marked text and is
    // appended to the field's text.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "\xE3\x81\x8B");
    sdl->PushEvent(&e);
    loop.run(2);
    EXPECT_EQ(field.markedText(), "");
    EXPECT_EQ(field.text(), "Hello\xE3\x81\x8B");
    ASSERT_TRUE(window->readPixels(rgba));
    test::writeRGBAPng(test::testOutputDir() + "/window_edit_box_composed.png", window->pixelWidth(),
                       window->pixelHeight(), rgba);

    // The return key ends the editing; the box's own label shows the text from then on.
    std::vector<std::string> key = {"xdotool", "key", "Return"};
    argv.clear();
    for (auto& a : key)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawnp(&typist, "xdotool", nullptr, nullptr, argv.data(), environ), 0);
    // Waits up to 300 frames for the return key to end editing.
    for (int i = 0; i < 300 && field.isFirstResponder(); ++i)
        loop.run(1);
    // Reaps the second xdotool whether or not editing ended in time.
    waitpid(typist, &status, 0);
    EXPECT_FALSE(field.isFirstResponder());
    EXPECT_EQ(edits.log, (std::vector<std::string>{"began", "return"}));
    EXPECT_STREQ(box->getText(), "Hello\xE3\x81\x8B");
    loop.run(2);
    EXPECT_GT(inkIn(*window, field.frame()).count, 40) << "the inactive label draws the text";
    // Replaces the pointer to the stack-local EditLog before it goes out of scope.
    box->setDelegate(box);
}

// The window's scanner shows its prompt in the title and scans an image file dropped on the window.
TEST_F(WindowTest, AnImageDroppedOnTheWindowIsScanned) {
    host::HostPlatform& host = host::HostPlatform::current();
    auto& scanner = dynamic_cast<host::SdlQrScanner&>(host.scanner());
    scanner.setSource("");  // what TESSERA_SCANNER_IMAGE said does not count here
    m_application = std::make_unique<test::RecordingGameApplication>(&m_log);
    m_controller = std::make_unique<AppController>();
    ASSERT_TRUE(m_controller->didFinishLaunchingWithOptions());
    lua_State* L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    // Defines the global Lua hook that stores its argument in the global scanned; luaL_dostring
    // answers 0 on success.
    ASSERT_EQ(luaL_dostring(L, "function ApplicationScannerResult(t) scanned = t end"), 0);

    test::TempFolder images;
    // A width and height of 0 leave the symbol at its natural size, with 4 modules of quiet
    // margin.
    ZXing::BitMatrix modules = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                   .setMargin(4)
                                   .encode(std::string("from the window"), 0, 0);
    // Each module becomes 3 x 3 pixels. The buffer starts all 255 (white and opaque); dark modules
    // set only their RGB bytes to 0, so alpha stays 255.
    const int w = modules.width() * 3, h = modules.height() * 3;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (modules.get(x / 3, y / 3))
                for (int c = 0; c < 3; ++c)
                    rgba[(static_cast<size_t>(y) * w + x) * 4 + c] = 0;
    ASSERT_TRUE(host::writeRGBAPng(images.at("code.png"), w, h, rgba));

    (new ZXingController())->openScanner();
    const host::SdlFunctions* sdl = host::sdl();
    ASSERT_NE(sdl, nullptr);
    SDL_Window* window = sdl->GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    // While the scanner is presented its prompt is in the window title.
    EXPECT_NE(std::string(sdl->GetWindowTitle(window)).find("Quorvane"), std::string::npos);
    HostRunLoop loop(*m_controller);
    loop.run(2);
    EXPECT_TRUE(scanner.isPresented()) << "waiting for a file";

    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    // The name must come from SDL's allocator, because the event source frees it with SDL_free.
    auto sdlStrdup = windowLibraryFunction<decltype(&SDL_strdup)>("SDL_strdup");
    ASSERT_NE(sdlStrdup, nullptr);
    drop.drop.file =
        sdlStrdup(images.at("code.png").c_str());  // the event source gives it back with SDL_free
    drop.drop.windowID = sdl->GetWindowID(window);
    // PushEvent answers 1 when the event was queued.
    ASSERT_EQ(sdl->PushEvent(&drop), 1);
    loop.run(2);
    // A successful scan dismisses the scanner, and the result reaches the Lua hook defined above.
    EXPECT_FALSE(scanner.isPresented());
    lua_getglobal(L, "scanned");
    EXPECT_STREQ(lua_tostring(L, -1), "from the window");
    lua_pop(L, 1);
    EXPECT_EQ(std::string(sdl->GetWindowTitle(window)), "Tessera") << "the title is given back";
}

// A window run opens a real sound device. One that cannot be opened (a name no device has, on any machine)
// gives one line of ours and silence, without OpenAL's or ALSA's own error lines.
TEST_F(WindowTest, ASoundDeviceThatCannotBeOpenedGivesOneLineAndSilence) {
    // Cleared so the environment cannot pick OpenAL's back-ends or raise its log level, either of
    // which could change the lines checked below.
    unsetenv("ALSOFT_DRIVERS");
    unsetenv("ALSOFT_LOGLEVEL");
    // A device name no machine has, so opening it fails.
    setenv("TESSERA_AUDIO_DEVICE", "nosuch", 1);
    m_application = std::make_unique<test::RecordingGameApplication>(&m_log);
    m_controller = std::make_unique<AppController>();
    // Both streams are captured before launch, so lines printed while the device is opened during
    // launch or the first frames are caught.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(m_controller->didFinishLaunchingWithOptions());
    TesseraAudio::SimpleAudioEngine* audio = TesseraAudio::SimpleAudioEngine::sharedEngine();
    // CD_NO_PLAY is the answer expected when there is no device to play on.
    const unsigned effect = audio->playEffect(TESSERA_SAMPLE_GAME "/pkres/tap.wav");
    audio->playBackgroundMusic(TESSERA_SAMPLE_GAME "/pkres/tap.wav", true);
    HostRunLoop(*m_controller).run(2);
    // Read before end() tears the audio engine down.
    const bool musicPlaying = audio->isBackgroundMusicPlaying();
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    TesseraAudio::SimpleAudioEngine::end();
    EXPECT_EQ(effect, TesseraAudio::CD_NO_PLAY);
    EXPECT_FALSE(musicPlaying);
    EXPECT_EQ(log.find("AL lib"), std::string::npos) << log;
    EXPECT_EQ(log.find("ALSA lib"), std::string::npos) << log;
    std::vector<std::string> soundLines;
    std::istringstream lines(log);
    // Keeps only lines naming audio or sound; exactly one, the engine's own, is expected.
    for (std::string line; std::getline(lines, line);)
        if (line.find("audio") != std::string::npos || line.find("sound") != std::string::npos)
            soundLines.push_back(line);
    EXPECT_EQ(soundLines,
              (std::vector<std::string>{
                  "Tessera: audio: cannot open the sound device \"nosuch\": the game plays without sound"}));
}
