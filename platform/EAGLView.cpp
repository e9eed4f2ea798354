/*
 * Owns the drawing surface that the engine renders into and acts as the host view beneath it. The
 * most recently created view becomes the shared one, subviews are drawn over each finished frame,
 * and each touch goes either to the subview that claimed it or on to the engine. Text input goes
 * to a first-responder subview that takes text; when the view itself is first responder it goes to
 * the IME dispatcher instead, with marked text held until unmarkText commits it. Keyboard
 * notifications are converted into the engine's design units and dispatched, and the keyboard's
 * shown state decides whether unclaimed touches reach the engine.
 */
#include "platform/EAGLView.h"

#include <algorithm>
#include <cstring>

#include "engine/CCDirector.h"
#include "engine/input/CCIMEDelegate.h"
#include "engine/input/CCIMEDispatcher.h"
#include "engine/base/CCLog.h"
#include "platform/CCEGLView.h"
#include "platform/host/interfaces/HostPlatform.h"

namespace tessera {

namespace {
EAGLView* s_sharedView = nullptr;
constexpr unsigned int kGL_RGB565 = 0x8D62;
constexpr unsigned int kGL_RGBA8 = 0x8058;
}  // namespace

std::unique_ptr<EAGLView> EAGLView::create(const CCRect& frame, const std::string& pixelFormat,
                                           unsigned int depthFormat, bool preserveBackbuffer,
                                           bool multiSampling, unsigned int numberOfSamples) {
    std::unique_ptr<EAGLView> view(new EAGLView());
    view->m_frame = frame;
    view->m_bounds = frame.size;
    view->m_isUseUITextField = true;
    view->m_pixelFormat = pixelFormat;
    view->m_depthFormat = depthFormat;
    view->m_multiSampling = multiSampling;
    view->m_requestedSamples = numberOfSamples;
    view->m_preserveBackbuffer = preserveBackbuffer;
    host::HostPlatform& host = host::HostPlatform::current();
    const host::DeviceProfile& profile = host.profile();
    // The surface is in device pixels from the start (the main screen's scale).
    view->m_contentScaleFactor = profile.pixelsPerPoint();
    view->statusBarOrientation = profile.statusBarOrientation;
    view->smallSystemFontSize = profile.smallSystemFontSize;
    std::string error;
    int w = view->getWidth(), h = view->getHeight();
    view->m_surface = host.makeSurface(w > 0 ? w : 1, h > 0 ? h : 1, &error);
    // A failed surface logs the host's error and returns null before the shared view is changed.
    if (!view->m_surface) {
        CCLog("EAGLView: no drawing surface: %s", error.c_str());
        return nullptr;
    }
    // m_size is taken from the surface rather than from the request, and the view-to-surface
    // conversions scale by it.
    view->m_size = CCSize(static_cast<float>(view->m_surface->pixelWidth()),
                          static_cast<float>(view->m_surface->pixelHeight()));
    s_sharedView = view.get();
    view->m_originalRect = frame;
    view->m_keyboardShowNotification.reset();
    return view;
}

std::unique_ptr<EAGLView> EAGLView::createWithSurface(std::unique_ptr<host::GLSurface> surface) {
    if (!surface)
        return nullptr;
    std::unique_ptr<EAGLView> view(new EAGLView());
    view->m_surface = std::move(surface);
    view->m_size = CCSize(static_cast<float>(view->m_surface->pixelWidth()),
                          static_cast<float>(view->m_surface->pixelHeight()));
    // Frame and bounds equal the surface's pixel size, so the view-to-surface conversions map one
    // to one.
    view->m_frame = CCRect(0, 0, view->m_size.width, view->m_size.height);
    view->m_bounds = view->m_size;
    view->m_originalRect = view->m_frame;
    s_sharedView = view.get();
    return view;
}

EAGLView* EAGLView::sharedEGLView() { return s_sharedView; }

EAGLView::~EAGLView() {
    // The shared view is never left pointing at a destroyed view.
    if (s_sharedView == this)
        s_sharedView = nullptr;
}

unsigned int EAGLView::convertPixelFormat(const std::string& pixelFormat) {
    // Any format name other than the RGB565 one maps to the RGBA8 value.
    return pixelFormat == kEAGLColorFormatRGB565 ? kGL_RGB565 : kGL_RGBA8;
}

void EAGLView::setContentScaleFactor(float factor) {
    // Written as !(factor > 0) so that NaN is refused along with zero and negatives.
    if (!(factor > 0.0f)) {
        CCLog("EAGLView: content scale %g refused", static_cast<double>(factor));
        return;
    }
    m_contentScaleFactor = factor;
}

// Truncates: bounds 320.5 wide at scale 2 give 641, and at scale 1.5 give 480.
int EAGLView::getWidth() const { return static_cast<int>(m_bounds.width * m_contentScaleFactor); }
int EAGLView::getHeight() const { return static_cast<int>(m_bounds.height * m_contentScaleFactor); }

CCPoint EAGLView::convertPointFromViewToSurface(const CCPoint& point) const {
    // Scales by surface pixels over view bounds: with bounds 320 wide and a 640-pixel surface, x
    // 100 becomes 200. Empty bounds give the origin instead of dividing by zero.
    if (m_bounds.width <= 0 || m_bounds.height <= 0)
        return CCPoint();
    return CCPoint(point.x / m_bounds.width * m_size.width, point.y / m_bounds.height * m_size.height);
}

CCRect EAGLView::convertRectFromViewToSurface(const CCRect& rect) const {
    CCPoint origin = convertPointFromViewToSurface(rect.origin);
    if (m_bounds.width <= 0 || m_bounds.height <= 0)
        return CCRect();
    return CCRect(origin.x, origin.y, rect.size.width / m_bounds.width * m_size.width,
                  rect.size.height / m_bounds.height * m_size.height);
}

void EAGLView::layoutSubviews() {
    // The surface is resized only when bounds times content scale differ from its pixel size, and
    // the director then draws a scene at the new size straight away.
    m_needsLayout = false;
    int w = getWidth(), h = getHeight();
    if (w != m_surface->pixelWidth() || h != m_surface->pixelHeight())
        m_surface->resize(w, h);
    m_size =
        CCSize(static_cast<float>(m_surface->pixelWidth()), static_cast<float>(m_surface->pixelHeight()));
    CCLog("tessera: surface size: %dx%d", m_surface->pixelWidth(), m_surface->pixelHeight());
    CCDirector::sharedDirector()->drawScene();
}

void EAGLView::runPendingLayout() {
    if (m_needsLayout)
        layoutSubviews();
}

void EAGLView::swapBuffers() {
    // The subviews sit over the GL view, so they go over the finished frame.
    std::vector<EAGLSubview*> subviews = m_subviews;
    for (EAGLSubview* sub : subviews)
        sub->drawOverFrame(m_contentScaleFactor);
    m_surface->present();
}

void EAGLView::didMoveToWindow(host::KeyboardHost* keyboard) {
    m_inWindow = true;
    // Only the keyboard given here is used later by show, hide and post; with a null keyboard
    // those calls are skipped.
    m_keyboard = keyboard;
    if (keyboard)
        keyboard->addListener([this](const host::KeyboardNotification& n) { onUIKeyboardNotification(n); });
}

void EAGLView::removeSubview(EAGLSubview* subview) {
    // Every occurrence of the subview is removed from the list.
    m_subviews.erase(std::remove(m_subviews.begin(), m_subviews.end(), subview), m_subviews.end());
    // Its touches stay taken, by nobody, until they end: the engine never saw them begin.
    for (auto& owner : m_touchOwners)
        if (owner.second == subview)
            owner.second = nullptr;
}

bool EAGLView::hasSubview(const EAGLSubview* subview) const {
    return std::find(m_subviews.begin(), m_subviews.end(), subview) != m_subviews.end();
}

// ---- touches

void EAGLView::passTouches(TouchPhase phase, const std::vector<host::HostTouch>& touches) {
    // At most kMaxTouchesPerEvent touches fit in the fixed arrays, and n is the count the engine
    // is told.
    int ids[kMaxTouchesPerEvent] = {};
    float xs[kMaxTouchesPerEvent] = {};
    float ys[kMaxTouchesPerEvent] = {};
    int n = 0;
    for (const host::HostTouch& t : touches) {
        if (n >= static_cast<int>(kMaxTouchesPerEvent))
            break;  // the rest of this event does not reach the engine
        ids[n] = static_cast<int>(t.id);
        xs[n] = t.x;
        ys[n] = t.y;
        ++n;
    }
    CCEGLView::sharedOpenGLView().handleTouches(phase, n, ids, xs, ys);
}

std::vector<host::HostTouch> EAGLView::routeToSubviews(const std::vector<host::HostTouch>& touches,
                                                       TouchPhase phase) {
    // A touch is claimed at Began by the topmost subview, searched from the end of the list, that
    // takes a touch at its point; later phases follow that claim by id. Claimed touches are passed
    // on in view points, e.g. pixel (300, 80) at content scale 2 becomes (150, 40), while
    // unclaimed ones are returned unchanged, in pixels.
    std::vector<host::HostTouch> rest;
    std::vector<std::pair<EAGLSubview*, host::HostTouch>> owned;
    for (const host::HostTouch& t : touches) {
        // Subviews are laid out in view points; the touch comes in drawable pixels.
        host::HostTouch inPoints = t;
        inPoints.x = t.x / m_contentScaleFactor;
        inPoints.y = t.y / m_contentScaleFactor;
        EAGLSubview* owner = nullptr;
        if (phase == TouchPhase::Began) {
            for (auto it = m_subviews.rbegin(); it != m_subviews.rend() && !owner; ++it)
                if ((*it)->takesTouchAt(inPoints.x, inPoints.y))
                    owner = *it;
            if (owner)
                m_touchOwners[t.id] = owner;
            else
                m_touchOwners.erase(t.id);  // an id used again after an end that never came
        } else if (auto found = m_touchOwners.find(t.id); found != m_touchOwners.end()) {
            owner = found->second;
            // When isLastTouchPhase holds, the claim is dropped so the id can be claimed afresh.
            if (isLastTouchPhase(phase))
                m_touchOwners.erase(found);
            if (!owner)
                continue;  // its subview has gone
        }
        if (owner)
            owned.emplace_back(owner, inPoints);
        else
            rest.push_back(t);
    }
    // A subview may go away while it handles a touch: each is looked up again before it gets the next one.
    for (const auto& [owner, t] : owned) {
        // Each owner is checked again here because an earlier owner's handler may have removed it.
        if (!hasSubview(owner))
            continue;
        switch (phase) {
        case TouchPhase::Began:
            owner->touchBegan(t);
            break;
        case TouchPhase::Moved:
            owner->touchMoved(t);
            break;
        case TouchPhase::Ended:
            owner->touchEnded(t);
            break;
        case TouchPhase::Cancelled:
            owner->touchCancelled(t);
            break;
        }
    }
    return rest;
}

void EAGLView::touches(TouchPhase phase, const std::vector<host::HostTouch>& touches) {
    std::vector<host::HostTouch> rest = routeToSubviews(touches, phase);
    if (rest.empty() && !touches.empty())
        return;  // every touch was a subview's
    // While the keyboard shows, no unclaimed touch reaches the engine; a new touch instead makes
    // the text field that holds the keyboard give it up.
    if (m_keyboardShown) {
        if (phase == TouchPhase::Began)
            handleTouchesAfterKeyboardShow();
        return;
    }
    passTouches(phase, rest);
}

void EAGLView::handleTouchesAfterKeyboardShow() {
    for (EAGLSubview* sub : m_subviews) {
        // Matched by class name, so only CustomUITextField subviews are asked, and only the first
        // one that is first responder resigns.
        if (std::strcmp(sub->className(), "CustomUITextField") == 0 && sub->isFirstResponder()) {
            sub->resignFirstResponder();
            return;
        }
    }
}

// ---- text input

bool EAGLView::canBecomeFirstResponder() {
    // Marked text is cleared on every check; becomeFirstResponder clears m_isUseUITextField before
    // asking, so its own check passes.
    m_markedText.reset();
    return !m_isUseUITextField;
}

bool EAGLView::becomeFirstResponder() {
    m_isUseUITextField = false;
    if (m_firstResponder)
        return true;
    if (!canBecomeFirstResponder())
        return false;
    m_firstResponder = true;
    host::HostPlatform& host = host::HostPlatform::current();
    host.events().setTextInputActive(true);
    if (m_keyboard)
        m_keyboard->show();
    return true;
}

bool EAGLView::resignFirstResponder() {
    // Setting the flag again hands text input back to native text fields, and it is set even when
    // the view was not first responder.
    m_isUseUITextField = true;
    if (!m_firstResponder)
        return true;
    m_firstResponder = false;
    host::HostPlatform& host = host::HostPlatform::current();
    host.events().setTextInputActive(false);
    if (m_keyboard)
        m_keyboard->hide();
    return true;
}

// While the view itself is first responder, subviews are skipped and text goes to the IME
// dispatcher.
EAGLSubview* EAGLView::textSubview() const {
    if (m_firstResponder)
        return nullptr;
    for (EAGLSubview* sub : m_subviews)
        if (sub->takesText() && sub->isFirstResponder())
            return sub;
    return nullptr;
}

void EAGLView::insertText(const std::string& text) {
    if (EAGLSubview* sub = textSubview()) {
        sub->insertText(text);
        return;
    }
    // Inserted text discards any pending marked text; it does not commit it first.
    m_markedText.reset();
    CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), static_cast<int>(text.size()));
}

void EAGLView::deleteBackward() {
    if (EAGLSubview* sub = textSubview()) {
        sub->deleteBackward();
        return;
    }
    m_markedText.reset();
    CCIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

void EAGLView::setMarkedText(const std::string& text) {
    if (EAGLSubview* sub = textSubview()) {
        sub->setMarkedText(text);
        return;
    }
    if (m_markedText && *m_markedText == text)
        return;
    m_markedText = text;
}

void EAGLView::unmarkText() {
    if (EAGLSubview* sub = textSubview()) {
        sub->unmarkText();
        return;
    }
    // Marked text reaches the engine only here, as one insertion of the last marked string.
    if (!m_markedText)
        return;
    std::string text = *m_markedText;
    CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), static_cast<int>(text.size()));
    m_markedText.reset();
}

// ---- keyboard

void EAGLView::onUIKeyboardNotification(const host::KeyboardNotification& notification) {
    using Name = host::KeyboardNotification::Name;
    // The host's rectangles are turned into the frame for statusBarOrientation values 1 to 4; any
    // other value leaves them unchanged.
    if (notification.name == Name::Other)
        return;
    CCRect begin(notification.begin.x, notification.begin.y, notification.begin.w, notification.begin.h);
    CCRect end(notification.end.x, notification.end.y, notification.end.w, notification.end.h);
    float W = m_frame.size.width;
    float H = m_frame.size.height;
    // Example with value 1 and H 480: a keyboard at y 264 with height 216 moves to y 0.
    auto turn = [&](CCRect& r) {
        switch (statusBarOrientation) {
        case 1:
            r.origin.y = H - r.origin.y - r.size.height;
            break;
        case 2:
            r.origin.x = W - (r.origin.x + r.size.width);
            break;
        case 3:
            std::swap(r.size.width, r.size.height);
            std::swap(r.origin.x, r.origin.y);
            break;
        case 4: {
            std::swap(r.size.width, r.size.height);
            float oldX = r.origin.x;
            r.origin.x = r.origin.y;
            r.origin.y = W - oldX - r.size.height;
            break;
        }
        default:
            break;
        }
    };
    turn(begin);
    turn(end);
    // For values 3 and 4 width and height swap, so H takes the frame width for the caret below.
    if (statusBarOrientation == 3 || statusBarOrientation == 4)
        H = W;

    CCEGLView& glView = CCEGLView::sharedOpenGLView();
    float sx = glView.getScaleX();
    float sy = glView.getScaleY();
    // Only at a content scale of exactly 2 are the rectangles doubled into pixels; any other scale
    // leaves them in points.
    if (m_contentScaleFactor == 2.0f) {
        for (CCRect* r : {&begin, &end}) {
            r->origin.x *= 2;
            r->origin.y *= 2;
            r->size.width *= 2;
            r->size.height *= 2;
        }
    }
    // A negative viewport origin y moves begin's origin by it and adds its size to both heights;
    // end's origin stays. Example: oy -20 lowers begin's y by 20 and adds 20 to each height.
    float oy = glView.getViewPortRect().origin.y;
    if (oy < 0.0f) {
        begin.origin.y += oy;
        begin.size.height -= oy;
        end.size.height -= oy;
    }
    // Dividing by the GL view's scale gives design units: with scale X 2, x 640 becomes 320.
    for (CCRect* r : {&begin, &end}) {
        r->origin.x /= sx;
        r->origin.y /= sy;
        r->size.width /= sx;
        r->size.height /= sy;
    }
    CCIMEKeyboardNotificationInfo info;
    info.begin = begin;
    info.end = end;
    info.duration = static_cast<float>(notification.duration);

    CCIMEDispatcher* dispatcher = CCIMEDispatcher::sharedDispatcher();
    switch (notification.name) {
    case Name::WillShow:
        // The notification is kept as received so that doAnimationWhenAnotherEditBeClicked can
        // post it again.
        m_keyboardShowNotification = notification;
        dispatcher->dispatchKeyboardWillShow(info);
        break;
    case Name::DidShow:
        dispatcher->dispatchKeyboardDidShow(info);
        // A zero-height caret rectangle placed smallSystemFontSize above the keyboard's top,
        // measured from H: end y 0, height 216, H 480 and font 12 give y 252.
        m_caretRect = CCRect(end.origin.x, H - (end.origin.y + end.size.height + smallSystemFontSize),
                             end.size.width, 0);
        // Set only at did-show, so touches that arrive between will-show and did-show still reach
        // the engine.
        m_keyboardShown = true;
        break;
    case Name::WillHide:
        dispatcher->dispatchKeyboardWillHide(info);
        break;
    case Name::DidHide:
        m_caretRect = CCRect();
        dispatcher->dispatchKeyboardDidHide(info);
        m_keyboardShown = false;
        break;
    default:
        break;
    }
}

void EAGLView::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance) {
    m_lastShiftDuration = duration;
    // Negative distances clamp to 0, which puts the frame back at m_originalRect. The distance is
    // scaled by the GL view's scale Y and halved at content scale 2: 100 at scale 1.5 and content
    // scale 2 gives 75.
    float d = distance < 0 ? 0 : distance;
    d *= CCEGLView::sharedOpenGLView().getScaleY();
    if (m_contentScaleFactor == 2.0f)
        d *= 0.5f;
    // The shift starts from m_originalRect each time, so shifts never add up; for any value other
    // than 1 to 4 the frame is left as it is.
    CCRect r = m_originalRect;
    switch (statusBarOrientation) {
    case 1:
        r.origin.y -= d;
        break;
    case 2:
        r.origin.y += d;
        break;
    case 3:
        r.origin.x += d;
        break;
    case 4:
        r.origin.x -= d;
        break;
    default:
        return;
    }
    m_frame = r;
}

void EAGLView::doAnimationWhenAnotherEditBeClicked() {
    // Posted again so the will-show path runs for the edit box tapped next.
    if (m_keyboardShowNotification && m_keyboard)
        m_keyboard->post(*m_keyboardShowNotification);
}

}  // namespace tessera
