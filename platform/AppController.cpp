/*
 * Platform application delegate. At launch it builds the window, the GL view and the root view
 * controller, then runs the shared application. Afterwards it routes host events (life-cycle
 * changes, touches, typed text, keys, push registration and local notifications) to the director,
 * the application, the GL view, the keypad dispatcher or the script engine. getViewControl reaches
 * the controller through the delegate recorded at the end of a successful launch.
 */
#include "platform/AppController.h"

#include <cstdio>

#include "engine/CCDirector.h"
#include "engine/input/CCKeypadDispatcher.h"
#include "engine/base/CCLog.h"
#include "engine/CCScriptSupport.h"
#include "platform/CCApplication.h"
#include "platform/host/interfaces/HostPlatform.h"
#include "platform/host/interfaces/LocalNotificationHost.h"
#include "platform/host/linux/OpenALMusicPlayer.h"

namespace tessera {

namespace {
// The delegate made at launch, for getViewControl.
AppController* s_launched = nullptr;
constexpr unsigned int kGL_DEPTH_COMPONENT16 = 0x81A5;
}  // namespace

AppController::~AppController() {
    // Only the recorded launch delegate clears the record, so getViewControl does not reach a
    // freed delegate.
    if (s_launched == this)
        s_launched = nullptr;
}

bool AppController::didFinishLaunchingWithOptions() {
    host::HostPlatform& host = host::HostPlatform::current();
    host::installAudioStandIns();
    const host::DeviceProfile& profile = host.profile();
    m_window = std::make_unique<Window>();
    // The window's bounds are the full screen size from the device profile.
    m_window->bounds =
        CCRect(0, 0, static_cast<float>(profile.screenWidth), static_cast<float>(profile.screenHeight));

    // An RGBA8 colour buffer with a 16-bit depth buffer.
    m_glView = EAGLView::create(m_window->bounds, EAGLView::kEAGLColorFormatRGBA8, kGL_DEPTH_COMPONENT16,
                                false, false, 0);
    if (!m_glView) {
        // Without a GL view the start-up step would have nothing to draw into.
        CCLog("AppController: no GL view; the game is not started");
        return false;
    }
    m_viewController = std::make_unique<RootViewController>();
    m_viewController->setWantsFullScreenLayout(true);
    m_viewController->setView(m_glView.get());

    // Below system 6.0 the GL view becomes the window's first subview; from 6.0 the controller
    // becomes the window's root. getViewControl looks for the controller in the same way.
    if (profile.systemVersion < 6.0f)
        m_window->subviews.push_back(m_glView.get());
    else
        m_window->rootViewController = m_viewController.get();

    host.application().registerForRemoteNotifications(6);  // sound and alert, no badge
    m_window->keyAndVisible = true;
    // The GL view is given the host keyboard once it is in the window.
    m_glView->didMoveToWindow(&host.keyboard());
    host.application().setStatusBarHidden(isHiddenBarPlatform());
    // Recorded only after the window is set up, so a failed launch leaves getViewControl returning
    // null.
    s_launched = this;

    // A missing application object is logged, but the launch still reports success.
    if (CCApplication* app = CCApplication::sharedApplication())
        app->run();
    else
        CCLog("AppController: no application object to run");
    return true;
}

std::string AppController::getPlatform() const { return host::HostPlatform::current().profile().model; }

// A device model that exactly matches one of the listed identifiers hides the status bar; any
// other model keeps it.
bool AppController::isHiddenBarPlatform() const {
    static const char* const hidden[] = {"iPhone1,1", "iPhone1,2", "iPhone2,1", "iPhone3,1",
                                         "iPhone3,2", "iPhone3,3", "iPhone4,1"};
    std::string model = getPlatform();
    for (const char* m : hidden)
        if (model == m)
            return true;
    return false;
}

RootViewController* AppController::getViewControl() {
    if (!s_launched || !s_launched->m_window)
        return nullptr;
    const Window& w = *s_launched->m_window;
    if (host::HostPlatform::current().profile().systemVersion < 6.0f) {
        // Below 6.0 the controller is found as the next responder of the window's first subview.
        if (w.subviews.empty())
            return nullptr;
        RootViewController* vc = s_launched->m_viewController.get();
        // The controller is returned only if its view is still that first subview.
        return vc && vc->view() == w.subviews.front() ? vc : nullptr;
    }
    return w.rootViewController;
}

// Lower-case hex inside angle brackets, with a space after every four bytes: bytes 01 02 03 04 05
// give "<01020304 05>", and an empty vector gives "<>".
std::string AppController::describeData(const std::vector<uint8_t>& data) {
    std::string out = "<";
    char hex[3];
    for (size_t i = 0; i < data.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            out += ' ';
        std::snprintf(hex, sizeof hex, "%02x", data[i]);
        out += hex;
    }
    out += '>';
    return out;
}

void AppController::didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token) {
    // The token reaches the script as a chunk that calls SetPushToken with the described bytes.
    std::string chunk = "do SetPushToken('" + describeData(token) + "') end";
    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (!engine) {
        CCLog("push token: no script engine to hand it to");
        return;
    }
    engine->executeString(chunk.c_str());
}

void AppController::didFailToRegisterForRemoteNotificationsWithError(
    const std::string& localizedDescription) {
    CCLog("Receive notification  Error%s", localizedDescription.c_str());
}

void AppController::applicationWillResignActive() { CCDirector::sharedDirector()->pause(); }

void AppController::applicationDidBecomeActive() { CCDirector::sharedDirector()->resume(); }

void AppController::applicationDidEnterBackground() {
    if (CCApplication* app = CCApplication::sharedApplication())
        app->applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground() {
    if (CCApplication* app = CCApplication::sharedApplication())
        app->applicationWillEnterForeground();
}

void AppController::applicationDidReceiveMemoryWarning() { CCDirector::sharedDirector()->purgeCachedData(); }

void AppController::didReceiveLocalNotification(const std::string& key) {
    host::ApplicationHost& app = host::HostPlatform::current().application();
    // Opening a notification clears the badge and cancels the notification by key in both the
    // application and the local-notification centre.
    app.setBadgeNumber(0);
    app.cancelLocalNotification(key);
    // The application's list of scheduled notifications lives in the centre; a weekly one stops here too.
    host::HostPlatform::current().localNotifications().cancel(key);
}

void AppController::touches(TouchPhase phase, const std::vector<host::HostTouch>& touches) {
    if (m_glView)
        m_glView->touches(phase, touches);
}

// Typed text goes to the GL view only while it, or a text field over it, takes text.
void AppController::insertText(const std::string& text) {
    if (m_glView && m_glView->takesTypedText())
        m_glView->insertText(text);
}
void AppController::setMarkedText(const std::string& text) {
    if (m_glView && m_glView->takesTypedText())
        m_glView->setMarkedText(text);
}
void AppController::unmarkText() {
    if (m_glView && m_glView->takesTypedText())
        m_glView->unmarkText();
}
void AppController::deleteBackward() {
    if (m_glView && m_glView->takesTypedText())
        m_glView->deleteBackward();
}

void AppController::keyPressed(host::HostKey key) {
    // The Back key sends a back click and every other key sends a menu click; nothing is sent when
    // there is no keypad dispatcher.
    if (CCKeypadDispatcher* keypad = CCDirector::sharedDirector()->getKeypadDispatcher())
        keypad->dispatchKeypadMSG(key == host::HostKey::Back ? kTypeBackClicked : kTypeMenuClicked);
}

void AppController::lifeCycle(host::LifeCycleEvent event) {
    using E = host::LifeCycleEvent;
    // An event outside these cases is ignored.
    switch (event) {
    case E::WillResignActive:
        applicationWillResignActive();
        break;
    case E::DidBecomeActive:
        applicationDidBecomeActive();
        break;
    case E::DidEnterBackground:
        applicationDidEnterBackground();
        break;
    case E::WillEnterForeground:
        applicationWillEnterForeground();
        break;
    case E::MemoryWarning:
        applicationDidReceiveMemoryWarning();
        break;
    case E::WillTerminate:
        applicationWillTerminate();
        break;
    }
}

}  // namespace tessera
