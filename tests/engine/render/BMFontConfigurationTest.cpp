/*
 * Tests for loading bitmap font description files through ccLoadFontConfiguration. Each test
 * writes text into the fixture's bundle, loads it by name, and checks the parsed line height,
 * padding, atlas name, glyph definitions and kerning amounts. Loaded configurations are cached
 * under the name given until ccPurgeFontConfigurations empties the cache. TearDown purges it, and
 * some tests purge part-way through to force a reparse. Damaged text is expected to give a partial
 * configuration plus a log line naming the file, while only an unreadable name gives null.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCFileUtils.h"
#include "engine/render/CCBMFontConfiguration.h"
#include "tests/engine/render/TextureFixture.h"

using namespace tessera;
using namespace tessera::test;

namespace {

class BMFontConfigurationTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        CCPoolManager::sharedPoolManager()->push();
    }
    void TearDown() override {
        // Purging here matters because a cached name is never read again: without it, a
        // configuration cached by one test would be handed to a later test that writes different
        // text under the same name.
        ccPurgeFontConfigurations();
        TextureTest::TearDown();
    }
};

// Lines as the font tool writes them, in an order the parser must not depend on.
const char* kFont =
    "info face=\"Synth\" size=16 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=1,2,3,4 spacing=1,1\n"
    "page id=0 file=\"first.png\"\n"
    "common lineHeight=18 base=14 scaleW=64 scaleH=32 pages=1 packed=0\n"
    "page id=0 file=\"glyphs.png\"\n"
    "chars count=3\n"
    "char id=65   x=0     y=0     width=8     height=12    xoffset=1     yoffset=2     xadvance=9     page=0 "
    " chnl=0\n"
    "char id=66   x=8.5   y=4     width=0     height=12    xoffset=-2    yoffset=3     xadvance=7     page=0 "
    " chnl=0\n"
    "char id=20013 x=16 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=17 page=0 chnl=0\n"
    "kernings count=2\n"
    "kerning first=65  second=66  amount=-2\n"
    "kerning first=66  second=65601 amount=3";

TEST_F(BMFontConfigurationTest, ParsesEveryRecognisedLineWithPlainOrCarriageReturnEnds) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Builds the same text with "\r\n" endings by putting '\r' before each '\n'. The last kerning
    // line has no line end in either spelling, so both also cover a final unterminated line.
    std::string crlf;
    for (const char* p = kFont; *p; ++p) {
        if (*p == '\n')
            crlf += '\r';
        crlf += *p;
    }
    // The two spellings use different names so that each is parsed on its own rather than served
    // from the cache.
    const std::vector<Case> cases = {{"fonts/lf.fnt", kFont}, {"fonts/crlf.fnt", crlf}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bundle.write(c.name, c.text);
        CCBMFontConfiguration* config = ccLoadFontConfiguration(c.name);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->m_nCommonHeight, 18);
        EXPECT_EQ(config->m_tPadding.top, 1);
        EXPECT_EQ(config->m_tPadding.right, 2);
        EXPECT_EQ(config->m_tPadding.bottom, 3);
        EXPECT_EQ(config->m_tPadding.left, 4);
        // The last page line counts, joined to the font file's directory as given.
        EXPECT_STREQ(config->getAtlasName(), "fonts/glyphs.png");
        EXPECT_EQ(config->characterCount(), 3u);
        ASSERT_NE(config->getCharacterSet(), nullptr);
        EXPECT_EQ(*config->getCharacterSet(), (std::set<unsigned int>{65, 66, 20013}));

        const ccBMFontDef* a = config->definitionFor(65);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->rect.origin.x, 0.f);
        EXPECT_EQ(a->rect.size.width, 8.f);
        EXPECT_EQ(a->rect.size.height, 12.f);
        EXPECT_EQ(a->xOffset, 1);
        EXPECT_EQ(a->yOffset, 2);
        EXPECT_EQ(a->xAdvance, 9);
        const ccBMFontDef* b = config->definitionFor(66);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->rect.origin.x, 8.5f);
        EXPECT_EQ(b->rect.origin.y, 4.f);
        EXPECT_EQ(b->rect.size.width, 0.f);  // still defined
        EXPECT_EQ(b->xOffset, -2);
        EXPECT_TRUE(config->hasCharacter(66));
        EXPECT_EQ(config->definitionFor(20013)->xAdvance, 17);
        EXPECT_FALSE(config->hasCharacter(67));
        EXPECT_EQ(config->definitionFor(67), nullptr);

        EXPECT_EQ(config->kerningCount(), 2u);
        // The key puts the first id in the high 16 bits and the second in the low 16: (65 << 16) |
        // 66 is 4259906.
        EXPECT_EQ(config->kerningAmountFor((65 << 16) | 66), -2);
        // Only the low 16 bits of the second id enter the key: 65601 is stored as 65.
        EXPECT_EQ(config->kerningAmountFor((66 << 16) | 65), 3);
        // A pair with no kerning line gives 0 rather than a failure.
        EXPECT_EQ(config->kerningAmountFor((66 << 16) | 66), 0);
    }
}

TEST_F(BMFontConfigurationTest, CacheParsesEachNameOnceUntilPurged) {
    // The path returned by write is used below as a second, different cache key for the same file.
    const std::string full = bundle.write("f.fnt", kFont);
    CCBMFontConfiguration* first = ccLoadFontConfiguration("f.fnt");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ccLoadFontConfiguration("f.fnt"), first);
    // Another name for the same file is another entry.
    CCBMFontConfiguration* byPath = ccLoadFontConfiguration(full.c_str());
    ASSERT_NE(byPath, nullptr);
    EXPECT_NE(byPath, first);
    // The cached one is not parsed again: a changed file shows only after a purge.
    bundle.write("f.fnt", "common lineHeight=40 base=1\n");
    EXPECT_EQ(ccLoadFontConfiguration("f.fnt")->m_nCommonHeight, 18);

    first->retain();  // a label that keeps it
    // This count includes the cache's reference and the one just taken, so the purge must lower it
    // by exactly one.
    const unsigned int held = first->retainCount();
    ccPurgeFontConfigurations();
    EXPECT_EQ(first->retainCount(), held - 1);  // the cache let go; the label's reference remains
    // The configuration outlives the purge because the test still holds a reference.
    EXPECT_EQ(first->m_nCommonHeight, 18);
    CCBMFontConfiguration* again = ccLoadFontConfiguration("f.fnt");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_nCommonHeight, 40);
    EXPECT_EQ(again->characterCount(), 0u);
    EXPECT_STREQ(again->getAtlasName(), "");
    first->release();
}

TEST_F(BMFontConfigurationTest, UnreadableFileGivesNullAndIsNotCached) {
    EXPECT_EQ(ccLoadFontConfiguration("missing.fnt"), nullptr);
    // Empty and null names both give null without crashing.
    EXPECT_EQ(ccLoadFontConfiguration(""), nullptr);
    EXPECT_EQ(ccLoadFontConfiguration(nullptr), nullptr);
    EXPECT_EQ(CCBMFontConfiguration::create("missing.fnt"), nullptr);
    // A failed load leaves no cache entry, so once the file exists the same name loads it.
    bundle.write("missing.fnt", "common lineHeight=7\n");
    CCBMFontConfiguration* now = ccLoadFontConfiguration("missing.fnt");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->m_nCommonHeight, 7);
}

// The array keeps an embedded zero byte. Taking sizeof minus one drops only the final terminator,
// so the string passes the zero on to the parser. The expected height 5 and one glyph show that
// the line after the zero is still read.
const char kZeroBytes[] = "common lineHeight=5\0junk\nchar id=72\n";

// Damaged files give a configuration of what could be read, a log line for lines that cannot be used, and
// never a crash or a hang.
TEST_F(BMFontConfigurationTest, MalformedFilesParseWhatTheyCan) {
    struct Case {
        const char* name;
        std::string text;
        int height;
        unsigned int chars;
        std::string log;
    };
    std::string binary;
    // A fixed pattern of 4096 bytes with no usable line; it is expected to give an empty
    // configuration.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 131) & 0xFF);
    // An empty log field means the log is not checked for that case. In the out-of-range row,
    // 99999999999 saturates to 2147483647, the largest int.
    const std::vector<Case> cases = {
        {"empty", "", 0, 0, "holds no font description line"},
        {"binary noise", binary, 0, 0, "holds no font description line"},
        {"no line feed at all", std::string(100000, 'x'), 0, 0, "holds no font description line"},
        {"glyph line without id", "char x=1 y=2 width=3\nchar id=70 x=1\n", 0, 1,
         "line 1: glyph line without an id"},
        {"keys without values", "common lineHeight=\nchar id= x= width=abc\n", 0, 1, ""},
        {"numbers out of range",
         "common lineHeight=99999999999\nchar id=71 xadvance=70000 xoffset=-70000 x=1e99\n", 2147483647, 1,
         ""},
        {"page without closing quote", "page id=0 file=\"broken.png\n", 0, 0,
         "page line without a quoted file name"},
        {"kerning without second", "kerning first=65 amount=2\n", 0, 0,
         "kerning line without both characters"},
        {"zero bytes inside", std::string(kZeroBytes, sizeof(kZeroBytes) - 1), 5, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the name "bad.fnt", so without this purge each case after the first
        // would receive the first case's cached result.
        ccPurgeFontConfigurations();
        bundle.write("bad.fnt", c.text);
        ::testing::internal::CaptureStdout();
        CCBMFontConfiguration* config = ccLoadFontConfiguration("bad.fnt");
        // The parser's complaints go to stdout, which is captured around the load only.
        const std::string log = ::testing::internal::GetCapturedStdout();
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->m_nCommonHeight, c.height);
        EXPECT_EQ(config->characterCount(), c.chars);
        if (!c.log.empty()) {
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
            // Each logged complaint must also name the file it came from.
            EXPECT_NE(log.find("bad.fnt"), std::string::npos) << log;
        }
    }
    ccPurgeFontConfigurations();
    // Repeats the out-of-range glyph alone to check clamping. 70000 becomes 32767 and -70000
    // becomes -32768, the ends of the signed 16-bit range. 1e99 and -1e99 exceed float range and
    // must come out beyond ±1e38.
    bundle.write("bad.fnt", "char id=71 xadvance=70000 xoffset=-70000 x=1e99 y=-1e99\n");
    const ccBMFontDef* g = ccLoadFontConfiguration("bad.fnt")->definitionFor(71);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->xAdvance, 32767);  // saturated, not wrapped
    EXPECT_EQ(g->xOffset, -32768);
    EXPECT_GT(g->rect.origin.x, 1e38f);
    EXPECT_LT(g->rect.origin.y, -1e38f);
}

TEST_F(BMFontConfigurationTest, RepeatedIdsKeepTheLastRecord) {
    bundle.write("dup.fnt",
                 "char id=65 xadvance=3\nchar id=65 xadvance=5\nkerning first=1 second=2 amount=4\n"
                 "kerning first=1 second=2 amount=6\n");
    CCBMFontConfiguration* config = ccLoadFontConfiguration("dup.fnt");
    ASSERT_NE(config, nullptr);
    // Repeated ids replace earlier records instead of adding to the counts: one glyph and one
    // kerning pair remain.
    EXPECT_EQ(config->characterCount(), 1u);
    EXPECT_EQ(config->definitionFor(65)->xAdvance, 5);
    EXPECT_EQ(config->kerningCount(), 1u);
    EXPECT_EQ(config->kerningAmountFor((1 << 16) | 2), 6);
}

}  // namespace
