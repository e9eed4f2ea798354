#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "engine/base/CCRefPtr.h"
#include "platform/host/interfaces/DeviceProfile.h"
#include "share/APIObject/TYObject.h"

namespace tessera::share {

// Error reports of the messenger SDK to the maker's feedback service over plain HTTP: a text about the
// device, the app and the failing object and, for an image or a thumbnail, that image as an attachment
// (uploaded once the service has answered the text with its comment id, then linked to the comment). At most
// one report starts in 60 seconds. Transfers run on curl's multi interface, advanced by pump() without
// waiting, which the director's scheduler calls every frame while a transfer is under way (a paused director
// holds the report back until it resumes). Main thread only.
class SDKExceptionLogger {
public:
    struct Environment {
        // The service's "host[:port]"; empty turns reports off (nothing is built into a request or sent).
        std::string serviceHost;
        host::DeviceProfile device;
        TYText displayName;    // the bundle's "CFBundleDisplayName"
        TYText bundleVersion;  // the bundle's "CFBundleVersion"
        // Seconds since 1970.
        std::function<int64_t()> clock;
        // Calls pump() from the director's scheduler while transfers are under way.
        bool pumpEachFrame = true;

        // TESSERA_FEEDBACK_HOST (default empty), the host's device profile, the bundle's information and the
        // system clock.
        static Environment fromSettings();
    };

    // Bytes kept of one answer of the service; a longer answer ends the report with a log line.
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;
    // Attachments of this size or more are not uploaded.
    static constexpr size_t kMaxAttachmentBytes = 10485760;
    static constexpr int kRateLimitSeconds = 60;

    explicit SDKExceptionLogger(Environment environment);
    ~SDKExceptionLogger();
    SDKExceptionLogger(const SDKExceptionLogger&) = delete;
    SDKExceptionLogger& operator=(const SDKExceptionLogger&) = delete;

    // Made at first use from the settings and never destroyed.
    static SDKExceptionLogger& sharedManager();

    // Builds the report text (device, app, SDK version, the object and the message) and hands it, with the
    // object's image or thumbnail when it has one, to feedBack.
    void send(const std::string& message, const TYObject* object, const TYText& appID, bool fromWap);
    // The rate limit, then the report text alone or the attachment flow.
    void feedBack(const std::string& text, const TYData& file);
    // Posts the report text; with `delegate` its answer (the comment id) drives the attachment flow.
    void feedBackContent(const std::string& text, bool delegate);
    void uploadFeedBackFile();
    void updateFeedBackFileId(const std::string& fileId);

    // Advances the transfers and runs what follows the finished ones. Never waits.
    void pump();
    size_t transfersInFlight() const { return m_transfers.size(); }

    // "640 * 960; iPhone/6.1; <display name>/<version>".
    std::string resolution() const;
    std::string endpoint(const char* pathAndQuery) const;

    int32_t feedBackStatus() const { return m_feedBackStatus; }
    int32_t lastLogTimestamp() const { return m_lastLogTimestamp; }
    const TYText& feedBackMsg() const { return m_feedBackMsg; }
    const TYData& feedBackFile() const { return m_feedBackFile; }
    const TYText& cid() const { return m_cid; }
    bool isFromWap() const { return m_isFromWap; }

private:
    struct Transfer;
    class FramePump;

    void start(const std::string& url, const std::string& contentType, const std::string& body, bool delegate,
               long timeoutSeconds);
    void connectionDidFail(Transfer& transfer, const char* reason);
    void connectionDidFinishLoading(Transfer& transfer);
    static size_t receive(char* data, size_t size, size_t count, void* transfer);

    Environment m_env;
    void* m_multi = nullptr;
    std::list<std::unique_ptr<Transfer>> m_transfers;
    CCRefPtr<FramePump> m_pump;
    bool m_pumpScheduled = false;

    int32_t m_feedBackStatus = 0;
    std::string m_feedBackRespData;
    int32_t m_lastLogTimestamp = 0;
    bool m_hasLogged = false;
    bool m_isFromWap = false;
    TYText m_feedBackMsg;
    TYData m_feedBackFile;
    TYText m_cid;
};

}  // namespace tessera::share
