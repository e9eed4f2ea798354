#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCGeometry.h"
#include "scripting/bindings/tolua_support.h"
#include "tests/scripting/LuaTestSupport.h"

using namespace tessera;
using tessera::test::LuaEngineTest;

namespace {

// The bindings' cheap paths (the cached class check, the argument-count skip of overloads, the method
// look-up on boxes) must answer exactly as the tolua++ run-time's own code does.
class BindingFastPathTest : public LuaEngineTest {
protected:
    struct Answer {
        int result;
        int index;
        std::string type;
        int top;
    };

    // Pushes the global value, runs one check on it and records what it answered and left behind.
    template <class Check>
    Answer check(const char* global, Check&& run) {
        const int base = lua_gettop(L);
        lua_getglobal(L, global);
        tolua_Error error{};
        error.index = -1;
        error.type = "";
        Answer answer;
        answer.result = run(base + 1, &error);
        answer.index = error.index;
        answer.type = error.type ? error.type : "";
        answer.top = lua_gettop(L) - base;
        lua_settop(L, base);
        return answer;
    }

    void expectSameAnswers(const char* const* values, const char* const* types) {
        for (const char* const* value = values; *value; ++value) {
            for (const char* const* type = types; *type; ++type) {
                const ClassKey key(*type);
                const Answer cached = check(*value, [&](int index, tolua_Error* error) {
                    return tolua_is_class(L, index, key, 0, error);
                });
                const Answer runTime = check(*value, [&](int index, tolua_Error* error) {
                    return tolua_isusertype(L, index, *type, 0, error);
                });
                SCOPED_TRACE(std::string(*value) + " as " + *type);
                EXPECT_EQ(cached.result, runTime.result);
                EXPECT_EQ(cached.index, runTime.index);
                EXPECT_EQ(cached.type, runTime.type);
                EXPECT_EQ(cached.top, runTime.top);
            }
        }
    }
};

TEST_F(BindingFastPathTest, ClassCheckAnswersAsTheRunTime) {
    static CCSize constSize(3, 4);
    tolua_pushusertype(L, &constSize, "const CCSize");  // a const box of a class without bases
    lua_setglobal(L, "constSize");
    lua_pushlightuserdata(L, &constSize);
    lua_setglobal(L, "light");
    ok("node = CCNode:create() array = CCArray:create() point = CCPoint(1, 2) size = CCSize(1, 2) "
       "inheriting = {} tolua.inherit(inheriting, node) plain = {} file = io.stdout number = 1");
    const char* values[] = {"node",  "array", "point", "size",   "constSize", "inheriting",
                            "plain", "light", "file",  "number", "missing",   nullptr};
    const char* types[] = {"CCNode",  "const CCNode",  "CCObject", "const CCObject", "CCSprite",   "CCArray",
                           "CCPoint", "const CCPoint", "CCSize",   "const CCSize",   "NoSuchType", nullptr};
    // Twice: the first round learns each metatable, the second answers from what was learnt.
    expectSameAnswers(values, types);
    expectSameAnswers(values, types);

    // A package opened later adds classes and bases; what was learnt is forgotten and learnt again.
    openSpike();
    ok("widget = SpikeWidget:new()");
    const char* later[] = {"widget", "node", nullptr};
    const char* laterTypes[] = {"SpikeWidget", "CCObject", "CCNode", nullptr};
    expectSameAnswers(later, laterTypes);
    ok("widget:delete()");
    ok("node, array, point, size, constSize, light, inheriting, widget = nil");
}

TEST_F(BindingFastPathTest, OverloadsSkippedByTheirCountStillFallBackAndErrAsBefore) {
    ok("n = CCNode:create() n:setPosition(3, 4)");
    EXPECT_EQ(number("n:getPositionX() * 10 + n:getPositionY()"), 34);
    ok("n:setPosition(ccp(5, 6))");
    EXPECT_EQ(number("n:getPositionX() * 10 + n:getPositionY()"), 56);
    // The last overload tried raises the error of its own checks, as when every overload ran them.
    for (const char* call :
         {"n:setPosition()", "n:setPosition(1)", "n:setPosition(1, 2, 3)", "n:setPosition('a', 2)"}) {
        const std::string error = errorOf(call);
        EXPECT_NE(error.find("in function 'setPosition'"), std::string::npos) << call << ": " << error;
    }
    EXPECT_NE(errorOf("n:setPosition(1)").find("argument #3"), std::string::npos);
    EXPECT_NE(errorOf("n:setPosition(1, 2, 3)").find("argument #4"), std::string::npos);
    EXPECT_NE(errorOf("CCNode.setPosition(CCArray:create(), 1, 2)").find("argument #1"), std::string::npos);
    ok("n = nil");
}

TEST_F(BindingFastPathTest, MethodLookUpOnBoxesFindsWhatTheRunTimeFinds) {
    ok("n = CCNode:create() p = CCPoint(7, 8)");
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"type(n.setPosition)", "function"},
        {"n.setPosition == CCNode.setPosition", "true"},
        {"type(CCScene:create().setPosition)", "function"},  // inherited, found up the classes
        {"p.x + p.y", "15"},                                 // a variable getter
        {"n.noSuchName", "nil"},
        {"n.init == CCNode.init", "true"},  // names a number test could read: "inf", "nan"
        {"n.inf", "nil"},
        {"n.nan", "nil"},
        {"n['1']", "nil"},
        {"n[1]", "nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.expression), c.expected) << c.expression;

    // A box's own peer table is looked in first, as before.
    ok("tolua.setpeer(n, {scriptMethod = function() return 5 end, getTag = function() return 6 end})");
    EXPECT_EQ(number("n:scriptMethod() + n:getTag()"), 11);
    EXPECT_EQ(text("CCNode:create().scriptMethod"), "nil");
    ok("n, p = nil");
}

// Method look-ups are remembered per class; whatever a script does to the classes afterwards, a box finds
// what the run-time's walk would find now.
TEST_F(BindingFastPathTest, RememberedMethodLookUpsFollowChangesToTheClasses) {
    ok("s = CCSprite:create() s:setPosition(1, 2) s:getTag() s:setTag(0) original = CCNode.setPosition "
       "function pos() return s:getPositionX() .. ',' .. s:getPositionY() end");
    struct Case {
        const char* change;
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        // Overwritten where it lives (a plain assignment: no event runs).
        {"CCNode.setPosition = function(self, x, y) original(self, x * 2, y * 2) end",
         "(s:setPosition(1, 2)) or pos()", "2,4"},
        {"CCNode.setPosition = original", "(s:setPosition(1, 2)) or pos()", "1,2"},
        // A nearer class gains the name, then loses it.
        {"rawset(CCSprite, 'setTag', function() return 'sprite' end)", "s:setTag(5)", "sprite"},
        {"rawset(CCSprite, 'setTag', nil)", "(s:setTag(6)) or s:getTag()", "6"},
        // The chain above the class changes.
        {"saved = getmetatable(CCSprite) setmetatable(CCSprite, nil)", "tostring(s.setPosition)", "nil"},
        {"setmetatable(CCSprite, saved)", "(s:setPosition(3, 4)) or pos()", "3,4"},
        // A peer set afterwards comes first.
        {"tolua.setpeer(s, {setPosition = function() return 'peer' end})", "s:setPosition(5, 6)", "peer"},
        {"tolua.setpeer(s, nil)", "(s:setPosition(5, 6)) or pos()", "5,6"},
        // Removed where it lives.
        {"CCNode.getTag = nil", "tostring(s.getTag)", "nil"},
    };
    for (const Case& c : cases) {
        ok(c.change);
        EXPECT_EQ(text(c.expression), c.expected) << c.change;
    }
    // The index event called straight with another class's box answers as the walk does for that box.
    EXPECT_EQ(
        text("tostring(rawget(CCSprite, '__index')(CCLabelTTF:create('a', 'Arial', 12), 'setString') == "
             "CCLabelTTF.setString)"),
        "true");
    ok("s, saved, original = nil");
}

}  // namespace
