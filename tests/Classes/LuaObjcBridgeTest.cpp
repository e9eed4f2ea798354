// The scripts' bridge to registered platform classes: argument and result conversions, every error code,
// and tables that nest, refer to themselves or have number keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/BridgeValue.h"
#include "platform/services/PlatformClassRegistry.h"
#include "tests/scripting/LuaTestSupport.h"

using namespace tessera;

namespace {

using Argument = PlatformMethod::Argument;

// Registers one platform class, BridgeProbe, whose methods each have an argument kind, a return
// type code and a handler. `received` and `calls` record which handlers ran and with what.
class LuaObjcBridgeTest : public test::LuaEngineTest {
protected:
    void SetUp() override {
        test::LuaEngineTest::SetUp();
        // Makes a handler that ignores its argument and returns a copy of v captured by value.
        auto constant = [](BridgeValue v) { return [v](const BridgeValue*) { return v; }; };
        // Builds the nested results. inner is a dictionary holding an int, a bool and a real; list
        // is an array; nested is a dictionary holding both; lists is an array holding an array and
        // inner.
        BridgeValue inner = BridgeValue::dictionary();
        inner.set("depth", BridgeValue::integer(2));
        inner.set("flag", BridgeValue::boolean(false));
        inner.set("ratio", BridgeValue::real(0.1));
        BridgeValue list = BridgeValue::array();
        list.append(BridgeValue::integer(1));
        list.append(BridgeValue::string("two words"));
        BridgeValue nested = BridgeValue::dictionary();
        nested.set("name", BridgeValue::string("gem"));
        nested.set("inner", inner);
        nested.set("list", list);
        BridgeValue numbers = BridgeValue::array();
        numbers.append(BridgeValue::single(1.5f));
        numbers.append(BridgeValue::boolean(true));
        BridgeValue lists = BridgeValue::array();
        lists.append(numbers);
        lists.append(inner);

        // The return codes used are "@" for an object, "v" for void, "c" for one byte read as a
        // BOOL, "i" for int, "f" for float and "d" for double. The tests show that "d" is not
        // supported.
        PlatformClassRegistry::registerClass(
            "BridgeProbe",
            {
                {"echo", Argument::Dictionary, "@",
                 [this](const BridgeValue* d) {
                     // A null argument is recorded and returned as an empty BridgeValue, whose
                     // isNil is true.
                     received.push_back(d ? *d : BridgeValue());
                     return d ? *d : BridgeValue();
                 }},
                {"nothing", Argument::None, "v",
                 [this](const BridgeValue*) {
                     ++calls;
                     // This result never reaches Lua, because "v" makes the call return true, nil.
                     return BridgeValue::string("ignored");
                 }},
                {"flag", Argument::None, "c", constant(BridgeValue::boolean(true))},
                {"lowByteZero", Argument::None, "c", constant(BridgeValue::integer(256))},
                {"count", Argument::None, "i", constant(BridgeValue::integer(-42))},
                {"ratio", Argument::None, "f", constant(BridgeValue::real(0.1))},
                {"nested", Argument::None, "@", constant(nested)},
                {"lists", Argument::None, "@", constant(lists)},
                {"text", Argument::None, "@", constant(BridgeValue::string("line one\nline \xE2\x9C\x93"))},
                {"none", Argument::None, "@", constant(BridgeValue())},
                {"wide", Argument::None, "d", constant(BridgeValue::real(2.5))},
                {"boom", Argument::None, "@",
                 [](const BridgeValue*) -> BridgeValue { throw std::runtime_error("the device is busy"); }},
            });
    }
    void TearDown() override {
        // The class is unregistered before the Lua state goes, so the next test registers it
        // afresh.
        PlatformClassRegistry::unregisterClass("BridgeProbe");
        test::LuaEngineTest::TearDown();
    }
    // The two results of a call, as "ok,value" texts.
    std::string call(const std::string& arguments) {
        // Returns how many values the call gave, then the first and second as text, for example
        // "2:false,-1". The parentheses around `...` and `select` keep one value each.
        return text("(function(...) return select('#', ...) .. ':' .. tostring((...)) .. ',' .. "
                    "tostring((select(2, ...))) end)(CCLuaObjcBridge.callStaticMethod(" +
                    arguments + "))");
    }

    // Copies of the dictionaries that reached echo, in call order.
    std::vector<BridgeValue> received;
    // How many times `nothing` ran.
    int calls = 0;
};

}  // namespace

TEST_F(LuaObjcBridgeTest, EveryErrorCodeIsTheSecondResultAfterFalse) {
    struct Case {
        const char* arguments;
        const char* answer;
    } cases[] = {
        // -1: not three arguments, or a name that is not a string.
        {"'BridgeProbe', 'nothing'", "2:false,-1"},
        {"", "2:false,-1"},
        {"'BridgeProbe', 'nothing', nil, nil", "2:false,-1"},
        {"{}, 'nothing', nil", "2:false,-1"},
        {"'BridgeProbe', true, nil", "2:false,-1"},
        {"nil, 'nothing', nil", "2:false,-1"},
        // -2: no such class (a number is a name, as Lua converts it).
        {"'Missing', 'nothing', nil", "2:false,-2"},
        {"12, 'nothing', nil", "2:false,-2"},
        {"'bridgeprobe', 'nothing', nil", "2:false,-2"},
        // -3: names that cannot form a selector.
        {"'BridgeProbe', '', nil", "2:false,-3"},
        {"'BridgeProbe', 'no thing', nil", "2:false,-3"},
        {"'BridgeProbe', 'nothing\\0', nil", "2:false,-3"},
        {"'BridgeProbe', '1st', nil", "2:false,-3"},
        {"'BridgeProbe', 12, nil", "2:false,-3"},
        {"'BridgeProbe', 'na\\195\\175ve', {}", "2:false,-3"},
        // -5: no such class method; a table asks for the method taking one dictionary, nil for one taking
        // none.
        {"'BridgeProbe', 'missing', nil", "2:false,-5"},
        {"'BridgeProbe', 'echo', nil", "2:false,-5"},
        {"'BridgeProbe', 'nothing', {}", "2:false,-5"},
        {"'BridgeProbe', 'echo:', {}", "2:false,-5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call(c.arguments), c.answer) << c.arguments;
    // Not one of these cases reached a handler.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(received.empty());

    // -4: the method's exception, and a text the platform cannot hold, are logged.
    testing::internal::CaptureStdout();
    EXPECT_EQ(call("'BridgeProbe', 'boom', nil"), "2:false,-4");
    // A value or key whose bytes are not valid UTF-8 fails conversion before echo is called.
    EXPECT_EQ(call("'BridgeProbe', 'echo', {bad = 'caf\\233'}"), "2:false,-4");
    EXPECT_EQ(call("'BridgeProbe', 'echo', {['caf\\233'] = 1}"), "2:false,-4");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("EXCEPTION THROW: the device is busy\n"), std::string::npos) << log;
    EXPECT_NE(log.find("EXCEPTION THROW: a text is not UTF-8 text\n"), std::string::npos) << log;
    EXPECT_NE(log.find("EXCEPTION THROW: a key is not UTF-8 text\n"), std::string::npos) << log;
    EXPECT_TRUE(received.empty()) << "the method was not called";
    // A name written with its colon and nil reaches the method taking the dictionary, without one.
    EXPECT_EQ(call("'BridgeProbe', 'echo:', nil"), "2:true,nil");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].isNil());
}

TEST_F(LuaObjcBridgeTest, ResultsFollowTheReturnTypeCode) {
    EXPECT_EQ(call("'BridgeProbe', 'nothing', nil"), "2:true,nil") << "void gives true, nil";
    EXPECT_EQ(calls, 1);
    // The 7 is dropped rather than passed, and `nothing` still runs.
    EXPECT_EQ(call("'BridgeProbe', 'nothing', 7"), "2:true,nil")
        << "a third argument that is no table is none";
    EXPECT_EQ(call("'BridgeProbe', 'flag', nil"), "2:true,true");
    // 256 keeps only its low byte, 0, so the result is false.
    EXPECT_EQ(call("'BridgeProbe', 'lowByteZero', nil"), "2:true,false") << "a BOOL is one byte";
    EXPECT_EQ(call("'BridgeProbe', 'count', nil"), "2:true,-42");
    // The result passes through a float, so 0.1 comes back as 0.1f widened, not as the double 0.1.
    EXPECT_EQ(number("select(2, CCLuaObjcBridge.callStaticMethod('BridgeProbe', 'ratio', nil))"),
              static_cast<double>(0.1f));
    EXPECT_EQ(call("'BridgeProbe', 'none', nil"), "2:true,nil");
    // A newline and multibyte text come back byte for byte.
    EXPECT_EQ(text("select(2, CCLuaObjcBridge.callStaticMethod('BridgeProbe', 'text', nil))"),
              "line one\nline \xE2\x9C\x93");

    testing::internal::CaptureStdout();
    // A "d" return still gives true, with nil as the value, and logs the unsupported code.
    EXPECT_EQ(call("'BridgeProbe', 'wide', nil"), "2:true,nil");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("not support return type = d\n"),
              std::string::npos);
}

TEST_F(LuaObjcBridgeTest, DictionariesNestAndArraysArriveAsTheirDescription) {
    // The second result is kept in a global so that the later text() chunks can read it.
    ok("local ok, r = CCLuaObjcBridge.callStaticMethod('BridgeProbe', 'nested', nil) result = r");
    EXPECT_EQ(text("result.name"), "gem");
    EXPECT_EQ(text("type(result.inner)"), "table");
    EXPECT_EQ(text("result.inner.depth"), "2");
    EXPECT_EQ(text("result.inner.flag"), "false");
    // A number object other than a BOOL or an int is read as a float.
    EXPECT_EQ(number("result.inner.ratio"), static_cast<double>(0.1f));
    // An array is not turned into a table; it arrives as one string in parentheses, with a
    // four-space indent and quoted strings.
    EXPECT_EQ(text("result.list"), "(\n    1,\n    \"two words\"\n)");
    ok("local ok, r = CCLuaObjcBridge.callStaticMethod('BridgeProbe', 'lists', nil) result = r");
    // The description goes into nested values, shows a dictionary in braces with "key = value;"
    // lines, and writes booleans as 0 and 1. Within a table, by contrast, inner.flag was read as
    // false.
    EXPECT_EQ(text("result"),
              "(\n    (\n        1.5,\n        1\n    ),\n    {\n        depth = 2;\n        flag = 0;\n"
              "        ratio = 0.1;\n    }\n)");
}

TEST_F(LuaObjcBridgeTest, TableArgumentsBecomeADictionaryOfTheConvertibleEntries) {
    // Seven entries go in: the empty table t and the userdata u are dropped, leaving n, yes, s,
    // big and huge.
    ok("ok, r = CCLuaObjcBridge.callStaticMethod('BridgeProbe', 'echo', "
       "{n = 1.5, yes = true, s = 'text', t = {}, big = 2^24 + 1, huge = 1e300, u = io.stdout})");
    ASSERT_EQ(received.size(), 1u);
    const BridgeValue& d = received[0];
    ASSERT_EQ(d.kind(), BridgeValue::Kind::Dictionary);
    EXPECT_EQ(d.entries().size(), 5u) << "the table and the userdata make no entry";
    ASSERT_NE(d.find("n"), nullptr);
    // Numbers are sent as floats; a boolean is sent as kBool with the value 1.
    EXPECT_EQ(d.find("n")->numberType(), BridgeValue::kFloat);
    EXPECT_EQ(d.find("n")->number(), 1.5);
    ASSERT_NE(d.find("yes"), nullptr);
    EXPECT_EQ(d.find("yes")->numberType(), BridgeValue::kBool);
    EXPECT_EQ(d.find("yes")->number(), 1.0);
    ASSERT_NE(d.find("s"), nullptr);
    EXPECT_EQ(d.find("s")->text(), "text");
    EXPECT_EQ(d.find("t"), nullptr);
    // An odd integer above 2^24 arrives rounded to the nearest float; beyond the float range, an infinity.
    ASSERT_NE(d.find("big"), nullptr);
    // 2^24 + 1 = 16777217 cannot be held by a float and rounds to 16777216, both in the dictionary
    // and on the way back.
    EXPECT_EQ(d.find("big")->number(), 16777216.0);
    EXPECT_EQ(number("r.big"), 16777216.0);
    // 1e300 exceeds the float range, so it returns as infinity, which Lua prints as "inf".
    EXPECT_EQ(text("r.huge"), "inf");
    EXPECT_EQ(text("ok"), "true");
    // echo's result holds no t, because the dropped entry never reached the dictionary.
    EXPECT_EQ(text("r.n .. ',' .. tostring(r.yes) .. ',' .. r.s .. ',' .. tostring(r.t)"),
              "1.5,true,text,nil");
}

TEST_F(LuaObjcBridgeTest, FunctionsGetTheirBridgeIds) {
    ok("f = function() end "
       "ok, r = CCLuaObjcBridge.callStaticMethod('BridgeProbe', 'echo', {cb = f, again = f, other = print})");
    ASSERT_EQ(received.size(), 1u);
    const BridgeValue* cb = received[0].find("cb");
    ASSERT_NE(cb, nullptr);
    // A function becomes an int id in the dictionary.
    EXPECT_EQ(cb->numberType(), BridgeValue::kInt);
    // cb and again are the same function and share one id; print gets a different one.
    EXPECT_EQ(received[0].find("again")->number(), cb->number()) << "one id per function";
    EXPECT_NE(received[0].find("other")->number(), cb->number());
    // The registry maps each function to its id and counts one retain for each dictionary entry
    // that uses the id, so f, used twice, has a count of 2.
    EXPECT_EQ(text("debug.getregistry().lua_bridge_function_id[f] == r.cb"), "true");
    EXPECT_EQ(text("debug.getregistry().lua_bridge_function_id_retain[r.cb]"), "2")
        << "retained once per entry";
    EXPECT_EQ(text("r.cb % 1"), "0") << "the id reaches Lua as an integer";
}

TEST_F(LuaObjcBridgeTest, NumberKeysAreTheirTextAndCyclesAreHarmless) {
    ok("t = {10, 20, x = 'y', [2.5] = true, [true] = 1, [print] = 2} t.self = t t[3] = t t[4] = {t} "
       "ok, r = CCLuaObjcBridge.callStaticMethod('BridgeProbe', 'echo', t)");
    ASSERT_EQ(received.size(), 1u);
    const BridgeValue& d = received[0];
    std::vector<std::string> keys;
    for (const BridgeValue::Entry& e : d.entries())
        keys.push_back(e.key);
    std::sort(keys.begin(), keys.end());
    // Number keys become their text. The entries that hold tables, and the boolean and function
    // keys, make no entry, which leaves four keys.
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "2.5", "x"}));
    EXPECT_EQ(d.find("1")->number(), 10.0);
    EXPECT_EQ(d.find("2")->number(), 20.0);
    EXPECT_EQ(d.find("x")->text(), "y");
    // The returned dictionary is keyed by text: 10 + 20 gives 30.
    EXPECT_EQ(text("r['1'] + r['2']"), "30");
    // The keys stay numbers in the script's table: the traversal converts copies.
    EXPECT_EQ(text("type(next(t))"), "number");
    // The script's own table still reads 10, 20 and true under its number keys.
    EXPECT_EQ(text("t[1] .. ',' .. t[2] .. ',' .. tostring(t[2.5])"), "10,20,true");

    // A number key and a text key with the same text make one entry.
    ok("ok, r = CCLuaObjcBridge.callStaticMethod('BridgeProbe', 'echo', {[1] = 'a', ['1'] = 'b'})");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].entries().size(), 1u);
    // Only the single key is checked here; which of the two values it kept is not checked.
    EXPECT_EQ(received[1].entries()[0].key, "1");
}

TEST_F(LuaObjcBridgeTest, EveryNewLuaStateHasTheBridgeTable) {
    EXPECT_EQ(text("type(CCLuaObjcBridge)"), "table");
    EXPECT_EQ(text("type(CCLuaObjcBridge.callStaticMethod)"), "function");
    // The bridge is a plain table with no metatable.
    EXPECT_EQ(text("getmetatable(CCLuaObjcBridge)"), "nil");
}
