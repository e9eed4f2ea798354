// The named native calls: the argument split, the dispatch by name, the chat filter and the share calls,
// over a temporary bundle and the headless device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/CEfunction.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCFileUtils.h"
#include "platform/CCFileUtilsLinux.h"
#include "tests/support/HeadlessHost.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

const std::string kSep = "\x08\x0A\x08";

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? kSep : "") + parts[i];
    return out;
}

class CEfunctionTest : public test::HeadlessHostTest {
protected:
    void SetUp() override {
        CCFileUtilsLinux::setBundleFolder(bundle.path());
        CCFileUtilsLinux::setWritableFolder(writable.path());
        test::HeadlessHostTest::SetUp();
        CCFileUtils::sharedFileUtils()->setSearchPaths({bundle.path() + "/"});
    }
    void TearDown() override {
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
    bool logged(const std::string& line) const { return m_log.find("Tessera: " + line + "\n") != std::string::npos; }

    test::TempFolder bundle;
    test::TempFolder writable;
    std::string m_log;
};

}  // namespace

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
        {"a\x08\x0A" "b\x0A\x08" "c\n", {"a\x08\x0A" "b\x0A\x08" "c\n"}},
        {"\x08" + kSep + "\x08", {"\x08", "\x08"}},
        {"\xe4\xbd\xa0\xe5\xa5\xbd" + kSep + "\xf0\x9f\x98\x80", {"\xe4\xbd\xa0\xe5\xa5\xbd", "\xf0\x9f\x98\x80"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CEfunction::splitArgs(c.args), c.parts) << testing::PrintToString(c.args);
}

TEST(CEfunctionSplit, TextThatIsNotUtf8HasNoParts) {
    for (const std::string bad : {std::string("\xff"), "ok" + kSep + "\xc3", std::string("\xed\xa0\x80"),
                                  std::string("\xc0\xaf")}) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(CEfunction::splitArgs(bad).empty()) << testing::PrintToString(bad);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("not UTF-8"), std::string::npos);
    }
}

TEST_F(CEfunctionTest, OnlyTheThreeNamedCallsDispatch) {
    EXPECT_EQ(CEfunction::getInstance(), CEfunction::getInstance());
    for (const char* name : {"", "unknown", "callEfun", "getInstance", "splitArgs", "filter_chat:", "FILTER_CHAT",
                             "didReceiveRequest", "getEfun", "share_msg "}) {
        EXPECT_EQ(call(name, ""), "error") << name;
        EXPECT_TRUE(logged(std::string("iOS callEfun ") + name)) << m_log;
    }
    EXPECT_EQ(CEfunction::getInstance()->callEfun(nullptr, nullptr), "error");
    EXPECT_EQ(call("unknown", "a" + kSep + "b"), "error");
}

TEST_F(CEfunctionTest, FilterChatReadsPartZeroThroughTheChatFilter) {
    bundle.write("ban_re.txt", "forbidden\n");
    bundle.write("replace_re.txt", "dra+gon\n");
    EXPECT_EQ(call("filter_chat", "hello draaagon and dragon"), "hello * and *");
    EXPECT_TRUE(logged("iOS callEfun filter_chat"));
    EXPECT_EQ(call("filter_chat", "this is forbidden"), "");
    // A chat text holding the separator is cut at its first occurrence.
    EXPECT_EQ(call("filter_chat", "fine dragon" + kSep + "forbidden" + kSep + "x"), "fine *");
    EXPECT_EQ(call("filter_chat", ""), "");
    EXPECT_EQ(call("filter_chat", "bad \xff text"), "");
    EXPECT_NE(m_log.find("not UTF-8"), std::string::npos) << m_log;
    EXPECT_EQ(CEfunction::getInstance()->callEfun("filter_chat", nullptr), "");
}
