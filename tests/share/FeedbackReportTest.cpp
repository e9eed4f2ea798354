// Error reports to the feedback service, against a loopback HTTP server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "share/APIObject/TYApiObject.h"
#include "platform/host/linux/CurlLibrary.h"
#include "share/FeedbackText.h"
#include "tests/share/ShareFixtures.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ProcessMaps.h"

namespace tessera::test {
namespace {

using namespace share;

// The multipart boundary the upload request must carry, both in its content-type header and around
// the file part.
const std::string kBoundary = "---------------------------147378yjzmmhywcltrlf6641449";
// "IOS SDK 分享Log分享失败2.2" in GB 18030.
const std::string kTitle = "IOS SDK \xB7\xD6\xCF\xEDLog\xB7\xD6\xCF\xED\xCA\xA7\xB0\xDC"
                           "2.2";
// The resolution string for the quiet environment's default device; ResolutionFollowsTheScreen
// compares against it.
const std::string kResolution = "640 * 960; iPhone/6.1; Demo/1.0";

class FeedbackReports : public ShareTest {
protected:
    // The clock lambda reads m_now at each call, so tests move time by assigning m_now. It
    // captures this, so no logger may outlive the fixture.
    SDKExceptionLogger::Environment environment() {
        SDKExceptionLogger::Environment env = SdkSide::quietEnvironment();
        env.serviceHost = m_server.hostAndPort();
        env.clock = [this] { return m_now; };
        return env;
    }
    // Pumps until the logger has nothing under way and the server has seen `requests`, then a little longer
    // to catch requests that should not come.
    void settle(SDKExceptionLogger& logger, size_t requests) {
        // The 20 second deadline bounds a hang. The loop ends as soon as nothing is in flight and
        // the server has seen the expected count.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline &&
               (logger.transfersInFlight() > 0 || m_server.requestCount() < requests)) {
            logger.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // About 40 ms of extra pumping gives unwanted requests time to reach the server, so that
        // the exact-count checks catch them.
        for (int i = 0; i < 20; ++i) {
            logger.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(logger.transfersInFlight(), 0u);
    }

    LoopbackHttpServer m_server;
    int64_t m_now = 1700000000;
    TempFolder m_bundle;
};

// A second report goes out only after more than 60 seconds: 30 or 60 seconds apart sends 1, 61
// sends 2.
TEST_F(FeedbackReports, RateLimit) {
    struct Case {
        const char* name;
        std::vector<int64_t> times;
        size_t sent;
    };
    const int64_t t = 1700000000;
    const std::vector<Case> cases = {
        {"the first report goes out", {t}, 1},
        {"30 seconds apart", {t, t + 30}, 1},
        {"61 seconds apart", {t, t + 61}, 2},
        {"exactly 60 seconds apart", {t, t + 60}, 1},
        {"the first goes out even at time 0", {0}, 1},
        {"the clock goes back an hour: the window restarts from the new reading",
         {t, t - 3600, t - 3600 + 30, t - 3600 + 61},
         2},
        {"past 2038 the 32-bit time is negative",
         {0x80000000LL + 5, 0x80000000LL + 35, 0x80000000LL + 100},
         2},
    };
    // All cases share one server, so the expected count accumulates across cases while each case
    // gets a fresh logger.
    size_t total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDKExceptionLogger logger(environment());
        for (int64_t time : c.times) {
            m_now = time;
            logger.feedBack("report", std::nullopt);
        }
        total += c.sent;
        // Waits for the running total, not the count for this case alone.
        settle(logger, total);
        EXPECT_EQ(m_server.requestCount(), total);
    }
}

TEST_F(FeedbackReports, TextOnlyReportOfAFailingRequest) {
    SdkSide side(board(), opener(), m_bundle.path(), environment());
    side.manager.registerApp(std::string("partnerapp"));
    opener().addScheme("tallyoopenapi");
    SendMessageToTYReq request(&side.manager);
    request.bText = true;
    // A text request without text fails, logs the SDK error and queues a report without an
    // attachment.
    std::string log = capturedLog([&] { EXPECT_FALSE(side.manager.sendReq(request)); });
    EXPECT_EQ(log, "Tessera: sdk error: SendMessageToTYReq text == nil\n");
    EXPECT_EQ(side.logger.feedBackStatus(), 0) << "a report without attachment leaves the state alone";
    settle(side.logger, 1);
    std::vector<LoopbackHttpServer::Request> requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/ft/commentInner.fb?cid");
    EXPECT_EQ(requests[0].headers["content-type"], "application/x-www-form-urlencoded");
    // Each field is percent-encoded, with %0A as the line break and %20 as the space that starts
    // the later lines.
    const std::string content =
        "OS%3AiOS6.1%0Adevice%3AiPhone4%2C1%0Aapp%3Apartnerapp%2CDemo%2C1.0%0A%20sdkversion%3A2.2"
        "%0A%20operation%3ASendMessageToTYReq%0A%20data%3A%7Btext%3Anil%2Cscene%3A0%7D%0A%20stacktrace%3Anil"
        "%0A%20reason%3Atext%20%3D%3D%20nil";
    EXPECT_EQ(requests[0].body, "feedbackId=16025&productId=29001&userName=TYSDK&title=" + kTitle +
                                    "&content=" + content + "&resolution=" + kResolution);
    // The registered scheme is not used: a failing request opens nothing.
    EXPECT_TRUE(opener().opened().empty());
}

TEST_F(FeedbackReports, ContentIsPercentEncodedGB18030) {
    SDKExceptionLogger logger(environment());
    // Mixes every reserved character with a three-byte UTF-8 character. The expected body encodes
    // all of them except '~', writes the space as %20, and turns the three UTF-8 bytes into two GB
    // 18030 bytes.
    logger.feedBack("a b&c\xE4\xB8\xAD!*'();:@&=+$,/?%#[]~", std::nullopt);
    settle(logger, 1);
    ASSERT_EQ(m_server.requestCount(), 1u);
    const std::string body = m_server.requests()[0].body;
    EXPECT_NE(
        body.find("&content=a%20b%26c%D6%D0%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D~&"),
        std::string::npos)
        << body;

    // The wap title.
    m_now += 61;
    logger.send("m", nullptr, std::string("id"), true);
    settle(logger, 2);
    EXPECT_NE(m_server.requests()[1].body.find("&title=wap\xB7\xD6\xCF\xEDLog\xB7\xD6\xCF\xED\xCA\xA7\xB0\xDC"
                                               "2.2&"),
              std::string::npos);
}

TEST_F(FeedbackReports, AttachmentFlowUploadsAndLinksTheImage) {
    SdkSide side(board(), opener(), m_bundle.path(), environment());
    side.manager.registerApp(std::string("partnerapp"));
    // The service's ids carry characters that mean something in a form: they are percent-encoded.
    m_server.queueAnswer({200, tyUTF8ToGB18030("CID&42")});
    m_server.queueAnswer({200, "{\"success\":true,\"fileId\":\"f/1 2\"}"});
    auto image = TYImageObject::object();
    image->imageData = TYBytes(1000, 0xAB);
    // One character over the limit of 10240 that the expected reason names.
    image->imageUrl = std::string(10241, 'u');
    capturedLog([&] { EXPECT_FALSE(image->isValidReportingTo(side.manager)); });
    // Status 1 marks a report whose attachment flow is under way; it returns to 0 after the third
    // request.
    EXPECT_EQ(side.logger.feedBackStatus(), 1);
    EXPECT_FALSE(side.logger.feedBackMsg().has_value());
    settle(side.logger, 3);

    std::vector<LoopbackHttpServer::Request> requests = m_server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/ft/commentInner.fb?cid");
    EXPECT_NE(requests[0].body.find("%0A%20operation%3ATYImageObject%0A%20data%3A%7BimageUrl%3Auuu"),
              std::string::npos);
    EXPECT_NE(requests[0].body.find("%0A%20reason%3AimagUrl%2010241%20%3E%2010240&resolution="),
              std::string::npos);
    EXPECT_EQ(requests[1].target, "/ft/file.fb?op=up");
    EXPECT_EQ(requests[1].headers["content-type"], "multipart/form-data; boundary=" + kBoundary);
    EXPECT_EQ(requests[1].body,
              "\r\n--" + kBoundary +
                  "\r\nContent-Disposition: form-data; name=\"Filedata\"; filename=\"dddd\"\r\n"
                  "Content-Type: application/octet-stream; charset=UTF-8\r\n\r\n" +
                  std::string(1000, '\xAB') + "\r\n--" + kBoundary + "--\r\n");
    EXPECT_EQ(requests[2].target, "/ft/upCmtAttach.fb");
    EXPECT_EQ(requests[2].headers["content-type"], "application/x-www-form-urlencoded");
    // '&', '/' and the space in the ids become %26, %2F and %20, while cid() keeps the decoded
    // text.
    EXPECT_EQ(requests[2].body, "cid=CID%2642&productId=29001&pictureId=f%2F1%202");
    EXPECT_EQ(side.logger.feedBackStatus(), 0);
    EXPECT_FALSE(side.logger.feedBackFile().has_value());
    EXPECT_EQ(side.logger.cid(), std::optional<std::string>("CID&42"));
}

TEST_F(FeedbackReports, ThumbnailOfAMediaMessageIsTheAttachment) {
    SDKExceptionLogger logger(environment());
    auto message = TYMediaMessage::message();
    message->thumbData = TYBytes(70000, 1);
    message->mediaObject = TYImageObject::object();
    m_server.queueAnswer({200, "7"});
    m_server.queueAnswer({200, "{\"success\":true,\"fileId\":15}"});
    // The thumbnail becomes the upload, and a numeric fileId is accepted as the picture id "15".
    logger.send("image thumbData 70000 > 65536", message.get(), std::string("a"), false);
    settle(logger, 3);
    std::vector<LoopbackHttpServer::Request> requests = m_server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(requests[1].body.find(std::string(70000, '\x01')), std::string::npos);
    EXPECT_EQ(requests[2].body, "cid=7&productId=29001&pictureId=15");
}

TEST_F(FeedbackReports, FailuresEndTheReportAndResetTheState) {
    struct Case {
        const char* name;
        std::vector<LoopbackHttpServer::Answer> answers;
        size_t requests;
        std::string log;  // expected in the log; "" for none
    };
    std::string deep = std::string(1000, '[') + std::string(1000, ']');
    const std::vector<Case> cases = {
        {"report text connection fails", {{200, "", true}}, 1, "feed back error : status: 1"},
        {"empty comment id", {{200, ""}}, 1, ""},
        {"huge comment id", {{200, std::string(300000, 'x')}}, 1, "feedback: answer longer than 65536 bytes"},
        {"comment id that is not GB 18030", {{200, "\x81\x20"}}, 1, "is not GB 18030 text"},
        {"upload fails", {{200, "c"}, {200, "", true}}, 2, "feed back error : status: 2"},
        {"upload answer not JSON", {{200, "c"}, {500, "<html>oops</html>"}}, 2, "is not a JSON object"},
        {"upload answer nests too deeply", {{200, "c"}, {200, deep}}, 2, "is not a JSON object"},
        {"upload answer huge", {{200, "c"}, {200, std::string(1 << 20, ' ')}}, 2, "longer than 65536 bytes"},
        {"upload not successful", {{200, "c"}, {200, "{\"success\":false,\"fileId\":\"x\"}"}}, 2, ""},
        {"upload without success member", {{200, "c"}, {200, "{\"fileId\":\"x\"}"}}, 2, ""},
        {"success without a usable id",
         {{200, "c"}, {200, "{\"success\":true,\"fileId\":[1]}"}},
         2,
         "no usable fileId"},
    };
    size_t total = 0;
    // The answer queue is shared, so each case must consume exactly its own answers or later cases
    // would get the wrong ones. The request-count check enforces this.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& answer : c.answers)
            m_server.queueAnswer(answer);
        SDKExceptionLogger logger(environment());
        std::string log = capturedLog([&] {
            logger.feedBack("report", TYBytes(10, 1));
            total += c.requests;
            settle(logger, total);
        });
        EXPECT_EQ(m_server.requestCount(), total);
        EXPECT_EQ(logger.feedBackStatus(), 0);
        if (!c.log.empty()) {
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
        }
    }
}

TEST_F(FeedbackReports, LargeAttachmentsAreNotUploaded) {
    SDKExceptionLogger logger(environment());
    // An attachment of exactly the maximum size is already skipped: the status stays 0, and only
    // the comment request is made.
    logger.feedBack("report", TYBytes(SDKExceptionLogger::kMaxAttachmentBytes, 0));
    EXPECT_EQ(logger.feedBackStatus(), 0);
    settle(logger, 1);
    EXPECT_EQ(m_server.requestCount(), 1u);
    EXPECT_EQ(m_server.requests()[0].target, "/ft/commentInner.fb?cid");
}

TEST_F(FeedbackReports, EmptyServiceAddressTurnsReportsOff) {
    SDKExceptionLogger::Environment env = environment();
    env.serviceHost.clear();
    SDKExceptionLogger logger(env);
    logger.send("m", nullptr, std::string("id"), false);
    logger.feedBack("report", TYBytes(10, 1));
    EXPECT_EQ(logger.transfersInFlight(), 0u);
    // A disabled logger does not record a send time, so it uses up no rate-limit window.
    EXPECT_EQ(logger.lastLogTimestamp(), 0);
    EXPECT_EQ(logger.feedBackStatus(), 0);
    settle(logger, 0);
    EXPECT_EQ(m_server.requestCount(), 0u);
}

TEST_F(FeedbackReports, TheFrameLoopDrivesTheTransfers) {
    SDKExceptionLogger::Environment env = environment();
    // With this flag, the scheduler's frame update drives the transfers, and the test never calls
    // pump().
    env.pumpEachFrame = true;
    SDKExceptionLogger logger(env);
    m_server.queueAnswer({200, "c"});
    m_server.queueAnswer({200, "{\"success\":true,\"fileId\":\"9\"}"});
    logger.feedBack("report", TYBytes(10, 1));
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline &&
           (m_server.requestCount() < 3 || logger.transfersInFlight())) {
        scheduler->update(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(m_server.requestCount(), 3u);
    EXPECT_EQ(logger.transfersInFlight(), 0u);
    EXPECT_EQ(logger.feedBackStatus(), 0);
}

TEST_F(FeedbackReports, CurlIsLoadedWithTheFirstReportSentAndNotBefore) {
    SDKExceptionLogger::Environment off = environment();
    off.serviceHost.clear();
    SDKExceptionLogger quiet(off);
    quiet.feedBack("report", TYBytes(10, 1));
    SDKExceptionLogger logger(environment());
    EXPECT_FALSE(mappedInThisProcess("libcurl.so"));
    logger.feedBack("report", std::nullopt);
    EXPECT_TRUE(mappedInThisProcess("libcurl.so"));
    settle(logger, 1);
    EXPECT_EQ(m_server.requestCount(), 1u);
}

TEST_F(FeedbackReports, WithoutCurlNoReportIsSentAndTheLogSaysWhy) {
    host::setCurlLibraryFileForTesting("libtessera-absent-curl.so.4");
    SDKExceptionLogger logger(environment());
    std::string log = capturedLog([&] {
        // Both reports must log that they were not sent, but the library failure is logged only
        // once.
        logger.feedBack("report", TYBytes(10, 1));  // with an attachment: the flow that waits for an answer
        // Moves past the 60 second window so the second report is attempted at all.
        m_now += 61;
        logger.feedBack("report", std::nullopt);
        settle(logger, 0);
    });
    auto count = [&](const std::string& part) {
        size_t n = 0;
        // Searching again from at + 1 counts every occurrence, including overlapping ones.
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("HTTP client unavailable: cannot load libtessera-absent-curl.so.4: "), 1u) << log;
    EXPECT_EQ(count("feedback report not sent: the HTTP client could not start"), 2u) << log;
    EXPECT_EQ(logger.feedBackStatus(), 0);
    EXPECT_EQ(logger.transfersInFlight(), 0u);
    EXPECT_EQ(m_server.requestCount(), 0u);
}

TEST_F(FeedbackReports, ResolutionFollowsTheScreen) {
    SDKExceptionLogger::Environment env = environment();
    env.device.idiom = host::DeviceProfile::Idiom::Pad;
    env.device.screenWidth = 768;
    env.device.screenHeight = 1024;
    env.device.scale = 1.0f;
    env.device.systemVersion = 7.0f;
    SDKExceptionLogger logger(env);
    // A 768 by 1024 screen at scale 1 prints as "768 * 1024", and system version 7.0 prints as
    // "7".
    EXPECT_EQ(logger.resolution(), "768 * 1024; iPad/7; Demo/1.0");
    EXPECT_EQ(SDKExceptionLogger(environment()).resolution(), kResolution);
}

}  // namespace
}  // namespace tessera::test
