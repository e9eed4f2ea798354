/*
 * Tests of the chat filter's loading of its pattern lists and of its filtering. Each test writes
 * list files into the bundle or the overlay folder, loads the filter once through load(), then
 * checks both the output of filter() and the log lines captured from standard output. A text
 * matching any pattern in the four block lists comes back empty, while each pattern in the replace
 * list masks its matches with a star. Further tests cover the line length and trimming rules, bad
 * patterns and non-UTF-8 texts, when ICU is opened, and the time limit on runaway patterns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCFileUtils.h"
#include "platform/services/CChatFilter.h"
#include "tests/platform/ServicesFixture.h"
#include "tests/support/ProcessMaps.h"

using namespace tessera;

namespace {

// The bundle's lists and an overlay folder in the writable folder, searched first as the game's start-up
// sets it up.
class ChatFilterTest : public test::ServicesTest {
protected:
    // Each search path ends with a slash, and the overlay comes first, so a list found there
    // shadows the bundle's list of the same name.
    void SetUp() override {
        test::ServicesTest::SetUp();
        writable.makeFolder("tmpres");
        CCFileUtils::sharedFileUtils()->setSearchPaths({writable.at("tmpres") + "/", bundle.path() + "/"});
    }
    // Loads the lists (the filter's first use) and answers the log lines it wrote.
    std::vector<std::string> load() {
        // getInstance loads the lists on its first use, so standard output is captured around that
        // call.
        testing::internal::CaptureStdout();
        m_filter = CChatFilter::getInstance();
        return test::outputLines(testing::internal::GetCapturedStdout());
    }
    // Filters, keeping the log lines in m_log.
    std::string filter(const std::string& text) {
        testing::internal::CaptureStdout();
        // m_log is replaced on every call, so it only ever holds the lines from the latest text.
        std::string out = m_filter->filter(text);
        m_log = test::outputLines(testing::internal::GetCapturedStdout());
        return out;
    }

    // Set only by load(), so every test calls load() before filter().
    CChatFilter* m_filter = nullptr;
    std::vector<std::string> m_log;
};

}  // namespace

TEST_F(ChatFilterTest, TheFiveListsAreFoundThroughTheSearchPathsWithTheOverlayFirst) {
    bundle.write("forbid_re.txt", "bundleword\n");
    writable.write("tmpres/forbid_re.txt", "overlayword\n");
    bundle.write("ban_re.txt", "banned1\n");
    bundle.write("low_lv_re.txt", "lowlevel\n");
    bundle.write("miles_re.txt", "milestone\n");
    bundle.write("replace_re.txt", "dragon\nwizard\n");
    std::vector<std::string> log = load();
    EXPECT_EQ(log,
              (std::vector<std::string>{"Tessera: add len:11 Re:overlayword", "Tessera: add len:7 Re:banned1",
                                        "Tessera: add len:8 Re:lowlevel", "Tessera: add len:9 Re:milestone",
                                        "Tessera: add len:6 Re:dragon", "Tessera: add len:6 Re:wizard"}));
    // Four block lists with one pattern each, and a replace list with two.
    EXPECT_EQ(m_filter->blockPatternCount(), 4u);
    EXPECT_EQ(m_filter->maskPatternCount(), 2u);

    for (const char* blocked : {"an overlayword here", "banned1", "x lowlevel", "milestone!"})
        EXPECT_EQ(filter(blocked), "") << blocked;
    // bundleword is not blocked because the overlay's list replaced the bundle's; dragon is masked
    // with a single star.
    EXPECT_EQ(filter("bundleword dragon"), "bundleword *") << "the bundle's list is shadowed";
    // Each mask logs its match count for the text: dragon matched once and wizard not at all.
    EXPECT_EQ(m_log,
              (std::vector<std::string>{"Tessera: replace dragon re:1", "Tessera: replace wizard re:0"}));
}

TEST_F(ChatFilterTest, LinesShorterThanSixUnitsAreIgnoredAndTheRestTrimmed) {
    bundle.write(
        "ban_re.txt",
        "word\r\n"   // five units with the carriage return: ignored
        "word  \n"   // six: used as "word"
        "cat   \n"   // three trailing blanks make it long enough
        "dog\n"      // too short
        "a b c d\n"  // blanks inside stay
        "\xe9\xbe\x99\xe9\xbe\x99\xe9\xbe\x99\xe9\xbe\x99\xe9\xbe\x99\n"  // five CJK units: ignored
        "\xe9\xbe\x99\xe9\xbe\x99\xe9\xbe\x99\xe9\xbe\x99\xe9\xbe\x99\xe9\xbe\x99");  // six, no line feed
    std::vector<std::string> log = load();
    // The four kept lines are "word  ", "cat   ", "a b c d" and the six CJK units.
    EXPECT_EQ(m_filter->blockPatternCount(), 4u);
    EXPECT_EQ(test::linesWith(log, "add len:").size(), 4u);
    EXPECT_EQ(log[0], "Tessera: add len:6 Re:word  ") << "the log shows the untrimmed line";

    EXPECT_EQ(filter("my word"), "");
    EXPECT_EQ(filter("concatenate"), "") << "cat, trimmed";
    // dog was too short to be used, so hotdog passes.
    EXPECT_EQ(filter("hotdog"), "hotdog");
    EXPECT_EQ(filter("a b c d e"), "");
    // Blanks inside "a b c d" are kept, so abcd does not match it.
    EXPECT_EQ(filter("abcd"), "abcd");
    // The five-unit CJK line was ignored, so the same text passes unchanged.
    EXPECT_EQ(filter("\xe9\xbe\x99\xe9\xbe\x99\xe9\xbe\x99\xe9\xbe\x99\xe9\xbe\x99"),
              "\xe9\xbe\x99\xe9\xbe\x99\xe9\xbe\x99\xe9\xbe\x99\xe9\xbe\x99");
}

TEST_F(ChatFilterTest, MasksReplaceEachMatchWithOneStarInListOrderAndCountTheInputsMatches) {
    bundle.write("replace_re.txt", "b+anana\n\\* and \\*\nx[0-9]{2}y\n");
    load();
    // Worked through: b+anana turns the text into "* and *!", then the second mask turns that into
    // "*!".
    EXPECT_EQ(filter("bbbanana and banana!"), "*!");
    // The second mask matched only what the first left; the counts are of the text as it came in.
    EXPECT_EQ(m_log,
              (std::vector<std::string>{"Tessera: replace b+anana re:2", "Tessera: replace \\* and \\* re:0",
                                        "Tessera: replace x[0-9]{2}y re:0"}));
    // "x12y banana x34y" becomes "x12y * x34y" after the first mask, and then "* * *" after the
    // third, which counts 2 matches.
    EXPECT_EQ(filter("x12y banana x34y"), "* * *");
    EXPECT_EQ(m_log[2], "Tessera: replace x[0-9]{2}y re:2");
    // Multibyte characters around a match are left intact.
    EXPECT_EQ(filter("\xe4\xbd\xa0\xe5\xa5\xbd banana \xf0\x9f\x98\x80"),
              "\xe4\xbd\xa0\xe5\xa5\xbd * \xf0\x9f\x98\x80");
    EXPECT_EQ(filter(""), "");
    // With three masks, each logs once, so there are three lines.
    EXPECT_EQ(m_log.size(), 3u) << "every mask logs, also for an empty text";
}

TEST_F(ChatFilterTest, ABlockedTextGivesTheEmptyTextAndRunsNoMask) {
    bundle.write("forbid_re.txt", "^admin\n(?i)gm-\\d+\n");
    bundle.write("replace_re.txt", "banana\n");
    load();
    // Blocking returns before any mask runs, so no replace lines are logged.
    EXPECT_EQ(filter("admin here, banana"), "");
    // The streamed message is only evaluated when the check fails, and that is exactly when
    // m_log[0] exists.
    EXPECT_TRUE(m_log.empty()) << m_log[0];
    EXPECT_EQ(filter("GM-77 says hi"), "") << "inline flags of ICU syntax work";
    // ^ anchors at the start of the whole text, so "not admin" is not blocked, and its banana is
    // masked.
    EXPECT_EQ(filter("not admin, banana"), "not admin, *") << "^ anchors at the start of the whole text";
    EXPECT_EQ(filter("line\nadmin"), "line\nadmin") << "^ does not match after a line break";
}

// Each pattern gets its add line logged even when it is not used, and any error line comes before
// it. The six-blank line is long enough but trims to empty. A file that is not UTF-8 is dropped
// whole. The NUL cuts the logged text but not the length of 11.
TEST_F(ChatFilterTest, BadListsAndBadTextsAreRefusedWithALogLine) {
    bundle.write("forbid_re.txt", "(unclosed\ngoodpattern\n      \n");
    bundle.write("ban_re.txt", "second\xff\xfe line\nbadfile\n");
    bundle.write("replace_re.txt", std::string("masked\0word\n", 12));
    std::vector<std::string> log = load();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Tessera: re error:U_REGEX_MISMATCHED_PAREN at line 1, offset 9 of \"(unclosed\"",
                       "Tessera: add len:9 Re:(unclosed", "Tessera: add len:11 Re:goodpattern",
                       "Tessera: re error:an empty pattern is not used", "Tessera: add len:6 Re:      ",
                       "Tessera: chat filter: ban_re.txt is not UTF-8; none of its patterns are used",
                       "Tessera: add len:11 Re:masked"}));
    // Of all the block patterns written, only goodpattern is used.
    EXPECT_EQ(m_filter->blockPatternCount(), 1u);
    // The dropped ban list leaves badfile unblocked.
    EXPECT_EQ(filter("badfile"), "badfile");
    EXPECT_EQ(filter("the goodpattern"), "");
    // A text that is not UTF-8 is refused with an empty result and one log line.
    EXPECT_EQ(filter("bad \xc3\x28 text"), "");
    EXPECT_EQ(m_log, (std::vector<std::string>{"Tessera: chat filter: the text is not UTF-8; refused"}));
    EXPECT_EQ(filter("a lone surrogate \xed\xa0\x80"), "");
}

TEST_F(ChatFilterTest, MissingListsAddNothing) {
    std::vector<std::string> log = load();
    // With no lists, nothing is logged, and a text passes unchanged.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(filter("anything at all"), "anything at all");
    // The libicu check reads this process's mappings, so it also shows that ICU was never loaded.
    EXPECT_FALSE(test::mappedInThisProcess("libicu")) << "no pattern to compile, so ICU is never opened";
}

TEST_F(ChatFilterTest, IcuIsOpenedWithTheFirstPattern) {
    bundle.write("replace_re.txt", "banana\n");
    EXPECT_FALSE(test::mappedInThisProcess("libicu")) << "ICU is linked in";
    load();
    // Loading a list that has a pattern is what maps the ICU library.
    EXPECT_TRUE(test::mappedInThisProcess("libicui18n.so"));
    EXPECT_EQ(filter("a banana"), "a *");
}

TEST_F(ChatFilterTest, ACatastrophicPatternGivesUpWithinItsTimeLimitAndCountsAsNoMatch) {
    bundle.write("forbid_re.txt", "^(a+)+b$\n");
    bundle.write("replace_re.txt", "(x|xx)+y\nzzzzzz\n");
    load();
    const std::string hostile = std::string(64, 'a') + "c" + std::string(64, 'x') + " zzzzzz";
    // Both runaway patterns time out and count as no match, so the text is not blocked, and only
    // zzzzzz is masked.
    EXPECT_EQ(filter(hostile), std::string(64, 'a') + "c" + std::string(64, 'x') + " *");
    // The time-out lines come before the replace lines, and the pattern that timed out still logs
    // a count of 0.
    EXPECT_EQ(m_log, (std::vector<std::string>{
                         "Tessera: chat filter: \"^(a+)+b$\" gave up (U_REGEX_TIME_OUT); taken as no match",
                         "Tessera: chat filter: \"(x|xx)+y\" gave up (U_REGEX_TIME_OUT); taken as no match",
                         "Tessera: replace (x|xx)+y re:0", "Tessera: replace zzzzzz re:1"}));
}
