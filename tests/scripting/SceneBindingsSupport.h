#pragma once

#include <string>

#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "engine/CCScene.h"
#include "engine/CCScheduler.h"
#include "tests/scripting/LuaTestSupport.h"

namespace tessera::test {

// The Lua engine with a running scene pushed as the global `scene`, and `step(dt)` in Lua driving the
// director's scheduler (and so the action manager) by dt seconds.
class SceneBindingsTest : public LuaEngineTest {
protected:
    void SetUp() override {
        LuaEngineTest::SetUp();
        scene = CCScene::create();
        scene->retain();
        scene->onEnter();
        scene->onEnterTransitionDidFinish();
        stack->pushCCObject(scene, "CCNode");
        lua_setglobal(L, "scene");
        lua_register(L, "step", [](lua_State* state) -> int {
            CCDirector::sharedDirector()->getScheduler()->update(
                static_cast<float>(luaL_checknumber(state, 1)));
            return 0;
        });
    }
    void TearDown() override {
        ok("scene = nil");
        scene->onExit();
        scene->cleanup();
        scene->release();
        LuaEngineTest::TearDown();
    }
    // Hands an engine object to Lua as the global `name`.
    void give(const char* name, CCObject* object, const char* type) {
        stack->pushCCObject(object, type);
        lua_setglobal(L, name);
    }
    // The first line of an error: tolua++ adds a line naming the argument.
    static std::string firstLine(const std::string& error) { return error.substr(0, error.find('\n')); }

    CCScene* scene = nullptr;
};

}  // namespace tessera::test
