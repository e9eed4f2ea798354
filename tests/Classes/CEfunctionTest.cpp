// The named native calls: the argument split, the dispatch by name, the chat filter and the share calls,
// over a temporary bundle and the headless device.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/CEfunction.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCFileUtils.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/host/simulated/RecordingShareServices.h"
#include "platform/host/simulated/RecordingUrlOpener.h"
#include "share/VoShareMgr.h"
#include "tests/platform/ServicesFixture.h"
#include "tests/support/HeadlessHost.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// The three-byte separator between the parts of an efun argument text.
const std::string kSep = "\x08\x0A\x08";

// Puts the separator only between parts: {"a", "b"} gives "a" + kSep + "b", one part gives just
// that part, and an empty list gives "".
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? kSep : "") + parts[i];
    return out;
}

// Runs on the headless host with a temporary bundle and writable folder, so tests can write the
// files the calls read.
class CEfunctionTest : public test::HeadlessHostTest {
protected:
    void SetUp() override {
        // The folders are set before the base SetUp, which builds the file utilities that read
        // them.
        CCFileUtilsLinux::setBundleFolder(bundle.path());
        CCFileUtilsLinux::setWritableFolder(writable.path());
        test::HeadlessHostTest::SetUp();
        CCFileUtils::sharedFileUtils()->setSearchPaths({bundle.path() + "/"});
    }
    void TearDown() override {
        // Purging the pool manager and file utilities lets the next test start over with its own
        // folders.
        CCPoolManager::purgePoolManager();
        CCFileUtils::purgeFileUtils();
        test::HeadlessHostTest::TearDown();
    }
    // The answer, keeping what the call logged in m_log.
    std::string call(const char* name, const std::string& args) {
        testing::internal::CaptureStdout();
        std::string out = CEfunction::getInstance()->callEfun(name, args.c_str());
        m_log = testing::internal::GetCapturedStdout();
        return out;
    }
    bool logged(const std::string& line) const {
        // The text must follow the "Tessera: " log prefix and be followed by a newline.
        return m_log.find("Tessera: " + line + "\n") != std::string::npos;
    }

    test::TempFolder bundle;
    test::TempFolder writable;
    std::string m_log;
};

}  // namespace

// Splitting never drops empty parts: "" is one empty part, a trailing separator adds an empty last
// part, and two separators in a row give an empty middle part.
TEST(CEfunctionSplit, PartsBetweenSeparators) {
    struct Case {
        std::string args;
        std::vector<std::string> parts;
    } cases[] = {
        {"", {""}},
        {"one part", {"one part"}},
        {"a" + kSep + "b", {"a", "b"}},
        {"a" + kSep, {"a", ""}},
        {kSep + "b", {"", "b"}},
        {"Weixin" + kSep + "0" + kSep + "title" + kSep + "text", {"Weixin", "0", "title", "text"}},
        {"a" + kSep + kSep + "b", {"a", "", "b"}},
        // Pieces of the separator alone do not split.
        {"a\x08\x0A"
         "b\x0A\x08"
         "c\n",
         {"a\x08\x0A"
          "b\x0A\x08"
          "c\n"}},
        {"\x08" + kSep + "\x08", {"\x08", "\x08"}},
        {"\xe4\xbd\xa0\xe5\xa5\xbd" + kSep + "\xf0\x9f\x98\x80",
         {"\xe4\xbd\xa0\xe5\xa5\xbd", "\xf0\x9f\x98\x80"}},
    };
    // PrintToString shows control bytes readably in failure messages.
    for (const Case& c : cases)
        EXPECT_EQ(CEfunction::splitArgs(c.args), c.parts) << testing::PrintToString(c.args);
}

// Text that is not valid UTF-8 gives no parts at all, not one part holding the raw text, and "not
// UTF-8" is logged.
TEST(CEfunctionSplit, TextThatIsNotUtf8HasNoParts) {
    for (const std::string bad :
         {std::string("\xff"), "ok" + kSep + "\xc3", std::string("\xed\xa0\x80"), std::string("\xc0\xaf")}) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(CEfunction::splitArgs(bad).empty()) << testing::PrintToString(bad);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("not UTF-8"), std::string::npos);
    }
}

// The singleton is checked first, since every call below goes through getInstance.
TEST_F(CEfunctionTest, OnlyTheThreeNamedCallsDispatch) {
    EXPECT_EQ(CEfunction::getInstance(), CEfunction::getInstance());
    for (const char* name : {"", "unknown", "callEfun", "getInstance", "splitArgs",
                             "filter_chat:", "FILTER_CHAT", "didReceiveRequest", "getEfun", "share_msg "}) {
        EXPECT_EQ(call(name, ""), "error") << name;
        // Even a refused name is logged as "iOS callEfun <name>" before the answer "error".
        EXPECT_TRUE(logged(std::string("iOS callEfun ") + name)) << m_log;
    }
    // A null name with null arguments is refused without crashing.
    EXPECT_EQ(CEfunction::getInstance()->callEfun(nullptr, nullptr), "error");
    EXPECT_EQ(call("unknown", "a" + kSep + "b"), "error");
}

TEST_F(CEfunctionTest, FilterChatReadsPartZeroThroughTheChatFilter) {
    // A ban pattern match blanks the whole message; replace pattern matches become "*".
    bundle.write("ban_re.txt", "forbidden\n");
    bundle.write("replace_re.txt", "dra+gon\n");
    // "dra+gon" matches both "draaagon" and "dragon".
    EXPECT_EQ(call("filter_chat", "hello draaagon and dragon"), "hello * and *");
    EXPECT_TRUE(logged("iOS callEfun filter_chat"));
    EXPECT_EQ(call("filter_chat", "this is forbidden"), "");
    // A chat text holding the separator is cut at its first occurrence.
    EXPECT_EQ(call("filter_chat", "fine dragon" + kSep + "forbidden" + kSep + "x"), "fine *");
    EXPECT_EQ(call("filter_chat", ""), "");
    // Invalid UTF-8 blanks the message and logs "not UTF-8", as splitArgs does.
    EXPECT_EQ(call("filter_chat", "bad \xff text"), "");
    EXPECT_NE(m_log.find("not UTF-8"), std::string::npos) << m_log;
    // Null arguments answer an empty string instead of "error".
    EXPECT_EQ(CEfunction::getInstance()->callEfun("filter_chat", nullptr), "");
}

TEST_F(CEfunctionTest, ShareCallsReachTheShareKit) {
    // voshare_data in the bundle gives each platform key its app id; the kit reads it on first
    // use.
    bundle.write("voshare_data", R"({"Weixin": {"app_id": "wx1"}, "Weibo": {"app_id": "wb1"}})");
    host::RecordingMessengerService& messenger = *hostPlatform().recordingMessengerService();

    // The messenger is not installed yet, so the answer is "", while the kit registers its
    // platforms on this first call.
    EXPECT_EQ(call("has_share_platform", "Weixin"), "");
    EXPECT_TRUE(logged("iOS callEfun has_share_platform"));
    EXPECT_TRUE(logged("[VoShareSdk] RegisterAllPlatform")) << "the kit starts at its first use";
    messenger.setInstalled(true);
    // "1" means installed. Parts after the first, as in the next call, are ignored.
    EXPECT_EQ(call("has_share_platform", "Weixin"), "1");
    EXPECT_EQ(call("has_share_platform", "Weixin" + kSep + "extra"), "1");
    // Unknown keys, including the empty one, answer "" and log "No Such Platform" with the key.
    for (const std::string key : {"Tallyo", "", "Nowhere"}) {
        EXPECT_EQ(call("has_share_platform", key), "") << key;
        EXPECT_TRUE(logged("[VoShareSdk] No Such Platform: " + key)) << m_log;
    }
    // The microblog adaptor probes URL schemes, so it counts as installed only once the opener
    // knows "sinaweibo".
    EXPECT_EQ(call("has_share_platform", "Weibo"), "");
    hostPlatform().recordingUrlOpener()->addScheme("sinaweibo");
    EXPECT_EQ(call("has_share_platform", "Weibo"), "1");

    // Parts are key, scene, title and text. The text is sent and the scene "0" becomes 0; the
    // title does not show up in the recorded request.
    EXPECT_EQ(call("share_msg", joined({"Weixin", "0", "the title", "the text"})), "");
    EXPECT_TRUE(logged("iOS callEfun share_msg"));
    EXPECT_TRUE(logged("[VoShareSdk] Share Text."));
    ASSERT_EQ(messenger.sent().size(), 1u);
    EXPECT_EQ(messenger.sent()[0].kind, host::MessengerServiceRequest::kText);
    EXPECT_EQ(messenger.sent()[0].text, std::optional<std::string>("the text"));
    EXPECT_EQ(messenger.sent()[0].scene, 0);

    // Parts after the fourth are ignored; an empty scene is scene 0.
    EXPECT_EQ(call("share_msg", joined({"Weixin", "", "t", "second", "more", "parts"})), "");
    ASSERT_EQ(messenger.sent().size(), 2u);
    EXPECT_EQ(messenger.sent()[1].text, std::optional<std::string>("second"));
    EXPECT_EQ(messenger.sent()[1].scene, 0);

    // The same four-part call on the microblog key reaches its SDK with the fourth part as text.
    EXPECT_EQ(call("share_msg", joined({"Weibo", "1", "t", "to the microblog"})), "");
    ASSERT_EQ(hostPlatform().recordingMicroblogService()->sent().size(), 1u);
    EXPECT_EQ(hostPlatform().recordingMicroblogService()->sent()[0].text,
              std::optional<std::string>("to the microblog"));

    EXPECT_EQ(call("share_msg", joined({"Nowhere", "0", "t", "x"})), "");
    EXPECT_TRUE(logged("[VoShareSdk] No Such Platform: Nowhere")) << m_log;
}

// Only the messenger is configured and installed, so any request recorded below could only come
// from a bad call getting through.
TEST_F(CEfunctionTest, ShareCallsWithTooFewOrBadPartsShareNothing) {
    bundle.write("voshare_data", R"({"Weixin": {"app_id": "wx1"}})");
    host::RecordingMessengerService& messenger = *hostPlatform().recordingMessengerService();
    messenger.setInstalled(true);
    // The cases are: no text, one part, three parts, invalid UTF-8 in the text part, and invalid
    // UTF-8 in the whole string; each answers "" and logs "nothing shared" or "not UTF-8".
    for (const std::string args : {std::string(""), std::string("Weixin"), joined({"Weixin", "0", "title"}),
                                   joined({"Weixin", "0", "t", "bad \xff"}), std::string("Weixin\xc3")}) {
        EXPECT_EQ(call("share_msg", args), "") << testing::PrintToString(args);
        EXPECT_TRUE(m_log.find("nothing shared") != std::string::npos ||
                    m_log.find("not UTF-8") != std::string::npos)
            << m_log;
    }
    EXPECT_TRUE(messenger.sent().empty());
    // A key with invalid UTF-8 gets no parts, so the kit is asked for, and logs, an empty key.
    EXPECT_EQ(call("has_share_platform", "Weixin\xff"), "");
    EXPECT_TRUE(logged("[VoShareSdk] No Such Platform: ")) << m_log;
    // Null arguments to either share call answer "" and send nothing.
    EXPECT_EQ(CEfunction::getInstance()->callEfun("share_msg", nullptr), "");
    EXPECT_EQ(CEfunction::getInstance()->callEfun("has_share_platform", nullptr), "");
    EXPECT_TRUE(messenger.sent().empty());
}

TEST_F(CEfunctionTest, EachNamedCallIsLookedUpOnceThenComesFromTheCache) {
    CEfunction* efun = CEfunction::getInstance();
    // The count is read first because earlier tests on the same singleton may already have filled
    // the cache.
    const size_t before = efun->cachedEfunCount();
    // The dispatch resolves through the cache too.
    bundle.write("replace_re.txt", "dra+gon\n");
    EXPECT_EQ(call("filter_chat", "a dragon"), "a *");
    // The dispatch stored filter_chat, so the loop below finds it cached and the count does not
    // grow. It grows only for share_msg and has_share_platform: with before = N the loop ends at N
    // + 3.
    EXPECT_EQ(efun->cachedEfunCount(), before + 1);
    size_t expected = before + 1;
    for (const char* name : {"filter_chat", "share_msg", "has_share_platform"}) {
        CEfunction::Efun first = efun->getEfun(name);
        ASSERT_NE(first, nullptr) << name;
        if (std::string(name) != "filter_chat")
            ++expected;
        EXPECT_EQ(efun->cachedEfunCount(), expected) << name;
        EXPECT_EQ(efun->getEfun(name), first) << name;
        EXPECT_EQ(efun->cachedEfunCount(), expected) << name << ": the second look-up is a cache hit";
    }
    // The two share calls resolve to different functions.
    EXPECT_NE(efun->getEfun("share_msg"), efun->getEfun("has_share_platform"));
}

TEST_F(CEfunctionTest, AnUnknownNameIsLoggedAndHasNoMethod) {
    CEfunction* efun = CEfunction::getInstance();
    const size_t before = efun->cachedEfunCount();
    for (const char* name :
         {"nope", "", "callEfun", "getEfun", "didReceiveRequest", "filter_chat:", "Share_msg"}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(efun->getEfun(name), nullptr) << name;
        m_log = testing::internal::GetCapturedStdout();
        // Each failed look-up logs the name followed by a colon.
        EXPECT_EQ(m_log, "Tessera: Efun error: " + std::string(name) + ":\n");
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(efun->getEfun(nullptr), nullptr);
    // A null name logs as an empty name.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Tessera: Efun error: :\n");
    EXPECT_EQ(efun->cachedEfunCount(), before) << "failed look-ups are not kept";
    // The dispatch refuses such names before any look-up.
    EXPECT_EQ(call("nope", ""), "error");
    EXPECT_EQ(m_log, "Tessera: iOS callEfun nope\n");
}

TEST_F(CEfunctionTest, AsAShareDelegateItIgnoresWhatComesBack) {
    bundle.write("voshare_data", R"({"Weixin": {"app_id": "wx1"}})");
    host::RecordingMessengerService& messenger = *hostPlatform().recordingMessengerService();
    // CEfunction is itself a VoShareDelegate, so it can be passed where the kit expects one.
    share::VoShareDelegate* delegate = CEfunction::getInstance();
    EXPECT_EQ(call("has_share_platform", "Weixin"), "");
    host::ShareServiceResponse denied;
    denied.code = -2;
    denied.errorText = "user cancelled";
    // One response and one service request are queued; two handleOpenURL calls give the messenger
    // the chance to deliver them.
    messenger.queueIncoming(denied);
    messenger.queueIncoming(host::ShareServiceRequest{3});
    for (int i = 0; i < 2; ++i) {
        testing::internal::CaptureStdout();
        // The manager routes the URL by source application; this string is the messenger adaptor's
        // kSourceApplication.
        EXPECT_TRUE(share::VoShareMgr::getInst()->handleOpenURL("wx1://x", "com.tencent.xin", delegate));
        m_log = testing::internal::GetCapturedStdout();
        for (const std::string& line : test::outputLines(m_log))
            EXPECT_NE(line.find("[VoShareSdk]"), std::string::npos) << "only the kit speaks: " << line;
    }
    EXPECT_EQ(messenger.openedUrls().size(), 2u);
    // Direct calls do nothing either.
    testing::internal::CaptureStdout();
    delegate->didReceiveRequest(share::VoShareReq{1});
    // Direct calls with a request or a failed response print nothing.
    delegate->didReceiveResponse(share::VoShareResp{0, -1, "failed"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Receiving responses leaves the named calls working as before.
    EXPECT_EQ(call("has_share_platform", "Weixin"), "") << "the calls go on as before";
}

TEST(CEfunctionSampleGame, TheSampleGameNamesTheThreePlatforms) {
    CCFileUtilsLinux::setBundleFolder(TESSERA_SAMPLE_GAME);
    // A headless host with a default profile is installed here and removed after the checks, since
    // this test has no fixture to do it.
    host::HostPlatform::install(std::make_unique<host::HeadlessHostPlatform>(host::DeviceProfile()));
    testing::internal::CaptureStdout();
    // This first call starts the kit, which reads the sample game's share data.
    EXPECT_EQ(CEfunction::getInstance()->callEfun("has_share_platform", "Weixin"), "");
    std::string log = testing::internal::GetCapturedStdout();
    for (const char* key : {"Weibo", "Weixin", "Tallyo"}) {
        // All three keys must be registered; the captured log is shown on failure.
        EXPECT_NE(share::VoShareMgr::getInst()->platform(key), nullptr) << key << "\n" << log;
    }
    auto& headless = static_cast<host::HeadlessHostPlatform&>(host::HostPlatform::current());
    // The messenger SDK got exactly one registration, and it carried an id; the microblog SDK's
    // first registration did too.
    ASSERT_EQ(headless.recordingMessengerService()->registrations().size(), 1u);
    EXPECT_TRUE(headless.recordingMessengerService()->registrations()[0].has_value());
    EXPECT_TRUE(headless.recordingMicroblogService()->registrations()[0].has_value());
    // Removes the host so later tests do not see it.
    host::HostPlatform::install(nullptr);
}
