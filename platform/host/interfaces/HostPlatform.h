#pragma once

#include <memory>
#include <string>

#include "platform/host/interfaces/AccelerometerHost.h"
#include "platform/host/interfaces/AlertHost.h"
#include "platform/host/interfaces/DeviceProfile.h"
#include "platform/host/interfaces/GLSurface.h"
#include "platform/host/interfaces/ApplicationHost.h"
#include "platform/host/interfaces/HostEvents.h"
#include "platform/host/interfaces/HostSettings.h"
#include "platform/host/interfaces/KeyboardHost.h"
#include "platform/host/interfaces/Pasteboard.h"
#include "platform/host/interfaces/QrScannerHost.h"
#include "platform/host/interfaces/NativeTextField.h"
#include "platform/host/interfaces/RefreshSource.h"
#include "platform/host/interfaces/ShareServiceSdk.h"
#include "platform/host/interfaces/UrlOpener.h"
#include "platform/host/interfaces/WebViewHost.h"

namespace tessera::host {

class DeviceFacts;
class LocalNotificationHost;
class StoreHost;

// The set of device stand-ins one run uses, all of one back-end: the shell's classes reach the device only
// through the installed set. Headless: HeadlessHostPlatform (platform/host/headless/HeadlessHostPlatform.h),
// which hands out its parts by type. Window: an SDL2 window with a GLES2 context refreshed at the display's
// rate, with its mouse, touch, text and window events.
class HostPlatform {
public:
    // A HeadlessHostPlatform.
    static std::unique_ptr<HostPlatform> createHeadless(const DeviceProfile& profile);
    // Opens the window (the profile's size in pixels); null, with the reason, when there is no display.
    static std::unique_ptr<HostPlatform> createWindowed(const DeviceProfile& profile, std::string* error);

    // The installed set. Without one, the first call installs one from the settings: TESSERA_HOST (default
    // headless) and the device profile; a window that cannot open falls back to headless with a log line.
    static HostPlatform& current();
    static bool isInstalled();
    // Replaces the installed set (null uninstalls). Objects made from the old set must be gone.
    static void install(std::unique_ptr<HostPlatform> platform);

    virtual ~HostPlatform();

    HostBackend backend() const { return m_backend; }
    const DeviceProfile& profile() const { return m_profile; }
    RefreshSource& refresh() { return *m_refresh; }
    EventSource& events() { return *m_events; }
    KeyboardHost& keyboard() { return *m_keyboard; }
    AlertHost& alerts() { return *m_alerts; }
    AccelerometerHost& accelerometer() { return *m_accelerometer; }
    ApplicationHost& application() { return *m_application; }
    // The general pasteboard and the URL opening between apps: in-process simulations on both back-ends.
    Pasteboard& pasteboard() { return *m_pasteboard; }
    UrlOpener& urlOpener() { return *m_urlOpener; }
    DeviceFacts& deviceFacts() { return *m_deviceFacts; }
    StoreHost& store() { return *m_store; }
    LocalNotificationHost& localNotifications() { return *m_localNotifications; }
    // The outside share SDKs of the messenger and microblog services: recording simulations on both
    // back-ends.
    MessengerServiceSdk& messengerService() { return *m_messengerService; }
    MicroblogServiceSdk& microblogService() { return *m_microblogService; }
    // The QR scanner screen (image files decoded with zxing; on a window also a file dropped on it).
    QrScannerHost& scanner() { return *m_scanner; }
    // Web views: pages fetched with libcurl; on a window also handed to the desktop's browser.
    WebViewHost& webViews() { return *m_webViews; }

    // The drawable of a view of width x height pixels: the window opened at creation (handed out once),
    // else a headless surface. Null with the reason when none can be made.
    std::unique_ptr<GLSurface> makeSurface(int width, int height, std::string* error);

    // A new native text field of the back-end (the window's draws itself), on this set's keyboard and events;
    // it must go before the set does.
    std::unique_ptr<NativeTextField> makeTextField();

    // Delivers what arrived since the last call (events, keyboard notifications, alerts, store answers, due
    // local notifications, the scanner's answer, web page loads) to `sink` and the services.
    void pump(EventSink& sink);

protected:
    HostPlatform(HostBackend backend, const DeviceProfile& profile);

    // The parts, made by the back-end's constructor; the set owns them.
    HostBackend m_backend = HostBackend::Headless;
    DeviceProfile m_profile;
    std::unique_ptr<GLSurface> m_window;
    std::unique_ptr<RefreshSource> m_refresh;
    std::unique_ptr<EventSource> m_events;
    std::unique_ptr<KeyboardHost> m_keyboard;
    std::unique_ptr<AlertHost> m_alerts;
    std::unique_ptr<AccelerometerHost> m_accelerometer;
    std::unique_ptr<ApplicationHost> m_application;
    std::unique_ptr<Pasteboard> m_pasteboard;
    std::unique_ptr<UrlOpener> m_urlOpener;
    std::unique_ptr<DeviceFacts> m_deviceFacts;
    std::unique_ptr<StoreHost> m_store;
    std::unique_ptr<LocalNotificationHost> m_localNotifications;
    std::unique_ptr<MessengerServiceSdk> m_messengerService;
    std::unique_ptr<MicroblogServiceSdk> m_microblogService;
    std::unique_ptr<QrScannerHost> m_scanner;
    std::unique_ptr<WebViewHost> m_webViews;
};

}  // namespace tessera::host
