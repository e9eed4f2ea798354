#include "platform/host/interfaces/HostPlatform.h"

#include "engine/base/CCLog.h"
#include "platform/host/interfaces/DeviceFacts.h"
#include "platform/host/headless/HeadlessGLSurface.h"
#include "platform/host/headless/HeadlessHostPlatform.h"
#include "platform/host/headless/HeadlessTextField.h"
#include "platform/host/simulated/InjectedAccelerometer.h"
#include "platform/host/simulated/MemoryPasteboard.h"
#include "platform/host/simulated/RecordingShareServices.h"
#include "platform/host/simulated/RecordingUrlOpener.h"
#include "platform/host/window/SdlQrScanner.h"
#include "platform/host/window/SdlWebViewHost.h"
#include "platform/host/linux/LinuxDeviceFacts.h"
#include "platform/host/simulated/SimulatedNotificationCentre.h"
#include "platform/host/window/SdlAlertHost.h"
#include "platform/host/window/SdlEventSource.h"
#include "platform/host/window/SdlGLSurface.h"
#include "platform/host/window/SdlApplicationHost.h"
#include "platform/host/simulated/SimulatedStore.h"
#include "platform/host/window/SdlTextField.h"
#include "platform/host/simulated/SimulatedKeyboard.h"
#include "platform/host/window/TimedRefreshSource.h"

namespace tessera::host {

namespace {
// A function-local static, so the slot exists before any call to current or install.
std::unique_ptr<HostPlatform>& installed() {
    static std::unique_ptr<HostPlatform> platform;
    return platform;
}
}  // namespace

HostPlatform::HostPlatform(HostBackend backend, const DeviceProfile& profile)
    : m_backend(backend), m_profile(profile) {}

HostPlatform::~HostPlatform() = default;

std::unique_ptr<HostPlatform> HostPlatform::createHeadless(const DeviceProfile& profile) {
    return std::make_unique<HeadlessHostPlatform>(profile);
}

std::unique_ptr<HostPlatform> HostPlatform::createWindowed(const DeviceProfile& profile, std::string* error) {
    std::unique_ptr<SdlGLSurface> window =
        SdlGLSurface::create(profile.pixelWidth(), profile.pixelHeight(), "Tessera", error);
    if (!window)
        return nullptr;
    // The plain base class, filled in with the window back-end's parts below.
    std::unique_ptr<HostPlatform> p(new HostPlatform(HostBackend::Sdl, profile));
    // The event source gets the points-to-pixels factor and the window's actual pixel size, not
    // the size the profile asked for.
    auto events = std::make_unique<SdlEventSource>(profile.pixelsPerPoint(), window->pixelWidth(),
                                                   window->pixelHeight());
    auto scanner = std::make_unique<SdlQrScanner>();
    SdlQrScanner* dropTarget = scanner.get();
    // The scanner belongs to the same set and outlives every pump of the events.
    events->setDropListener([dropTarget](const std::string& path) { dropTarget->fileDropped(path); });
    p->m_events = std::move(events);
    p->m_scanner = std::move(scanner);
    p->m_webViews = std::make_unique<SdlWebViewHost>();
    p->m_refresh = std::make_unique<TimedRefreshSource>(SdlGLSurface::displayRefreshRate());
    p->m_window = std::move(window);
    p->m_keyboard = std::make_unique<SimulatedKeyboard>(profile);
    p->m_alerts = std::make_unique<SdlAlertHost>();
    p->m_accelerometer = std::make_unique<InjectedAccelerometer>();
    p->m_application = std::make_unique<SdlApplicationHost>();
    p->m_pasteboard = std::make_unique<MemoryPasteboard>();
    p->m_urlOpener = std::make_unique<RecordingUrlOpener>();
    p->m_deviceFacts = std::make_unique<LinuxDeviceFacts>(profile);
    p->m_store = std::make_unique<SimulatedStore>();
    p->m_localNotifications = std::make_unique<SimulatedNotificationCentre>();
    p->m_messengerService = std::make_unique<RecordingMessengerService>();
    p->m_microblogService = std::make_unique<RecordingMicroblogService>();
    return p;
}

HostPlatform& HostPlatform::current() {
    std::unique_ptr<HostPlatform>& p = installed();
    if (!p) {
        DeviceProfile profile = DeviceProfile::fromSettings();
        // Headless unless the setting names the window back-end.
        if (hostBackendSetting(HostBackend::Headless) == HostBackend::Sdl) {
            std::string error;
            p = createWindowed(profile, &error);
            if (!p)
                CCLogTagged(LogLevel::Warning, "host", "no window (%s): running headless", error.c_str());
        }
        // Also reached when the window could not be created.
        if (!p)
            p = createHeadless(profile);
    }
    return *p;
}

bool HostPlatform::isInstalled() { return installed() != nullptr; }

// Replaces and destroys any installed platform; references taken from current() before then must
// not be used.
void HostPlatform::install(std::unique_ptr<HostPlatform> platform) { installed() = std::move(platform); }

std::unique_ptr<GLSurface> HostPlatform::makeSurface(int width, int height, std::string* error) {
    if (m_window) {
        // The window is handed over once; later calls find m_window empty.
        std::unique_ptr<GLSurface> window = std::move(m_window);
        if (window->pixelWidth() != width || window->pixelHeight() != height)
            window->resize(width, height);
        return window;
    }
    if (m_backend == HostBackend::Sdl) {
        if (error)
            *error = "the window's surface is already in use";
        return nullptr;
    }
    // Headless back-ends make a fresh off-screen surface on each call.
    return HeadlessGLSurface::create(width, height, error);
}

std::unique_ptr<NativeTextField> HostPlatform::makeTextField() {
    // The field keeps references to this platform's keyboard and events, so the platform must
    // outlive it.
    if (m_backend == HostBackend::Sdl)
        return std::make_unique<SdlTextField>(*m_keyboard, *m_events);
    return std::make_unique<HeadlessTextField>(*m_keyboard, *m_events);
}

void HostPlatform::pump(EventSink& sink) {
    m_events->pump(sink);
    m_keyboard->pump();
    m_alerts->pump();
    m_store->pump();
    // Notifications reach the same sink after the device's own events of this pump.
    m_localNotifications->pump(sink);
    m_scanner->pump();
    m_webViews->pump();
}

}  // namespace tessera::host
