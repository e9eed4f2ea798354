/*
 * Runs Lua snippets against the geometry bindings through the LuaEngineTest helpers and checks
 * what comes back. ok runs a chunk, text and number read an expression, and errorOf returns the
 * message of a chunk that fails. The tests cover the constructor overloads of points, sizes and
 * rectangles, and which boxes the collector owns. They also cover how record fields copy on write
 * and alias on read, the rectangle and point functions, the extra results of ccpLineIntersect, and
 * the affine transform functions.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCGeometry.h"
#include "engine/base/kmGLMatrix.h"
#include "tests/scripting/LuaTestSupport.h"

using namespace tessera;
using tessera::test::LuaEngineTest;

namespace {

using GeometryBindingsTest = LuaEngineTest;

// The first line of tolua++'s expanded "#f" error: what the binding passed, minus the marker.
std::string firstLine(const std::string& error) { return error.substr(0, error.find('\n')); }

TEST_F(GeometryBindingsTest, PointConstructorsFallBackAlongTheirOverloads) {
    EXPECT_EQ(text("(function() local p = CCPoint(3, 4) return p.x .. ',' .. p.y end)()"), "3,4");
    EXPECT_EQ(text("(function() local p = CCPoint() return p.x .. ',' .. p.y end)()"), "0,0");
    EXPECT_EQ(text("(function() local p = CCPoint:new_local(5, 6) return p.x .. ',' .. p.y end)()"), "5,6");
    // maxX is x + width = 1 + 3 = 4 and midY is y + height / 2 = 2 + 4 / 2 = 4, so both halves
    // read 4.
    EXPECT_EQ(
        text("(function() local r = CCRect(1, 2, 3, 4) return r:getMaxX() .. ',' .. r:getMidY() end)()"),
        "4,4");
    EXPECT_EQ(text("(function() local s = CCSize(7, 8) return s.width .. 'x' .. s.height end)()"), "7x8");
    // The call form passes the class table first, so argument #2 is the lone 1 the script wrote;
    // one number fits neither the empty nor the two-number overload.
    std::string error = errorOf("CCPoint(1)");
    EXPECT_EQ(firstLine(error), "error in function 'new'.");
    EXPECT_NE(error.find("argument #2"), std::string::npos) << error;
    // Too many numbers, or values of the wrong types, also end in the constructor's error.
    EXPECT_EQ(firstLine(errorOf("CCPoint(1, 2, 3)")), "error in function 'new'.");
    EXPECT_EQ(firstLine(errorOf("CCSize('a', {})")), "error in function 'new'.");
}

TEST_F(GeometryBindingsTest, NewBoxesStayAllocatedAndLocalOnesAreCollected) {
    // Whether the collector owns a box: tolua++ keeps the owned ones in its "tolua_gc" registry table.
    ok("kept = CCPoint:new(1, 2) temp = CCPoint:new_local(1, 2) called = CCPoint(1, 2)");
    // Looks the object's C pointer up as a light userdata key in tolua_gc; after the rawget the
    // stack holds the table, the box and the value, and settop(0) clears all three.
    auto collected = [this](const char* global) {
        lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
        lua_getglobal(L, global);
        lua_pushlightuserdata(L, tolua_tousertype(L, -1, nullptr));
        lua_rawget(L, -3);
        bool owned = !lua_isnil(L, -1);
        lua_settop(L, 0);
        return owned;
    };
    // :new leaves the object out of tolua_gc, while new_local and the call form both register it
    // there.
    EXPECT_FALSE(collected("kept"));
    EXPECT_TRUE(collected("temp"));
    EXPECT_TRUE(collected("called"));
    // Collecting after dropping the two registered boxes must leave kept's object readable: 1 + 2
    // = 3.
    ok("temp = nil called = nil collectgarbage('collect')");
    EXPECT_EQ(text("kept.x + kept.y"), "3");
}

TEST_F(GeometryBindingsTest, RecordFieldsAliasAndCopy) {
    ok("r = CCRect(0, 0, 10, 10) p = CCPoint(1, 2) r.origin = p p.x = 50");
    EXPECT_EQ(number("r.origin.x"), 1);  // assignment copied the point
    ok("o = r.origin o.y = 9");
    EXPECT_EQ(number("r.origin.y"), 9);  // reading gives the field itself
    // Wrong types are refused with tolua++'s assignment error, and nil counts as a wrong type for
    // a record field.
    EXPECT_EQ(firstLine(errorOf("p.x = 'a'")), "invalid type in variable assignment.");
    EXPECT_EQ(firstLine(errorOf("r.origin = 5")), "invalid type in variable assignment.");
    EXPECT_EQ(firstLine(errorOf("r.origin = nil")), "invalid type in variable assignment.");
}

// Edges count: the point (10, 5) on the right edge is inside, and rectangles that meet only at the
// corner (10, 10) intersect.
TEST_F(GeometryBindingsTest, RectangleTestsAndReceivers) {
    EXPECT_EQ(text("CCRect(0, 0, 10, 10):containsPoint(CCPoint(10, 5))"), "true");
    EXPECT_EQ(text("CCRect(0, 0, 10, 10):intersectsRect(CCRect(10, 10, 1, 1))"), "true");
    EXPECT_EQ(text("CCRect(0, 0, 1, 1):equals(CCRect(0, 0, 1, 1))"), "true");
    EXPECT_EQ(text("CCPoint(1, 2):equals(CCPoint(1, 2.5))"), "false");
    EXPECT_EQ(text("CCSize(1, 2):equals(CCSize(1, 2))"), "true");
    // A nil receiver gives a one-line message, so the whole text is compared rather than its first
    // line.
    EXPECT_EQ(errorOf("CCRect.getMinX(nil)"), "invalid 'self' in function 'getMinX'");
    EXPECT_EQ(firstLine(errorOf("CCRect(0,0,1,1):containsPoint(nil)")), "error in function 'containsPoint'.");
}

TEST_F(GeometryBindingsTest, PointFunctions) {
    struct Case {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"ccpPerp(ccp(1, 2))", "-2,1"},
        {"ccpRPerp(ccp(1, 2))", "2,-1"},
        {"ccpProject(ccp(1, 1), ccp(2, 0))", "1,0"},
        {"ccpNeg(ccp(1, -2))", "-1,2"},
        {"ccpAdd(ccp(1, 2), ccp(3, 4))", "4,6"},
        {"ccpSub(ccp(1, 2), ccp(3, 5))", "-2,-3"},
        {"ccpMult(ccp(1, 2), 3)", "3,6"},
        {"ccpMidpoint(ccp(0, 0), ccp(4, 2))", "2,1"},
        {"ccpRotate(ccp(1, 2), ccp(3, 4))", "-5,10"},
        {"ccpUnrotate(ccp(1, 2), ccp(3, 4))", "11,2"},
        {"ccpCompMult(ccp(2, 3), ccp(4, 5))", "8,15"},
        {"ccpClamp(ccp(5, -5), ccp(0, 0), ccp(2, 2))", "2,0"},
        {"ccpFromSize(CCSize(3, 4))", "3,4"},
        {"ccpLerp(ccp(0, 0), ccp(10, 20), 0.5)", "5,10"},
        {"ccpNormalize(ccp(3, 4))", "0.60000002384186,0.80000001192093"},
        {"CCPointMake(7, 8)", "7,8"},
        {"ccpIntersectPoint(ccp(0, 0), ccp(2, 2), ccp(0, 2), ccp(2, 0))", "1,1"},
    };
    // xy joins a point's coordinates. Worked: ccpRotate((1, 2), (3, 4)) is (1*3 - 2*4, 1*4 + 2*3)
    // = (-5, 10), and ccpProject((1, 1), (2, 0)) is (2 / 4) * (2, 0) = (1, 0). ccpNormalize's 0.6
    // and 0.8 are floats widened to Lua doubles, hence 0.60000002384186.
    ok("function xy(p) return p.x .. ',' .. p.y end");
    for (const Case& c : cases)
        EXPECT_EQ(text(std::string("xy(") + c.expression + ")"), c.expected) << c.expression;

    // 1*3 + 2*4 = 11 and 1*4 - 2*3 = -2; the 3-4-5 triangle gives 25 for the squared forms and 5
    // for the plain ones.
    EXPECT_EQ(number("ccpDot(ccp(1, 2), ccp(3, 4))"), 11);
    EXPECT_EQ(number("ccpCross(ccp(1, 2), ccp(3, 4))"), -2);
    EXPECT_EQ(number("ccpLengthSQ(ccp(3, 4))"), 25);
    EXPECT_EQ(number("ccpDistanceSQ(ccp(1, 1), ccp(4, 5))"), 25);
    EXPECT_EQ(number("ccpLength(ccp(3, 4))"), 5);
    EXPECT_EQ(number("ccpDistance(ccp(1, 1), ccp(4, 5))"), 5);
    EXPECT_EQ(number("clampf(5, 0, 2)"), 2);
    // The points differ by 0.05, inside the 0.1 tolerance.
    EXPECT_EQ(text("ccpFuzzyEqual(ccp(1, 1), ccp(1.05, 1), 0.1)"), "true");
    EXPECT_EQ(text("ccpSegmentIntersect(ccp(0, 0), ccp(2, 2), ccp(0, 2), ccp(2, 0))"), "true");
    // Onto the zero vector: 0/0 in float, no error.
    EXPECT_EQ(text("(function() local p = ccpProject(ccp(1, 1), ccp(0, 0)) return p.x ~= p.x end)()"),
              "true");
    EXPECT_EQ(firstLine(errorOf("ccpAdd(ccp(1, 2), nil)")), "error in function 'ccpAdd'.");
}

// The script passes starting values for s and t (7, 8) and gets them back as extra results after
// the flag. The diagonals of the square from (0, 0) to (2, 2) cross at (1, 1), halfway along each,
// so s = t = 0.5.
TEST_F(GeometryBindingsTest, LineIntersectReturnsItsParameters) {
    ok("hit, s, t = ccpLineIntersect(ccp(0, 0), ccp(2, 2), ccp(0, 2), ccp(2, 0), 7, 8)");
    EXPECT_EQ(text("hit"), "true");
    EXPECT_EQ(number("s"), 0.5);
    EXPECT_EQ(number("t"), 0.5);
    // A degenerate line gives false and the script's own s and t back.
    ok("hit, s, t = ccpLineIntersect(ccp(1, 1), ccp(1, 1), ccp(0, 2), ccp(2, 0), 7, 8)");
    EXPECT_EQ(text("hit"), "false");
    EXPECT_EQ(number("s"), 7);
    EXPECT_EQ(number("t"), 8);
}

// t scales x by 2 and y by 3, then moves by (10, 20): (1, 1) maps to (2 + 10, 3 + 20) = (12, 23),
// both through the plain and the double-underscore names.
TEST_F(GeometryBindingsTest, AffineTransforms) {
    ok("function xy(p) return p.x .. ',' .. p.y end");
    ok("t = CCAffineTransformMake(2, 0, 0, 3, 10, 20)");
    EXPECT_EQ(text("xy(CCPointApplyAffineTransform(ccp(1, 1), t))"), "12,23");
    EXPECT_EQ(text("xy(__CCPointApplyAffineTransform(ccp(1, 1), t))"), "12,23");
    // Sizes take only the linear part: height 1 * 3 = 3, and the unit rectangle becomes 1 * 2 = 2
    // wide.
    EXPECT_EQ(number("__CCSizeApplyAffineTransform(CCSize(1, 1), t).height"), 3);
    EXPECT_EQ(number("__CCAffineTransformMake(1, 2, 3, 4, 5, 6).ty"), 6);
    EXPECT_EQ(number("CCRectApplyAffineTransform(CCRect(0, 0, 1, 1), t).size.width"), 2);
    EXPECT_EQ(number("CCAffineTransformTranslate(CCAffineTransformMakeIdentity(), 5, 6).tx"), 5);
    EXPECT_EQ(number("CCAffineTransformScale(CCAffineTransformMakeIdentity(), 4, 5).d"), 5);
    // A transform concatenated with its own inverse must compare equal to the identity.
    EXPECT_EQ(
        text("CCAffineTransformEqualToTransform(CCAffineTransformConcat(t, CCAffineTransformInvert(t)), "
             "CCAffineTransformMakeIdentity())"),
        "true");
    // Rotating the identity by a quarter turn makes b the sine of pi / 2; it is compared with a
    // tolerance because the value passes through float.
    EXPECT_NEAR(number("CCAffineTransformRotate(CCAffineTransformMakeIdentity(), math.pi / 2).b"), 1.0, 1e-6);
    // The type exposes no new; scripts build transforms with the Make functions.
    EXPECT_EQ(text("CCAffineTransform.new"), "nil");
    EXPECT_EQ(firstLine(errorOf("CCPointApplyAffineTransform(ccp(1, 1), nil)")),
              "error in function 'CCPointApplyAffineTransform'.");
}

}  // namespace
