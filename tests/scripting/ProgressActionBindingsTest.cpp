#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "engine/render/CCProgressTimer.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "scripting/tolua_fix.h"
#include "tests/scripting/LuaGLSupport.h"

using namespace tessera;

namespace {

// Progress actions made in Lua and run by the director on a stepped clock. The progress timer has no Lua
// class of its own yet: the test makes the timers, hands them to Lua as colour nodes and reads their
// percentage for the scripts.
class ProgressActionBindingsTest : public test::LuaGLTest {
protected:
    void SetUp() override {
        LuaGLTest::SetUp();
        m_director->runWithScene(CCScene::create());
        frame();
        lua_register(L, "newTimer", [](lua_State* state) -> int {
            std::vector<unsigned char> white(8 * 8 * 4, 255);
            auto* texture = new CCTexture2D();
            texture->initWithData(white.data(), kCCTexture2DPixelFormat_RGBA8888, 8, 8, CCSize(8, 8));
            texture->autorelease();
            CCProgressTimer* timer = CCProgressTimer::create(CCSprite::createWithTexture(texture));
            timer->setPercentage(static_cast<float>(luaL_checknumber(state, 1)));
            CCDirector::sharedDirector()->getRunningScene()->addChild(timer);
            CCLuaEngine::defaultEngine()->getLuaStack()->pushCCObject(timer, "CCNodeRGBA");
            return 1;
        });
        lua_register(L, "percentOf", [](lua_State* state) -> int {
            auto* timer = static_cast<CCProgressTimer*>(tolua_tousertype(state, 1, nullptr));
            lua_pushnumber(state, timer->getPercentage());
            return 1;
        });
    }
};

// Every creator runs its action to the end on a timer: (creator, start, percentage after each of the frames).
TEST_F(ProgressActionBindingsTest, EveryProgressActionRunsToTheEndOnATimer) {
    struct Case {
        const char* create;
        const char* type;
        double start;
        std::vector<double> percentages;  // after time 0, then after each 0.25 s frame
    };
    const Case cases[] = {
        {"CCProgressTo:create(1, 80)", "CCProgressTo", 40, {40, 50, 60, 70, 80}},
        {"CCProgressTo:create(1, 100)", "CCProgressTo", 100, {0, 25, 50, 75, 100}},
        {"CCProgressFromTo:create(1, 100, 0)", "CCProgressFromTo", 30, {100, 75, 50, 25, 0}},
        {"CCProgressFromTo:create(1, 20, 60):reverse()", "CCActionInterval", 0, {60, 50, 40, 30, 20}},
        {"CCProgressFromTo:create(0.5, 0, 300)", "CCProgressFromTo", 0, {0, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.create);
        ok("t = newTimer(" + std::to_string(c.start) + ") a = " + c.create + " t:runAction(a)");
        EXPECT_EQ(text("tolua.type(a)"), c.type);
        frame(0);
        EXPECT_DOUBLE_EQ(number("percentOf(t)"), c.percentages[0]);
        EXPECT_EQ(text("a:isDone()"), "false");
        for (size_t i = 1; i < c.percentages.size(); ++i) {
            frame(0.25);
            EXPECT_DOUBLE_EQ(number("percentOf(t)"), c.percentages[i]) << "frame " << i;
        }
        // Done, the action manager let go of it.
        EXPECT_EQ(number("t:numberOfRunningActions()"), 0);
        ok("t:removeFromParentAndCleanup(true) t, a = nil");
    }
    EXPECT_EQ(text("CCProgressTo:create(1, 50):reverse()"), "nil");
}

// A progress action on a node that is no timer logs and leaves the node alone; the script goes on.
TEST_F(ProgressActionBindingsTest, ANodeThatIsNotATimerIsRefused) {
    ok("n = CCNode:create() n:setPosition(3, 4) CCDirector:sharedDirector():getRunningScene():addChild(n)");
    ::testing::internal::CaptureStdout();
    ok("n:runAction(CCProgressFromTo:create(0.5, 0, 100))");
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("CCProgressFromTo::startWithTarget: the target is not a CCProgressTimer"),
              std::string::npos)
        << log;
    frame(0);
    frame(0.6);
    EXPECT_EQ(number("n:numberOfRunningActions()"), 0);
    ok("assert(n:getPositionX() == 3 and n:getPositionY() == 4) n = nil");
}

TEST_F(ProgressActionBindingsTest, BadArgumentsRaiseTheCreatorsError) {
    const char* snippets[] = {
        "CCProgressTo:create(1)",
        "CCProgressTo:create(1, nil)",
        "CCProgressTo:create(nil, 50)",
        "CCProgressTo:create(1, 'half')",
        "CCProgressTo:create(1, {})",
        "CCProgressTo.create(1, 50)",
        "CCProgressFromTo:create(1, 0)",
        "CCProgressFromTo:create(1, 0, nil)",
        "CCProgressFromTo:create(nil, 0, 100)",
        "CCProgressFromTo:create(1, CCNode:create(), 100)",
        "CCProgressFromTo.create(1, 0, 100)",
    };
    for (const char* snippet : snippets) {
        SCOPED_TRACE(snippet);
        EXPECT_EQ(errorOf(snippet), "error in function 'create'.");
    }
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
