/*
 * Checks how the animation cache builds animations from plist dictionaries in two formats, how a
 * sprite shows a cached animation's frame, how the cache holds and drops references, and how
 * animations total their delay units. Small helpers assemble plist XML text, and the fixture
 * writes a 64 × 64 image and a sprite sheet of four named frames. Frames are found by name in the
 * shared sprite frame cache, so a sheet must be loaded, by the file's spritesheets list or by
 * hand, before animations that name its frames. Failures surface as log lines, which the tests
 * capture from stdout and search.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCAnimationCache.h"
#include "engine/render/CCAnimationFrame.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "tests/engine/render/SpriteFixture.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// Wraps a top-level dictionary body in a plist document.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}
std::string key(const std::string& k, const std::string& valueXml) {
    return "<key>" + k + "</key>" + valueXml;
}
std::string text(const std::string& s) { return "<string>" + s + "</string>"; }
std::string dict(const std::string& body) { return "<dict>" + body + "</dict>"; }
std::string array(const std::string& body) { return "<array>" + body + "</array>"; }
// One format 2 frame entry: the sprite frame name, its delay units as a real, and any extra keys
// such as a notification dictionary.
std::string step(const std::string& frame, const std::string& units, const std::string& extra = "") {
    return dict(key("spriteframe", text(frame)) + key("delayUnits", "<real>" + units + "</real>") + extra);
}

// A sheet of four frames "q0".."q3" (the quadrants of a 64 x 64 image).
const char* kSheet = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                     "<key>q0</key><dict><key>frame</key><string>{{0,0},{32,32}}</string></dict>"
                     "<key>q1</key><dict><key>frame</key><string>{{32,0},{32,32}}</string></dict>"
                     "<key>q2</key><dict><key>frame</key><string>{{0,32},{32,32}}</string></dict>"
                     "<key>q3</key><dict><key>frame</key><string>{{32,32},{32,32}}</string></dict>"
                     "</dict><key>metadata</key><dict><key>format</key><integer>1</integer>"
                     "<key>textureFileName</key><string>quads.png</string></dict></dict></plist>";

class AnimationCacheTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        // Stops here if base setup failed fatally, so no files are written into a half-built
        // fixture.
        if (HasFatalFailure())
            return;
        // The image the sheet's textureFileName names.
        writePng("quads.png", 64, 64, [](int x, int y) { return quadrants(x, y, 64, 64); });
        bundle.write("quads.plist", kSheet);
        // The shared cache, the same instance sprites read when they look animations up by name.
        cache = CCAnimationCache::sharedAnimationCache();
    }
    // Zero both for an unknown name and for an animation with no frames.
    unsigned frameCount(const char* name) {
        CCAnimation* a = cache->animationByName(name);
        return a ? a->getFrames()->count() : 0;
    }
    CCAnimationCache* cache = nullptr;
};

}  // namespace

// Format 1 lists frame names with one delay; missing names are dropped with a log line, and an
// animation left with no frames, or with no frames key, is not added.
TEST_F(AnimationCacheTest, FormatOneAnimationsKeepTheFramesTheSheetHolds) {
    bundle.write(
        "anim1.plist",
        plist(
            key("animations",
                dict(key("walk", dict(key("frames", array(text("q0") + text("nope") + text("q1"))) +
                                      key("delay", "<real>0.25</real>"))) +
                     key("ghost", dict(key("frames", array(text("nope"))) + key("delay", "<real>1</real>"))) +
                     key("frameless", dict(key("delay", "<real>1</real>"))))) +
            key("properties", dict(key("spritesheets", array(text("quads.plist"))) +
                                   key("format", "<integer>1</integer>")))));
    testing::internal::CaptureStdout();
    cache->addAnimationsWithFile("anim1.plist");
    std::string log = testing::internal::GetCapturedStdout();
    CCAnimation* walk = cache->animationByName("walk");
    ASSERT_NE(walk, nullptr);
    // "nope" is dropped, leaving q0 and q1; each format 1 frame counts one delay unit, so the
    // total is 2.
    EXPECT_EQ(walk->getFrames()->count(), 2u);
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.25f);
    EXPECT_FLOAT_EQ(walk->getTotalDelayUnits(), 2);
    EXPECT_EQ(walk->getLoops(), 1u);
    EXPECT_FALSE(walk->getRestoreOriginalFrame());
    auto* second = static_cast<CCAnimationFrame*>(walk->getFrames()->objectAtIndex(1));
    // The second kept frame is q1, whose rect starts at x = 32.
    EXPECT_EQ(second->getSpriteFrame()->getRect().origin.x, 32);
    EXPECT_EQ(cache->animationByName("ghost"), nullptr) << "no frame found: not added";
    EXPECT_EQ(cache->animationByName("frameless"), nullptr);
    EXPECT_NE(log.find("names a sprite frame that is not cached (\"nope\")"), std::string::npos) << log;
}

TEST_F(AnimationCacheTest, FormatTwoAnimationsCarryUnitsLoopsRestoreAndNotifications) {
    // This file has no spritesheets key, so the sheet is loaded by hand before its frames are
    // named.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("quads.plist");
    bundle.write(
        "anim2.plist",
        plist(
            key("animations",
                dict(key("blink",
                         dict(key("frames", array(step("q0", "1") +
                                                  step("q1", "2.5",
                                                       key("notification", dict(key("hit", text("yes"))))) +
                                                  step("nope", "9"))) +
                              key("delayPerUnit", "<real>0.1</real>") + key("loops", "<integer>3</integer>") +
                              key("restoreOriginalFrame", "<true/>"))) +
                     key("once", dict(key("frames", array(step("q2", "1"))) +
                                      key("delayPerUnit", "<real>1</real>"))) +
                     key("never",
                         dict(key("frames", array(step("q2", "1"))) + key("loops", "<integer>0</integer>"))) +
                     key("empty", dict(key("frames", array(step("nope", "1"))))))) +
            key("properties", dict(key("format", "<integer>2</integer>")))));
    testing::internal::CaptureStdout();
    cache->addAnimationsWithFile("anim2.plist");
    testing::internal::GetCapturedStdout();
    CCAnimation* blink = cache->animationByName("blink");
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->getFrames()->count(), 2u);
    // Units 1 + 2.5 come from the found frames; the 9 on "nope" is not added, and the duration is
    // 3.5 × 0.1 = 0.35.
    EXPECT_FLOAT_EQ(blink->getTotalDelayUnits(), 3.5f);
    EXPECT_NEAR(blink->getDuration(), 0.35f, 1e-6f);
    EXPECT_EQ(blink->getLoops(), 3u);
    EXPECT_TRUE(blink->getRestoreOriginalFrame());
    // The notification dictionary becomes the frame's user info.
    auto* hit = static_cast<CCAnimationFrame*>(blink->getFrames()->objectAtIndex(1));
    ASSERT_NE(hit->getUserInfo(), nullptr);
    EXPECT_STREQ(hit->getUserInfo()->valueForKey(std::string("hit"))->getCString(), "yes");
    EXPECT_EQ(cache->animationByName("once")->getLoops(), 1u) << "no loops key: once";
    // An explicit loop count of 0 is kept rather than replaced by the default.
    EXPECT_EQ(cache->animationByName("never")->getLoops(), 0u);
    ASSERT_NE(cache->animationByName("empty"), nullptr) << "format 2 adds an animation with no frames";
    EXPECT_EQ(frameCount("empty"), 0u);

    // A sprite shows a frame of a cached animation by name and index.
    CCSprite* sprite = CCSprite::create();
    // Index 1 is the q1 frame that carries the notification.
    sprite->setDisplayFrameWithAnimationName("blink", 1);
    EXPECT_TRUE(sprite->isFrameDisplayed(hit->getSpriteFrame()));
    testing::internal::CaptureStdout();
    // Only indices 0 and 1 exist once "nope" was dropped.
    sprite->setDisplayFrameWithAnimationName("blink", 2);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("animation \"blink\" has no frame 2"), std::string::npos) << log;
    EXPECT_TRUE(sprite->isFrameDisplayed(hit->getSpriteFrame())) << "left as it was";
}

TEST_F(AnimationCacheTest, PropertiesWithoutFormatLoadTheSheetsButNoAnimations) {
    // Built in memory, with a properties dictionary that has spritesheets but no format key.
    CCDictionary* root = CCDictionary::create();
    CCDictionary* animations = CCDictionary::create();
    CCDictionary* walk = CCDictionary::create();
    CCArray* names = CCArray::create();
    names->addObject(CCString::create("q0"));
    walk->setObject(names, "frames");
    animations->setObject(walk, "walk");
    root->setObject(animations, "animations");
    CCDictionary* properties = CCDictionary::create();
    CCArray* sheets = CCArray::create();
    sheets->addObject(CCString::create("quads.plist"));
    properties->setObject(sheets, "spritesheets");
    root->setObject(properties, "properties");
    testing::internal::CaptureStdout();
    // The format falls back to 0, which is neither 1 nor 2, so no animation is read; the sheet
    // still loads, as the cached q0 shows.
    cache->addAnimationsWithDictionary(root);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(cache->animationByName("walk"), nullptr);
    EXPECT_NE(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("q0"), nullptr);
    EXPECT_NE(log.find("animation format 0 is not 1 or 2"), std::string::npos) << log;

    // Without "properties" the format is 1.
    root->removeObjectForKey(std::string("properties"));
    // The sheet loaded above already holds q0, so walk now finds its frame.
    cache->addAnimationsWithDictionary(root);
    EXPECT_NE(cache->animationByName("walk"), nullptr);
}

TEST_F(AnimationCacheTest, CacheAddsRemovesReplacesAndIsForgottenByItsPurge) {
    CCAnimation* a = CCAnimation::create();
    CCAnimation* b = CCAnimation::create();
    cache->addAnimation(a, "x");
    // The creator's reference plus the cache's.
    EXPECT_EQ(a->retainCount(), 2u);
    // Adding under a taken name replaces the old entry and releases it.
    cache->addAnimation(b, "x");
    EXPECT_EQ(cache->animationByName("x"), b);
    EXPECT_EQ(a->retainCount(), 1u);
    // A null name is ignored by remove and finds nothing on lookup.
    cache->removeAnimationByName(nullptr);
    EXPECT_EQ(cache->animationByName(nullptr), nullptr);
    EXPECT_EQ(cache->animationByName("unknown"), nullptr);
    cache->removeAnimationByName("x");
    EXPECT_EQ(cache->animationByName("x"), nullptr);
    cache->addAnimation(a, "y");
    // Purging releases each held animation; a cache fetched afterwards no longer has "y".
    CCAnimationCache::purgeSharedAnimationCache();
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(CCAnimationCache::sharedAnimationCache()->animationByName("y"), nullptr);
}

TEST_F(AnimationCacheTest, AnimationsSumTheirUnitsAndCopyTheirFrames) {
    CCArray* spriteFrames = CCArray::create();
    for (int i = 0; i < 4; ++i)
        spriteFrames->addObject(CCSpriteFrame::createWithTexture(nullptr, CCRect(i, 0, 1, 1)));
    // Each sprite frame becomes one unit, so four frames at 0.2 s per unit last 0.8 s.
    CCAnimation* four = CCAnimation::createWithSpriteFrames(spriteFrames, 0.2f);
    EXPECT_FLOAT_EQ(four->getTotalDelayUnits(), 4);
    EXPECT_FLOAT_EQ(four->getDuration(), 0.8f);
    EXPECT_EQ(four->getLoops(), 1u);

    // Built from animation frames, an animation owns copies: later changes to the originals do not reach it.
    CCAnimation* copied = CCAnimation::create(four->getFrames(), 0.5f, 2);
    auto* original = static_cast<CCAnimationFrame*>(four->getFrames()->objectAtIndex(0));
    // Edits the original after the copy was taken.
    original->setDelayUnits(10);
    auto* own = static_cast<CCAnimationFrame*>(copied->getFrames()->objectAtIndex(0));
    EXPECT_FLOAT_EQ(own->getDelayUnits(), 1);
    // The copy holds its own sprite frame, equal in rect but not the same object.
    EXPECT_NE(own->getSpriteFrame(), original->getSpriteFrame());
    EXPECT_TRUE(own->getSpriteFrame()->getRect().equals(original->getSpriteFrame()->getRect()));

    // setFrames keeps the total, so the duration keeps the old total.
    copied->setFrames(CCArray::create());
    // The old total of 4 units at 0.5 s per unit.
    EXPECT_FLOAT_EQ(copied->getDuration(), 2.0f);

    // The copy's reference is autoreleased so the test holds no extra one.
    CCAnimation* clone = static_cast<CCAnimation*>(four->copy()->autorelease());
    EXPECT_EQ(clone->getFrames()->count(), 4u);
    EXPECT_EQ(clone->getLoops(), 1u);

    testing::internal::CaptureStdout();
    // An image that cannot load adds no frame and logs a line.
    four->addSpriteFrameWithFileName("absent.png");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(four->getFrames()->count(), 4u);
    EXPECT_NE(log.find("cannot load the image \"absent.png\""), std::string::npos) << log;
    four->addSpriteFrameWithFileName("quads.png");
    // A loadable image adds one frame of one unit, so the total goes from 4 to 5 even though frame
    // 0 was edited to 10 units.
    EXPECT_EQ(four->getFrames()->count(), 5u);
    EXPECT_FLOAT_EQ(four->getTotalDelayUnits(), 5)
        << "kept by the operations that add frames, not by frame edits";
}

TEST_F(AnimationCacheTest, MalformedAnimationFilesAddNothingWithALogLine) {
    // Unterminated XML that cannot be parsed.
    bundle.write("broken.plist", "<plist><dict><key>animations</key>");
    bundle.write("noanimations.plist", plist(key("other", text("x"))));
    testing::internal::CaptureStdout();
    cache->addAnimationsWithFile("broken.plist");
    cache->addAnimationsWithFile("absent.plist");
    cache->addAnimationsWithFile("noanimations.plist");
    // A null file name is also taken without adding anything.
    cache->addAnimationsWithFile(nullptr);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("cannot read the animation file \"broken.plist\""), std::string::npos) << log;
    EXPECT_NE(log.find("cannot read the animation file \"absent.plist\""), std::string::npos) << log;
    EXPECT_NE(log.find("no \"animations\" dictionary"), std::string::npos) << log;
}
