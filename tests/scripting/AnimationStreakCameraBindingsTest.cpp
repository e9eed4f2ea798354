/*
 * Checks the Lua bindings for animation frames, animations, the animation cache, the camera and
 * the motion streak, using a real GL context and reading back drawn pixels. Setup writes a
 * red/blue sheet and a white image as PNG files in a temporary folder. It stores scrambled copies
 * whose paths become the Lua globals `sheet` and `white`, then loads the sheet texture, makes and
 * caches its two halves as sprite frames, and starts a scene. Tests drive time with `frame`, read
 * pixels with `drawnAt`, and check Lua results through `text`, `number` and `errorOf`. Teardown
 * purges the animation, sprite-frame and texture caches so the next test starts with empty caches.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/CCAnimationCache.h"
#include "engine/render/CCMotionStreak.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTextureCache.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

using Pixel = std::vector<uint8_t>;
// The cleared background; `drawnAt` returns this where nothing was drawn.
const Pixel kBlack = {0, 0, 0, 255};
const Pixel kRed = {255, 0, 0, 255};
const Pixel kBlue = {0, 0, 255, 255};

// Animations, the animation cache, the motion streak and the camera from Lua on a real GL context (320 x 480,
// one pixel per point). `sheet` is a 4 x 2 image, red on its left half and blue on its right; `red` and
// `blue` are sprite frames of the halves, also cached as "red.png" and "blue.png"; `white` is a 4 x 4 white
// image.
class AnimationStreakCameraBindingsTest : public test::LuaGLTest {
protected:
    // The Lua chunk needs the `sheet` and `white` path globals, so it must run after `setString`
    // assigns them. The `red` and `blue` frames are also registered as "red.png" and "blue.png"
    // for the plist test.
    void SetUp() override {
        test::LuaGLTest::SetUp();
        const std::vector<uint8_t> rgba = test::redBlueSheet();
        ASSERT_TRUE(test::writeRGBAPng(folder.at("plain-sheet.png"), 4, 2, rgba));
        ASSERT_TRUE(
            test::writeRGBAPng(folder.at("plain-white.png"), 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)));
        // Image files are stored scrambled, as the engine's descrambling read expects.
        setString("sheet", folder.writeScrambled("sheet.png", folder.read("plain-sheet.png")));
        // `setString` appears to return nothing, so the assertion macros are not wrapped around
        // these two calls.
        setString("white", folder.writeScrambled("white.png", folder.read("plain-white.png")));
        ok(R"(
            sheetTexture = CCTextureCache:sharedTextureCache():addImage(sheet)
            red = CCSpriteFrame:createWithTexture(sheetTexture, CCRectMake(0, 0, 2, 2))
            blue = CCSpriteFrame:createWithTexture(sheetTexture, CCRectMake(2, 0, 2, 2))
            CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFrame(red, 'red.png')
            CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFrame(blue, 'blue.png')
            function arrayOf(...)
                local a = CCArray:create()
                for _, v in ipairs({...}) do a:addObject(v) end
                return a
            end
            scene = CCScene:create()
            CCDirector:sharedDirector():runWithScene(scene)
        )");
        // After this frame the scene has started, so nodes added to `scene` in a test are drawn on
        // the next frame.
        frame();  // the scene starts running
    }
    // The caches are purged after the base teardown, so no cached texture, frame or animation
    // carries over into the next test.
    void TearDown() override {
        test::LuaGLTest::TearDown();
        CCAnimationCache::purgeSharedAnimationCache();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::purgeSharedTextureCache();
    }
    // The pixel at (x, y) in design points from the bottom left.
    Pixel drawnAt(int x, int y) { return pixelAt(x, 480 - y); }
    // Holds the PNG and plist files, which the `sheet`, `white` and `animationPlist` paths point
    // into.
    test::TempFolder folder;
};

// A frame made with `new` has no sprite frame until it is initialised. The script owns it, so the
// frame survives a `frame()` call, unlike autoreleased objects.
TEST_F(AnimationStreakCameraBindingsTest, AnimationFramesMadeWithNewAndTheirSettings) {
    ok("f = CCAnimationFrame:new() info = CCDictionary:create()");
    EXPECT_EQ(text("tolua.type(f)"), "CCAnimationFrame");
    EXPECT_EQ(text("f:getSpriteFrame()"), "nil") << "constructed, not initialised";
    EXPECT_EQ(text("f:initWithSpriteFrame(red, 2, info)"), "true");
    EXPECT_EQ(text("rawequal(f:getSpriteFrame(), red) and rawequal(f:getUserInfo(), info)"), "true");
    EXPECT_EQ(number("f:getDelayUnits()"), 2);
    ok("f:setSpriteFrame(blue) f:setDelayUnits(0.5) f:setUserInfo(nil)");
    EXPECT_EQ(text("rawequal(f:getSpriteFrame(), blue)"), "true");
    EXPECT_EQ(number("f:getDelayUnits()"), 0.5);
    EXPECT_EQ(text("f:getUserInfo()"), "nil");
    frame();
    EXPECT_EQ(number("f:getDelayUnits()"), 0.5) << "not autoreleased: the script holds it";
    // An animation keeps copies of the frames it is made from.
    ok("a = CCAnimation:create(arrayOf(f), 0.25, 2) f:setDelayUnits(4)");
    // The animation copied `f` while it had 0.5 delay units, so setting `f` to 4 afterwards leaves
    // the total at 0.5.
    EXPECT_EQ(number("a:getTotalDelayUnits()"), 0.5);
    // delete ends the frame once nothing else holds it (the array above was autoreleased); its box refuses
    // later calls.
    frame();
    // `frame()` first drains the autoreleased array that still held `f`. Only then can `delete`
    // end the frame, after which its box refuses calls.
    ok("f:delete()");
    EXPECT_EQ(errorOf("f:getDelayUnits()"), "invalid 'self' in function 'getDelayUnits'");
    // new_local and calling the class: the collector releases the frame, which an array still holding it
    // keeps.
    ok(R"(
        kept = CCArray:create()
        do
            local g = CCAnimationFrame:new_local() g:initWithSpriteFrame(red, 3, nil) kept:addObject(g)
            local h = CCAnimationFrame() h:initWithSpriteFrame(blue, 1, nil)
        end
        collectgarbage() collectgarbage()
    )");
    // `g` survives the collection because `kept` holds it, and it still reports the 3 delay units
    // it was initialised with. `h` has no such holder.
    EXPECT_EQ(number("tolua.cast(kept:objectAtIndex(0), 'CCAnimationFrame'):getDelayUnits()"), 3);
    // The error names 'new', not 'new_local', which is why the expected text differs from the name
    // called.
    EXPECT_EQ(errorOf("CCAnimationFrame.new_local(1)"), "error in function 'new'.");
}

// The total is 1 + 3 = 4 delay units, and at 0.5 s per unit the duration is 2 s. That is the
// duration of one loop; the loop count of 2 does not double it.
TEST_F(AnimationStreakCameraBindingsTest, AnimationsFromEachCreatorAndTheirCopies) {
    ok("empty = CCAnimation:create()");
    EXPECT_EQ(number("empty:getFrames():count()"), 0);
    EXPECT_EQ(number("empty:getLoops()"), 1);
    ok("f1 = CCAnimationFrame:new_local() f1:initWithSpriteFrame(red, 1, nil) "
       "f2 = CCAnimationFrame:new_local() f2:initWithSpriteFrame(blue, 3, nil) "
       "a = CCAnimation:create(arrayOf(f1, f2), 0.5, 2)");
    EXPECT_EQ(number("a:getTotalDelayUnits()"), 4);
    EXPECT_EQ(number("a:getDuration()"), 2);
    EXPECT_EQ(number("a:getLoops()"), 2);
    EXPECT_EQ(text("CCAnimation:create(arrayOf(red), 0.5, 1)"), "nil")
        << "sprite frames are no animation frames";
    // Sprite frames alone: a delay per unit of 0.
    ok("s = CCAnimation:createWithSpriteFrames(arrayOf(red, blue))");
    EXPECT_EQ(number("s:getDelayPerUnit()"), 0);
    EXPECT_EQ(number("s:getFrames():count()"), 2);
    // Three frames at 0.25 s per unit, one unit each, give 0.75 s.
    ok("s = CCAnimation:createWithSpriteFrames(arrayOf(red, blue, red), 0.25)");
    EXPECT_EQ(number("s:getDelayPerUnit()"), 0.25);
    EXPECT_EQ(number("s:getDuration()"), 0.75);
    EXPECT_EQ(errorOf("CCAnimation:createWithSpriteFrames(arrayOf(red), 'slow')"),
              "error in function 'createWithSpriteFrames'.");
    ok("s:addSpriteFrame(blue) s:addSpriteFrameWithFileName(sheet) s:addSpriteFrameWithTexture(sheetTexture, "
       "CCRectMake(1, 0, 1, 1))");
    // The three added frames make 6, each worth one delay unit. The last one is the texture rect
    // at x = 1.
    EXPECT_EQ(number("s:getFrames():count()"), 6);
    EXPECT_EQ(number("s:getTotalDelayUnits()"), 6);
    EXPECT_EQ(
        number(
            "tolua.cast(s:getFrames():lastObject(), 'CCAnimationFrame'):getSpriteFrame():getRect().origin.x"),
        1);
    // With 1 s per unit the duration becomes 6 × 1 = 6 s, and the loop count of 7 again does not
    // enter it.
    ok("s:setDelayPerUnit(1) s:setLoops(7) s:setRestoreOriginalFrame(true)");
    EXPECT_EQ(number("s:getDuration()"), 6);
    EXPECT_EQ(text("s:getRestoreOriginalFrame()"), "true");
    ok("s:setFrames(a:getFrames())");
    EXPECT_EQ(text("rawequal(s:getFrames(), a:getFrames())"), "true");
    // Replacing the frames array does not recompute the total, so it stays 6 instead of becoming
    // the 4 units of `a`'s frames.
    EXPECT_EQ(number("s:getTotalDelayUnits()"), 6) << "kept by the operations that add frames";
    ok("s:setFrames(nil)");
    EXPECT_EQ(text("s:getFrames()"), "nil");
    // A copy is the script's own: it outlives the end of the frame, which ends the autoreleased original.
    ok("s:setFrames(a:getFrames()) c = s:copy() c:setLoops(1)");
    EXPECT_EQ(text("tolua.type(c)"), "CCAnimation");
    // Encodes both loop counts in one number: 7 × 10 + 1 = 71 shows that the copy's `setLoops` did
    // not touch `s`.
    EXPECT_EQ(number("s:getLoops() * 10 + c:getLoops()"), 71);
    EXPECT_EQ(text("rawequal(c:getFrames(), s:getFrames())"), "false");
    frame();
    EXPECT_EQ(errorOf("s:getLoops()"), "invalid 'self' in function 'getLoops'");
    EXPECT_EQ(number("c:getFrames():count()"), 2);
    EXPECT_EQ(text("c:getRestoreOriginalFrame()"), "true");
    // The copy is released by hand because the script owns it and the pool never will.
    ok("c:release()");
}

TEST_F(AnimationStreakCameraBindingsTest, AnimateRunsAnAnimationFromTheCacheOnASprite) {
    ok(R"(
        cache = CCAnimationCache:sharedAnimationCache()
        cache:addAnimation(CCAnimation:createWithSpriteFrames(arrayOf(red, blue), 0.5), 'flash')
        sprite = CCSprite:createWithSpriteFrame(red)
        sprite:setScale(50)
        sprite:setPosition(160, 240)
        scene:addChild(sprite)
    )");
    // An unknown name gives nil, not an error.
    EXPECT_EQ(text("cache:animationByName('none')"), "nil");
    EXPECT_EQ(number("cache:animationByName('flash'):getDuration()"), 1);
    ok("cache:animationByName('flash'):setRestoreOriginalFrame(true) "
       "sprite:runAction(CCAnimate:create(cache:animationByName('flash')))");
    frame(0);
    EXPECT_EQ(drawnAt(160, 240), kRed);
    frame(0.6);
    saveFrame("animate-blue");
    EXPECT_EQ(drawnAt(160, 240), kBlue);
    // Restoring the original frame at the end: red again.
    frame(0.6);
    EXPECT_EQ(drawnAt(160, 240), kRed);
    // Animations from a dictionary and a file, naming frames of the sprite-frame cache (format 1).
    const std::string animations = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>animations</key><dict>
<key>blink</key><dict><key>frames</key><array><string>blue.png</string><string>red.png</string></array>
<key>delay</key><real>0.2</real></dict></dict></dict></plist>
)";
    setString("animationPlist", folder.write("animations.plist", animations));
    // The plist names "blue.png" and "red.png", so the frames registered in `SetUp` must still be
    // in the sprite-frame cache.
    ok("cache:addAnimationsWithFile(animationPlist)");
    EXPECT_EQ(number("cache:animationByName('blink'):getFrames():count()"), 2);
    ok("cache:removeAnimationByName('blink')");
    EXPECT_EQ(text("cache:animationByName('blink')"), "nil");
    ok("cache:addAnimationsWithDictionary(CCDictionary:createWithContentsOfFile(animationPlist))");
    EXPECT_NEAR(number("cache:animationByName('blink'):getDelayPerUnit()"), 0.2, 1e-6);
    ok("sprite:runAction(CCAnimate:create(cache:animationByName('blink')))");
    frame(0);
    // `blink` starts on blue, the first frame the plist names.
    EXPECT_EQ(drawnAt(160, 240), kBlue);
    // Purged, the cache's box refuses calls; the next shared cache is a new, empty one.
    ok("CCAnimationCache:purgeSharedAnimationCache()");
    // Purging ends the cache object even though the script still holds a box to it.
    EXPECT_EQ(errorOf("cache:animationByName('flash')"), "invalid 'self' in function 'animationByName'");
    EXPECT_EQ(text("CCAnimationCache:sharedAnimationCache():animationByName('flash')"), "nil");
}

// The XYZ getters take three placeholder numbers and return three numbers, so any call with fewer
// arguments is an error.
TEST_F(AnimationStreakCameraBindingsTest, CameraAccessorsGiveThreeNumbers) {
    ok("c = CCCamera:new() c:init()");
    EXPECT_EQ(text("tolua.type(c)"), "CCCamera");
    ok("x, y, z = c:getEyeXYZ(0, 0, 0)");
    EXPECT_EQ(number("x"), 0);
    EXPECT_EQ(number("y"), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(number("z")), 1.1920929e-07f);
    EXPECT_EQ(number("select('#', c:getEyeXYZ(9, 9, 9))"), 3);
    EXPECT_EQ(errorOf("c:getEyeXYZ()"), "error in function 'getEyeXYZ'.");
    EXPECT_EQ(errorOf("c:getUpXYZ(1, 2)"), "error in function 'getUpXYZ'.");
    EXPECT_EQ(text("c:isDirty()"), "false");
    ok("c:setEyeXYZ(1, 2, 3) c:setCenterXYZ(4, 5, 6.5) c:setUpXYZ(0, 0, 1)");
    // Any setter marks the camera dirty until `setDirty(false)` clears it.
    EXPECT_EQ(text("c:isDirty()"), "true");
    EXPECT_EQ(text("table.concat({c:getEyeXYZ(0, 0, 0)}, ',')"), "1,2,3");
    EXPECT_EQ(text("table.concat({c:getCenterXYZ(0, 0, 0)}, ',')"), "4,5,6.5");
    EXPECT_EQ(text("table.concat({c:getUpXYZ(0, 0, 0)}, ',')"), "0,0,1");
    EXPECT_EQ(text("c:description()"), "<CCCamera | center = (4.00,5.00,6.50)>");
    ok("c:setDirty(false)");
    EXPECT_EQ(text("c:isDirty()"), "false");
    EXPECT_GT(number("CCCamera:getZEye()"), 0);
    ok("c:restore()");
    // `restore` puts the centre back to the origin, dropping the (4, 5, 6.5) set above.
    EXPECT_EQ(text("table.concat({c:getCenterXYZ(0, 0, 0)}, ',')"), "0,0,0");
    ok("c:release()");
    // A node's own camera: moving its eye sideways moves what the node draws.
    ok(R"(
        sprite = CCSprite:createWithSpriteFrame(red)
        sprite:setScale(20)
        sprite:setPosition(160, 240)
        scene:addChild(sprite)
        cam = sprite:getCamera()
    )");
    frame();
    EXPECT_EQ(drawnAt(160, 240), kRed);
    // 1.5 units of the sprite's own space to the right: 30 points at scale 20, so the sprite moves left.
    ok("local x, y, z = cam:getEyeXYZ(0, 0, 0) cam:setEyeXYZ(x + 1.5, y, z) cam:setCenterXYZ(1.5, 0, 0)");
    frame();
    saveFrame("camera-moved");
    EXPECT_EQ(drawnAt(165, 240), kBlack);
    EXPECT_EQ(drawnAt(125, 240), kRed);
    // new_local and calling the class table: the collector ends the cameras.
    ok("do local a = CCCamera:new_local() a:init() local b = CCCamera() b:locate() end collectgarbage()");
    EXPECT_EQ(errorOf("CCCamera.new(1)"), "error in function 'new'.");
}

// Over 30 frames of 1/30 s the mover travels from x = 40 to x = 280 along y = 240. The trail
// should therefore cover (200, 240) but not (200, 300) or (20, 240).
TEST_F(AnimationStreakCameraBindingsTest, MotionStreakFollowsAMovingNode) {
    ok(R"(
        streak = CCMotionStreak:create(2, 1, 16, ccc3(255, 255, 255), white)
        scene:addChild(streak)
        mover = CCNode:create()
        mover:setPosition(40, 240)
        scene:addChild(mover)
        mover:runAction(CCMoveBy:create(1, ccp(240, 0)))
        -- The streak's own update samples the trail; the mover's hands it the position first.
        mover:scheduleUpdateWithPriorityLua(function(dt)
            streak:setPosition(ccp(mover:getPosition()))
        end, -1)
    )");
    EXPECT_EQ(text("tolua.type(streak)"), "CCMotionStreak");
    EXPECT_EQ(text("rawequal(streak:getTexture(), CCTextureCache:sharedTextureCache():addImage(white))"),
              "true");
    for (int i = 0; i < 30; ++i)
        frame(1.0 / 30);
    saveFrame("motion-streak");
    // The trail lies along the path the node took; the streak node itself stayed at its origin.
    EXPECT_EQ(number("streak:getPositionX() + streak:getPositionY()"), 0);
    Pixel onPath = drawnAt(200, 240);
    // The threshold only requires a visible trail; an exact value would depend on the fade.
    EXPECT_GT(onPath[0], 40);
    EXPECT_EQ(onPath[0], onPath[2]) << "white trail";
    EXPECT_EQ(drawnAt(200, 300), kBlack);
    EXPECT_EQ(drawnAt(20, 240), kBlack) << "before the start of the path";
    ok("streak:reset()");
    frame(1.0 / 30);
    EXPECT_EQ(drawnAt(200, 240), kBlack) << "reset drops the trail";
}

// `s` gets a cached texture object and `o` the file path, and both must resolve to the same
// texture. The minimum segment of 2 reads back squared, as 4, in the C++ check below.
TEST_F(AnimationStreakCameraBindingsTest, MotionStreakSettingsColoursAndOpacity) {
    ok("t = CCTextureCache:sharedTextureCache():addImage(white) "
       "s = CCMotionStreak:create(1, 2, 8, ccc3(10, 20, 30), t) o = CCMotionStreak:create(1, -1, 4, ccc3(1, "
       "2, 3), white)");
    EXPECT_EQ(text("rawequal(s:getTexture(), t)"), "true");
    EXPECT_EQ(text("rawequal(o:getTexture(), t)"), "true") << "the path loads the same cached texture";
    ok("s:setOpacity(128)");
    // The streak reports opacity 0 after `setOpacity(128)`, and `setOpacityModifyRGB(true)` does
    // not stick either.
    EXPECT_EQ(number("s:getOpacity()"), 0);
    ok("s:setOpacityModifyRGB(true)");
    EXPECT_EQ(text("s:isOpacityModifyRGB()"), "false");
    // The colour getter hands out the node's own colour; setColor takes it, tintWithColor does not.
    ok("c = s:getColor() s:tintWithColor(ccc3(50, 60, 70))");
    EXPECT_EQ(number("c.g"), 60);
    EXPECT_EQ(text("tolua.type(c)"), "const ccColor3B");
    ok("o:setColor(c)");
    EXPECT_EQ(number("o:getColor().b"), 70);
    // The const colour is accepted by `setColor` but rejected by `tintWithColor`.
    EXPECT_EQ(errorOf("o:tintWithColor(c)"), "error in function 'tintWithColor'.");
    ok("b = s:getBlendFunc() b.src = GL_SRC_ALPHA s:setBlendFunc(b)");
    // GL_SRC_ALPHA is 770 in the OpenGL headers.
    EXPECT_EQ(number("s:getBlendFunc().src"), 770);
    ok("b.dst = GL_ZERO");
    // Setting `b.dst` after `setBlendFunc` changes only the Lua copy, so the streak's destination
    // factor stays non-zero.
    EXPECT_NE(number("s:getBlendFunc().dst"), 0) << "the blend function comes back as a copy";
    ok("s:setFastMode(true) s:setStartingPositionInitialized(true)");
    EXPECT_EQ(text("s:isFastMode() and s:isStartingPositionInitialized()"), "true");
    ok("s:setFastMode(false)");
    EXPECT_EQ(text("s:isFastMode()"), "false");
    ok("s:setTexture(nil) s:setPosition(ccp(5, 5)) s:reset()");
    EXPECT_EQ(text("s:getTexture()"), "nil");
    // The streak's own position setter takes a point only.
    EXPECT_EQ(errorOf("s:setPosition(5, 5)"), "error in function 'setPosition'.");
    // Reads the streak object in C++ to see a value Lua does not return.
    auto* streak = global<CCMotionStreak>("s");
    ASSERT_NE(streak, nullptr);
    EXPECT_FLOAT_EQ(streak->getMinSegSquared(), 4);
}

// Every snippet must end in a Lua error or in nothing at all. An empty expected string means the
// call must succeed. The last check makes sure no values were left on the Lua stack.
TEST_F(AnimationStreakCameraBindingsTest, BadArgumentsGiveLuaErrorsNeverACrash) {
    ok(R"(
        anim = CCAnimation:createWithSpriteFrames(arrayOf(red, blue), 0.1)
        sprite = CCSprite:createWithSpriteFrame(red)
        scene:addChild(sprite)
        sprite:runAction(CCRepeatForever:create(CCAnimate:create(anim)))
        streak = CCMotionStreak:create(1, 1, 8, ccc3(255, 255, 255), white)
        scene:addChild(streak)
        cam = CCCamera:new_local()
    )");
    // The sprite runs a forever-repeating animation and the streak sits in the scene while the
    // cases run, so bad settings are also exercised through drawing. NaN, huge and negative
    // numbers must be absorbed without an error.
    const std::vector<test::ScriptCall> cases = {
        {"anim:setFrames(arrayOf(red))", "setFrames: entry 0 is not a CCAnimationFrame"},
        {"anim:setFrames(arrayOf(anim:getFrames():objectAtIndex(0), CCString:create('x')))",
         "setFrames: entry 1 is not a CCAnimationFrame"},
        {"anim:setFrames(5)", "error in function 'setFrames'."},
        // The frames array itself takes animation frames only.
        {"anim:getFrames():addObject(CCString:create('x')) anim:getFrames():addObject(red)",
         "addObject: the array keeps CCAnimationFrame objects only"},
        {"sprite:runAction(CCAnimate:create(anim))", ""},
        {"sprite:runAction(CCAnimate:create(anim):reverse())", ""},
        {"anim:copy():release()", ""},
        {"CCAnimation:create(nil, 0.1, 1)", ""},
        {"CCAnimation:create(arrayOf(red), 'fast', 1)", "error in function 'create'."},
        {"CCAnimation:createWithSpriteFrames(nil)", ""},
        {"CCAnimation:createWithSpriteFrames(arrayOf(CCString:create('x')), 1)", ""},
        {"anim:addSpriteFrame(nil)", ""},
        {"anim:addSpriteFrameWithFileName(nil)", ""},
        {"anim:addSpriteFrameWithFileName('missing.png')", ""},
        {"anim:addSpriteFrameWithTexture(nil, CCRectMake(0, 0, 1, 1))", ""},
        {"anim:addSpriteFrameWithTexture(sheetTexture, nil)",
         "error in function 'addSpriteFrameWithTexture'."},
        {"anim:setLoops(-3) anim:setDelayPerUnit(0 / 0)", ""},
        {"CCAnimationFrame:new_local():initWithSpriteFrame(nil, -1, nil)", ""},
        {"CCAnimationFrame.getDelayUnits(nil)", "invalid 'self' in function 'getDelayUnits'"},
        {"CCAnimationFrame.getDelayUnits(anim)", "error in function 'getDelayUnits'."},
        {"CCAnimationCache:sharedAnimationCache():addAnimation(nil, 'x')", ""},
        {"CCAnimationCache:sharedAnimationCache():addAnimation(anim, nil)", ""},
        {"CCAnimationCache:sharedAnimationCache():animationByName(nil)", ""},
        {"CCAnimationCache:sharedAnimationCache():removeAnimationByName(nil)", ""},
        {"CCAnimationCache:sharedAnimationCache():addAnimationsWithFile(nil)", ""},
        {"CCAnimationCache:sharedAnimationCache():addAnimationsWithFile('missing.plist')", ""},
        {"CCAnimationCache:sharedAnimationCache():addAnimationsWithDictionary(nil)", ""},
        {"CCAnimationCache:sharedAnimationCache():addAnimationsWithDictionary(CCDictionary:create())", ""},
        {"CCAnimationCache.sharedAnimationCache()", "error in function 'sharedAnimationCache'."},
        {"CCMotionStreak:create(0, 1, 8, ccc3(1, 1, 1), white)", ""},
        {"CCMotionStreak:create(-1, 1, 8, ccc3(1, 1, 1), nil)", ""},
        {"CCMotionStreak:create(1e30, 1, 8, ccc3(1, 1, 1), white)", ""},
        {"CCMotionStreak:create(0 / 0, 0 / 0, 0 / 0, ccc3(1, 1, 1), white)", ""},
        {"CCMotionStreak:create(1, 1, 8, nil, white)", "error in function 'create'."},
        {"CCMotionStreak:create(1, 1, 8, ccc3(1, 1, 1), 5)", ""},
        {"CCMotionStreak:create(1, 1, 8, ccc3(1, 1, 1), {})", "error in function 'create'."},
        {"CCMotionStreak:create(1, 1, 8, ccc3(1, 1, 1), 'missing.png')", ""},
        {"streak:setPosition(nil)", "error in function 'setPosition'."},
        {"streak:tintWithColor(nil)", "error in function 'tintWithColor'."},
        {"streak:setBlendFunc(nil)", "error in function 'setBlendFunc'."},
        {"streak:setColor(nil)", "error in function 'setColor'."},
        {"streak:setTexture(nil)", ""},
        {"for i = 1, 200 do streak:setPosition(ccp(i * 3, i % 7)) end", ""},
        {"streak:setFastMode(true) for i = 1, 200 do streak:setPosition(ccp(i, 0)) end", ""},
        {"cam:getCenterXYZ('a', 'b', 'c')", "error in function 'getCenterXYZ'."},
        {"cam:getCenterXYZ('1', '2', '3')", ""},
        {"cam:setEyeXYZ(0 / 0, 1e300, -1e300) cam:locate()", ""},
        {"CCCamera.init(nil)", "invalid 'self' in function 'init'"},
        {"CCCamera.getZEye()", "error in function 'getZEye'."},
    };
    // The 0.05 argument is handed to `expectCalls` with the cases; what it controls is defined in
    // the shared support code.
    expectCalls(cases, 0.05);
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
