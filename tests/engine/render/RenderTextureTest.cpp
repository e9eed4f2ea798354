/*
 * Checks a render texture on a headless 64 × 96 view. begin or beginWithClear binds an offscreen
 * framebuffer, so whatever is visited lands in the texture. end restores the screen's framebuffer,
 * viewport and matrices; brackets on one texture nest, and a surplus end is ignored. newCCImage
 * reads pixels back with either the top or the bottom row first, and saveToFile writes PNG or JPEG
 * to a given path or, by name, only inside the writable folder. Creation returns null for sizes
 * and formats GL cannot draw into, and leaves the GL state as it was.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/base/CCFileUtils.h"
#include "engine/CCLayerColor.h"
#include "engine/CCScene.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTextureCache.h"
#include "platform/CCFileUtilsLinux.h"
#include "tests/support/GLViewTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// A director on a 64 x 96 headless view; the window is 64 x 96 points.
class RenderTextureTest : public GLViewTest {
protected:
    void SetUp() override {
        GLViewTest::SetUp();
        if (HasFatalFailure())
            return;
        // Each test gets fresh temporary bundle and writable folders, so saved files never carry
        // over between tests.
        CCFileUtilsLinux::setBundleFolder(bundle.path() + "/");
        CCFileUtilsLinux::setWritableFolder(writable.path());
    }
    void TearDown() override {
        // Cached textures are released before the GL view's own teardown runs.
        CCTextureCache::purgeSharedTextureCache();
        GLViewTest::TearDown();
        CCFileUtils::purgeFileUtils();
    }

    // A scene whose bottom half is red and whose top half is transparent, with a blue square in the top-left
    // corner.
    CCScene* paintedScene() {
        CCScene* scene = CCScene::create();
        // GL's origin is at the bottom left, so this 64 × 48 red layer fills the bottom half. The
        // square at y 80 covers rows 80 to 96, the top-left corner.
        scene->addChild(CCLayerColor::create(ccColor4B{255, 0, 0, 255}, 64, 48));
        CCLayerColor* square = CCLayerColor::create(ccColor4B{0, 0, 255, 255}, 16, 16);
        square->setPosition(CCPoint(0, 80));
        scene->addChild(square);
        return scene;
    }

    static std::vector<int> rgbaAt(CCImage* image, int x, int y) {
        // Each pixel is four bytes, rows following one another from the image's first row; in a
        // top-first image, row 4 is near the top of the picture.
        const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    TempFolder bundle;
    TempFolder writable;
};

TEST_F(RenderTextureTest, CapturesASceneAndReadsItBackInBothRowOrders) {
    CCRenderTexture* rt = CCRenderTexture::create(64, 96);
    ASSERT_NE(rt, nullptr);
    CCScene* scene = paintedScene();
    // The screen's framebuffer is recorded to prove that begin switches away from it and end
    // returns to it.
    GLint screen = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    rt->beginWithClear(0, 0, 0, 0);
    GLint inside = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &inside);
    EXPECT_NE(inside, screen);
    scene->visit();
    rt->end();

    CCImage* top = rt->newCCImage(true);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getWidth(), 64);
    EXPECT_EQ(top->getHeight(), 96);
    // In a top-first image, row 4 is GL y 91, inside the square, and row 80 is GL y 15, in the red
    // half.
    EXPECT_EQ(rgbaAt(top, 4, 4), (std::vector<int>{0, 0, 255, 255}));    // blue square, top-left
    EXPECT_EQ(rgbaAt(top, 40, 20), (std::vector<int>{0, 0, 0, 0}));      // cleared, transparent
    EXPECT_EQ(rgbaAt(top, 40, 80), (std::vector<int>{255, 0, 0, 255}));  // red bottom half
    top->release();

    CCImage* bottomUp = rt->newCCImage(false);
    ASSERT_NE(bottomUp, nullptr);
    // In a bottom-first image, row 91 is GL y 91 and row 10 is GL y 10.
    EXPECT_EQ(rgbaAt(bottomUp, 4, 91), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(rgbaAt(bottomUp, 40, 10), (std::vector<int>{255, 0, 0, 255}));
    bottomUp->release();

    // The screen's framebuffer and viewport are back after end.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(bound, screen);
    // The viewport is back to the full 64 × 96 view.
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 96);
}

TEST_F(RenderTextureTest, ShownUprightThroughItsFlippedSprite) {
    CCRenderTexture* rt = CCRenderTexture::create(64, 96);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(0, 1, 0, 1);
    paintedScene()->visit();
    rt->end();
    // The sprite shows the texture flipped vertically, undoing GL's bottom-first rows, and blends
    // with source factor GL_ONE.
    EXPECT_FLOAT_EQ(rt->getSprite()->getScaleY(), -1.f);
    EXPECT_EQ(rt->getSprite()->getBlendFunc().src, static_cast<GLenum>(GL_ONE));

    CCScene* shown = CCScene::create();
    // Centred at 32, 48, the 64 × 96 texture covers the whole window.
    rt->setPosition(CCPoint(32, 48));
    shown->addChild(rt);
    m_director->runWithScene(shown);
    frame();
    frame();
    saveFrame("render_texture_shown");
    EXPECT_EQ(pixelAt(4, 4), (std::vector<uint8_t>{0, 0, 255, 255}));
    // The area cleared to green shows through, and the square stays top-left, so the picture is
    // upright.
    EXPECT_EQ(pixelAt(40, 20), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(40, 80), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(RenderTextureTest, SavesPNGWithAlphaAndTheNamedFormWithoutAlpha) {
    CCRenderTexture* rt = CCRenderTexture::create(64, 96);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(0, 0, 0, 0);
    paintedScene()->visit();
    rt->end();

    struct Case {
        const char* what;
        bool pathForm;
        const char* name;
        tCCImageFormat format;
        int transparentAlpha;  // alpha read back where nothing was drawn
        bool exact;            // lossless
    };
    // By path, the extension picks the format. By name, the extension still wins over the format
    // argument, and alpha is dropped even for PNG, so cleared pixels read back with alpha 255.
    // JPEG is lossy, so its colours are checked only within margins.
    const Case cases[] = {
        {"png by path keeps alpha", true, "shot.png", kCCImageFormatPNG, 0, true},
        {"jpeg by path", true, "shot.jpg", kCCImageFormatJPEG, 255, false},
        {"png name with the jpeg format stays png, without alpha", false, "named.png", kCCImageFormatJPEG,
         255, true},
        {"jpg name with the png format is a jpeg", false, "named.jpg", kCCImageFormatPNG, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path =
            c.pathForm ? writable.at(std::string("by-path/") + c.name) : writable.at(c.name);
        // The folder is made beforehand because saveToFile does not create folders, as the last
        // check in this test shows.
        if (c.pathForm)
            writable.makeFolder("by-path");
        const bool ok = c.pathForm ? rt->saveToFile(path.c_str()) : rt->saveToFile(c.name, c.format);
        ASSERT_TRUE(ok);
        const std::string bytes = readFileBytes(path);
        ASSERT_GT(bytes.size(), 4u);
        // A PNG file begins with byte 0x89 followed by the letters PNG; a JPEG begins with 0xFF
        // 0xD8.
        const bool isPng = bytes.compare(0, 4, "\x89PNG") == 0;
        const bool isJpeg =
            static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8;
        EXPECT_EQ(isPng, std::string(c.name).find(".png") != std::string::npos);
        EXPECT_EQ(isJpeg, !isPng);

        CCImage* back = new CCImage();
        ASSERT_TRUE(back->initWithImageData(bytes.data(), static_cast<int>(bytes.size())));
        ASSERT_EQ(back->getWidth(), 64);
        ASSERT_EQ(back->getHeight(), 96);
        const std::vector<int> transparent = rgbaAt(back, 40, 20);
        EXPECT_EQ(transparent[3], c.transparentAlpha);
        const std::vector<int> blue = rgbaAt(back, 4, 4);
        const std::vector<int> red = rgbaAt(back, 40, 80);
        if (c.exact) {
            EXPECT_EQ(blue, (std::vector<int>{0, 0, 255, 255}));
            EXPECT_EQ(red, (std::vector<int>{255, 0, 0, 255}));
        } else {
            EXPECT_GT(blue[2], 230);
            EXPECT_LT(blue[0], 30);
            EXPECT_GT(red[0], 230);
            EXPECT_LT(red[2], 30);
        }
        back->release();
    }
    // A missing folder makes the path form fail.
    EXPECT_FALSE(rt->saveToFile(writable.at("no-such-folder/x.png").c_str()));
}

TEST_F(RenderTextureTest, BracketsNestOnOneRenderTextureAndAnUnmatchedEndIsRefused) {
    CCRenderTexture* rt = CCRenderTexture::create(64, 96);
    ASSERT_NE(rt, nullptr);
    GLint screen = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    kmMat4 projection, modelview;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelview);

    // A clear inside an open bracket of the same render texture: drawing goes on into it afterwards.
    rt->begin();
    // clear inside an open bracket nests its own bracket, so the framebuffer stays the render
    // texture's afterwards.
    rt->clear(0, 1, 0, 1);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_NE(bound, screen);
    CCLayerColor* square = CCLayerColor::create(ccColor4B{0, 0, 255, 255}, 16, 16);
    // The square lands at the bottom left, rows 80 to 96 of the top-first image: row 90 reads blue
    // and the rest green.
    square->visit();
    rt->end();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, screen);
    CCImage* image = rt->newCCImage(true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(rgbaAt(image, 4, 90), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(rgbaAt(image, 40, 40), (std::vector<int>{0, 255, 0, 255}));
    image->release();

    // One end too many: logged and ignored; the matrices and the framebuffer stay the caller's.
    testing::internal::CaptureStdout();
    rt->end();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("end without begin ignored"), std::string::npos);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, screen);
    kmMat4 projectionAfter, modelviewAfter;
    kmGLGetMatrix(KM_GL_PROJECTION, &projectionAfter);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelviewAfter);
    // The matrices captured before the first begin are compared byte by byte.
    EXPECT_EQ(0, memcmp(&projection, &projectionAfter, sizeof projection));
    EXPECT_EQ(0, memcmp(&modelview, &modelviewAfter, sizeof modelview));

    // Destroyed inside an open bracket: the bracket is closed, so the screen is drawn on again.
    CCRenderTexture* open = new CCRenderTexture();
    ASSERT_TRUE(open->initWithWidthAndHeight(8, 8, kCCTexture2DPixelFormat_RGBA8888));
    open->begin();
    testing::internal::CaptureStdout();
    open->release();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("destroyed between begin and end"),
              std::string::npos);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, screen);
    m_director->runWithScene(paintedScene());
    frame();
    // A normal frame proves drawing reaches the screen again: row 80 from the top lies in the red
    // half.
    EXPECT_EQ(pixelAt(40, 80), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(RenderTextureTest, TheNamedFormStaysInsideTheWritableFolder) {
    CCRenderTexture* rt = CCRenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    // clear also works outside any bracket.
    rt->clear(1, 0, 0, 1);
    writable.makeFolder("sub");
    // The writable folder's parent is a folder of its own: nothing may land there.
    const std::string parent = writable.path().substr(0, writable.path().rfind('/'));
    // The writable folder's own name makes the file name unique, so a stray file can be spotted in
    // the parent folder.
    const std::string escapee = "escapee-" + writable.path().substr(writable.path().rfind('/') + 1) + ".png";
    const struct {
        std::string name;
        bool saved;
    } cases[] = {
        {"sub/inside.png", true},
        {"sub/..png", true},  // a file name that merely starts with dots
        {"../" + escapee, false},
        {"sub/../../" + escapee, false},
        {parent + "/" + escapee, false},
        {"..", false},
        {"", false},
    };
    // Names that climb out with .., an absolute path into the parent, a bare .. and an empty name
    // must all be refused with the log line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_EQ(rt->saveToFile(c.name.c_str(), kCCImageFormatPNG), c.saved);
        const std::string log = testing::internal::GetCapturedStdout();
        if (!c.saved) {
            EXPECT_NE(log.find("no file name inside the writable folder"), std::string::npos) << log;
        }
    }
    EXPECT_TRUE(writable.exists("sub/inside.png"));
    EXPECT_TRUE(readFileBytes(parent + "/" + escapee).empty()) << "written outside the writable folder";
}

TEST_F(RenderTextureTest, SizesFollowTheContentScaleFactor) {
    // At content scale factor 2 each point is two pixels, so 30 × 20 points make a 60 × 40
    // texture, and the image read back is in pixels too.
    m_director->setContentScaleFactor(2.0f);
    CCRenderTexture* rt = CCRenderTexture::create(30, 20);
    ASSERT_NE(rt, nullptr);
    CCSize pixels = rt->getTexture()->getContentSizeInPixels();
    EXPECT_FLOAT_EQ(pixels.width, 60.f);
    EXPECT_FLOAT_EQ(pixels.height, 40.f);
    CCImage* image = rt->newCCImage(true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 60);
    image->release();
    // Restores the factor set above.
    m_director->setContentScaleFactor(1.0f);
}

TEST_F(RenderTextureTest, TextureOutlivesAReplacedSprite) {
    CCRenderTexture* rt = CCRenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    // The retain keeps rt alive across the pool pop below.
    rt->retain();
    CCSprite* original = rt->getSprite();
    rt->removeChild(original, true);  // the sprite that held the texture goes away entirely
    rt->setSprite(CCSprite::create());
    // Popping and pushing drains everything autoreleased so far; the clear and read-back below
    // then need the texture held by rt itself, not by any sprite.
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::sharedPoolManager()->push();
    rt->clear(1, 0, 0, 1);
    CCImage* image = rt->newCCImage(true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(rgbaAt(image, 3, 3), (std::vector<int>{255, 0, 0, 255}));
    image->release();
    rt->release();
}

TEST_F(RenderTextureTest, AutoDrawClearsAndDrawsItsOtherChildren) {
    CCRenderTexture* rt = CCRenderTexture::create(64, 96);
    ASSERT_NE(rt, nullptr);
    rt->addChild(CCLayerColor::create(ccColor4B{255, 255, 0, 255}, 10, 10));
    rt->setClearFlags(GL_COLOR_BUFFER_BIT);
    rt->setClearColor(ccColor4F{0, 0, 1, 1});
    rt->visit();  // without auto draw the child is not drawn into the texture
    CCImage* before = rt->newCCImage(true);
    ASSERT_NE(before, nullptr);
    // Row 93 from the top is GL y 2, inside the 10 × 10 yellow layer at the origin, so red 0 shows
    // that the layer was not drawn.
    EXPECT_EQ(rgbaAt(before, 2, 93)[0], 0);
    before->release();
    rt->setAutoDraw(true);
    // With auto draw on, visit clears to the blue clear colour and draws the other children into
    // the texture: yellow at the corner, blue elsewhere.
    rt->visit();
    CCImage* after = rt->newCCImage(true);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(rgbaAt(after, 2, 93), (std::vector<int>{255, 255, 0, 255}));
    EXPECT_EQ(rgbaAt(after, 40, 40), (std::vector<int>{0, 0, 255, 255}));
    after->release();
}

TEST_F(RenderTextureTest, RefusesFramebuffersGLCannotDrawInto) {
    GLint before = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    struct Case {
        const char* what;
        int w;
        int h;
        CCTexture2DPixelFormat format;
        GLuint depth;
        const char* log;
    };
    // The first two cases fail as incomplete framebuffers; the others fail the check that each
    // side lies between 1 and GL's texture size limit.
    const Case cases[] = {
        {"alpha-only colour attachment", 16, 16, kCCTexture2DPixelFormat_A8, 0, "framebuffer incomplete"},
        {"unknown depth format", 16, 16, kCCTexture2DPixelFormat_RGBA8888, 0x1234, "framebuffer incomplete"},
        {"zero size", 0, 16, kCCTexture2DPixelFormat_RGBA8888, 0, "is not between 1 and"},
        {"negative size", -5, -5, kCCTexture2DPixelFormat_RGBA8888, 0, "is not between 1 and"},
        {"beyond the GL's texture size", 1 << 20, 4, kCCTexture2DPixelFormat_RGBA8888, 0,
         "is not between 1 and"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStdout();
        CCRenderTexture* rt = CCRenderTexture::create(c.w, c.h, c.format, c.depth);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(rt, nullptr);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        GLint after = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
        // A refused creation leaves the framebuffer binding where it was and no GL error pending.
        EXPECT_EQ(after, before);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // A depth buffer GL knows works.
    CCRenderTexture* withDepth =
        CCRenderTexture::create(16, 16, kCCTexture2DPixelFormat_RGBA8888, GL_DEPTH_COMPONENT16);
    ASSERT_NE(withDepth, nullptr);
    // The last argument is the depth value to clear to.
    withDepth->beginWithClear(0, 0, 1, 1, 1.0f);
    withDepth->end();
    CCImage* image = withDepth->newCCImage(true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(rgbaAt(image, 8, 8), (std::vector<int>{0, 0, 255, 255}));
    image->release();
}

}  // namespace
