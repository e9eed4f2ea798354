/*
 * Builds the headless platform's parts in one constructor. Each part is made with make_unique and
 * moved into the HostPlatform slot of its interface type, and its concrete address is kept in a
 * typed member so the headless accessors can return it without a cast. The slot owns the part, so
 * each typed pointer stays valid only as long as the slot holds it.
 */
#include "platform/host/HeadlessHostPlatform.h"

#include <memory>
#include <utility>

#include "platform/host/CurlWebViewHost.h"
#include "platform/host/FileQrScanner.h"
#include "platform/host/HeadlessEventSource.h"
#include "platform/host/InjectedAccelerometer.h"
#include "platform/host/MemoryPasteboard.h"
#include "platform/host/LinuxDeviceFacts.h"
#include "platform/host/LocalNotificationCentre.h"
#include "platform/host/RecordingAlertHost.h"
#include "platform/host/RecordingHostApplication.h"
#include "platform/host/RecordingShareServices.h"
#include "platform/host/RecordingUrlOpener.h"
#include "platform/host/SimulatedKeyboard.h"
#include "platform/host/SimulatedStore.h"
#include "platform/host/SteppedRefreshSource.h"

namespace tessera::host {

namespace {

// Hands the part to the set that owns it and keeps its typed address.
template <typename Part, typename Slot, typename... Args>
Part* own(std::unique_ptr<Slot>& slot, Args&&... args) {
    // Args are forwarded to Part's constructor; Slot may be any base of Part, since
    // unique_ptr<Part> converts to unique_ptr<Slot> on the move.
    auto part = std::make_unique<Part>(std::forward<Args>(args)...);
    Part* typed = part.get();
    slot = std::move(part);
    return typed;
}

}  // namespace

HeadlessHostPlatform::HeadlessHostPlatform(const DeviceProfile& profile)
    : HostPlatform(HostBackend::Headless, profile) {
    m_steppedRefresh = own<SteppedRefreshSource>(m_refresh);
    // The event source takes the profile's pixels per point; the keyboard and the device facts
    // below get the whole profile.
    m_headlessEvents = own<HeadlessEventSource>(m_events, profile.pixelsPerPoint());
    m_simulatedKeyboard = own<SimulatedKeyboard>(m_keyboard, profile);
    m_recordingAlerts = own<RecordingAlertHost>(m_alerts);
    m_injectedAccelerometer = own<InjectedAccelerometer>(m_accelerometer);
    m_recordingApplication = own<RecordingHostApplication>(m_application);
    m_memoryPasteboard = own<MemoryPasteboard>(m_pasteboard);
    m_recordingUrlOpener = own<RecordingUrlOpener>(m_urlOpener);
    m_linuxDeviceFacts = own<LinuxDeviceFacts>(m_deviceFacts, profile);
    m_simulatedStore = own<SimulatedStore>(m_store);
    m_notificationCentre = own<LocalNotificationCentre>(m_localNotifications);
    m_recordingMessengerService = own<RecordingMessengerService>(m_messengerService);
    m_recordingMicroblogService = own<RecordingMicroblogService>(m_microblogService);
    m_fileScanner = own<FileQrScanner>(m_scanner);
    m_curlWebViews = own<CurlWebViewHost>(m_webViews);
}

}  // namespace tessera::host
