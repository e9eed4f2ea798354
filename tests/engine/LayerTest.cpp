/*
 * Tests how CCLayer registers with touch, keypad and accelerometer input and how it forwards those
 * events to script handlers. The fixture installs a RecordingScriptEngine, pushes a pool, and runs
 * a retained scene, so layers added to the scene are in the running state. send() feeds the one
 * shared touch through the director's touch dispatcher in a chosen phase. targetedOf and
 * standardOf show which kind of handler the dispatcher holds for a layer. The script calls are
 * then read back from the engine by function name, together with their code, object and other
 * arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/CCAccelerometer.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/input/CCKeypadDispatcher.h"
#include "engine/CCLayer.h"
#include "engine/CCScene.h"
#include "engine/base/CCSet.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/input/CCTouchHandler.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace tessera;

namespace {

// A running scene under the director, with the recording script engine installed before any node is made
// (nodes take their script type from the engine installed when they are built).
class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = test::RecordingScriptEngine::install();
        CCPoolManager::sharedPoolManager()->push();
        director = CCDirector::sharedDirector();
        dispatcher = director->getTouchDispatcher();
        ASSERT_NE(dispatcher, nullptr);
        scene = CCScene::create();
        // Some tests pop the pool in their body, so the scene is retained to survive that until
        // TearDown.
        scene->retain();
        // Entering and finishing the transition put the scene in the running state, so children
        // added later register their input handlers.
        scene->onEnter();
        scene->onEnterTransitionDidFinish();
        // The same touch is reused by every send() in a test and is released in TearDown.
        touch = new CCTouch();
        touch->setTouchInfo(0, 30, 40);
    }
    void TearDown() override {
        // The scene exits before its release, so its layers leave the running state and unregister
        // while the scene is still alive.
        scene->onExit();
        scene->release();
        touch->release();
        CCPoolManager::sharedPoolManager()->pop();
        CCScriptEngineManager::purgeSharedManager();
    }

    // Phases 0 to 3 are began, moved, ended and cancelled; any other value sends nothing. The set
    // is local and holds only the touch.
    void send(int phase) {
        CCSet set;
        set.addObject(touch);
        switch (phase) {
        case 0:
            dispatcher->touchesBegan(&set, nullptr);
            break;
        case 1:
            dispatcher->touchesMoved(&set, nullptr);
            break;
        case 2:
            dispatcher->touchesEnded(&set, nullptr);
            break;
        case 3:
            dispatcher->touchesCancelled(&set, nullptr);
            break;
        }
    }
    // dynamic_cast gives null when the dispatcher holds no handler for the layer or holds the
    // other kind.
    CCTargetedTouchHandler* targetedOf(CCLayer* layer) {
        return dynamic_cast<CCTargetedTouchHandler*>(dispatcher->findHandler(layer));
    }
    CCStandardTouchHandler* standardOf(CCLayer* layer) {
        return dynamic_cast<CCStandardTouchHandler*>(dispatcher->findHandler(layer));
    }

    test::RecordingScriptEngine* engine = nullptr;
    CCDirector* director = nullptr;
    CCTouchDispatcher* dispatcher = nullptr;
    CCScene* scene = nullptr;
    CCTouch* touch = nullptr;
};

}  // namespace

TEST_F(LayerTest, InitTakesTheWindowSizeAndCentredAnchor) {
    CCLayer* layer = CCLayer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getContentSize().equals(director->getWinSize()));
    EXPECT_TRUE(layer->getAnchorPoint().equals(CCPoint(0.5f, 0.5f)));
    // A fresh layer is sized to the window, ignores its anchor for positioning, has every input
    // off, and uses all-at-once touches at priority 0.
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    EXPECT_FALSE(layer->isKeypadEnabled());
    EXPECT_EQ(layer->getTouchMode(), kCCTouchesAllAtOnce);
    EXPECT_EQ(layer->getTouchPriority(), 0);
}

TEST_F(LayerTest, ScriptTouchHandlerOneByOneClaimsThroughTheScript) {
    CCLayer* layer = CCLayer::create();
    scene->addChild(layer);
    layer->registerScriptTouchHandler(7, false, -130, true);
    EXPECT_EQ(dispatcher->findHandler(layer), nullptr);  // the entry waits for the next registration
    layer->setTouchEnabled(true);
    CCTargetedTouchHandler* h = targetedOf(layer);
    ASSERT_NE(h, nullptr);
    // The priority and swallowing come from the script registration: -130 and true.
    EXPECT_EQ(h->getPriority(), -130);
    EXPECT_TRUE(h->isSwallowsTouches());

    // Answering 1 makes began claim the touch, so moved and ended reach the handler too. Each call
    // records its phase as the code, the layer and the touch.
    engine->answers["executeLayerTouchEvent"] = 1;
    send(0);
    send(1);
    send(2);
    const auto calls = engine->callsTo("executeLayerTouchEvent");
    ASSERT_EQ(calls.size(), 3u);
    for (int phase = 0; phase < 3; ++phase) {
        EXPECT_EQ(calls[phase].code, phase);
        EXPECT_EQ(calls[phase].object, layer);
        EXPECT_EQ(calls[phase].other, touch);
    }

    // A handler that answers 0 at began does not claim: later phases never reach it.
    engine->clear();
    engine->answers["executeLayerTouchEvent"] = 0;
    send(0);
    send(2);
    EXPECT_EQ(engine->countOf("executeLayerTouchEvent"), 1);
    // With no claim at began, the handler holds no touches, which is why ended made no call.
    EXPECT_EQ(h->getClaimedTouches()->count(), 0);
}

TEST_F(LayerTest, ScriptTouchHandlerAllAtOnceRegistersStandardAtPriorityZero) {
    CCLayer* layer = CCLayer::create();
    scene->addChild(layer);
    layer->registerScriptTouchHandler(7, true, -130, true);
    layer->setTouchPriority(-50);
    layer->setTouchEnabled(true);
    CCStandardTouchHandler* h = standardOf(layer);
    ASSERT_NE(h, nullptr);
    // All-at-once script registration gives a standard handler at priority 0, ignoring both the
    // -130 passed in and the later -50.
    EXPECT_EQ(h->getPriority(), 0);
    send(0);
    send(3);
    const auto calls = engine->callsTo("executeLayerTouchesEvent");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].code, 0);
    EXPECT_EQ(calls[1].code, 3);
    EXPECT_EQ(calls[0].object, layer);
    // All-at-once handlers only reach the script's many-touch call, never the one-by-one call.
    EXPECT_EQ(engine->countOf("executeLayerTouchEvent"), 0);
}

TEST_F(LayerTest, WithoutScriptEntryTheTouchModeDecides) {
    CCLayer* layer = CCLayer::create();
    scene->addChild(layer);
    layer->setTouchEnabled(true);
    // The default all-at-once mode gives a standard handler. Switching the mode re-registers the
    // layer as a targeted handler that swallows at priority 0, and changing the priority
    // re-registers it at -3.
    ASSERT_NE(standardOf(layer), nullptr);
    layer->setTouchMode(kCCTouchesOneByOne);
    CCTargetedTouchHandler* h = targetedOf(layer);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isSwallowsTouches());
    EXPECT_EQ(h->getPriority(), 0);
    layer->setTouchPriority(-3);
    EXPECT_EQ(targetedOf(layer)->getPriority(), -3);
}

TEST_F(LayerTest, RegistrationFollowsTheRunningState) {
    CCLayer* layer = CCLayer::create();
    // The extra retain keeps the layer alive after removeFromParentAndCleanup takes it out of the
    // scene.
    layer->retain();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    layer->setAccelerometerEnabled(true);
    // Until the layer is running, enabling input registers nothing.
    EXPECT_EQ(dispatcher->findHandler(layer), nullptr);
    EXPECT_EQ(director->getKeypadDispatcher()->handlerCount(), 0u);
    EXPECT_EQ(director->getAccelerometer()->getDelegate(), nullptr);

    scene->addChild(layer);
    EXPECT_NE(dispatcher->findHandler(layer), nullptr);
    EXPECT_EQ(director->getKeypadDispatcher()->handlerCount(), 1u);
    EXPECT_EQ(director->getAccelerometer()->getDelegate(), layer);
    const unsigned int whileRunning = layer->retainCount();

    layer->removeFromParentAndCleanup(true);
    EXPECT_EQ(dispatcher->findHandler(layer), nullptr);
    EXPECT_EQ(director->getKeypadDispatcher()->handlerCount(), 0u);
    EXPECT_EQ(director->getAccelerometer()->getDelegate(), nullptr);
    EXPECT_LT(layer->retainCount(), whileRunning);  // the handlers let go of it
    layer->release();
}

// Both layers register at priority 0 without swallowing, so each gets the began call, and b, added
// later, is called first.
TEST_F(LayerTest, NewPriorityGoesBeforeEqualPriorities) {
    CCLayer* a = CCLayer::create();
    CCLayer* b = CCLayer::create();
    for (CCLayer* l : {a, b}) {
        scene->addChild(l);
        l->registerScriptTouchHandler(1, false, 0, false);
        l->setTouchEnabled(true);
    }
    engine->answers["executeLayerTouchEvent"] = 1;
    send(0);
    auto calls = engine->callsTo("executeLayerTouchEvent");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].object, b);  // most recently added first
    // Renewing A's registration (touch mode changes with a script entry) puts it first among equals.
    send(3);
    engine->clear();
    a->setTouchMode(kCCTouchesOneByOne);
    send(0);
    calls = engine->callsTo("executeLayerTouchEvent");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].object, a);
}

TEST_F(LayerTest, InvisibleAncestorRefusesTouches) {
    CCLayer* parent = CCLayer::create();
    CCLayer* layer = CCLayer::create();
    scene->addChild(parent);
    parent->addChild(layer);
    layer->registerScriptTouchHandler(1, false, 0, true);
    layer->setTouchEnabled(true);
    engine->answers["executeLayerTouchEvent"] = 1;
    // Hiding an ancestor is enough: the dispatcher makes no script call, and ccTouchBegan itself
    // returns false.
    parent->setVisible(false);
    send(0);
    EXPECT_EQ(engine->countOf("executeLayerTouchEvent"), 0);
    EXPECT_FALSE(layer->ccTouchBegan(touch, nullptr));
    parent->setVisible(true);
    EXPECT_TRUE(layer->ccTouchBegan(touch, nullptr));
}

// Without the fixture, this test pushes and purges its own pool. A layer built before any engine
// is installed keeps no script type, so even after installing one, none of its handlers call the
// script.
TEST(LayerWithoutScript, ClaimsEveryVisibleTouchAndCallsNoScript) {
    CCPoolManager::sharedPoolManager()->push();
    CCLayer* layer = CCLayer::create();  // no engine installed: no script type
    CCTouch touch;
    EXPECT_TRUE(layer->ccTouchBegan(&touch, nullptr));
    auto* engine = test::RecordingScriptEngine::install();
    layer->ccTouchMoved(&touch, nullptr);
    layer->ccTouchesEnded(nullptr, nullptr);
    layer->keyBackClicked();
    CCAcceleration a;
    layer->didAccelerate(&a);
    EXPECT_TRUE(engine->calls.empty());
    layer->setVisible(false);
    EXPECT_FALSE(layer->ccTouchBegan(&touch, nullptr));
    CCPoolManager::purgePoolManager();
    CCScriptEngineManager::purgeSharedManager();
}

TEST_F(LayerTest, KeypadAndAccelerometerReachTheScript) {
    CCLayer* layer = CCLayer::create();
    scene->addChild(layer);
    layer->keyBackClicked();
    // Without a script keypad handler, the key makes no script call.
    EXPECT_EQ(engine->countOf("executeLayerKeypadEvent"), 0);
    layer->registerScriptKeypadHandler(21);
    layer->keyBackClicked();
    layer->keyMenuClicked();
    const auto keys = engine->callsTo("executeLayerKeypadEvent");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].code, kTypeBackClicked);
    EXPECT_EQ(keys[1].code, kTypeMenuClicked);
    layer->unregisterScriptKeypadHandler();
    CCPoolManager::sharedPoolManager()->pop();  // entries are autoreleased when made
    // After unregistering, handler 21 is removed once the pool releases its entry.
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{21});

    layer->registerScriptAccelerateHandler(31);
    layer->setAccelerometerEnabled(true);
    // The interval is passed on to the director's accelerometer. The sample then reaches the
    // script by pointer, with the layer as the object.
    layer->setAccelerometerInterval(0.25);
    EXPECT_FLOAT_EQ(director->getAccelerometer()->getAccelerometerInterval(), 0.25f);
    CCAcceleration sample{0.5, -0.25, 1.0, 12.0};
    director->getAccelerometer()->didAccelerate(&sample);
    const auto acc = engine->callsTo("executeAccelerometerEvent");
    ASSERT_EQ(acc.size(), 1u);
    EXPECT_EQ(acc[0].object, layer);
    EXPECT_EQ(acc[0].other, &sample);
}

TEST_F(LayerTest, LeavingLayerDoesNotDetachTheAccelerometerFromAnother) {
    CCLayer* a = CCLayer::create();
    CCLayer* b = CCLayer::create();
    scene->addChild(a);
    scene->addChild(b);
    a->setAccelerometerEnabled(true);
    b->setAccelerometerEnabled(true);
    // The accelerometer has one delegate, and the last layer enabled takes it. Removing a must not
    // clear b, and only disabling b clears it.
    EXPECT_EQ(director->getAccelerometer()->getDelegate(), b);
    a->removeFromParentAndCleanup(true);
    EXPECT_EQ(director->getAccelerometer()->getDelegate(), b);
    b->setAccelerometerEnabled(false);
    EXPECT_EQ(director->getAccelerometer()->getDelegate(), nullptr);
}

TEST_F(LayerTest, ScriptEntriesAreReplacedAndReleased) {
    CCLayer* layer = CCLayer::create();
    layer->retain();
    layer->registerScriptTouchHandler(1, false, 0, false);
    layer->registerScriptTouchHandler(2, true, 5, true);
    // The second registration replaces the first, so the pop frees handler 1 while handler 2 stays
    // as the layer's entry.
    CCPoolManager::sharedPoolManager()->pop();  // entries are autoreleased when made
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{1});
    ASSERT_NE(layer->getScriptTouchHandlerEntry(), nullptr);
    EXPECT_EQ(layer->getScriptTouchHandlerEntry()->getHandler(), 2);
    layer->registerScriptAccelerateHandler(3);
    layer->registerScriptKeypadHandler(4);
    CCPoolManager::sharedPoolManager()->pop();
    // Releasing the layer frees its remaining entries 2, 3 and 4. The list is sorted, so the check
    // does not depend on the order in which they are freed.
    layer->release();
    std::vector<int> removed = engine->removedHandlers;
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<int>{1, 2, 3, 4}));
}
