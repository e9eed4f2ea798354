/*
 * Draws sprites into a 64 x 64 test surface and checks the pixels, the quad's vertices, texture
 * coordinates and colours, and the GL calls made. The fixture builds textures whose four quadrants
 * are red, green, blue and white, and reads the centres of the surface's quadrants, so most
 * expectations are a list of four colours. The tests cover content scale, texture rects with
 * rotation and flips, trimmed frames and their offsets, and tint and opacity with and without
 * premultiplied alpha. They also cover the white fallback texture, bad arguments and frame
 * animation through CCAnimate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/CCDirector.h"
#include "engine/actions/CCAnimate.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "tests/engine/render/SpriteFixture.h"
#include "tests/support/GLCallRecorder.h"

using namespace tessera;
using namespace tessera::test;

namespace {

const ccColor4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

class SpriteDrawTest : public SpriteTest {
protected:
    // Makes a size x size texture from the quadrants helper, laid out red top-left, green
    // top-right, blue bottom-left and white bottom-right.
    CCTexture2D* quadrantTexture(int size) {
        return makeTexture(size, size, [size](int x, int y) { return quadrants(x, y, size, size); });
    }

    // The colour of the four quadrant centres of the 64 x 64 surface: top-left, top-right, bottom-left,
    // bottom-right.
    std::vector<std::string> corners(const std::vector<unsigned char>& frame) {
        return {str(pixel(frame, 16, 16)), str(pixel(frame, 48, 16)), str(pixel(frame, 16, 48)),
                str(pixel(frame, 48, 48))};
    }
    // Turns colours into the strings str produces, so whole lists compare with EXPECT_EQ and print
    // readably on failure.
    static std::vector<std::string> strs(std::initializer_list<ccColor4B> colours) {
        std::vector<std::string> out;
        for (const ccColor4B& c : colours)
            out.push_back(str(c));
        return out;
    }
};

// Compares one texture coordinate with float tolerance, labelled with the vertex name.
void expectTex(const ccTex2F& got, float u, float v, const char* what) {
    EXPECT_FLOAT_EQ(got.u, u) << what;
    EXPECT_FLOAT_EQ(got.v, v) << what;
}

}  // namespace

// For each content scale the matrix is scaled by the same factor, so a sprite of 64 / scale points
// placed at its centre fills the surface. At scale 2 it is 32 points wide at (16, 16), drawn back
// at 64 pixels.
TEST_F(SpriteDrawTest, TexturedQuadFillsItsRectAtContentScaleOneAndTwo) {
    for (float scale : {1.0f, 2.0f}) {
        CCDirector::sharedDirector()->setContentScaleFactor(scale);
        // A 64-pixel texture is 64 / scale points; the surface is 64 pixels, so points are drawn scale times
        // bigger.
        CCSprite* sprite = CCSprite::createWithTexture(quadrantTexture(64));
        ASSERT_NE(sprite, nullptr);
        EXPECT_FLOAT_EQ(sprite->getContentSize().width, 64 / scale);
        sprite->setPosition(CCPoint(32 / scale, 32 / scale));
        kmGLPushMatrix();
        kmGLScalef(scale, scale, 1);
        GLCallRecorder gl;
        std::vector<unsigned char> frame = render(sprite);
        kmGLPopMatrix();
        EXPECT_EQ(gl.count("glDrawArrays"), 1) << "scale " << scale;
        EXPECT_EQ(corners(frame), strs({kRed, kGreen, kBlue, kWhite})) << "scale " << scale;
        if (scale == 2.0f)
            saveFrame("sprite_quadrants_scale2");

        // A rect in points picks pixels at the content scale: the top-right quadrant alone.
        sprite->setTextureRect(CCRect(32 / scale, 0, 32 / scale, 32 / scale));
        kmGLPushMatrix();
        kmGLScalef(scale * 2, scale * 2, 1);
        sprite->setPosition(CCPoint(16 / scale, 16 / scale));
        frame = render(sprite);
        kmGLPopMatrix();
        EXPECT_EQ(corners(frame), strs({kGreen, kGreen, kGreen, kGreen})) << "scale " << scale;
    }
}

// With rect (10, 20, 100, 50) on a 256 texture, u runs from 10 to 110 pixels and v from 20 to 70.
// v is 70 at the bottom because texture rows run downward, so bl is (10, 70) and tr is (110, 20).
// Flipping in x exchanges the u values, so bl takes 110.
TEST_F(SpriteDrawTest, TextureCoordinatesFollowRectRotationAndFlips) {
    CCTexture2D* texture = makeTexture(256, 256, [](int, int) { return kWhite; });
    CCSprite* sprite = CCSprite::createWithTexture(texture, CCRect(10, 20, 100, 50));
    const ccV3F_C4B_T2F_Quad& q = sprite->getQuad();
    (void)q;
    auto quad = [&] { return sprite->getQuad(); };
    expectTex(quad().bl.texCoords, 10 / 256.f, 70 / 256.f, "bl");
    expectTex(quad().tr.texCoords, 110 / 256.f, 20 / 256.f, "tr");
    sprite->setFlipX(true);
    expectTex(quad().bl.texCoords, 110 / 256.f, 70 / 256.f, "bl flipped in x");
    sprite->setFlipX(false);

    // Marked rotated, the 100 x 50 rect lies turned in the texture as 50 wide and 100 tall. u then
    // spans 10 to 60 and v 20 to 120, and the quad's corners take them crosswise: bl (10, 20), br
    // (10, 120), tl (60, 20), tr (60, 120).
    sprite->setTextureRect(CCRect(10, 20, 100, 50), true, CCSize(100, 50));
    expectTex(quad().bl.texCoords, 10 / 256.f, 20 / 256.f, "rotated bl");
    expectTex(quad().br.texCoords, 10 / 256.f, 120 / 256.f, "rotated br");
    expectTex(quad().tl.texCoords, 60 / 256.f, 20 / 256.f, "rotated tl");
    expectTex(quad().tr.texCoords, 60 / 256.f, 120 / 256.f, "rotated tr");
    sprite->setFlipX(true);  // exchanges the v values
    expectTex(quad().bl.texCoords, 10 / 256.f, 120 / 256.f, "rotated bl, flip x");
    sprite->setFlipX(false);
    sprite->setFlipY(true);  // exchanges the u values
    expectTex(quad().bl.texCoords, 60 / 256.f, 20 / 256.f, "rotated bl, flip y");
}

// The trimmed 40 x 30 rect is centred in the 64 x 64 original size and then moved by the offset.
// That gives x = (64 - 40) / 2 + 5 = 17 and y = (64 - 30) / 2 - 3 = 14, so the quad's top is at 14
// + 30 = 44. Flipping in x mirrors the offset to 12 - 5 = 7, while y stays 14.
TEST_F(SpriteDrawTest, TrimmedFrameIsPlacedByItsOffsetAndFlipMirrorsTheOffset) {
    CCTexture2D* texture = makeTexture(64, 64, [](int, int) { return kWhite; });
    CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 40, 30), false,
                                                            CCPoint(5, -3), CCSize(64, 64));
    CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 64);
    EXPECT_EQ(sprite->getContentSize().height, 64);
    EXPECT_EQ(sprite->getOffsetPosition().x, 17);
    EXPECT_EQ(sprite->getOffsetPosition().y, 14);
    EXPECT_EQ(sprite->getQuad().bl.vertices.x, 17);
    EXPECT_EQ(sprite->getQuad().tr.vertices.y, 44);
    sprite->setFlipX(true);
    EXPECT_EQ(sprite->getOffsetPosition().x, 7);
    EXPECT_EQ(sprite->getOffsetPosition().y, 14);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame)) << "flipping keeps the frame";

    // Moving a lone sprite leaves its quad: the node transform does the moving.
    ccV3F_C4B_T2F_Quad before = sprite->getQuad();
    sprite->setPosition(CCPoint(100, 100));
    EXPECT_EQ(sprite->getQuad().bl.vertices.x, before.bl.vertices.x);
}

// A sprite made from a PNG file reports opacity-modified RGB, so opacity 128 scales every vertex
// channel: 255 * 128 / 255 gives 128. A texture made in memory keeps the RGB and puts 128 only in
// alpha. Blended over black, both show 128 grey.
TEST_F(SpriteDrawTest, TintAndOpacityReachTheVerticesAndThePixels) {
    struct Case {
        bool premultiplied;
        ccColor3B colour;
        GLubyte opacity;
        ccColor4B vertex;
        ccColor4B shown;  // over opaque black; the surface's alpha is not compared
    };
    writePng("white.png", 8, 8, [](int, int) { return kWhite; });
    const Case cases[] = {
        {true, {255, 255, 255}, 128, {128, 128, 128, 128}, {128, 128, 128, 255}},
        {false, {255, 255, 255}, 128, {255, 255, 255, 128}, {128, 128, 128, 255}},
        {true, {255, 128, 0}, 255, {255, 128, 0, 255}, {255, 128, 0, 255}},
        {false, {0, 0, 255}, 255, {0, 0, 255, 255}, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        CCSprite* sprite =
            c.premultiplied ? CCSprite::create("white.png")
                            : CCSprite::createWithTexture(makeTexture(8, 8, [](int, int) { return kWhite; }));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->isOpacityModifyRGB(), c.premultiplied);
        sprite->setColor(c.colour);
        sprite->setOpacity(c.opacity);
        EXPECT_EQ(str(sprite->getQuad().tl.colors), str(c.vertex)) << "premultiplied " << c.premultiplied;
        // Scaled 8 times, the 8-pixel texture covers the surface, so the centre pixel shows the
        // blended colour.
        sprite->setScale(8);
        sprite->setPosition(CCPoint(32, 32));
        ccColor4B got = pixel(render(sprite), 32, 32);
        // Copies the wanted alpha over the one read, so only RGB is compared, within near's
        // tolerance.
        got.a = c.shown.a;
        EXPECT_TRUE(near(got, c.shown)) << str(got) << " wanted " << str(c.shown);
    }
}

// Flips mirror the quadrant layout across the vertical or horizontal axis. A rotation of 90 turns
// it clockwise, bringing blue from the bottom-left to the top-left.
TEST_F(SpriteDrawTest, FlippedAndRotatedSpritesShowMirroredAndTurnedPictures) {
    struct Case {
        const char* name;
        bool flipX, flipY;
        float rotation;
        std::initializer_list<ccColor4B> expected;
    };
    const Case cases[] = {
        {"plain", false, false, 0, {kRed, kGreen, kBlue, kWhite}},
        {"flip x", true, false, 0, {kGreen, kRed, kWhite, kBlue}},
        {"flip y", false, true, 0, {kBlue, kWhite, kRed, kGreen}},
        {"rotated 90 clockwise", false, false, 90, {kBlue, kRed, kWhite, kGreen}},
    };
    for (const Case& c : cases) {
        CCSprite* sprite = CCSprite::createWithTexture(quadrantTexture(64));
        sprite->setPosition(CCPoint(32, 32));
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setRotation(c.rotation);
        EXPECT_EQ(corners(render(sprite)), strs(c.expected)) << c.name;
    }
}

TEST_F(SpriteDrawTest, RotatedFrameOfAPackedSheetShowsUpright) {
    // The frame is 32 x 16 upright (quadrants red, green / blue, white) and stored turned 90 degrees
    // clockwise in a 16 x 32 region of the sheet: its left column became the region's top row.
    CCTexture2D* sheet = makeTexture(32, 32, [](int x, int y) {
        if (x >= 16)
            return ccColor4B{0, 0, 0, 255};
        bool right = x >= 8, bottom = y >= 16;
        if (!bottom)
            return right ? kRed : kBlue;
        return right ? kGreen : kWhite;
    });
    CCSpriteFrame* frame =
        CCSpriteFrame::createWithTexture(sheet, CCRect(0, 0, 32, 16), true, CCPointZero, CCSize(32, 16));
    CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isTextureRectRotated());
    sprite->setScale(2);
    sprite->setPosition(CCPoint(32, 32));  // covers x 0-64, y 16-48
    std::vector<unsigned char> frameBuffer = render(sprite);
    saveFrame("sprite_rotated_frame");
    EXPECT_EQ(str(pixel(frameBuffer, 16, 24)), str(kRed));
    EXPECT_EQ(str(pixel(frameBuffer, 48, 24)), str(kGreen));
    EXPECT_EQ(str(pixel(frameBuffer, 16, 40)), str(kBlue));
    EXPECT_EQ(str(pixel(frameBuffer, 48, 40)), str(kWhite));
    EXPECT_EQ(str(pixel(frameBuffer, 16, 8)), str(ccColor4B{0, 0, 0, 255})) << "nothing above the frame";
}

// With no texture the sprite uses the texture cache's 2 x 2 white picture. The 2 x 2 rect scaled
// 16 covers 32 pixels around the centre, and the green tint turns white into pure green.
// setTexture(nullptr) falls back to the same white texture.
TEST_F(SpriteDrawTest, SpriteWithoutTextureShowsTheWhiteTexture) {
    CCSprite* sprite = CCSprite::create();
    ASSERT_NE(sprite, nullptr);
    CCTexture2D* white = CCTextureCache::sharedTextureCache()->textureForKey(CC_2x2_WHITE_IMAGE_KEY);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(sprite->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2u);
    sprite->setTextureRect(CCRect(0, 0, 2, 2));
    sprite->setScale(16);
    sprite->setPosition(CCPoint(32, 32));
    sprite->setColor(ccc3(0, 255, 0));
    EXPECT_EQ(str(pixel(render(sprite), 32, 32)), str(kGreen));

    CCSprite* textured = CCSprite::createWithTexture(quadrantTexture(4));
    textured->setTexture(nullptr);
    EXPECT_EQ(textured->getTexture(), white);
}

// Each factory given a null or unknown input returns null, and the setters given one leave the
// sprite as it was. The log holds a line naming each refusal.
TEST_F(SpriteDrawTest, BadArgumentsGiveNoSpriteWithALogLine) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(CCSprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrameName("no-such-frame"), nullptr);
    EXPECT_EQ(CCSprite::create("no-such-file.png"), nullptr);
    EXPECT_EQ(CCSprite::createWithTexture(nullptr), nullptr);
    CCSprite* sprite = CCSprite::createWithTexture(quadrantTexture(4));
    sprite->setDisplayFrame(nullptr);
    sprite->setDisplayFrameWithAnimationName("no-such-animation", 0);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("no sprite frame named \"no-such-frame\""), std::string::npos) << log;
    EXPECT_NE(log.find("refused a null frame"), std::string::npos) << log;
    EXPECT_NE(log.find("no animation named \"no-such-animation\""), std::string::npos) << log;
    EXPECT_EQ(sprite->getTextureRect().size.width, 4) << "the sprite keeps what it showed";
}

// Three frames of 0.1 seconds split the animation's normalised time into thirds. t = 0 shows frame
// 0 (red), 0.4 is past 1/3 and shows frame 1 (green), and 0.7 is past 2/3 and shows frame 2
// (blue). setRestoreOriginalFrame makes stop put back the frame shown before startWithTarget.
TEST_F(SpriteDrawTest, AnimateChangesTheDisplayedFrameOfARealSprite) {
    CCTexture2D* sheet = quadrantTexture(64);
    CCArray* frames = CCArray::create();
    const CCRect rects[] = {CCRect(0, 0, 32, 32), CCRect(32, 0, 32, 32), CCRect(0, 32, 32, 32)};
    for (const CCRect& r : rects)
        frames->addObject(CCSpriteFrame::createWithTexture(sheet, r));
    CCAnimation* animation = CCAnimation::createWithSpriteFrames(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    CCSprite* sprite = CCSprite::createWithTexture(sheet, CCRect(32, 32, 32, 32));  // white quadrant
    sprite->setPosition(CCPoint(32, 32));
    sprite->setScale(2);

    CCAnimate* animate = CCAnimate::create(animation);
    animate->startWithTarget(sprite);
    const std::pair<float, ccColor4B> steps[] = {{0.0f, kRed}, {0.4f, kGreen}, {0.7f, kBlue}};
    for (const auto& [t, colour] : steps) {
        animate->update(t);
        EXPECT_EQ(str(pixel(render(sprite), 32, 32)), str(colour)) << "t = " << t;
    }
    EXPECT_TRUE(sprite->isFrameDisplayed(static_cast<CCSpriteFrame*>(frames->objectAtIndex(2))));
    animate->stop();
    EXPECT_EQ(str(pixel(render(sprite), 32, 32)), str(kWhite)) << "the original frame is back";
}
