/*
 * Drives the spike package's SpikeWidget and SpikeRecord classes from Lua to check how the
 * generated bindings behave: overload fallback, renamed methods, function arguments turned into
 * handler ids, object identity, fields and arrays, number conversion, and reference counts under
 * delete and collection. Each test starts with a fresh widget that the fixture creates and binds
 * to the Lua global `w`, and TearDown clears that global before releasing the widget. Scripts run
 * through `ok`, `text`, `number` and `errorOf`, and many error checks compare only the first line
 * of the message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scripting/tolua_fix.h"
#include "tests/scripting/LuaTestSupport.h"
#include "tests/scripting/spike/SpikeWidget.h"

using namespace tessera;
using tessera::test::LuaEngineTest;
using tessera::test::SpikeWidget;

namespace {

// One class of each binding feature, generated through the same hook file and post-processing pass as the
// main package.
class BindingPipelineTest : public LuaEngineTest {
protected:
    // Opening the package first registers the SpikeWidget class that the push below names.
    void SetUp() override {
        LuaEngineTest::SetUp();
        openSpike();
        widget = new SpikeWidget();
        stack->pushCCObject(widget, "SpikeWidget");
        lua_setglobal(L, "w");
    }
    void TearDown() override {
        // The global is cleared before the fixture gives up the reference it got from new, so
        // scripts cannot reach the widget after the release.
        ok("w = nil");
        if (widget)
            widget->release();
        LuaEngineTest::TearDown();
    }

    // Keeps the text up to the first newline; with no newline, find returns npos and substr keeps
    // the whole message.
    std::string firstLine(const std::string& error) { return error.substr(0, error.find('\n')); }

    SpikeWidget* widget = nullptr;
};

// 12.5 goes to the int overload and is stored as 12, and a string goes to the text overload; a
// table or a second argument matches neither, and the error uses the shared name.
TEST_F(BindingPipelineTest, AnOverloadFallsBackToTheEarlierOneAndErrsUnderTheSharedName) {
    ok("w:setValue(12.5)");
    EXPECT_STREQ(widget->getLastValue(), "12:int");
    ok("w:setValue('abc')");
    EXPECT_STREQ(widget->getLastValue(), "abc:text");
    std::string error = errorOf("w:setValue({})");
    EXPECT_EQ(firstLine(error), "error in function 'setValue'.");
    EXPECT_EQ(firstLine(errorOf("w:setValue(1, 2)")), "error in function 'setValue'.");
}

// The method is reached only as endToLua: w['end'] is nil, and both the self error and the
// argument error name endToLua.
TEST_F(BindingPipelineTest, RenamedMethodsUseTheirLuaNameInEveryError) {
    ok("w:endToLua()");
    EXPECT_TRUE(widget->isEnded());
    EXPECT_EQ(text("w['end']"), "nil");
    EXPECT_EQ(errorOf("SpikeWidget.endToLua(nil)"), "invalid 'self' in function 'endToLua'");
    EXPECT_EQ(firstLine(errorOf("w:endToLua(1)")), "error in function 'endToLua'.");
}

// A Lua function argument becomes a positive handler id that the stack can call back; nil and
// numbers are refused, and no LUA_FUNCTION entry shows on the class.
TEST_F(BindingPipelineTest, LuaFunctionArgumentsBecomeHandlerIds) {
    ok("function cb() return 33 end w:setHandler(cb)");
    ASSERT_GT(widget->getHandler(), 0);
    EXPECT_EQ(stack->executeFunctionByHandler(widget->getHandler(), 0), 33);
    EXPECT_EQ(firstLine(errorOf("w:setHandler(nil)")), "error in function 'setHandler'.");
    std::string error = errorOf("w:setHandler(5)");
    EXPECT_NE(error.find("[not function]"), std::string::npos) << error;
    EXPECT_EQ(text("SpikeWidget.LUA_FUNCTION"), "nil");
}

// The same engine object pushed twice yields one Lua value, equal even under rawequal, and its Lua
// id matches its unique id; once the peer is released, the old value fails the self check.
TEST_F(BindingPipelineTest, EngineObjectResultsAreTheObjectsOneValue) {
    SpikeWidget* peer = new SpikeWidget();
    widget->setPeer(peer);
    ok("a = w:getPeer() b = w:getPeer()");
    EXPECT_EQ(text("a == b and rawequal(a, b)"), "true");
    EXPECT_EQ(peer->m_nLuaID, static_cast<int>(peer->m_uID));
    ok("c = SpikeWidget:create()");
    EXPECT_EQ(text("type(c)"), "userdata");
    widget->setPeer(nullptr);
    EXPECT_EQ(text("w:getPeer()"), "nil");
    ok("w:setPeer(nil)");
    peer->release();
    EXPECT_EQ(errorOf("a:getLastValue()"), "invalid 'self' in function 'getLastValue'");
    ok("a = nil b = nil c = nil");
}

TEST_F(BindingPipelineTest, FieldsAndTheArray) {
    // Each assignment converts to the C++ field type: 12.9 is truncated to 12, and 300 in the byte
    // field reads back as 44.
    ok("w.m_count = 12.9 w.m_byte = 300 w.m_weights[3] = 0.25");
    EXPECT_EQ(widget->m_count, 12);
    EXPECT_EQ(widget->m_byte, 44);
    EXPECT_EQ(widget->m_weights[3], 0.25f);
    EXPECT_EQ(number("w.m_weights[3] + w.m_count"), 12.25);
    EXPECT_EQ(firstLine(errorOf("w.m_count = 'x'")), "invalid type in variable assignment.");
    // Index 4 lies past the end of the array, and a string key is refused.
    EXPECT_EQ(errorOf("return w.m_weights[4]"), "array indexing out of range.");
    EXPECT_EQ(firstLine(errorOf("w.m_weights.x = 1")), "invalid type in array indexing.");
}

// The byte column matches saturating to the int range first and then keeping the low eight bits:
// 3e9 gives 2147483647 and then 255, -1e300 gives -2147483648 and then 0, 300 gives 44, -7.9 gives
// -7 and then 249. Unsigned clamps to 0 and 4294967295, and NaN gives 0.
TEST_F(BindingPipelineTest, NumbersConvertThroughOneSaturatingHelper) {
    struct Case {
        const char* argument;
        double asInt, asUnsigned, asByte;
    } cases[] = {
        {"-1", -1, 0, 255},
        {"2^32 + 5", 2147483647, 4294967295.0, 255},
        {"3e9", 2147483647, 3000000000.0, 255},
        {"0/0", 0, 0, 0},
        {"'12'", 12, 12, 12},
        {"300", 300, 300, 44},
        {"-5", -5, 0, 251},
        {"-7.9", -7, 0, 249},
        {"-1e300", -2147483648.0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string a = c.argument;
        EXPECT_EQ(number("SpikeWidget:takeInt(" + a + ")"), c.asInt) << a;
        EXPECT_EQ(number("SpikeWidget:takeUnsigned(" + a + ")"), c.asUnsigned) << a;
        EXPECT_EQ(number("SpikeWidget:takeByte(" + a + ")"), c.asByte) << a;
    }
    EXPECT_EQ(number("SpikeWidget:takeFloat(0.1)"), static_cast<double>(0.1f));
    EXPECT_EQ(text("SpikeWidget:takeFloat(1e300)"), "inf");
    EXPECT_EQ(firstLine(errorOf("SpikeWidget:takeInt('x')")), "error in function 'takeInt'.");
}

TEST_F(BindingPipelineTest, CollectorAndDeleteReleaseWhatTheEngineStillRetains) {
    // Retained by the engine only: delete from the script gives up only a reference the script holds, and it
    // holds none, so the engine's references stay.
    SpikeWidget* kept = new SpikeWidget();
    // new plus this retain makes 2, and neither the push nor the refused delete changes that
    // count.
    kept->retain();
    stack->pushCCObject(kept, "SpikeWidget");
    lua_setglobal(L, "k");
    EXPECT_EQ(errorOf("k:delete()"),
              "delete beyond the references the script holds (its own retain and new)");
    EXPECT_EQ(kept->retainCount(), 2u);
    // Delete may give back only the retain the script made itself, so the count returns to 2.
    ok("k:retain() k:delete()");
    EXPECT_EQ(kept->retainCount(), 2u);
    ok("k:setValue('alive')");
    EXPECT_STREQ(kept->getLastValue(), "alive:text");
    // The last reference: the object goes, and so does every way to reach it.
    kept->release();
    kept->release();
    EXPECT_EQ(errorOf("k:delete()"), "invalid 'self' in function 'delete'");
    EXPECT_EQ(firstLine(errorOf("w:delete(1)")), "error in function 'delete'.");

    // Made by the script and held by the engine too: the collector releases, the engine's reference stays.
    int before = SpikeWidget::s_liveCount;
    // The script makes this widget and the collector later releases it; the extra C++ retain
    // leaves one reference and one more live object after two full collections.
    ok("held = SpikeWidget()");
    lua_getglobal(L, "held");
    auto* held = static_cast<SpikeWidget*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    held->retain();
    ok("held = nil collectgarbage('collect') collectgarbage('collect')");
    EXPECT_EQ(held->retainCount(), 1u);
    EXPECT_EQ(SpikeWidget::s_liveCount, before + 1);
    held->release();
    EXPECT_EQ(SpikeWidget::s_liveCount, before);
    ok("k = nil");
}

// Records built by call, by new and with no arguments; after delete the box fails the self check,
// and the others are left to the collector.
TEST_F(BindingPipelineTest, RecordsWithACollector) {
    ok("r = SpikeRecord(1, 2) s = SpikeRecord:new(3, 4) t = SpikeRecord()");
    EXPECT_EQ(number("r.x + r.y + s.y + t.x"), 7);
    ok("s:delete()");
    EXPECT_EQ(errorOf("return s.x"), "invalid 'self' in accessing variable 'x'");
    ok("r = nil t = nil collectgarbage('collect')");
}

}  // namespace
