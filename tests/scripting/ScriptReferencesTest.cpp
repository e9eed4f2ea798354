#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "scripting/CCLuaBridge.h"
#include "scripting/tolua_fix.h"
#include "tests/scripting/LuaTestSupport.h"
#include "tests/scripting/spike/SpikeWidget.h"

using namespace tessera;
using tessera::test::LuaEngineTest;
using tessera::test::SpikeWidget;

namespace {

class ScriptReferencesTest : public LuaEngineTest {
protected:
    void SetUp() override {
        LuaEngineTest::SetUp();
        openSpike();
    }
};

TEST_F(ScriptReferencesTest, OneLuaValuePerObjectUntilItDies) {
    SpikeWidget* widget = new SpikeWidget();
    EXPECT_EQ(widget->m_nLuaID, 0);
    stack->pushCCObject(widget, "SpikeWidget");
    lua_setglobal(L, "first");
    EXPECT_EQ(widget->m_nLuaID, static_cast<int>(widget->m_uID));
    stack->pushCCObject(widget, "SpikeWidget");
    lua_setglobal(L, "second");
    EXPECT_EQ(text("first == second"), "true");
    ok("first.m_count = 3");
    EXPECT_EQ(widget->m_count, 3);

    widget->release();
    EXPECT_EQ(SpikeWidget::s_liveCount, 0);
    EXPECT_EQ(errorOf("first:getLastValue()"), "invalid 'self' in function 'getLastValue'");
    EXPECT_EQ(errorOf("return first.m_count"), "invalid 'self' in accessing variable 'm_count'");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptReferencesTest, ObjectRemovalReportsEachFailure) {
    SpikeWidget* widget = new SpikeWidget();
    stack->pushCCObject(widget, "SpikeWidget");
    lua_pop(L, 1);
    int refid = widget->m_nLuaID;
    EXPECT_EQ(toluafix_remove_ccobject_by_refid(L, 0), -1);
    EXPECT_EQ(toluafix_remove_ccobject_by_refid(L, refid + 1000), -2);
    EXPECT_EQ(toluafix_remove_ccobject_by_refid(L, refid), 0);
    EXPECT_EQ(toluafix_remove_ccobject_by_refid(L, refid), -2);
    EXPECT_EQ(lua_gettop(L), 0);
    widget->m_nLuaID = 0;  // already forgotten: nothing to report on destruction
    widget->release();
}

TEST_F(ScriptReferencesTest, NullAndUnknownTypesPushNil) {
    int luaId = 0;
    EXPECT_EQ(toluafix_pushusertype_ccobject(L, 5, &luaId, nullptr, "SpikeWidget"), -1);
    EXPECT_TRUE(lua_isnil(L, -1));
    SpikeWidget widget;
    EXPECT_EQ(toluafix_pushusertype_ccobject(L, 5, nullptr, &widget, "SpikeWidget"), -1);
    EXPECT_EQ(toluafix_pushusertype_ccobject(L, 5, &luaId, &widget, "NoSuchType"), -1);
    EXPECT_EQ(lua_gettop(L), 3);
    EXPECT_TRUE(lua_isnil(L, -1) && lua_isnil(L, -2));
    EXPECT_EQ(luaId, 0);
    lua_settop(L, 0);
}

TEST_F(ScriptReferencesTest, FunctionIdsCountUpAndAreReleased) {
    lua_pushnumber(L, 3);
    EXPECT_EQ(toluafix_ref_function(L, -1, 0), 0);
    lua_pop(L, 1);
    ok("function f() return 1 end");
    lua_getglobal(L, "f");
    int first = toluafix_ref_function(L, -1, 0);
    int second = toluafix_ref_function(L, -1, 0);
    lua_pop(L, 1);
    EXPECT_EQ(first, 1);  // the first id of the process
    EXPECT_EQ(second, 2);
    toluafix_remove_function_by_refid(L, first);
    toluafix_get_function_by_refid(L, first);
    EXPECT_TRUE(lua_isnil(L, -1));
    toluafix_get_function_by_refid(L, second);
    EXPECT_TRUE(lua_isfunction(L, -1));
    lua_settop(L, 0);
}

TEST_F(ScriptReferencesTest, ReleasingAHandlerEntryReleasesItsFunction) {
    ok("function f() return 4 end");
    lua_getglobal(L, "f");
    int handler = toluafix_ref_function(L, -1, 0);
    lua_pop(L, 1);
    CCScriptHandlerEntry* entry = CCScriptHandlerEntry::create(handler);
    entry->retain();
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(stack->executeFunctionByHandler(handler, 0), 4);
    entry->release();
    EXPECT_EQ(stack->executeFunctionByHandler(handler, 0), 0);
    toluafix_get_function_by_refid(L, handler);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
}

TEST_F(ScriptReferencesTest, BridgeIdsStayPerFunctionAndCountRetains) {
    ok("function f() end function g() end");
    lua_getglobal(L, "f");
    int count = 0;
    int id = CCLuaBridge::retainLuaFunction(L, -1, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(CCLuaBridge::retainLuaFunction(L, -1, &count), id);
    EXPECT_EQ(count, 2);
    lua_getglobal(L, "g");
    int other = CCLuaBridge::retainLuaFunction(L, -1, nullptr);
    EXPECT_NE(other, id);
    EXPECT_EQ(lua_gettop(L), 2);
    lua_settop(L, 0);
}

// A pointer pushed again while its first box lives hands out that box, whatever the two classes are, and
// leaves the rest of the stack alone. The const view of a class without bases, and a plain type's, have no
// entry in the run-time's super table: its own re-push of such a box took the slot below as the box's class
// and handed out the class metatable.
TEST_F(ScriptReferencesTest, APointerPushedAgainGetsItsBoxBack) {
    struct Case {
        const char* first;
        const char* second;
        const char* typeAfter;
    };
    const Case cases[] = {
        {"const std::vector<CCPoint*>", "const std::vector<CCPoint*>", "const std::vector<CCPoint*>"},
        {"const CCPoint", "const CCPoint", "const CCPoint"},
        {"const CCPoint", "CCPoint", "CCPoint"},
        {"CCPoint", "const CCPoint", "CCPoint"},
        {"CCPoint", "CCPoint", "CCPoint"},
    };
    std::vector<CCPoint*> points;
    CCPoint point(1, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        void* object = std::string(c.first).find("vector") != std::string::npos ? static_cast<void*>(&points)
                                                                                : static_cast<void*>(&point);
        lua_pushstring(L, "below");
        tolua_pushusertype(L, object, c.first);
        tolua_pushusertype(L, object, c.second);
        ASSERT_EQ(lua_gettop(L), 3);
        EXPECT_STREQ(lua_tostring(L, 1), "below");
        EXPECT_EQ(lua_type(L, 3), LUA_TUSERDATA);
        EXPECT_TRUE(lua_rawequal(L, 2, 3));
        EXPECT_EQ(tolua_tousertype(L, 3, nullptr), object);
        lua_setglobal(L, "box");
        lua_settop(L, 0);
        EXPECT_EQ(text("tolua.type(box)"), c.typeAfter);
        ok("box = nil collectgarbage() collectgarbage()");
    }
    // The same through the bindings: the array's list twice, then handed back (which its setter refuses).
    ok("a = CCPointArray:create(2) a:addControlPoint(ccp(1, 2)) v1 = a:getControlPoints() "
       "v2 = a:getControlPoints() assert(rawequal(v1, v2)) assert(tolua.type(v2) == 'const "
       "std::vector<CCPoint*>')");
    const std::string refused = errorOf("a:setControlPoints(a:getControlPoints())");
    EXPECT_EQ(refused.substr(0, refused.find('\n')), "error in function 'setControlPoints'.");
    ok("assert(a:count() == 1) v1, v2, a = nil collectgarbage()");
}

TEST_F(ScriptReferencesTest, ACollectedBoxOfADeadObjectLeavesNoCollectionBehind) {
    // A script-created widget whose box the collector owns; the engine destroys it first.
    ok("w = SpikeWidget:new_local()");
    lua_getglobal(L, "w");
    void* widget = tolua_tousertype(L, -1, nullptr);
    lua_pop(L, 1);
    ASSERT_NE(widget, nullptr);
    static_cast<SpikeWidget*>(widget)->release();
    EXPECT_EQ(SpikeWidget::s_liveCount, 0);
    // Left behind, the registration would make the collector of a later box at the same address release
    // whatever object lives there then.
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
    lua_pushlightuserdata(L, widget);
    lua_rawget(L, -2);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
    ok("w = nil collectgarbage('collect')");
}

}  // namespace
