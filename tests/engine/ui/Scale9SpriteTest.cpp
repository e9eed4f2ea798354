/*
 * Tests CCScale9Sprite, which cuts one image into nine part sprites held by a batch node and
 * stretches only the edges and centre when its size changes. Each test builds the sprite over a
 * texture made in code or from a file, then checks the parts' texture rectangles, tags, z-orders,
 * scales, positions or rendered pixels. Layout is deferred: part scales and positions only change
 * once render() visits the sprite, so layout checks come after a render. The fixture helpers
 * makeTexture, render, pixel, near, str and writePng are called here but not defined in this file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCPointExtension.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/ui/CCScale9Sprite.h"
#include "tests/engine/render/SpriteFixture.h"
#include "tests/support/GLTestContext.h"

using namespace tessera;
using namespace tessera::extension;
using tessera::test::SpriteTest;

namespace {

// A distinct opaque colour for each ninth of a 30 x 30 image, row by row from the top.
const ccColor4B kNinths[9] = {
    {255, 0, 0, 255},   {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {255, 0, 255, 255},
    {0, 255, 255, 255}, {128, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 128, 255},
};

// Names in getPart index order, used only to label failed expectations.
const char* kPartNames[9] = {"top-left", "top",         "top-right", "left",        "centre",
                             "right",    "bottom-left", "bottom",    "bottom-right"};

class Scale9SpriteTest : public SpriteTest {
protected:
    // A 128 x 64 surface holds the 100 x 40 stretched sprite with a spare column at x 100 and a
    // spare row at y 40, which the black-background checks rely on.
    Scale9SpriteTest() {
        m_surfaceWidth = 128;
        m_surfaceHeight = 64;
    }
    // 30 x 30, the ninth of each pixel coloured from kNinths.
    CCTexture2D* ninths() {
        // Maps each texel to its ninth: column x / 10, row y / 10, so (25, 12) is row 1, column 2,
        // index 5, the right edge.
        return makeTexture(30, 30, [](int x, int y) { return kNinths[(y / 10) * 3 + x / 10]; });
    }
    CCSpriteBatchNode* batchOf(CCTexture2D* texture) {
        // The 9 passed with the texture matches the nine parts the sprite adds as the batch node's
        // children.
        return CCSpriteBatchNode::createWithTexture(texture, 9);
    }
    // CCRect has no stream operator here, so this spells one out; std::to_string prints six
    // decimals, so 10 shows as 10.000000.
    static std::string rectText(const CCRect& r) {
        return "(" + std::to_string(r.origin.x) + ", " + std::to_string(r.origin.y) + ", " +
               std::to_string(r.size.width) + ", " + std::to_string(r.size.height) + ")";
    }
};

TEST_F(Scale9SpriteTest, CutsTheImageIntoNinePartsAsTheInsetsSay) {
    struct Case {
        const char* name;
        CCSize texture;
        CCRect rect;
        bool rotated;
        CCRect insets;
        CCRect parts[9];  // texture rectangles in the order of kPartNames
    };
    // A zero rect means the whole texture and zero insets mean equal thirds. In the second case
    // the columns are 10, 20 and 40 - 10 - 20 = 10 wide, and the rows 5, 30 and 40 - 5 - 30 = 5
    // high. In the third the rect's origin (8, 16) is added to every part. In the rotated case an
    // image column offset of 0, 10 or 20 is added to texel y 16, and an image row offset r from
    // the top gives texel x 8 + 12 - 4 - r, so 16, 12 and 8.
    const Case cases[] = {
        {"thirds of 30 x 30",
         {30, 30},
         CCRectZero,
         false,
         CCRectZero,
         {{0, 0, 10, 10},
          {10, 0, 10, 10},
          {20, 0, 10, 10},
          {0, 10, 10, 10},
          {10, 10, 10, 10},
          {20, 10, 10, 10},
          {0, 20, 10, 10},
          {10, 20, 10, 10},
          {20, 20, 10, 10}}},
        {"insets (10, 5, 20, 30) of 40 x 40",
         {40, 40},
         CCRectZero,
         false,
         {10, 5, 20, 30},
         {{0, 0, 10, 5},
          {10, 0, 20, 5},
          {30, 0, 10, 5},
          {0, 5, 10, 30},
          {10, 5, 20, 30},
          {30, 5, 10, 30},
          {0, 35, 10, 5},
          {10, 35, 20, 5},
          {30, 35, 10, 5}}},
        {"a rectangle of a sheet",
         {64, 64},
         {8, 16, 30, 12},
         false,
         {10, 4, 10, 4},
         {{8, 16, 10, 4},
          {18, 16, 10, 4},
          {28, 16, 10, 4},
          {8, 20, 10, 4},
          {18, 20, 10, 4},
          {28, 20, 10, 4},
          {8, 24, 10, 4},
          {18, 24, 10, 4},
          {28, 24, 10, 4}}},
        // Stored a quarter turn round: the 30 x 12 image takes 12 x 30 texels at (8, 16).
        {"a rotated frame of a sheet",
         {64, 64},
         {8, 16, 30, 12},
         true,
         {10, 4, 10, 4},
         {{16, 16, 10, 4},
          {16, 26, 10, 4},
          {16, 36, 10, 4},
          {12, 16, 10, 4},
          {12, 26, 10, 4},
          {12, 36, 10, 4},
          {8, 16, 10, 4},
          {8, 26, 10, 4},
          {8, 36, 10, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCTexture2D* texture =
            makeTexture(static_cast<int>(c.texture.width), static_cast<int>(c.texture.height), [](int, int) {
                return ccColor4B{255, 255, 255, 255};
            });
        auto* sprite = new CCScale9Sprite();
        sprite->autorelease();
        ASSERT_TRUE(sprite->initWithBatchNode(batchOf(texture), c.rect, c.rotated, c.insets));
        // The expected size is the texture's when the rect is zero, otherwise the rect's unrotated
        // size, so 30 x 12 even for the rotated frame.
        const CCSize size = c.rect.equals(CCRectZero) ? c.texture : c.rect.size;
        EXPECT_TRUE(sprite->getContentSize().equals(size));
        EXPECT_TRUE(sprite->getOriginalSize().equals(size));
        EXPECT_TRUE(sprite->getPreferredSize().equals(size));
        EXPECT_TRUE(sprite->getAnchorPoint().equals(ccp(0.5f, 0.5f)));
        // The image is the batch node, and it must own exactly the nine parts.
        ASSERT_EQ(sprite->getImage()->getChildrenCount(), 9u);
        for (int i = 0; i < 9; ++i) {
            CCSprite* part = sprite->getPart(i);
            ASSERT_NE(part, nullptr);
            EXPECT_TRUE(part->getTextureRect().equals(c.parts[i]))
                << kPartNames[i] << " " << rectText(part->getTextureRect());
            EXPECT_EQ(part->isTextureRectRotated(), c.rotated) << kPartNames[i];
            EXPECT_EQ(part->getParent(), sprite->getImage());
        }
    }
}

// The z-orders put the centre at 0, the edges at 1 and the corners at 2, so corners draw over
// edges and edges over the centre.
TEST_F(Scale9SpriteTest, PartsCarryTheirZOrdersAndTags) {
    auto* sprite = new CCScale9Sprite();
    sprite->autorelease();
    ASSERT_TRUE(sprite->initWithBatchNode(batchOf(ninths()), CCRectZero, CCRectZero));
    const int tags[9] = {6, 1, 5, 2, 0, 3, 8, 4, 7};
    const int zs[9] = {2, 1, 2, 1, 0, 1, 2, 1, 2};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(sprite->getPart(i)->getTag(), tags[i]) << kPartNames[i];
        EXPECT_EQ(sprite->getPart(i)->getZOrder(), zs[i]) << kPartNames[i];
    }
}

// With 10-texel corners, a 100 x 40 size scales the centre by (100 - 20) / 10 = 8 across and (40 -
// 20) / 10 = 2 up. Parts sit at their bottom-left corners, so top-right is at (100 - 10, 40 - 10)
// = (90, 30).
TEST_F(Scale9SpriteTest, LayoutAtTheNextVisitStretchesOnlyEdgesAndCentre) {
    auto* sprite = new CCScale9Sprite();
    sprite->autorelease();
    ASSERT_TRUE(sprite->initWithBatchNode(batchOf(ninths()), CCRectZero, CCRectZero));
    sprite->setAnchorPoint(CCPointZero);
    sprite->setContentSize(CCSize(100, 40));
    // Nothing moves before the visit.
    EXPECT_EQ(sprite->getPart(4)->getScaleX(), 1.0f);

    // The frame is also saved as a PNG so a failure can be inspected by eye.
    std::vector<unsigned char> frame = render(sprite);
    test::writeRGBAPng(test::testOutputDir() + "/scale9_stretched.png", m_surfaceWidth, m_surfaceHeight,
                       frame);
    CCSprite* centre = sprite->getPart(4);
    EXPECT_FLOAT_EQ(centre->getScaleX(), 8);
    EXPECT_FLOAT_EQ(centre->getScaleY(), 2);
    EXPECT_TRUE(sprite->getPart(2)->getPosition().equals(ccp(90, 30)));  // top-right
    EXPECT_TRUE(sprite->getPart(5)->getPosition().equals(ccp(90, 10)));  // right
    EXPECT_TRUE(sprite->getPart(1)->getPosition().equals(ccp(10, 30)));  // top
    EXPECT_FLOAT_EQ(sprite->getPart(1)->getScaleX(), 8);
    EXPECT_FLOAT_EQ(sprite->getPart(3)->getScaleY(), 2);

    // Pixels (x from the left, y from the bottom of the drawing): corners keep 10 x 10 texels.
    struct Probe {
        int x, y, ninth;
    };
    // Each region is probed at its extreme pixels; for example, the stretched top edge must run
    // from x 10 to x 89 with no corner colour leaking in.
    const Probe probes[] = {
        {0, 39, 0}, {9, 30, 0},  {10, 39, 1}, {89, 30, 1}, {90, 39, 2}, {99, 30, 2}, {0, 29, 3},
        {9, 10, 3}, {10, 29, 4}, {50, 20, 4}, {89, 10, 4}, {90, 29, 5}, {99, 10, 5}, {0, 9, 6},
        {9, 0, 6},  {10, 9, 7},  {89, 0, 7},  {90, 9, 8},  {99, 0, 8},
    };
    for (const Probe& p : probes) {
        // Frame rows count from the top while probes count y from the bottom, hence the flip.
        ccColor4B seen = pixel(frame, p.x, m_surfaceHeight - 1 - p.y);
        EXPECT_TRUE(near(seen, kNinths[p.ninth])) << "(" << p.x << ", " << p.y << ") " << str(seen);
    }
    // These two pixels lie just right of and just above the sprite, so they must show the black
    // clear colour.
    EXPECT_TRUE(near(pixel(frame, 100, m_surfaceHeight - 1 - 20), ccColor4B{0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(frame, 50, m_surfaceHeight - 1 - 40), ccColor4B{0, 0, 0, 255}));
}

// Below the corners' 20 x 20 the centre scale goes negative: (12 - 20) / 10 = -0.8 and (8 - 20) /
// 10 = -1.2. A negative content size gives (-50 - 20) / 10 = -7, and rendering must still
// complete.
TEST_F(Scale9SpriteTest, ASizeBelowTheCornersMirrorsTheMiddleWithoutHarm) {
    auto* sprite = new CCScale9Sprite();
    sprite->autorelease();
    ASSERT_TRUE(sprite->initWithBatchNode(batchOf(ninths()), CCRectZero, CCRectZero));
    sprite->setContentSize(CCSize(12, 8));
    render(sprite);
    EXPECT_FLOAT_EQ(sprite->getPart(4)->getScaleX(), -0.8f);
    EXPECT_FLOAT_EQ(sprite->getPart(4)->getScaleY(), -1.2f);
    sprite->setContentSize(CCSize(-50, 0));
    render(sprite);
    EXPECT_FLOAT_EQ(sprite->getPart(4)->getScaleX(), -7);
}

TEST_F(Scale9SpriteTest, PreferredSizeCapInsetsAndInsetSetters) {
    auto* sprite = new CCScale9Sprite();
    sprite->autorelease();
    ASSERT_TRUE(sprite->initWithBatchNode(batchOf(ninths()), CCRectZero, CCRectZero));
    // Setting the preferred size also sets the content size.
    sprite->setPreferredSize(CCSize(90, 45));
    EXPECT_TRUE(sprite->getPreferredSize().equals(CCSize(90, 45)));
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(90, 45)));

    // A rebuild keeps the content size but the preferred size goes back to the image's.
    sprite->setCapInsets(CCRect(5, 5, 20, 20));
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(90, 45)));
    EXPECT_TRUE(sprite->getPreferredSize().equals(CCSize(30, 30)));
    EXPECT_TRUE(sprite->getCapInsets().equals(CCRect(5, 5, 20, 20)));
    // With explicit insets on a whole texture, the centre's texture rect equals the insets.
    EXPECT_TRUE(sprite->getPart(4)->getTextureRect().equals(CCRect(5, 5, 20, 20)));

    sprite->setInsetLeft(4);
    sprite->setInsetTop(3);
    sprite->setInsetRight(2);
    sprite->setInsetBottom(1);
    EXPECT_EQ(sprite->getInsetLeft(), 4);
    EXPECT_EQ(sprite->getInsetBottom(), 1);
    // Left 4, top 3, right 2 and bottom 1 give a centre at (4, 3), 30 - 4 - 2 = 24 wide and 30 - 3
    // - 1 = 26 high; y counts down from the texture's top.
    EXPECT_TRUE(sprite->getPart(4)->getTextureRect().equals(CCRect(4, 3, 24, 26)));
    // All four back at 0: the default thirds.
    sprite->setInsetTop(0);
    sprite->setInsetRight(0);
    sprite->setInsetBottom(0);
    sprite->setInsetLeft(0);
    EXPECT_TRUE(sprite->getPart(4)->getTextureRect().equals(CCRect(10, 10, 10, 10)));
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(90, 45)));
}

TEST_F(Scale9SpriteTest, ColourReachesPartsMadeAfterItOnlyOnRebuilds) {
    auto* sprite = new CCScale9Sprite();
    sprite->autorelease();
    // init() leaves the sprite with no image, so colour and opacity can only be stored.
    ASSERT_TRUE(sprite->init());
    const ccColor3B tint{10, 20, 30};
    sprite->setColor(tint);
    sprite->setOpacity(100);
    // The first build creates parts at full opacity, ignoring the 100 set above.
    ASSERT_TRUE(sprite->updateWithBatchNode(batchOf(ninths()), CCRectZero, false, CCRectZero));
    EXPECT_EQ(sprite->getPart(0)->getOpacity(), 255);  // the first build does not push earlier values
    EXPECT_EQ(sprite->getColor().r, 10);

    // With parts in place, each setter reaches all nine parts.
    sprite->setColor(tint);
    sprite->setOpacity(100);
    sprite->setOpacityModifyRGB(true);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(sprite->getPart(i)->getOpacity(), 100) << kPartNames[i];
        EXPECT_EQ(sprite->getPart(i)->getColor().g, 20) << kPartNames[i];
        EXPECT_TRUE(sprite->getPart(i)->isOpacityModifyRGB()) << kPartNames[i];
    }
    // A rebuild hands the remembered values to the new parts.
    sprite->setCapInsets(CCRect(1, 1, 28, 28));
    EXPECT_EQ(sprite->getPart(8)->getOpacity(), 100);
    EXPECT_EQ(sprite->getPart(8)->getColor().b, 30);
}

TEST_F(Scale9SpriteTest, CreatorsFromFilesFramesAndNames) {
    // The file holds the same ninths image, for the creators that load it by name.
    writePng("ninths.png", 30, 30, [](int x, int y) { return kNinths[(y / 10) * 3 + x / 10]; });
    struct Case {
        const char* name;
        CCScale9Sprite* sprite;
        CCRect centre;
    };
    CCTexture2D* sheet = ninths();
    // Registers a 20 x 20 frame in the shared cache, used later by name through
    // createWithSpriteFrameName and setSpriteFrame.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        CCSpriteFrame::createWithTexture(sheet, CCRect(0, 0, 20, 20)), "corner.png");
    // Expected centres: thirds of 30 give (10, 10, 10, 10); thirds of a 15 x 15 rect give 5;
    // explicit insets are taken as they stand. Rect origin (3, 3) plus insets (1, 1) gives (4, 4)
    // with size 2 x 2. A 9 x 9 frame gives thirds of 3.
    const Case cases[] = {
        {"file", CCScale9Sprite::create("ninths.png"), {10, 10, 10, 10}},
        {"file and rect", CCScale9Sprite::create("ninths.png", CCRect(0, 0, 15, 15)), {5, 5, 5, 5}},
        {"insets and file", CCScale9Sprite::create(CCRect(2, 3, 4, 5), "ninths.png"), {2, 3, 4, 5}},
        {"file, rect, insets",
         CCScale9Sprite::create("ninths.png", CCRect(3, 3, 9, 9), CCRect(1, 1, 2, 2)),
         {4, 4, 2, 2}},
        {"frame",
         CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame::createWithTexture(sheet, CCRect(0, 0, 9, 9))),
         {3, 3, 3, 3}},
        {"frame name and insets",
         CCScale9Sprite::createWithSpriteFrameName("corner.png", CCRect(1, 1, 1, 1)),
         {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.sprite, nullptr) << c.name;
        EXPECT_TRUE(c.sprite->getPart(4)->getTextureRect().equals(c.centre))
            << c.name << " " << rectText(c.sprite->getPart(4)->getTextureRect());
    }

    // An empty sprite: no image, nothing drawn, anchor and size zero.
    CCScale9Sprite* empty = CCScale9Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getImage(), nullptr);
    EXPECT_TRUE(empty->getAnchorPoint().equals(CCPointZero));
    EXPECT_TRUE(empty->getContentSize().equals(CCSizeZero));
    // Rendering a sprite with no image must not fail.
    render(empty);

    // setSpriteFrame gives it an image, resets the insets and takes the frame's size; the anchor stays.
    empty->setInsetLeft(3);  // no image yet: only stored
    EXPECT_EQ(empty->getImage(), nullptr);
    empty->setSpriteFrame(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("corner.png"));
    ASSERT_NE(empty->getImage(), nullptr);
    EXPECT_EQ(empty->getInsetLeft(), 0);
    EXPECT_TRUE(empty->getContentSize().equals(CCSize(20, 20)));
    EXPECT_TRUE(empty->getAnchorPoint().equals(CCPointZero));
}

TEST_F(Scale9SpriteTest, ResizableCopyGetsItsOwnBatchNodeOverTheSameTexture) {
    CCTexture2D* sheet = ninths();
    CCScale9Sprite* rotated = CCScale9Sprite::createWithSpriteFrame(
        CCSpriteFrame::createWithTexture(sheet, CCRect(0, 0, 30, 12), true, CCPointZero, CCSize(30, 12)),
        CCRect(10, 4, 10, 4));
    ASSERT_NE(rotated, nullptr);
    // Expected centre (2, 5, 20, 8): texel x is 0 + 12 - 2 - 8 = 2 and texel y is 0 + 5, since the
    // frame is stored a quarter turn round.
    CCScale9Sprite* copy = rotated->resizableSpriteWithCapInsets(CCRect(5, 2, 20, 8));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getImage(), rotated->getImage());
    EXPECT_EQ(copy->getImage()->getTexture(), sheet);
    EXPECT_TRUE(copy->getContentSize().equals(CCSize(30, 12)));
    // The copy and a rebuild keep the frame's rotation.
    EXPECT_TRUE(copy->getPart(4)->isTextureRectRotated());
    EXPECT_TRUE(copy->getPart(4)->getTextureRect().equals(CCRect(2, 5, 20, 8)));
    rotated->setCapInsets(CCRect(5, 2, 20, 8));
    EXPECT_TRUE(rotated->getPart(4)->isTextureRectRotated());
    EXPECT_TRUE(rotated->getPart(4)->getTextureRect().equals(CCRect(2, 5, 20, 8)));
}

TEST_F(Scale9SpriteTest, BadInputIsRefusedWithALogLine) {
    // The log lines are read back from captured stdout at the end of the test.
    testing::internal::CaptureStdout();
    EXPECT_EQ(CCScale9Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_EQ(CCScale9Sprite::createWithSpriteFrameName("missing.png", CCRect(1, 1, 1, 1)), nullptr);
    EXPECT_EQ(CCScale9Sprite::createWithSpriteFrameName(nullptr), nullptr);
    EXPECT_EQ(CCScale9Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(CCScale9Sprite::create("no-such-file.png"), nullptr);
    EXPECT_EQ(CCScale9Sprite::create(static_cast<const char*>(nullptr)), nullptr);
    CCScale9Sprite* empty = CCScale9Sprite::create();
    // A null batch node must return false and log "no batch node".
    EXPECT_FALSE(empty->updateWithBatchNode(nullptr, CCRectZero, false, CCRectZero));
    // Each of these calls on an imageless sprite must leave it without an image; opacity is still
    // stored and read back.
    empty->setSpriteFrame(nullptr);
    EXPECT_EQ(empty->resizableSpriteWithCapInsets(CCRect(1, 1, 1, 1)), nullptr);
    empty->setCapInsets(CCRect(1, 1, 1, 1));
    empty->setColor(ccColor3B{1, 2, 3});
    empty->setOpacity(7);
    EXPECT_EQ(empty->getOpacity(), 7);
    EXPECT_EQ(empty->getImage(), nullptr);

    // Insets reaching outside the image fall back to the middle thirds.
    auto* sprite = new CCScale9Sprite();
    sprite->autorelease();
    // 20 + 20 = 40 exceeds the 30-texel width, so the sprite falls back to thirds and logs the
    // mismatch.
    ASSERT_TRUE(sprite->initWithBatchNode(batchOf(ninths()), CCRectZero, CCRect(20, 0, 20, 5)));
    EXPECT_TRUE(sprite->getPart(4)->getTextureRect().equals(CCRect(10, 10, 10, 10)));
    // A negative inset origin likewise gives thirds.
    sprite->setCapInsets(CCRect(-1, 2, 3, 4));
    EXPECT_TRUE(sprite->getPart(4)->getTextureRect().equals(CCRect(10, 10, 10, 10)));
    // An inset that leaves no centre stretches nothing instead of dividing by zero.
    sprite->setCapInsets(CCRect(15, 15, 0, 0));
    render(sprite);
    EXPECT_EQ(sprite->getPart(4)->getScaleX(), 0);
    // Each expected line must appear at least once in the captured output.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Tessera: Could not allocate CCScale9Sprite()"), std::string::npos) << out;
    EXPECT_NE(out.find("cap insets (20, 0, 20, 5) do not fit the 30 x 30 image"), std::string::npos) << out;
    EXPECT_NE(out.find("updateWithBatchNode: no batch node"), std::string::npos) << out;
}

}  // namespace
