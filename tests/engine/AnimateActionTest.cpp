/*
 * Tests CCAnimate with a sprite that records every frame it is told to show. The frames carry no
 * texture and are told apart by the x of their rectangle. Most tests call startWithTarget and
 * update(t) directly, with t as a fraction of the whole action. Some run the action through
 * ActionFrames, so that the action manager starts it, steps it and removes it. The tests cover
 * split times, loops, restoring the first frame, reverse and copy, empty loops, targets that are
 * not sprites, frame lists with other kinds of entries, and the flip actions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCString.h"
#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCFlip.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCAnimationFrame.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrame.h"
#include "tests/engine/ActionProbes.h"

using namespace tessera;
using tessera::test::ActionFrames;

namespace {

// A sprite that records every frame it is asked to show, by the frame's name (its rectangle's x).
class RecordingSprite : public CCSprite {
public:
    // The sprite is autoreleased into the pool that the fixture's ActionFrames pushed, so it lives
    // until the end of the test.
    static RecordingSprite* make() {
        auto* sprite = new RecordingSprite();
        sprite->init();
        sprite->autorelease();
        return sprite;
    }
    void setDisplayFrame(CCSpriteFrame* frame) override {
        // Records the frame before forwarding it, so a frame the base class shows again is
        // recorded each time; a null frame is recorded as "none".
        shown.push_back(frame ? "f" + std::to_string(int(frame->getRect().origin.x)) : "none");
        CCSprite::setDisplayFrame(frame);
    }
    // Swapping hands back everything recorded so far and leaves the list empty, so each check sees
    // only the frames shown since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(shown);
        return out;
    }
    std::vector<std::string> shown;
};

using Shown = std::vector<std::string>;

CCSpriteFrame* frameNamed(int name) {
    // With no texture, only the rectangle's x identifies the frame, and the size is fixed at 8x8.
    return CCSpriteFrame::createWithTexture(nullptr, CCRect(float(name), 0, 8, 8));
}

// Frames f0, f1, ... with the given delay units.
CCAnimation* animation(std::initializer_list<float> units, float delayPerUnit, unsigned int loops) {
    // The loop below gives frame i the name i and the delay units u, in the order given.
    CCArray* frames = CCArray::create();
    int name = 0;
    for (float u : units) {
        auto* frame = new CCAnimationFrame();
        frame->initWithSpriteFrame(frameNamed(name++), u, nullptr);
        frames->addObject(frame);
        // addObject holds its own reference, so dropping the creation reference leaves the array
        // as the only owner.
        frame->release();
    }
    return CCAnimation::create(frames, delayPerUnit, loops);
}

class AnimateActionTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the pool is pushed before make() autoreleases
    // into it.
    AnimateActionTest() : sprite(RecordingSprite::make()) {}
    ActionFrames frames;
    RecordingSprite* sprite;
};

TEST_F(AnimateActionTest, FramesSwitchAtTheirSplitTimes) {
    CCAnimate* animate = CCAnimate::create(animation({1, 1, 2}, 0.1f, 1));
    // (1 + 1 + 2) units at 0.1 each is 0.4 for one loop.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    animate->startWithTarget(sprite);
    // With 4 units in a loop, the splits fall at 0, 1/4 and 2/4. A frame is shown only when t
    // first reaches its split; updates between splits, or after the last one, show nothing.
    const std::pair<float, Shown> steps[] = {{0.0f, {"f0"}}, {0.2f, {}}, {0.25f, {"f1"}}, {0.49f, {}},
                                             {0.5f, {"f2"}}, {0.9f, {}}, {1.0f, {}}};
    for (const auto& [t, expected] : steps) {
        animate->update(t);
        EXPECT_EQ(sprite->take(), expected) << "t = " << t;
    }
}

TEST_F(AnimateActionTest, LoopsRestartTheWalkAndTheEndShowsWhatIsLeft) {
    CCAnimate* animate = CCAnimate::create(animation({1, 1, 2}, 0.1f, 2));
    // Two loops double the duration to 0.8.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.8f);
    animate->startWithTarget(sprite);
    animate->update(0.0f);
    animate->update(0.3f);  // loop time 0.6
    EXPECT_EQ(sprite->take(), (Shown{"f0", "f1", "f2"}));
    animate->update(0.6f);  // the second loop has begun at loop time 0.2
    EXPECT_EQ(sprite->take(), Shown{"f0"});
    animate->update(1.0f);  // no scaling at 1: the rest of the last loop
    EXPECT_EQ(sprite->take(), (Shown{"f1", "f2"}));
}

TEST_F(AnimateActionTest, ALongFrameTimeShowsEveryFramePassedInOrder) {
    // Four frames of 0.25 make a one-second action.
    ActionFrames::run(CCAnimate::create(animation({1, 1, 1, 1}, 0.25f, 1)), sprite);
    ActionFrames::frame(0.0f);
    EXPECT_EQ(sprite->take(), Shown{"f0"});
    ActionFrames::frame(0.8f);
    // One 0.8-second frame passes the splits 0.25, 0.5 and 0.75, and each of those frames is shown
    // in order rather than just the last.
    EXPECT_EQ(sprite->take(), (Shown{"f1", "f2", "f3"}));
}

TEST_F(AnimateActionTest, RestoreOriginalFramePutsTheStartingFrameBackWhenStopped) {
    sprite->setDisplayFrame(frameNamed(99));
    // Clears the recording of f99 so only the action's frames are checked.
    sprite->take();
    CCAnimation* anim = animation({1, 1}, 0.5f, 1);
    anim->setRestoreOriginalFrame(true);
    ActionFrames::run(CCAnimate::create(anim), sprite);
    // The frames add up to t = 1, which ends the one-second action, and its stop puts f99 back.
    for (float dt : {0.0f, 0.5f, 0.5f})
        ActionFrames::frame(dt);
    EXPECT_EQ(sprite->take(), (Shown{"f0", "f1", "f99"}));
    // The finished action has been removed by the manager.
    EXPECT_EQ(ActionFrames::manager()->numberOfRunningActionsInTarget(sprite), 0u);

    // Without the flag the last frame stays.
    ActionFrames::run(CCAnimate::create(animation({1, 1}, 0.5f, 1)), sprite);
    for (float dt : {0.0f, 0.5f, 0.5f})
        ActionFrames::frame(dt);
    EXPECT_EQ(sprite->take(), (Shown{"f0", "f1"}));
}

TEST_F(AnimateActionTest, ReversePlaysTheFramesBackwardsWithTheSameTimingAndFlags) {
    // Three loops of 0.4 each make 1.2 in all.
    CCAnimation* anim = animation({1, 1, 2}, 0.1f, 3);
    anim->setRestoreOriginalFrame(true);
    CCAnimate* animate = CCAnimate::create(anim);
    auto* back = dynamic_cast<CCAnimate*>(animate->reverse());
    ASSERT_NE(back, nullptr);
    // The reverse builds its own animation instead of sharing the original.
    EXPECT_NE(back->getAnimation(), anim);
    EXPECT_EQ(back->getAnimation()->getLoops(), 3u);
    EXPECT_TRUE(back->getAnimation()->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(back->getAnimation()->getDelayPerUnit(), 0.1f);
    EXPECT_FLOAT_EQ(back->getDuration(), animate->getDuration());
    back->startWithTarget(sprite);
    sprite->take();
    // Units 2, 1, 1: splits 0, 0.5, 0.75 of a loop (a loop is a third of the time here).
    const std::pair<float, Shown> steps[] = {{0.0f, {"f2"}}, {0.16f, {}}, {0.17f, {"f1"}}, {0.25f, {"f0"}}};
    for (const auto& [t, expected] : steps) {
        back->update(t);
        EXPECT_EQ(sprite->take(), expected) << "t = " << t;
    }
    // The animation it was made from is unchanged.
    auto* first = static_cast<CCAnimationFrame*>(anim->getFrames()->objectAtIndex(0));
    EXPECT_EQ(first->getSpriteFrame()->getRect().origin.x, 0.0f);
    EXPECT_FLOAT_EQ(first->getDelayUnits(), 1.0f);
}

TEST_F(AnimateActionTest, CopiesPlayTheSameFramesIndependently) {
    CCAnimate* animate = CCAnimate::create(animation({1, 3}, 0.1f, 2));
    animate->setTag(6);
    // copy() returns an owned reference, and autorelease hands it to the test's pool.
    auto* copy = static_cast<CCAnimate*>(animate->copy()->autorelease());
    EXPECT_EQ(copy->getTag(), 6);
    EXPECT_NE(copy->getAnimation(), animate->getAnimation());
    // (1 + 3) units at 0.1, over two loops, give 0.8.
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.8f);
    copy->startWithTarget(sprite);
    copy->update(0.0f);
    // t = 0.2 is loop time 0.4, past the second frame's split at 1/4 of the loop.
    copy->update(0.2f);
    EXPECT_EQ(sprite->take(), (Shown{"f0", "f1"}));
}

TEST_F(AnimateActionTest, ZeroLengthLoopShowsNothingAndOtherNodesAreLeftAlone) {
    // Zero delay units give a loop of zero length, so no update at any t shows a frame.
    CCAnimate* empty = CCAnimate::create(animation({0, 0}, 0.1f, 1));
    empty->startWithTarget(sprite);
    for (float t : {0.0f, 0.5f, 1.0f})
        empty->update(t);
    EXPECT_TRUE(sprite->take().empty());

    CCNode* plain = CCNode::create();
    CCAnimate* animate = CCAnimate::create(animation({1}, 0.1f, 1));
    // A plain node has no display frame; the action is updated and stopped on it to check that
    // this works on a target that is not a sprite.
    animate->startWithTarget(plain);
    animate->update(0.5f);
    animate->stop();
    // With no animation there is nothing to play, and create returns null.
    EXPECT_EQ(CCAnimate::create(nullptr), nullptr);
}

TEST_F(AnimateActionTest, FramesAddedAfterCreationAreNotShown) {
    CCAnimation* anim = animation({1, 1}, 0.1f, 1);
    CCAnimate* animate = CCAnimate::create(anim);
    // The frame is added after the action exists, and the action plays only the two frames it
    // started with.
    anim->addSpriteFrame(frameNamed(7));
    animate->startWithTarget(sprite);
    animate->update(1.0f);
    EXPECT_EQ(sprite->take(), (Shown{"f0", "f1"}));
}

TEST_F(AnimateActionTest, EntriesThatAreNoAnimationFramesAreSkipped) {
    // Scripts reach the frames array: a sprite frame or a string put there is not an animation frame.
    CCAnimation* anim = animation({1, 1}, 0.1f, 1);
    // Neither the string nor the bare sprite frame is an animation frame. The checks below show
    // that both playing and reversing use only the two real frames.
    anim->getFrames()->insertObject(CCString::create("x"), 1);
    anim->getFrames()->addObject(frameNamed(9));
    CCAnimate* animate = CCAnimate::create(anim);
    animate->startWithTarget(sprite);
    animate->update(1.0f);
    EXPECT_EQ(sprite->take(), (Shown{"f0", "f1"}));
    CCAnimate* reversed = static_cast<CCAnimate*>(animate->reverse());
    ASSERT_NE(reversed, nullptr);
    // The reversed animation keeps only the two animation frames, and plays them as f1 and then
    // f0.
    EXPECT_EQ(reversed->getAnimation()->getFrames()->count(), 2u);
    reversed->startWithTarget(sprite);
    reversed->update(1.0f);
    EXPECT_EQ(sprite->take(), (Shown{"f1", "f0"}));
}

TEST_F(AnimateActionTest, FlipActionsSetTheSpriteFlagsReverseIntoTheOppositeAndCopyTheirFlag) {
    CCFlipX* flipX = CCFlipX::create(true);
    CCFlipY* flipY = CCFlipY::create(true);
    ActionFrames::run(flipX, sprite);
    ActionFrames::run(flipY, sprite);
    // The manager's first step runs each instant flip once.
    ActionFrames::frame(0.016f);
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_TRUE(sprite->isFlipY());
    // These run in order: the reverse of flipX turns X off, the reverse of flipY turns Y off, and
    // the copy of flipX, which keeps its true flag, turns X on again.
    for (CCFiniteTimeAction* undo : {flipX->reverse(), flipY->reverse(),
                                     static_cast<CCFiniteTimeAction*>(flipX->copy()->autorelease())}) {
        undo->startWithTarget(sprite);
        // step(0) is enough for an instant action to apply.
        undo->step(0);
    }
    EXPECT_TRUE(sprite->isFlipX());  // the copy flipped it back on
    EXPECT_FALSE(sprite->isFlipY());
    // A node that is not a sprite is left alone.
    CCNode* plain = CCNode::create();
    CCFlipX* onPlain = CCFlipX::create(true);
    // The flip is applied to a node that is not a sprite, which has no flip flags.
    onPlain->startWithTarget(plain);
    onPlain->step(0);
}

}  // namespace
