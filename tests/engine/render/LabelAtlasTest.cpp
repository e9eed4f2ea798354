/*
 * Tests a label that draws each byte of its text as one fixed-size cell of a character-map
 * texture. Each test writes a generated PNG (and sometimes a plist description) into a temporary
 * bundle folder, creates labels from it, and checks texture coordinates, quad counts, content
 * size, draw-call counts and rendered pixels. TearDown resets the content scale, purges the
 * texture cache and purges file utilities, so each test starts from the same state. The last test
 * checks the director's statistics labels against a reference label drawn over the same built-in
 * map.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/base/CCFileUtils.h"
#include "engine/CCScene.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCLabelAtlas.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "platform/CCFileUtilsLinux.h"
#include "tests/engine/render/ImageFixtures.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GLViewTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// A character map of 10 cells of 12 x 16 pixels in one row (120 x 16), cell k filled with red 20 x k + 10.
std::string digitsPng() {
    // Zero-filled, so green and blue stay 0 and only red tells the cells apart.
    Bytes rgba(120 * 16 * 4, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 120; ++x) {
            unsigned char* p = &rgba[(static_cast<size_t>(y) * 120 + x) * 4];
            // x / 12 is the cell index: x = 30 lies in cell 2, giving red 50; the last cell, 9,
            // gives 190, which still fits in a byte.
            p[0] = static_cast<unsigned char>(20 * (x / 12) + 10);
            p[3] = 255;
        }
    }
    // The PNG bytes are returned as a string so TempFolder can write them as a file.
    Bytes png = makePng({120, 16, 6, 8, rgba, {}, {}});
    return std::string(png.begin(), png.end());
}

// Every value is written as a string, so malformed sizes such as "-12" can be stored; withFirst =
// false leaves out the firstChar key.
std::string plist(const std::string& texture, const std::string& w, const std::string& h,
                  const std::string& first, bool withFirst = true) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                    "<key>textureFilename</key><string>" +
                    texture +
                    "</string>"
                    "<key>itemWidth</key><string>" +
                    w +
                    "</string>"
                    "<key>itemHeight</key><string>" +
                    h + "</string>";
    if (withFirst)
        s += "<key>firstChar</key><string>" + first + "</string>";
    return s + "</dict></plist>\n";
}

class LabelAtlasTest : public GLViewTest {
protected:
    // A 320-pixel frame height matches the design height the statistics test relies on.
    LabelAtlasTest() {
        m_frameWidth = 160;
        m_frameHeight = 320;
    }
    void SetUp() override {
        GLViewTest::SetUp();
        if (HasFatalFailure())
            return;
        // The trailing slash lets relative names such as "maps/digits.png" resolve inside the
        // temporary folder.
        CCFileUtilsLinux::setBundleFolder(bundle.path() + "/");
        CCFileUtilsLinux::setWritableFolder(writable.path());
        bundle.writeScrambled("maps/digits.png", digitsPng());
    }
    void TearDown() override {
        // m_director is checked first because SetUp may have stopped early; the scale is reset
        // because some tests change it.
        if (m_director)
            m_director->setContentScaleFactor(1.0f);
        // Purging drops cached textures so the next test's fresh folder is read again.
        CCTextureCache::purgeSharedTextureCache();
        GLViewTest::TearDown();
        CCFileUtils::purgeFileUtils();
    }
    // The whole frame, top row first.
    std::vector<uint8_t> screen() {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(m_view->getSurface()->readPixels(rgba));
        return rgba;
    }
    // tl and br read the texture coordinates of quad i's top-left and bottom-right corners.
    static ccTex2F tl(CCLabelAtlas* l, int i) { return l->getTextureAtlas()->getQuads()[i].tl.texCoords; }
    static ccTex2F br(CCLabelAtlas* l, int i) { return l->getTextureAtlas()->getQuads()[i].br.texCoords; }

    TempFolder bundle;
    TempFolder writable;
};

TEST_F(LabelAtlasTest, EachByteMapsToItsCell) {
    CCLabelAtlas* l = CCLabelAtlas::create("10", "maps/digits.png", 12, 16, '0');
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(l->getString(), "10");
    EXPECT_FLOAT_EQ(l->getContentSize().width, 24);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 16);
    EXPECT_EQ(l->getQuadsToDraw(), 2u);
    // '1' - '0' = 1, so u = 1 × 12 / 120 = 0.1, and the right edge is 0.2.
    EXPECT_FLOAT_EQ(tl(l, 0).u, 0.1f);  // cell 1
    EXPECT_FLOAT_EQ(br(l, 0).u, 0.2f);
    EXPECT_FLOAT_EQ(tl(l, 0).v, 0.0f);
    EXPECT_FLOAT_EQ(br(l, 0).v, 1.0f);
    EXPECT_FLOAT_EQ(tl(l, 1).u, 0.0f);  // cell 0
    const ccV3F_C4B_T2F_Quad& q = l->getTextureAtlas()->getQuads()[1];
    // The second character starts one cell width, 12, to the right.
    EXPECT_FLOAT_EQ(q.bl.vertices.x, 12);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 24);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 16);

    // Below the start character the byte wraps around: a space is cell 240, row 24 of a one-row map.
    l->setString(" ");
    EXPECT_FLOAT_EQ(tl(l, 0).u, 0.0f);
    // ' ' (32) minus '0' (48) wraps to 240 as a byte; 240 / 10 columns gives row 24, column 0, so
    // u = 0 and v spans 24 to 25.
    EXPECT_FLOAT_EQ(tl(l, 0).v, 24.0f);
    EXPECT_FLOAT_EQ(br(l, 0).v, 25.0f);
    // Beyond the last cell: past the texture's edge, not a crash.
    l->setString("\xff");
    EXPECT_GT(tl(l, 0).v, 1.0f);

    // Shorter texts draw only their own quads; the atlas keeps the largest count.
    l->setString("98765");
    // The atlas grows to five quads for the longest text so far.
    EXPECT_EQ(l->getTextureAtlas()->getTotalQuads(), 5u);
    l->setString("7");
    EXPECT_EQ(l->getQuadsToDraw(), 1u);
    EXPECT_EQ(l->getTextureAtlas()->getTotalQuads(), 5u);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 12);
    l->setString("");
    EXPECT_EQ(l->getQuadsToDraw(), 0u);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 0);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 16);
    // A null text is stored as the empty string.
    l->setString(nullptr);
    EXPECT_STREQ(l->getString(), "");
}

TEST_F(LabelAtlasTest, DrawsItsCellsInOneCall) {
    CCLabelAtlas* l = CCLabelAtlas::create("0295", "maps/digits.png", 12, 16, '0');
    ASSERT_NE(l, nullptr);
    l->setPosition(CCPoint(10, 10));
    CCRenderTexture* rt = CCRenderTexture::create(160, 320);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(0, 0, 1, 1);
    // g_uNumberOfDraws counts draw calls, so the difference isolates this one visit.
    const unsigned int before = g_uNumberOfDraws;
    l->visit();
    EXPECT_EQ(g_uNumberOfDraws - before, 1u);
    rt->end();
    CCImage* image = rt->newCCImage(true);
    ASSERT_NE(image, nullptr);
    image->saveToFile((testOutputDir() + "/label_atlas.png").c_str());
    // Counted from the top: the label sits 10 above the bottom and 8 is half the cell height.
    const int row = 320 - 10 - 8;
    // Red is 20 × cell + 10: cell 0 gives 10, 2 gives 50, 9 gives 190, 5 gives 110.
    const int expected[4] = {10, 50, 190, 110};  // cells 0, 2, 9, 5
    for (int i = 0; i < 4; ++i) {
        // x = 10 + 12i + 6 samples the middle of character i.
        const unsigned char* p = image->getData() + (static_cast<size_t>(row) * 160 + 10 + 12 * i + 6) * 4;
        EXPECT_NEAR(p[0], expected[i], 2) << "character " << i;
        // The clear colour is blue, so blue 0 shows the glyph covers the pixel.
        EXPECT_EQ(p[2], 0) << "character " << i;
    }
    image->release();
}

TEST_F(LabelAtlasTest, DescriptionFileGivesMapCellsInPixelsAndFirstCharacter) {
    struct Case {
        float scale;
        const char* w;
        const char* h;
        float cellWidth;
        float cellHeight;
    };
    // At scale 2, pixel sizes are halved: 30 × 16 gives 15 × 8, and 25 × 17 gives 12 × 8, the
    // halves 12.5 and 8.5 expected rounded down.
    const Case cases[] = {{1, "12", "16", 12, 16}, {2, "30", "16", 15, 8}, {2, "25", "17", 12, 8}};
    // firstChar 48 is '0', which this file is later used to check.
    bundle.write("maps/digits.plist", plist("digits.png", "12", "16", "48"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " width " << c.w);
        m_director->setContentScaleFactor(c.scale);
        bundle.write("maps/cells.plist", plist("digits.png", c.w, c.h, "48"));
        CCLabelAtlas* l = CCLabelAtlas::create("123", "maps/cells.plist");
        ASSERT_NE(l, nullptr);
        EXPECT_FLOAT_EQ(l->getContentSize().width, 3 * c.cellWidth);
        EXPECT_FLOAT_EQ(l->getContentSize().height, c.cellHeight);
    }
    m_director->setContentScaleFactor(1);
    CCLabelAtlas* l = CCLabelAtlas::create("3", "maps/digits.plist");
    ASSERT_NE(l, nullptr);
    // '3' minus first character 48 is cell 3, so u = 3 × 12 / 120 = 0.3.
    EXPECT_FLOAT_EQ(tl(l, 0).u, 0.3f);  // first character 48 read from the file
}

TEST_F(LabelAtlasTest, BadDescriptionFilesAreRefused) {
    bundle.write("maps/nofirst.plist", plist("digits.png", "12", "16", "48", false));
    bundle.write("maps/notexture.plist", plist("missing.png", "12", "16", "48"));
    bundle.write("maps/broken.plist", "<plist><dict><key>itemWidth</key>");
    bundle.write("maps/negative.plist", plist("digits.png", "-12", "16", "48"));
    struct Case {
        const char* file;
        const char* log;
    };
    // Each file must make create return null and log a line containing the given text.
    const Case cases[] = {
        {"maps/absent.plist", "cannot read the character-map description"},
        {"maps/broken.plist", "cannot read the character-map description"},
        {"maps/nofirst.plist", "has no \"firstChar\""},
        {"maps/notexture.plist", "cannot load the character map"},
        {"maps/negative.plist", "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(CCLabelAtlas::create("12", c.file), nullptr);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
    // Creating with explicit cell sizes also returns null when the texture cannot be loaded.
    EXPECT_EQ(CCLabelAtlas::create("12", "maps/missing.png", 12, 16, '0'), nullptr);
}

// The statistics: three label atlases over the built-in character map, bottom-left, drawn when display stats
// is on. At a design height of 320 they are at their pixel size.
TEST_F(LabelAtlasTest, StatisticsLabelsShowWhenDisplayStatsIsOn) {
    CCScene* scene = CCScene::create();
    m_director->runWithScene(scene);
    // y counts from the bottom; m_frameHeight - 1 - y converts it to a row of the top-first
    // screen.
    auto brightIn = [this](int x0, int y0, int x1, int y1) {  // pixels from the bottom-left
        const std::vector<uint8_t> rgba = screen();
        int bright = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (rgba[(static_cast<size_t>(m_frameHeight - 1 - y) * m_frameWidth + x) * 4] > 128)
                    ++bright;
        return bright;
    };
    // With statistics off, two frames must leave the bottom-left corner dark.
    m_director->setDisplayStats(false);
    frame(0.3);
    frame(0.3);
    EXPECT_EQ(brightIn(0, 0, 60, 66), 0);
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey("cc_fps_images"), nullptr)
        << "the character map is decoded only when the statistics are first shown";

    m_director->setDisplayStats(true);
    for (int i = 0; i < 4; ++i)
        frame(1.0 / 60);
    saveFrame("stats_before_refresh");
    // FPS "00.0" at the origin, SPF "0.000" at 17, draws "000" at 34: the rows show ink.
    EXPECT_GT(brightIn(0, 0, 48, 17), 20);
    EXPECT_GT(brightIn(0, 17, 60, 34), 20);
    EXPECT_GT(brightIn(0, 34, 36, 66), 20);
    // Everything right of the labels stays dark.
    EXPECT_EQ(brightIn(70, 0, 160, 66), 0);

    // After more than half a second the texts are refreshed: "60.0" for 1/60 s frames.
    for (int i = 0; i < 40; ++i)
        frame(1.0 / 60);
    saveFrame("stats_after_refresh");
    CCTexture2D* map = CCTextureCache::sharedTextureCache()->textureForKey("cc_fps_images");
    ASSERT_NE(map, nullptr);
    // The built-in map is 256 × 32 pixels, so each cell is 12 wide and 32 high.
    EXPECT_EQ(map->getPixelsWide(), 256u);
    EXPECT_EQ(map->getPixelsHigh(), 32u);
    // A reference label with the expected text over the same map draws the same pixels as the FPS label.
    CCLabelAtlas* reference = new CCLabelAtlas();
    // Ignoring the content scale keeps the cells at 12 × 32 pixels, as in the statistics labels.
    reference->setIgnoreContentScaleFactor(true);
    // The start character '.' matches the map's first cell.
    ASSERT_TRUE(reference->initWithString("60.0", map, 12, 32, '.'));
    reference->autorelease();
    CCRenderTexture* rt = CCRenderTexture::create(m_frameWidth, m_frameHeight);
    rt->beginWithClear(0, 0, 0, 1);
    reference->visit();
    rt->end();
    CCImage* image = rt->newCCImage(true);
    image->saveToFile((testOutputDir() + "/stats_reference.png").c_str());
    const std::vector<uint8_t> shown = screen();
    int differ = 0, ink = 0;
    // Rows 0-23 from the bottom: above them the SPF label's glyphs begin.
    for (int y = 0; y < 24; ++y) {
        // Columns 0–47 hold the four 12-pixel cells of "60.0".
        for (int x = 0; x < 48; ++x) {
            const size_t at = (static_cast<size_t>(m_frameHeight - 1 - y) * m_frameWidth + x) * 4;
            const bool want = image->getData()[at] > 128;
            if (want)
                ++ink;
            if (want != (shown[at] > 128))
                ++differ;
        }
    }
    image->release();
    EXPECT_GT(ink, 40);
    // Every pixel in the compared area must match the reference exactly.
    EXPECT_EQ(differ, 0);
}

}  // namespace
