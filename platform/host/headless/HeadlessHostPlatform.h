#pragma once

#include "platform/host/interfaces/HostPlatform.h"

namespace tessera::host {

class CurlWebViewHost;
class FileQrScanner;
class HeadlessEventSource;
class InjectedAccelerometer;
class MemoryPasteboard;
class LinuxDeviceFacts;
class SimulatedNotificationCentre;
class RecordingAlertHost;
class RecordingApplicationHost;
class RecordingMessengerService;
class RecordingMicroblogService;
class RecordingUrlOpener;
class SimulatedKeyboard;
class SimulatedStore;
class SteppedRefreshSource;

// The headless set of device stand-ins: stepped refresh, queued events, simulated keyboard, recorded alerts,
// injected accelerometer samples, a recording application, an in-memory pasteboard, a recording URL opener,
// device facts from Linux, a simulated store, a notification centre in the writable folder, recording share
// service SDKs, a scanner of image files, web views fetched with libcurl and EGL surfaceless drawables. It
// makes and owns
// its parts and hands them out by their own types, for what drives a run without a person: tests and the
// program's scripted taps. The pointers are never null and live as long as the set.
class HeadlessHostPlatform : public HostPlatform {
public:
    explicit HeadlessHostPlatform(const DeviceProfile& profile);

    SteppedRefreshSource* steppedRefresh() { return m_steppedRefresh; }
    HeadlessEventSource* headlessEvents() { return m_headlessEvents; }
    InjectedAccelerometer* injectedAccelerometer() { return m_injectedAccelerometer; }
    RecordingAlertHost* recordingAlerts() { return m_recordingAlerts; }
    RecordingApplicationHost* recordingApplication() { return m_recordingApplication; }
    SimulatedKeyboard* simulatedKeyboard() { return m_simulatedKeyboard; }
    MemoryPasteboard* memoryPasteboard() { return m_memoryPasteboard; }
    RecordingUrlOpener* recordingUrlOpener() { return m_recordingUrlOpener; }
    LinuxDeviceFacts* linuxDeviceFacts() { return m_linuxDeviceFacts; }
    SimulatedStore* simulatedStore() { return m_simulatedStore; }
    SimulatedNotificationCentre* notificationCentre() { return m_notificationCentre; }
    RecordingMessengerService* recordingMessengerService() { return m_recordingMessengerService; }
    RecordingMicroblogService* recordingMicroblogService() { return m_recordingMicroblogService; }
    FileQrScanner* fileScanner() { return m_fileScanner; }
    CurlWebViewHost* curlWebViews() { return m_curlWebViews; }

private:
    SteppedRefreshSource* m_steppedRefresh = nullptr;
    HeadlessEventSource* m_headlessEvents = nullptr;
    InjectedAccelerometer* m_injectedAccelerometer = nullptr;
    RecordingAlertHost* m_recordingAlerts = nullptr;
    RecordingApplicationHost* m_recordingApplication = nullptr;
    SimulatedKeyboard* m_simulatedKeyboard = nullptr;
    MemoryPasteboard* m_memoryPasteboard = nullptr;
    RecordingUrlOpener* m_recordingUrlOpener = nullptr;
    LinuxDeviceFacts* m_linuxDeviceFacts = nullptr;
    SimulatedStore* m_simulatedStore = nullptr;
    SimulatedNotificationCentre* m_notificationCentre = nullptr;
    RecordingMessengerService* m_recordingMessengerService = nullptr;
    RecordingMicroblogService* m_recordingMicroblogService = nullptr;
    FileQrScanner* m_fileScanner = nullptr;
    CurlWebViewHost* m_curlWebViews = nullptr;
};

}  // namespace tessera::host
