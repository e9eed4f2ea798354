#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "engine/input/CCAccelerometer.h"
#include "engine/CCCamera.h"
#include "engine/CCDirector.h"
#include "engine/input/CCKeypadDispatcher.h"
#include "engine/CCLayerColor.h"
#include "engine/CCScene.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/actions/CCTransitionScene.h"
#include "scripting/tolua_fix.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/TouchDriver.h"

using namespace tessera;

namespace {

// Scenes, layers and transitions made in Lua, run by the director on a stepped clock. The scripts here have
// no director binding: the test hands their scenes to the director. What Lua makes is autoreleased, so each
// scene is made in the frame that hands it over.
class LayerTransitionBindingsTest : public test::LuaGLTest {
protected:
    // Runs the Lua global `name` as the first scene.
    void runGlobalScene(const char* name) {
        m_director->runWithScene(global<CCScene>(name));
        frame();
    }
    // Replaces the running scene with the transition in the Lua global `t` and runs frames until the scene
    // in the global `name` runs; the number of frames.
    int transitionTo(const char* name) {
        CCScene* transition = global<CCScene>("t");
        CCScene* next = global<CCScene>(name);
        EXPECT_NE(transition, nullptr);
        EXPECT_NE(dynamic_cast<CCTransitionScene*>(transition), nullptr);
        if (!transition || !next)
            return -1;
        m_director->replaceScene(transition);
        int frames = 0;
        while (m_director->getRunningScene() != next && frames < 200) {
            frame();
            ++frames;
        }
        EXPECT_EQ(m_director->getRunningScene(), next);
        return frames;
    }
};

TEST_F(LayerTransitionBindingsTest, EveryTransitionClassRunsFromLua) {
    ok("current = CCScene:create()");
    runGlobalScene("current");
    const char* creators[] = {
        "CCTransitionScene:create(0.3, s)",
        "CCTransitionSceneOriented:create(0.3, s, kCCTransitionOrientationDownOver)",
        "CCTransitionRotoZoom:create(0.3, s)",
        "CCTransitionJumpZoom:create(0.3, s)",
        "CCTransitionMoveInL:create(0.3, s)",
        "CCTransitionMoveInR:create(0.3, s)",
        "CCTransitionMoveInT:create(0.3, s)",
        "CCTransitionMoveInB:create(0.3, s)",
        "CCTransitionSlideInL:create(0.3, s)",
        "CCTransitionSlideInR:create(0.3, s)",
        "CCTransitionSlideInB:create(0.3, s)",
        "CCTransitionSlideInT:create(0.3, s)",
        "CCTransitionShrinkGrow:create(0.3, s)",
        "CCTransitionFlipX:create(0.3, s)",
        "CCTransitionFlipY:create(0.3, s, kCCTransitionOrientationUpOver)",
        "CCTransitionFlipAngular:create(0.3, s)",
        "CCTransitionZoomFlipX:create(0.3, s, 0)",
        "CCTransitionZoomFlipY:create(0.3, s)",
        "CCTransitionZoomFlipAngular:create(0.3, s)",
        "CCTransitionFade:create(0.3, s)",
        "CCTransitionFade:create(0.3, s, ccc3(255, 0, 0))",
        "CCTransitionCrossFade:create(0.3, s)",
        "CCTransitionTurnOffTiles:create(0.3, s)",
        "CCTransitionSplitCols:create(0.3, s)",
        "CCTransitionSplitRows:create(0.3, s)",
        "CCTransitionFadeTR:create(0.3, s)",
        "CCTransitionFadeBL:create(0.3, s)",
        "CCTransitionFadeUp:create(0.3, s)",
        "CCTransitionFadeDown:create(0.3, s)",
        "CCTransitionProgressRadialCCW:create(0.3, s)",
        "CCTransitionProgressRadialCW:create(0.3, s)",
        "CCTransitionPageTurn:create(0.3, s, false)",
        "CCTransitionPageTurn:create(0.3, s, true)",
        "CCTransitionProgress:create(0.3, s)",
        "CCTransitionProgressHorizontal:create(0.3, s)",
        "CCTransitionProgressVertical:create(0.3, s)",
        "CCTransitionProgressInOut:create(0.3, s)",
        "CCTransitionProgressOutIn:create(0.3, s)",
    };
    for (const char* creator : creators) {
        SCOPED_TRACE(creator);
        std::string className = std::string(creator).substr(0, std::string(creator).find(':'));
        ok(std::string("s = CCScene:create() t = ") + creator);
        EXPECT_EQ(text("tolua.type(t)"), className);
        int frames = transitionTo("s");
        EXPECT_LE(frames, 30);
        EXPECT_TRUE(m_director->getTouchDispatcher()->isDispatchEvents());
        ok("t = nil");
    }
    ok("current = nil");
}

// The page turn needs its direction; its action is a page turn of the transition's duration, reversed when
// it turns backwards. The radial wipes' first binding raises their error.
TEST_F(LayerTransitionBindingsTest, PageTurnAndRadialWipeArguments) {
    ok("current = CCScene:create()");
    runGlobalScene("current");
    expectCalls({
        {"CCTransitionPageTurn:create(0.3, CCScene:create())", "error in function 'create'."},
        {"CCTransitionProgressRadialCW:create(0.3)", "error in function 'create'."},
        {"CCTransitionProgressRadialCCW:create('x', CCScene:create())", "error in function 'create'."},
        {"CCTransitionPageTurn:create(0.3, CCScene:create(), true):actionWithSize(nil)",
         "error in function 'actionWithSize'."},
    });
    ok("forwards = CCTransitionPageTurn:create(0.3, CCScene:create(), false):actionWithSize(CCSizeMake(4, "
       "4)) "
       "backwards = CCTransitionPageTurn:create(0.3, CCScene:create(), true):actionWithSize(CCSizeMake(4, "
       "4))");
    EXPECT_EQ(text("tolua.type(forwards)"), "CCActionInterval");
    EXPECT_EQ(number("backwards:getDuration()"), number("forwards:getDuration()"));
    auto* back = global<CCObject>("backwards");
    EXPECT_NE(dynamic_cast<CCReverseTime*>(back), nullptr);
    EXPECT_EQ(text("CCTransitionPageTurn:create(0.3, current, true)"), "nil");
    ok("forwards = nil backwards = nil current = nil");
}

// The flips' orientation defaults differ per class: the out scene turns towards +x (or +y) for
// RightOver / UpOver, the other way otherwise.
TEST_F(LayerTransitionBindingsTest, FlipOrientationDefaultsAndRefusals) {
    struct Case {
        const char* creator;
        int axis;    // 0 = x, 1 = y
        float sign;  // the out scene's eye a quarter through
    };
    const Case cases[] = {
        {"CCTransitionFlipX:create(1, s)", 0, 1},     {"CCTransitionFlipX:create(1, s, 0)", 0, -1},
        {"CCTransitionFlipY:create(1, s)", 1, 1},     {"CCTransitionFlipY:create(1, s, 1)", 1, -1},
        {"CCTransitionZoomFlipX:create(1, s)", 0, 1}, {"CCTransitionZoomFlipY:create(1, s)", 1, 1},
    };
    ok("first = CCScene:create()");
    runGlobalScene("first");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.creator);
        CCScene* out = m_director->getRunningScene();
        ok(std::string("s = CCScene:create() t = ") + c.creator);
        m_director->replaceScene(global<CCScene>("t"));
        frame();
        frame(0);
        frame(0.25);
        float eye[3];
        out->getCamera()->getEyeXYZ(&eye[0], &eye[1], &eye[2]);
        EXPECT_GT(eye[c.axis] * c.sign / FLT_EPSILON, 0.5f);
        for (int i = 0; i < 80 && m_director->getRunningScene() != global<CCScene>("s"); ++i)
            frame();
        ASSERT_EQ(m_director->getRunningScene(), global<CCScene>("s"));
        ok("t = nil");
    }
    EXPECT_EQ(errorOf("CCTransitionSceneOriented:create(1, s)"), "error in function 'create'.");
    EXPECT_EQ(errorOf("CCTransitionFade:create(1, s, nil)"), "error in function 'create'.");
    EXPECT_EQ(errorOf("CCTransitionFade.create(1, s)"), "error in function 'create'.");
    // A nil scene reaches the engine, which refuses it: nil.
    EXPECT_EQ(text("CCTransitionMoveInL:create(1, nil)"), "nil");
    EXPECT_EQ(text("CCTransitionFlipX:create(1, nil)"), "nil");
    EXPECT_EQ(text("CCTransitionCrossFade:create(1, nil)"), "nil");
    ok("first = nil s = nil");
}

TEST_F(LayerTransitionBindingsTest, AFadeMadeInLuaIsBlackUnlessGivenAColour) {
    ok("a = CCScene:create()");
    runGlobalScene("a");
    ok("b = CCScene:create() t = CCTransitionFade:create(1, b)");
    m_director->replaceScene(global<CCScene>("t"));
    frame();
    auto* layer = dynamic_cast<CCLayerColor*>(global<CCScene>("t")->getChildByTag(kSceneFade));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getColor().r, 0);
    EXPECT_EQ(layer->getColor().g, 0);
    EXPECT_EQ(layer->getColor().b, 0);
    // Cut short by a coloured one.
    ok("c = CCScene:create() t = CCTransitionFade:create(1, c, ccc3(10, 20, 30))");
    m_director->replaceScene(global<CCScene>("t"));
    frame();
    layer = dynamic_cast<CCLayerColor*>(global<CCScene>("t")->getChildByTag(kSceneFade));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getColor().g, 20);
    for (int i = 0; i < 90 && m_director->getRunningScene() != global<CCScene>("c"); ++i)
        frame();
    EXPECT_EQ(m_director->getRunningScene(), global<CCScene>("c"));
    // The cut-short fade's in scene is gone: its Lua box is empty.
    EXPECT_EQ(global<CCScene>("b"), nullptr);
    ok("a, b, c, t = nil");
}

// A layer's Lua touch handler gets the touches of its running scene, none while a transition runs, and
// them again after.
TEST_F(LayerTransitionBindingsTest, LayerTouchHandlersAcrossATransition) {
    ok(R"(
        seen = {}
        function layerIn(scene, name)
            local layer = CCLayer:create()
            layer:registerScriptTouchHandler(function(event, x, y)
                seen[#seen + 1] = name .. ":" .. event
                return true
            end)
            layer:setTouchEnabled(true)
            scene:addChild(layer)
            return layer
        end
        a = CCScene:create() la = layerIn(a, "a")
    )");
    EXPECT_EQ(number("la:getTouchMode()"), 0);
    runGlobalScene("a");
    test::TouchDriver driver(*m_view);
    driver.tap(1, 100, 100);
    EXPECT_EQ(text("table.concat(seen, ' ')"), "a:began a:ended");
    ok("seen = {} b = CCScene:create() lb = layerIn(b, 'b') t = CCTransitionSlideInR:create(0.5, b)");
    m_director->replaceScene(global<CCScene>("t"));
    frame();
    frame(0.2);
    driver.tap(1, 100, 100);
    EXPECT_EQ(text("#seen"), "0");
    for (int i = 0; i < 60 && m_director->getRunningScene() != global<CCScene>("b"); ++i)
        frame();
    driver.tap(1, 100, 100);
    EXPECT_EQ(text("table.concat(seen, ' ')"), "b:began b:ended");
    EXPECT_EQ(errorOf("lb:registerScriptTouchHandler(5)"), "error in function 'registerScriptTouchHandler'.");
    ok("lb:setTouchEnabled(nil) assert(not lb:isTouchEnabled())");
    ok("a, b, la, lb, t = nil");
}

TEST_F(LayerTransitionBindingsTest, KeypadHandlerAndLayerClasses) {
    ok(R"(
        keys = {}
        s = CCScene:create()
        l = CCLayer:create()
        l:registerScriptKeypadHandler(function(key) keys[#keys + 1] = key end)
        l:setKeypadEnabled(true)
        s:addChild(l)
    )");
    runGlobalScene("s");
    m_director->getKeypadDispatcher()->dispatchKeypadMSG(kTypeBackClicked);
    m_director->getKeypadDispatcher()->dispatchKeypadMSG(kTypeMenuClicked);
    EXPECT_EQ(text("table.concat(keys, ' ')"), "backClicked menuClicked");
    ok("l:unregisterScriptKeypadHandler()");

    // Accelerometer samples reach the layer's Lua function while the layer has the accelerometer on.
    ok(R"(
        samples = {}
        l:registerScriptAccelerateHandler(function(x, y, z, t) samples[#samples + 1] = x .. ',' .. y .. ',' .. z .. ',' .. t end)
    )");
    CCAcceleration sample;
    sample.x = 0.5;
    sample.y = -0.25;
    sample.z = 1;
    sample.timestamp = 3;
    m_director->getAccelerometer()->didAccelerate(&sample);
    EXPECT_EQ(text("#samples"), "0") << "the accelerometer is off";
    ok("l:setAccelerometerEnabled(true)");
    m_director->getAccelerometer()->didAccelerate(&sample);
    EXPECT_EQ(text("table.concat(samples, ' ')"), "0.5,-0.25,1,3");
    ok("l:unregisterScriptAccelerateHandler()");
    m_director->getAccelerometer()->didAccelerate(&sample);
    EXPECT_EQ(text("#samples"), "1");

    // Colour layers: window-sized or given a size.
    ok("c = CCLayerColor:create(ccc4(1, 2, 3, 4)) local size = c:getContentSize() "
       "assert(size.width == 320 and size.height == 480)");
    ok("c = CCLayerColor:create(ccc4(1, 2, 3, 4), 100, 50) local size = c:getContentSize() "
       "assert(size.width == 100 and size.height == 50)");
    EXPECT_EQ(errorOf("CCLayerColor:create(ccc4(1, 2, 3, 4), 100)"), "error in function 'create'.");
    ok("g = CCLayerGradient:create() assert(g)");
    ok("g = CCLayerGradient:create(ccc4(1, 2, 3, 4), ccc4(5, 6, 7, 8)) local v = g:getVector() "
       "assert(v.x == 0 and v.y == -1)");
    ok("g = CCLayerGradient:create(ccc4(1, 2, 3, 4), ccc4(5, 6, 7, 8), ccp(1, 0)) assert(g:getVector().x == "
       "1)");
    EXPECT_EQ(errorOf("CCLayerGradient:create(nil, ccc4(5, 6, 7, 8))"), "error in function 'create'.");

    // A colour from CCLayerRGBA's getColor follows the layer; one from CCLayerColor's is a copy.
    ok("r = CCLayerRGBA:create() r:setColor(ccc3(1, 2, 3)) live = r:getColor() r:setColor(ccc3(9, 9, 9)) "
       "assert(live.r == 9)");
    ok("c:setColor(ccc3(1, 2, 3)) copy = c:getColor() c:setColor(ccc3(9, 9, 9)) assert(copy.r == 1)");
    EXPECT_EQ(errorOf("c:setColor(live)"), "error in function 'setColor'.");
    ok("c:setColor(copy) r:setColor(copy) r:setColor(live)");
    ok("m = CCLayerMultiplex:createWithLayer(CCLayer:create()) m:addLayer(CCLayer:create()) m:switchTo(1)");
    ok("s, l, c, g, r, live, copy, m = nil");
}

// A script replaces its scene with a cross-fade through the director; its scenes' handlers see the events
// of a transition in order (a Lua engine gets no transition events), and the director lets go of the
// transition at the end.
TEST_F(LayerTransitionBindingsTest, ACrossFadeFromLuaRunsToTheEnd) {
    ok(R"(
        events = {}
        function watch(scene, name)
            scene:registerScriptHandler(function(event) events[#events + 1] = name .. ":" .. event end)
            return scene
        end
        a = watch(CCScene:create(), "a")
        a:addChild(CCLayerColor:create(ccc4(255, 0, 0, 255)))
    )");
    runGlobalScene("a");
    ok(R"(
        events = {}
        b = watch(CCScene:create(), "b")
        b:addChild(CCLayerColor:create(ccc4(0, 0, 255, 255)))
        t = CCTransitionCrossFade:create(0.5, b)
        CCDirector:sharedDirector():replaceScene(t)
    )");
    EXPECT_EQ(text("tolua.type(t)"), "CCTransitionCrossFade");
    frame();
    ASSERT_EQ(m_director->getRunningScene(), global<CCScene>("t"));
    EXPECT_NE(global<CCScene>("t")->getChildByTag(kSceneFade), nullptr);
    EXPECT_EQ(text("table.concat(events, ' ')"), "b:enter");
    EXPECT_EQ(pixelAt(160, 240), (std::vector<uint8_t>{255, 0, 0, 255}));
    int frames = 0;
    while (m_director->getRunningScene() != global<CCScene>("b") && frames < 60) {
        frame();
        ++frames;
    }
    ASSERT_EQ(m_director->getRunningScene(), global<CCScene>("b"));
    EXPECT_GE(frames, 30);
    EXPECT_EQ(text("table.concat(events, ' ')"), "b:enter a:exit a:cleanup");
    // The director let go of the transition and its out scene: their boxes are empty.
    EXPECT_EQ(global<CCScene>("t"), nullptr);
    EXPECT_EQ(global<CCScene>("a"), nullptr);
    EXPECT_TRUE(m_director->getTouchDispatcher()->isDispatchEvents());
    EXPECT_EQ(pixelAt(160, 240), (std::vector<uint8_t>{0, 0, 255, 255}));
    ok("a, b, t = nil");
}

}  // namespace
