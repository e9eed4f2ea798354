/*
 * Checks the Lua bindings of CCRenderTexture on a real GL context. SetUp points the writable
 * folder at a temporary folder and exports its path to Lua, and TearDown purges the texture cache
 * and file utilities so no later test inherits them. Scripts draw into render textures, save them,
 * and show them in a scene. The static helpers then read the saved bytes back: they check the file
 * signature, decode the image and sample pixels. The second test feeds bad arguments, refused
 * sizes and formats, names that leave the folder, an unmatched end, and a bracket left open by an
 * error, and expects an error, nil, false or a log line each time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCFileUtils.h"
#include "engine/CCLayerColor.h"
#include "engine/CCScene.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCTextureCache.h"
#include "platform/CCFileUtilsLinux.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// Render textures from Lua on a real GL context; `writable` is the writable folder, also known to Lua as
// the global `writable` (with its trailing "/").
class RenderTextureBindingsTest : public test::LuaGLTest {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        // The folder is set before `getWritablePath` is read, so the Lua global names the
        // temporary folder.
        CCFileUtilsLinux::setWritableFolder(writable.path());
        setString("writable", CCFileUtils::sharedFileUtils()->getWritablePath());
    }
    void TearDown() override {
        test::LuaGLTest::TearDown();
        CCTextureCache::purgeSharedTextureCache();
        CCFileUtils::purgeFileUtils();
    }
    // The file decoded; null when it is no image. The caller releases it.
    static CCImage* decode(const std::string& bytes) {
        // On failure the image is released here, so the caller only owns non-null results.
        auto* image = new CCImage();
        if (bytes.empty() ||
            !image->initWithImageData(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()))) {
            image->release();
            return nullptr;
        }
        return image;
    }
    static std::vector<int> rgbaAt(CCImage* image, int x, int y) {
        // Four bytes per pixel, row-major: (4, 8) in a 32-wide image starts at (8 × 32 + 4) × 4 =
        // 1040.
        const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
        // Images without alpha report 255 as the fourth value, so callers can compare against
        // opaque colours either way.
        return {p[0], p[1], p[2], image->hasAlpha() ? p[3] : 255};
    }
    // A string shorter than four bytes compares unequal, so empty input is not a PNG.
    static bool isPng(const std::string& bytes) { return bytes.compare(0, 4, "\x89PNG") == 0; }
    static bool isJpeg(const std::string& bytes) {
        // JPEG files begin with the bytes FF D8.
        return bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
               static_cast<unsigned char>(bytes[1]) == 0xD8;
    }

    test::TempFolder writable;
};

TEST_F(RenderTextureBindingsTest, DrawsWhatItVisitsBetweenBeginAndEndAndSavesIt) {
    // A 32 x 16 target: a red 16 x 16 layer over a blue clear fills its left half.
    ok(R"(
        rt = CCRenderTexture:create(32, 16)
        layer = CCLayerColor:create(ccc4(255, 0, 0, 255), 16, 16)
        rt:beginWithClear(0, 0, 1, 1)
        layer:visit()
        rt:endToLua()
        saved = {
            png = rt:saveToFile('shot.png', kCCImageFormatPNG),
            jpg = rt:saveToFile('shot.jpg', kCCImageFormatPNG),
            path = rt:saveToFile(writable .. 'by-path.png'),
        }
    )");
    // The file list below shows that 'shot.jpg' is written as JPEG even though PNG was requested:
    // the extension picks the encoding.
    EXPECT_EQ(text("tolua.type(rt)"), "CCRenderTexture");
    EXPECT_EQ(text("saved.png and saved.jpg and saved.path"), "true");
    EXPECT_EQ(number("rt:getSprite():getContentSize().width"), 32);

    const struct {
        const char* file;
        bool png;
    } files[] = {{"shot.png", true}, {"shot.jpg", false}, {"by-path.png", true}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const std::string bytes = writable.read(f.file);
        EXPECT_EQ(isPng(bytes), f.png);
        EXPECT_EQ(isJpeg(bytes), !f.png);
        CCImage* image = decode(bytes);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), 32);
        EXPECT_EQ(image->getHeight(), 16);
        // x = 4 lies in the red left half and x = 27 in the blue right half; JPEG is lossy, so it
        // gets a tolerance of 8 while PNG must match exactly.
        for (int y : {1, 8, 14}) {
            std::vector<int> left = rgbaAt(image, 4, y), right = rgbaAt(image, 27, y);
            EXPECT_NEAR(left[0], 255, f.png ? 0 : 8);
            EXPECT_NEAR(left[2], 0, f.png ? 0 : 8);
            EXPECT_NEAR(right[0], 0, f.png ? 0 : 8);
            EXPECT_NEAR(right[2], 255, f.png ? 0 : 8);
        }
        image->release();
    }

    // The image the script gets is its own: upright, the texture's size; it releases it.
    ok("img = rt:newCCImage() w, h = img:getWidth(), img:getHeight() img:release() img = nil");
    // Packs both sizes into one number: 32 × 100 + 16 = 3216.
    EXPECT_EQ(number("w * 100 + h"), 3216);

    // clear brackets itself; the three-, four-number creators and the longer clears work as well.
    ok(R"(
        rt:clear(0, 1, 0, 1)
        rt:saveToFile('green.png', kCCImageFormatJPEG)
        quarter = CCRenderTexture:create(8, 8, kCCTexture2DPixelFormat_RGBA4444)
        deep = CCRenderTexture:create(8, 8, kCCTexture2DPixelFormat_RGBA8888, GL_DEPTH_COMPONENT16)
        deep:beginWithClear(1, 1, 1, 1, 1)
        deep:clearStencil(0)
        deep:endToLua()
        deep:beginWithClear(1, 1, 1, 1, 1, 0)
        deep:endToLua()
        deep:clearDepth(0.5)
    )");
    // The texture of the RGBA4444 creator must report the format it was made with.
    EXPECT_EQ(number("quarter:getSprite():getTexture():getPixelFormat()"), 6);
    EXPECT_EQ(text("tolua.type(deep)"), "CCRenderTexture");
    CCImage* green = decode(writable.read("green.png"));
    ASSERT_NE(green, nullptr);
    // Saved with the JPEG format but named '.png', so it is decoded as lossless PNG and can be
    // compared exactly.
    EXPECT_EQ(rgbaAt(green, 20, 5), (std::vector<int>{0, 255, 0, 255}));
    green->release();

    // The target shown through its sprite, in a running scene.
    ok(R"(
        scene = CCScene:create()
        rt:setPosition(ccp(160, 240))
        scene:addChild(rt)
        CCDirector:sharedDirector():runWithScene(scene)
    )");
    // Two frames are run before the framebuffer is saved and sampled.
    frame();
    frame();
    saveFrame("render_texture_from_lua");
    EXPECT_EQ(pixelAt(160, 240), (std::vector<uint8_t>{0, 255, 0, 255}));
    // The 32-wide sprite centred at x = 160 spans 144 to 176, so x = 100 shows the black
    // background.
    EXPECT_EQ(pixelAt(100, 240), (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST_F(RenderTextureBindingsTest, BadInputGivesAnErrorOrALogLineNeverACrash) {
    ok("rt = CCRenderTexture:create(8, 8) rt:retain()");
    const struct {
        const char* code;
        const char* error;
    } errors[] = {
        {"CCRenderTexture:create(8)", "error in function 'create'."},
        {"CCRenderTexture:create(nil, 8)", "error in function 'create'."},
        {"CCRenderTexture:create('wide', 8)", "error in function 'create'."},
        {"CCRenderTexture.create(8, 8)", "error in function 'create'."},
        {"rt:beginWithClear(1, 0, 0)", "error in function 'beginWithClear'."},
        {"rt:beginWithClear(1, 0, 0, 1, 1, 0, 0)", "error in function 'beginWithClear'."},
        {"rt:saveToFile({}, kCCImageFormatPNG)", "error in function 'saveToFile'."},
        {"rt:saveToFile('x.png', 'png')", "error in function 'saveToFile'."},
        {"rt:setSprite(CCNode:create())", "error in function 'setSprite'."},
        {"rt:clear(1, 0, 0)", "error in function 'clear'."},
        {"CCRenderTexture.begin(nil)", "invalid 'self' in function 'begin'"},
        {"CCRenderTexture.endToLua(nil)", "invalid 'self' in function 'endToLua'"},
        {"CCRenderTexture.saveToFile(nil, 'x.png')", "invalid 'self' in function 'saveToFile'"},
    };
    // Wrong counts, wrong types and calls through the class table each give the binding's fixed
    // message.
    for (const auto& e : errors)
        EXPECT_EQ(errorOf(e.code), e.error) << e.code;

    // Sizes and formats the engine refuses give nil and a log line.
    const struct {
        const char* code;
        const char* log;
    } refused[] = {
        {"CCRenderTexture:create(0, 8)", "is not between 1 and"},
        {"CCRenderTexture:create(8, -3)", "is not between 1 and"},
        {"CCRenderTexture:create(1e12, 8)", "is not between 1 and"},
        {"CCRenderTexture:create(0 / 0, 8)", "is not between 1 and"},
        {"CCRenderTexture:create(8, -1 / 0)", "is not between 1 and"},
        {"CCRenderTexture:create(1 / 0, 1 / 0)", "is not between 1 and"},
        {"CCRenderTexture:create(8, 8, 99)", "unknown pixel format"},
        {"CCRenderTexture:create(8, 8, -1)", "unknown pixel format"},
        {"CCRenderTexture:create(8, 8, kCCTexture2DPixelFormat_RGBA8888, 12345)", "framebuffer incomplete"},
    };
    // Standard output is captured around each call so the engine's log line can be searched.
    for (const auto& r : refused) {
        testing::internal::CaptureStdout();
        const std::string value = text(r.code);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(value, "nil") << r.code;
        EXPECT_NE(log.find(r.log), std::string::npos) << r.code << ": " << log;
    }

    // Names that are no file inside the writable folder write nothing and answer false; nil names too.
    const std::string outside = "escapee-" + writable.path().substr(writable.path().rfind('/') + 1) + ".png";
    setString("outside", outside);
    const char* notSaved[] = {
        "rt:saveToFile('../' .. outside, kCCImageFormatPNG)",
        "rt:saveToFile('a/../../' .. outside, kCCImageFormatPNG)",
        "rt:saveToFile(writable .. '../' .. outside, kCCImageFormatPNG)",
        "rt:saveToFile(nil, kCCImageFormatPNG)",
        "rt:saveToFile(nil)",
        "rt:saveToFile(writable .. 'no-such-folder/x.png')",
    };
    for (const char* code : notSaved) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(text(code), "false") << code;
        // The log is only captured here to pair each capture with its read; this loop checks only
        // the false results.
        testing::internal::GetCapturedStdout();
    }
    const std::string parent = writable.path().substr(0, writable.path().rfind('/'));
    // Confirms that none of the escaping names created a file in the parent folder.
    EXPECT_TRUE(test::readFileBytes(parent + "/" + outside).empty()) << "written outside the writable folder";
    testing::internal::CaptureStdout();
    // Repeats one refused save to check the reason it logs.
    text("rt:saveToFile('../' .. outside, kCCImageFormatPNG)");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no file name inside the writable folder"),
              std::string::npos);

    // The format number does not choose the encoding: any number passes, the name decides.
    EXPECT_EQ(text("rt:saveToFile('any.png', 99) and rt:saveToFile('any.jpg', -5)"), "true");
    // The format numbers 99 and -5 are ignored; '.png' gives PNG and '.jpg' gives JPEG.
    EXPECT_TRUE(isPng(writable.read("any.png")));
    EXPECT_TRUE(isJpeg(writable.read("any.jpg")));

    // An end without its begin is logged and ignored: the frame still reaches the screen afterwards.
    testing::internal::CaptureStdout();
    // An unmatched end, a nil sprite and a visit right after must only log, not crash.
    ok("rt:endToLua() rt:setSprite(nil) rt:visit()");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("end without begin ignored"), std::string::npos);

    // A script stopped by an error inside its bracket: the render texture, freed with the frame's pool,
    // closes the bracket, and the screen is drawn on again.
    EXPECT_NE(run("lost = CCRenderTexture:create(8, 8) lost:begin() error('stopped')"), "");
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccColor4B{255, 0, 0, 255}, 320, 480));
    m_director->runWithScene(scene);
    testing::internal::CaptureStdout();
    // This frame drains the autorelease pool and frees `lost`, which logs that it closed its own
    // open bracket.
    frame();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("destroyed between begin and end"),
              std::string::npos);
    frame();
    // The red full-screen layer reaches the screen, so drawing no longer goes to the freed target.
    EXPECT_EQ(pixelAt(160, 240), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(errorOf("lost:begin()"), "invalid 'self' in function 'begin'")
        << "the box of a freed object is empty";
    // Balances the `retain` taken when `rt` was created, which kept it alive across frames.
    ok("rt:release()");
}

}  // namespace
