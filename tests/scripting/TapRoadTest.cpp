#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCPointExtension.h"
#include "engine/CCScene.h"
#include "engine/ui/CCMenu.h"
#include "engine/ui/CCMenuItem.h"
#include "scripting/CCLuaEngine.h"
#include "tests/support/GLViewTestContext.h"
#include "tests/support/TouchDriver.h"

using namespace tessera;

namespace {

// The whole road of a tap: a finger on the GL view becomes a touch in design coordinates, the touch
// dispatcher offers it to the menu, the menu claims it and activates the item under it, and the item's Lua
// tap handler runs with the tag and the item and calls back into the engine.
class TapRoadTest : public test::GLViewTest {
protected:
    TapRoadTest() {
        m_frameWidth = 320;
        m_frameHeight = 480;
    }
    void SetUp() override {
        test::GLViewTest::SetUp();
        m_view->setDesignResolutionSize(320, 480, kResolutionShowAll);
        m_director->setProjection(kCCDirectorProjection2D);
        engine = CCLuaEngine::defaultEngine();
        CCScriptEngineManager::sharedManager()->setScriptEngine(engine);  // before any node is made
        L = engine->getLuaStack()->getLuaState();
    }
    void TearDown() override {
        run("item = nil seen = nil");
        // The Lua engine stays installed for the rest of the process, as the host keeps it.
        test::GLViewTest::TearDown();
    }
    std::string run(const std::string& code) {
        if (luaL_loadstring(L, code.c_str()) || lua_pcall(L, 0, 1, 0)) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "error: " + error;
        }
        std::string value = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        return value;
    }

    CCLuaEngine* engine = nullptr;
    lua_State* L = nullptr;
};

TEST_F(TapRoadTest, AFingerOnTheViewRunsTheItemsLuaTapHandler) {
    CCScene* scene = CCScene::create();
    CCMenuItem* item = CCMenuItem::create();
    item->setContentSize(CCSize(100, 40));
    item->setPosition(ccp(0, 50));  // window x 110..210, y 270..310
    item->setTag(42);
    CCMenu* menu = CCMenu::createWithItem(item);
    scene->addChild(menu);
    m_director->runWithScene(scene);
    frame();

    engine->getLuaStack()->pushCCObject(item, "CCMenuItem");
    lua_setglobal(L, "item");
    ASSERT_EQ(run(R"(
        seen = {}
        item:registerScriptTapHandler(function(tag, sender)
            seen[#seen + 1] = tostring(tag) .. ":" .. tostring(rawequal(sender, item))
            -- Back into the engine: the handler hides the menu it was tapped in.
            sender:getParent():setVisible(false)
        end)
    )"),
              "nil");

    // A finger outside the item: nothing. On the item (frame pixels, origin top left): the handler runs.
    test::TouchDriver driver(*m_view);
    driver.tap(1, 20, 20);
    EXPECT_EQ(run("return #seen"), "0");
    driver.tap(2, 160, 480 - 290);
    EXPECT_EQ(run("return table.concat(seen, ',')"), "42:true");
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(lua_gettop(L), 0);

    // A hidden menu claims nothing: the second tap reaches no handler.
    driver.tap(3, 160, 480 - 290);
    EXPECT_EQ(run("return #seen"), "1");
    frame();
}

TEST_F(TapRoadTest, SlidingOffTheItemBeforeLiftingRunsNoHandler) {
    CCScene* scene = CCScene::create();
    CCMenuItem* item = CCMenuItem::create();
    item->setContentSize(CCSize(100, 40));
    CCMenu* menu = CCMenu::createWithItem(item);
    scene->addChild(menu);
    m_director->runWithScene(scene);
    frame();
    engine->getLuaStack()->pushCCObject(item, "CCMenuItem");
    lua_setglobal(L, "item");
    ASSERT_EQ(run("seen = {} item:registerScriptTapHandler(function(tag) seen[#seen + 1] = tag end)"), "nil");

    test::TouchDriver driver(*m_view);
    driver.drag(1, 160, 240, 10, 10);
    EXPECT_EQ(run("return #seen"), "0");
    EXPECT_FALSE(item->isSelected());
    driver.drag(1, 10, 10, 160, 240);  // began outside: the menu never claimed it
    EXPECT_EQ(run("return #seen"), "0");
    driver.tap(1, 150, 250);
    EXPECT_EQ(run("return seen[1]"), "-1");
}

}  // namespace
