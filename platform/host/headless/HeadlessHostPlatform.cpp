/*
 * Assembles the headless platform from simulated, recording and Linux-backed parts, one per
 * HostPlatform slot. Each part is created by own, which gives ownership to the base class's
 * interface slot and returns the concrete pointer kept in the matching typed member. The header's
 * accessors return those members, and every one of them is set before the constructor returns.
 */
#include "platform/host/headless/HeadlessHostPlatform.h"

#include <memory>
#include <utility>

#include "platform/host/linux/CurlWebViewHost.h"
#include "platform/host/headless/FileQrScanner.h"
#include "platform/host/headless/HeadlessEventSource.h"
#include "platform/host/simulated/InjectedAccelerometer.h"
#include "platform/host/simulated/MemoryPasteboard.h"
#include "platform/host/linux/LinuxDeviceFacts.h"
#include "platform/host/simulated/SimulatedNotificationCentre.h"
#include "platform/host/headless/RecordingAlertHost.h"
#include "platform/host/headless/RecordingApplicationHost.h"
#include "platform/host/simulated/RecordingShareServices.h"
#include "platform/host/simulated/RecordingUrlOpener.h"
#include "platform/host/simulated/SimulatedKeyboard.h"
#include "platform/host/simulated/SimulatedStore.h"
#include "platform/host/headless/SteppedRefreshSource.h"

namespace tessera::host {

namespace {

// Hands the part to the set that owns it and keeps its typed address.
template <typename Part, typename Slot, typename... Args>
Part* own(std::unique_ptr<Slot>& slot, Args&&... args) {
    // The slot then owns the part; the returned pointer never does, so it is valid only while the
    // slot holds it.
    auto part = std::make_unique<Part>(std::forward<Args>(args)...);
    Part* typed = part.get();
    slot = std::move(part);
    return typed;
}

}  // namespace

// The base receives the Headless backend and the profile before any part is made.
HeadlessHostPlatform::HeadlessHostPlatform(const DeviceProfile& profile)
    : HostPlatform(HostBackend::Headless, profile) {
    m_steppedRefresh = own<SteppedRefreshSource>(m_refresh);
    // Only the event source gets the scale, which places scripted taps given in points; the
    // keyboard and the device facts receive the whole profile.
    m_headlessEvents = own<HeadlessEventSource>(m_events, profile.pixelsPerPoint());
    m_simulatedKeyboard = own<SimulatedKeyboard>(m_keyboard, profile);
    m_recordingAlerts = own<RecordingAlertHost>(m_alerts);
    m_injectedAccelerometer = own<InjectedAccelerometer>(m_accelerometer);
    m_recordingApplication = own<RecordingApplicationHost>(m_application);
    m_memoryPasteboard = own<MemoryPasteboard>(m_pasteboard);
    m_recordingUrlOpener = own<RecordingUrlOpener>(m_urlOpener);
    m_linuxDeviceFacts = own<LinuxDeviceFacts>(m_deviceFacts, profile);
    m_simulatedStore = own<SimulatedStore>(m_store);
    m_notificationCentre = own<SimulatedNotificationCentre>(m_localNotifications);
    m_recordingMessengerService = own<RecordingMessengerService>(m_messengerService);
    m_recordingMicroblogService = own<RecordingMicroblogService>(m_microblogService);
    m_fileScanner = own<FileQrScanner>(m_scanner);
    m_curlWebViews = own<CurlWebViewHost>(m_webViews);
}

}  // namespace tessera::host
