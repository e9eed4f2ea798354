#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "platform/EAGLView.h"
#include "platform/RootViewController.h"
#include "platform/host/interfaces/HostEvents.h"

namespace tessera {

// The application delegate: builds the window, the GL view and the root view controller at launch, starts
// the application object, and turns each device event into calls on the director, the application object,
// the GL view and the scripts. Main thread only.
class AppController : public host::EventSink {
public:
    // The window the launch makes: the screen's bounds in points.
    struct Window {
        CCRect bounds;
        bool keyAndVisible = false;
        std::vector<EAGLView*> subviews;
        RootViewController* rootViewController = nullptr;
    };

    AppController() = default;
    ~AppController() override;

    // The launch sequence. False only when no GL view can be made (logged; nothing is started).
    bool didFinishLaunchingWithOptions();

    // The device model identifier ("hw.machine").
    std::string getPlatform() const;
    // True for the seven earliest phone models, whose status bar is hidden.
    bool isHiddenBarPlatform() const;
    // The view controller that presents the game (depends on nothing in this object).
    static RootViewController* getViewControl();

    // The remote-notification token: handed to the scripts as "do SetPushToken('<...>') end".
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token);
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& localizedDescription);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate() {}
    void applicationDidReceiveMemoryWarning();
    void didReceiveLocalNotification(const std::string& key);

    // The token's text as the platform describes data: "<" hex bytes in groups of four, blank-separated ">".
    static std::string describeData(const std::vector<uint8_t>& data);

    const Window* window() const { return m_window.get(); }
    RootViewController* viewController() const { return m_viewController.get(); }
    EAGLView* glView() const { return m_glView.get(); }
    bool quitRequestedFlag() const { return m_quit; }
    // True once the director has shut down (a script's endToLua): its shutdown took the game's view off the
    // window, and the run loop has nothing left to run.
    bool gameEnded() const { return m_glView && !m_glView->isInWindow(); }

    // host::EventSink: touches and text to the GL view, keys to the keypad, life cycle to the handlers above.
    void touches(TouchPhase phase, const std::vector<host::HostTouch>& touches) override;
    void insertText(const std::string& text) override;
    void setMarkedText(const std::string& text) override;
    void unmarkText() override;
    void deleteBackward() override;
    void keyPressed(host::HostKey key) override;
    void lifeCycle(host::LifeCycleEvent event) override;
    void quitRequested() override { m_quit = true; }
    void localNotificationReceived(const std::string& identifier) override {
        didReceiveLocalNotification(identifier);
    }

private:
    std::unique_ptr<Window> m_window;
    std::unique_ptr<RootViewController> m_viewController;
    std::unique_ptr<EAGLView> m_glView;
    bool m_quit = false;
};

}  // namespace tessera
