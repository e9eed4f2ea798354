/*
 * Sends a report through a chain: send builds the text, feedBack applies the rate limit, and
 * feedBackContent or the attachment steps build bodies that start() hands to curl's multi handle
 * as Transfer records. pump() advances them, pulls finished ones off the list and routes answers
 * of delegate transfers to connectionDidFinishLoading or connectionDidFail. m_feedBackStatus
 * tracks the attachment flow: 1 waits for the comment id that answers the text, 2 waits for the
 * upload answer, and 0 is idle. Only delegate transfers write into the one shared answer buffer
 * m_feedBackRespData, and the link step posts without delegate.
 */
#include "share/SDKExceptionLogger.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "engine/base/CCLog.h"
#include "platform/host/interfaces/AppBundle.h"
#include "platform/host/linux/CurlLibrary.h"
#include "platform/host/interfaces/HostPlatform.h"
#include "share/APIObject/TYMediaMessage.h"
#include "share/FeedbackText.h"
#include "share/JsonNesting.h"
#include "share/ShareBundle.h"

namespace tessera::share {

namespace {

constexpr const char* kSdkVersion = "2.2";
constexpr const char* kReportTextPath = "/ft/commentInner.fb?cid";
constexpr const char* kUploadPath = "/ft/file.fb?op=up";
constexpr const char* kLinkPath = "/ft/upCmtAttach.fb";
constexpr const char* kFormType = "application/x-www-form-urlencoded";
constexpr const char* kBoundary = "---------------------------147378yjzmmhywcltrlf6641449";
// A limit on the whole transfer, connecting included, through CURLOPT_TIMEOUT.
constexpr long kTimeoutSeconds = 60;
// Deeper JSON than any answer of the service needs is refused before parsing.
constexpr int kMaxJsonDepth = 32;

// Uses "%g", so 6.1f prints as "6.1" and 7.0f as "7".
std::string versionText(float version) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(version));
    return text;
}

}  // namespace

// One request. The destructor frees the easy handle and the header list, so dropping the
// unique_ptr on any path frees both.
struct SDKExceptionLogger::Transfer {
    explicit Transfer(const host::CurlLibrary& library) : curl(library) {}
    ~Transfer() {
        if (easy)
            curl.easy_cleanup(easy);
        if (headers)
            curl.slist_free_all(headers);
    }

    const host::CurlLibrary& curl;
    // Lets the static receive callback reach the logger's shared answer buffer.
    SDKExceptionLogger* owner = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    // Set for requests whose answer drives the attachment flow. Other answers are read and thrown
    // away.
    bool delegate = false;
    // Set by receive when the answer passes kMaxAnswerBytes. pump reads it to report "answer too
    // long" instead of the curl error.
    bool overflow = false;
};

// The scheduler's target while transfers are under way.
class SDKExceptionLogger::FramePump : public CCObject {
public:
    // Holds only a plain pointer back to the logger. The logger's destructor takes it off the
    // scheduler.
    explicit FramePump(SDKExceptionLogger* owner) : m_owner(owner) {}
    void update(float) override { m_owner->pump(); }

private:
    SDKExceptionLogger* m_owner;
};

SDKExceptionLogger::Environment SDKExceptionLogger::Environment::fromSettings() {
    Environment env;
    env.serviceHost = host::hostSetting("TESSERA_FEEDBACK_HOST", "");
    env.device = host::HostPlatform::current().profile();
    std::string value;
    const host::AppBundle& bundle = tyProgramBundle();
    // A missing key leaves the field nil, and the report forms print it as "".
    if (bundle.infoString("CFBundleDisplayName", value))
        env.displayName = value;
    if (bundle.infoString("CFBundleVersion", value))
        env.bundleVersion = value;
    env.clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    return env;
}

SDKExceptionLogger::SDKExceptionLogger(Environment environment) : m_env(std::move(environment)) {
    // Filling in a missing clock lets feedBack call it without a check.
    if (!m_env.clock)
        m_env.clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    m_pump.adopt(new FramePump(this));
}

SDKExceptionLogger::~SDKExceptionLogger() {
    if (m_pumpScheduled)
        CCDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(m_pump);
    if (!m_multi)
        return;  // curl was never needed (and maybe never loaded)
    // Each easy handle leaves the multi handle before clearing the list frees it, and the multi
    // handle is cleaned up last.
    const host::CurlLibrary* curl = host::curlLibrary();
    for (auto& transfer : m_transfers)
        curl->multi_remove_handle(m_multi, transfer->easy);
    m_transfers.clear();
    curl->multi_cleanup(m_multi);
}

SDKExceptionLogger& SDKExceptionLogger::sharedManager() {
    static SDKExceptionLogger* logger = nullptr;
    static std::once_flag once;
    // call_once builds the logger once even if the first calls overlap. Because it lives on the
    // heap, its destructor never runs during static destruction.
    std::call_once(once, [] { logger = new SDKExceptionLogger(Environment::fromSettings()); });
    return *logger;
}

std::string SDKExceptionLogger::endpoint(const char* pathAndQuery) const {
    return "http://" + m_env.serviceHost + pathAndQuery;
}

std::string SDKExceptionLogger::resolution() const {
    const host::DeviceProfile& d = m_env.device;
    // The screen size is truncated to an integer before scaling. For example 320 × 480 at scale 2
    // with version 6.1 and an iPhone idiom starts "640 * 960; iPhone/6.1; ". Without answersScale
    // the scale is 1.
    const double scale = d.answersScale ? d.scale : 1.0;
    const int width = static_cast<int>(static_cast<int>(d.screenWidth) * scale);
    const int height = static_cast<int>(static_cast<int>(d.screenHeight) * scale);
    const char* model = d.idiom == host::DeviceProfile::Idiom::Pad ? "iPad" : "iPhone";
    char size[64];
    std::snprintf(size, sizeof size, "%d * %d; ", width, height);
    return size + std::string(model) + "/" + versionText(d.systemVersion) + "; " +
           m_env.displayName.value_or("") + "/" + m_env.bundleVersion.value_or("");
}

void SDKExceptionLogger::send(const std::string& message, const TYObject* object, const TYText& appID,
                              bool fromWap) {
    // Kept on the logger because feedBackContent picks the report title from it.
    m_isFromWap = fromWap;
    std::string text;
    text.reserve(2048);
    text += "OS:iOS";
    text += versionText(m_env.device.systemVersion);
    text += "\ndevice:";
    text += m_env.device.model;
    text += "\napp:";
    text += appID.value_or("");
    text += ",";
    text += m_env.displayName.value_or("");
    text += ",";
    text += m_env.bundleVersion.value_or("");
    text += "\n sdkversion:";
    text += kSdkVersion;
    TYData attachment;
    if (object) {
        text += "\n operation:";
        text += object->className();
        text += "\n data:";
        text += object->stringifyToJSONString();
        text += "\n stacktrace:nil";
        // Only these two object kinds give an attachment, and a nil image field gives none.
        if (auto* media = dynamic_cast<const TYMediaMessage*>(object))
            attachment = media->thumbData;
        else if (auto* image = dynamic_cast<const TYImageObject*>(object))
            attachment = image->imageData;
        CCLog("sdk error: %s %s", object->className(), message.c_str());
    }
    text += "\n reason:";
    text += message;
    feedBack(text, attachment);
}

void SDKExceptionLogger::feedBack(const std::string& text, const TYData& file) {
    if (m_env.serviceHost.empty()) {
        m_feedBackMsg.reset();
        return;
    }
    // Keeps the low 32 bits of the clock. The difference is taken in 64 bits, so it cannot
    // overflow.
    const int32_t now = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(m_env.clock())));
    if (m_hasLogged) {
        const int64_t elapsed = static_cast<int64_t>(now) - m_lastLogTimestamp;
        if (elapsed < 0) {
            // The clock went back: the window restarts from the new reading instead of closing every report
            // until the clock is past the old one again.
            m_lastLogTimestamp = now;
            m_feedBackMsg.reset();
            return;
        }
        // The window includes its end. With the last report at 1000, readings of 1001 to 1060 are
        // dropped and 1061 is sent.
        if (elapsed <= kRateLimitSeconds) {
            m_feedBackMsg.reset();
            return;
        }
    }
    m_lastLogTimestamp = now;
    m_hasLogged = true;
    // No file, or a file of kMaxAttachmentBytes or more, sends the text alone without delegate, so
    // the status and the attachment stay untouched.
    if (!file || file->size() >= kMaxAttachmentBytes) {
        feedBackContent(text, false);
        return;
    }
    // Status 1 makes the text's answer the next step. The file is kept until the upload answer is
    // handled.
    m_feedBackStatus = 1;
    m_feedBackMsg = text;
    m_feedBackRespData.clear();
    m_feedBackFile = file;
    feedBackContent(text, true);
    // feedBackMsg holds the text only while feedBackContent runs, because the transfer has only
    // started by now.
    m_feedBackMsg.reset();
}

void SDKExceptionLogger::feedBackContent(const std::string& text, bool delegate) {
    const std::string title = m_isFromWap ? "wap分享Log" : "IOS SDK 分享Log";
    // The content is percent-encoded GB 18030, so it is ASCII. Converting the whole body again
    // changes only the non-ASCII title and the display name inside resolution().
    const std::string content = tyPercentEncode(tyUTF8ToGB18030(text));
    const std::string body = "feedbackId=16025&productId=29001&userName=TYSDK&title=" + title + "分享失败" +
                             kSdkVersion + "&content=" + content + "&resolution=" + resolution();
    start(endpoint(kReportTextPath), kFormType, tyUTF8ToGB18030(body), delegate, kTimeoutSeconds);
}

void SDKExceptionLogger::uploadFeedBackFile() {
    // The body starts with a CRLF before the first boundary line, and the closing boundary ends in
    // "--".
    std::string body = std::string("\r\n--") + kBoundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"Filedata\"; filename=\"dddd\"\r\n";
    body += "Content-Type: application/octet-stream; charset=UTF-8\r\n\r\n";
    if (m_feedBackFile)
        body.append(reinterpret_cast<const char*>(m_feedBackFile->data()), m_feedBackFile->size());
    body += std::string("\r\n--") + kBoundary + "--\r\n";
    // Sent as delegate, so its answer reaches connectionDidFinishLoading while the status is 2.
    start(endpoint(kUploadPath), std::string("multipart/form-data; boundary=") + kBoundary, body, true,
          kTimeoutSeconds);
}

void SDKExceptionLogger::updateFeedBackFileId(const std::string& fileId) {
    // The service's ids are percent-encoded: an id holding "&" or "=" must not add fields to the form.
    const std::string body = "cid=" + tyPercentEncode(tyUTF8ToGB18030(m_cid.value_or(""))) +
                             "&productId=29001&pictureId=" + tyPercentEncode(tyUTF8ToGB18030(fileId));
    // Sent without delegate: receive throws the answer away and nothing follows it.
    start(endpoint(kLinkPath), kFormType, tyUTF8ToGB18030(body), false, kTimeoutSeconds);
}

void SDKExceptionLogger::start(const std::string& url, const std::string& contentType,
                               const std::string& body, bool delegate, long timeoutSeconds) {
    // Loaded on the first report: a run that sends none never maps curl and its TLS library.
    const host::CurlLibrary* curl = host::curlLibrary();
    // The multi handle is made on the first start and kept until the destructor.
    if (curl && !m_multi)
        m_multi = curl->multi_init();
    if (!m_multi) {
        CCLog("feedback report not sent: the HTTP client could not start");
        if (delegate)
            m_feedBackStatus = 0;
        return;
    }
    // Every early return below drops the transfer, which frees its easy handle and headers. A
    // delegate failure also sets the status to 0, which ends the attachment flow.
    auto transfer = std::make_unique<Transfer>(*curl);
    transfer->owner = this;
    transfer->url = url;
    transfer->delegate = delegate;
    transfer->easy = curl->easy_init();
    if (!transfer->easy) {
        CCLog("feedback report not sent: the HTTP client could not start");
        if (delegate)
            m_feedBackStatus = 0;
        return;
    }
    CURL* easy = transfer->easy;
    transfer->headers = curl->slist_append(transfer->headers, ("Content-Type: " + contentType).c_str());
    // No "Expect: 100-continue" round trip before large bodies.
    transfer->headers = curl->slist_append(transfer->headers, "Expect:");
    curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Only plain HTTP is allowed, loopback hosts bypass any proxy, and NOSIGNAL keeps curl's
    // timeouts off process signals.
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl->easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(easy, CURLOPT_TIMEOUT, timeoutSeconds);
    curl->easy_setopt(easy, CURLOPT_POST, 1L);
    // The size must be set before COPYPOSTFIELDS so that libcurl copies that many bytes rather
    // than stopping at the first NUL, which matters for binary attachments. Because of the copy,
    // the body string may go once start returns.
    curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl->easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.data());
    curl->easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &SDKExceptionLogger::receive);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl->easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (curl->multi_add_handle(m_multi, easy) != CURLM_OK) {
        CCLog("feedback report not sent: the HTTP client refused the request");
        if (delegate)
            m_feedBackStatus = 0;
        return;
    }
    m_transfers.push_back(std::move(transfer));
    if (m_env.pumpEachFrame) {
        // Asked at every start, not once: a purge of the director drops its schedules, and a second request
        // for a scheduled target keeps the entry it has.
        CCDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(m_pump, 0, false);
        m_pumpScheduled = true;
    }
}

size_t SDKExceptionLogger::receive(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    if (!transfer->delegate)
        return bytes;  // nobody reads this answer
    std::string& buffer = transfer->owner->m_feedBackRespData;
    // The cap counts the shared buffer, not this transfer alone. Any reply that would push the
    // total past 65536 bytes is refused whole.
    if (buffer.size() + bytes > kMaxAnswerBytes) {
        transfer->overflow = true;
        return 0;  // ends the transfer with a write error
    }
    buffer.append(data, bytes);
    return bytes;
}

void SDKExceptionLogger::pump() {
    if (!m_multi)
        return;
    const host::CurlLibrary* curl = host::curlLibrary();
    int running = 0;
    // Runs whatever work is ready and returns at once. running is not used, because the info queue
    // reports completions.
    curl->multi_perform(m_multi, &running);
    std::vector<std::pair<CURL*, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* message = curl->multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            finished.emplace_back(message->easy_handle, message->data.result);
    }
    // What follows a finished transfer may start new ones; each is taken off the list before it is handled.
    for (const auto& [easy, result] : finished) {
        std::unique_ptr<Transfer> transfer;
        for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
            if ((*it)->easy == easy) {
                transfer = std::move(*it);
                m_transfers.erase(it);
                break;
            }
        }
        if (!transfer)
            continue;
        // The handle comes off the multi handle before the transfer dies at the end of this
        // iteration, since the Transfer destructor cleans up the easy handle.
        curl->multi_remove_handle(m_multi, easy);
        if (!transfer->delegate)
            continue;
        if (transfer->overflow) {
            CCLogTagged(LogLevel::Error, "feedback", "answer longer than %zu bytes: refused",
                        kMaxAnswerBytes);
            m_feedBackRespData.clear();
            connectionDidFail(*transfer, "answer too long");
        } else if (result != CURLE_OK) {
            connectionDidFail(*transfer, curl->easy_strerror(result));
        } else {
            connectionDidFinishLoading(*transfer);
        }
    }
    // Unscheduling when the list empties stops the per-frame calls, and start schedules again for
    // the next request.
    if (m_transfers.empty() && m_pumpScheduled) {
        CCDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(m_pump);
        m_pumpScheduled = false;
    }
}

void SDKExceptionLogger::connectionDidFail(Transfer& transfer, const char* reason) {
    // Logs the step that failed before resetting the status.
    CCLog("\nfeed back error : status: %lu", static_cast<unsigned long>(m_feedBackStatus));
    CCLogTagged(LogLevel::Error, "feedback", "transfer to %s failed: %s", transfer.url.c_str(), reason);
    m_feedBackStatus = 0;
}

void SDKExceptionLogger::connectionDidFinishLoading(Transfer& transfer) {
    // An empty answer ends the flow at any step.
    if (m_feedBackRespData.empty()) {
        m_feedBackStatus = 0;
        return;
    }
    // The URL tells which step answered. For example a text answer that arrives while the status
    // is 2 is ignored.
    const bool fromReportText = transfer.url == endpoint(kReportTextPath);
    const bool fromUpload = transfer.url == endpoint(kUploadPath);
    if (!(m_feedBackStatus == 1 && fromReportText) && !(m_feedBackStatus == 2 && fromUpload))
        return;
    std::string text;
    const bool decoded = tyGB18030ToUTF8(m_feedBackRespData, text);
    m_feedBackRespData.clear();
    if (!decoded) {
        CCLogTagged(LogLevel::Error, "feedback", "answer from %s is not GB 18030 text: report ended",
                    transfer.url.c_str());
        m_feedBackStatus = 0;
        return;
    }
    if (m_feedBackStatus == 1) {
        m_feedBackStatus = 2;
        // The whole decoded answer is taken as the comment id, with no parsing.
        m_cid = text;
        uploadFeedBackFile();
        return;
    }
    nlohmann::json answer;
    // Text nested deeper than the limit is never parsed. answer stays null, which fails the object
    // test below and is logged.
    if (jsonNestingDepth(text.data(), text.size()) <= kMaxJsonDepth)
        answer = nlohmann::json::parse(text, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) {
        CCLogTagged(LogLevel::Error, "feedback",
                    "upload answer is not a JSON object: the attachment is not linked");
    } else {
        auto success = answer.find("success");
        // success counts when it is true or a nonzero number, so 1 passes while 0, "yes" or a
        // missing key do not.
        const bool ok = success != answer.end() && ((success->is_boolean() && success->get<bool>()) ||
                                                    (success->is_number() && success->get<double>() != 0));
        auto fileId = answer.find("fileId");
        if (ok && fileId != answer.end() && fileId->is_string())
            updateFeedBackFileId(fileId->get<std::string>());
        else if (ok && fileId != answer.end() && fileId->is_number_integer())
            updateFeedBackFileId(fileId->dump());
        else if (ok)
            CCLogTagged(LogLevel::Error, "feedback",
                        "upload answer has no usable fileId: the attachment is not linked");
    }
    // Every upload answer that is handled ends the flow here, linked or not, and releases the
    // attachment.
    m_feedBackFile.reset();
    m_feedBackStatus = 0;
}

}  // namespace tessera::share
