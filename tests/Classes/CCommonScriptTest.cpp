// The services facade from Lua: the sixteen functions of the CCommon package with their results, the
// constants, truncated and saturated numbers, and the argument errors that call nothing.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/CCommon.h"
#include "engine/base/CCFileUtils.h"
#include "platform/host/linux/LinuxDeviceFacts.h"
#include "platform/host/simulated/SimulatedNotificationCentre.h"
#include "platform/host/simulated/SimulatedStore.h"
#include "platform/services/DeviceBridgeClasses.h"
#include "tests/platform/ServicesFixture.h"
#include "tests/scripting/LuaTestSupport.h"

using namespace tessera;

namespace {

// These are the names the first test requires to be functions on the CCommon table.
const char* const kFunctions[] = {"getIMEI",      "getBuild",      "getMac",        "getSoftwareVersion",
                                  "getOs",        "getPhone",      "getAvailMem",   "openInnerUrl",
                                  "sharedCommon", "getMobileType", "getNetworType", "openScanner",
                                  "setAlarm",     "stopAlarm",     "efun",          "purchaseProduct"};

// The Lua state L and the text/number/ok/errorOf helpers come from the base fixture, which runs
// Lua code against the services host.
class CCommonScriptTest : public test::LuaEngineTestOn<test::ServicesTest> {
protected:
    // The profile is filled in before the base SetUp runs, and getBuild, getOs and
    // getSoftwareVersion are expected to answer exactly these values.
    void SetUp() override {
        m_profile.model = "iPad3,4";
        m_profile.systemName = "iPhone OS";
        m_profile.systemVersion = 6.1f;
        LuaEngineTestOn::SetUp();
        // luaopen_CCommon leaves one value on the stack; lua_settop then empties the stack so
        // every test starts clean.
        EXPECT_EQ(luaopen_CCommon(L), 1);
        lua_settop(L, 0);
    }
    host::LinuxDeviceFacts& facts() { return *hostPlatform().linuxDeviceFacts(); }
    host::SimulatedNotificationCentre& centre() { return *hostPlatform().notificationCentre(); }
    // Keys come back in the centre's scheduled order; the alarm test relies on a replaced key
    // keeping its place.
    std::vector<int> scheduledKeys() {
        std::vector<int> keys;
        for (const host::LocalNotification& n : centre().scheduled())
            keys.push_back(n.userInfo.at("key").get<int>());
        return keys;
    }
    void tellMac(std::array<uint8_t, 6> bytes) {
        host::DeviceFacts::LinkAddress address;
        // An Ok status makes getMac read the bytes; NoInterface is used later to make it fail.
        address.status = host::DeviceFacts::LinkAddressStatus::Ok;
        address.bytes = bytes;
        facts().tellLinkAddress(address);
    }
    // The first line of the error a chunk raises.
    std::string firstLineOfError(const std::string& code) {
        const std::string error = errorOf(code);
        // If there is no newline, find returns npos and substr keeps the whole message.
        return error.substr(0, error.find('\n'));
    }
};

}  // namespace

TEST_F(CCommonScriptTest, TheClassHoldsTheSixteenFunctionsAndOneSharedObject) {
    for (const char* name : kFunctions)
        EXPECT_EQ(text(std::string("type(CCommon.") + name + ")"), "function") << name;
    EXPECT_EQ(text("tolua.type(CCommon:sharedCommon())"), "CCommon");
    // sharedCommon answers the same userdata each time, seen from Lua and from C++.
    EXPECT_EQ(text("CCommon:sharedCommon() == CCommon:sharedCommon()"), "true");
    EXPECT_EQ(text("type(CCommon:sharedCommon())"), "userdata");
    // The object is the class's: its functions are reached through it as through the class table.
    EXPECT_EQ(text("CCommon:sharedCommon().getPhone == CCommon.getPhone"), "true");
    EXPECT_EQ(CCommon::sharedCommon(), CCommon::sharedCommon());
}

TEST_F(CCommonScriptTest, DeviceFunctionsAnswerWhatTheDeviceTells) {
    // The bytes come back as upper-case hex with no separators, for example 0x0a then 0x1b gives
    // "0A1B", hence "0A1B2C3D4E5F".
    tellMac({0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f});
    facts().tellCarrier(host::Carrier{std::string("Carrier ✓"), std::string("460"), std::string("01")});
    // Reachable together with the WWAN flag is reported as "WWAN"; reachable alone gives "WIFI"
    // further down.
    facts().tellReachabilityFlags(host::kReachabilityReachable | host::kReachabilityIsWWAN);
    struct Case {
        const char* call;
        const char* answer;
    } cases[] = {
        {"CCommon:getMac()", "0A1B2C3D4E5F"},
        {"CCommon:getBuild()", "iPad3,4"},
        {"CCommon:getOs()", "iPhone OS"},
        {"CCommon:getSoftwareVersion()", "6.1"},
        {"CCommon:getMobileType()", "Carrier ✓"},
        {"CCommon:getNetworType()", "WWAN"},
        // No advertising identifier: the MAC stands for the device.
        {"CCommon:getIMEI()", "46001#0A1B2C3D4E5F"},
        {"CCommon:getPhone()", "unsupport"},
        {"CCommon:getAvailMem()", "536870912"},
    };
    for (const Case& c : cases) {
        // Every answer is a Lua string, not a number, even getAvailMem.
        EXPECT_EQ(text(std::string("type(") + c.call + ")"), "string") << c.call;
        EXPECT_EQ(text(c.call), c.answer) << c.call;
    }

    // Without a SIM and on Wi-Fi; a carrier without a name, and an unreadable MAC, give nil.
    facts().tellCarrier(std::nullopt);
    facts().tellReachabilityFlags(host::kReachabilityReachable);
    // No carrier at all gives an empty string, but a carrier without a name gives nil.
    EXPECT_EQ(text("CCommon:getMobileType()"), "");
    // Without a carrier the codes part is empty, so only "#" and the MAC remain; with "460" and
    // "01" the result was "46001#" followed by the MAC.
    EXPECT_EQ(text("CCommon:getIMEI()"), "#0A1B2C3D4E5F");
    EXPECT_EQ(text("CCommon:getNetworType()"), "WIFI");
    facts().tellCarrier(host::Carrier{std::nullopt, std::string("460"), std::string("01")});
    EXPECT_EQ(text("CCommon:getMobileType() == nil"), "true");
    host::DeviceFacts::LinkAddress none;
    none.status = host::DeviceFacts::LinkAddressStatus::NoInterface;
    facts().tellLinkAddress(none);
    // getMac prints its failure to stdout, which is captured so the line can be checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(text("CCommon:getMac() == nil"), "true");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error: if_nametoindex error/n"),
              std::string::npos);
}

TEST_F(CCommonScriptTest, AlarmsTakeTruncatedKeysAndSaturatedNumbers) {
    const char* json = R"('{"NOTIFICATION_MESSAGE":"Boss fight"}')";
    // setAlarm answers the key it used. The 0 as fourth argument is a one-off alarm; 1, on the
    // next call, is a weekly one.
    EXPECT_EQ(number(std::string("CCommon:setAlarm(7, 1900000000, ") + json + ", 0)"), 7);
    // 7.9 is truncated to key 7, so this alarm replaces the first instead of adding another.
    EXPECT_EQ(number(std::string("CCommon:setAlarm(7.9, 1900000000, ") + json + ", 1)"), 7);
    EXPECT_EQ(scheduledKeys(), std::vector<int>{7}) << "7.9 is key 7: the second alarm replaced the first";
    EXPECT_TRUE(centre().scheduled()[0].repeatWeekly);
    EXPECT_EQ(centre().scheduled()[0].alertBody, "Boss fight");
    // Truncation goes toward zero: -3.9 becomes -3, not -4.
    EXPECT_EQ(number("CCommon:setAlarm(-3.9, 1900000000, '{}', 0.5)"), -3);
    EXPECT_FALSE(centre().scheduled().back().repeatWeekly) << "a repeat of 0.5 is 0";

    // Beyond the 32-bit range numbers stop at its ends; NaN is 0.
    EXPECT_EQ(number("CCommon:setAlarm(1e12, 4e9, '{}', 0)"), 2147483647);
    EXPECT_DOUBLE_EQ(centre().scheduled().back().fireDate, 2147483647.0);
    EXPECT_EQ(number("CCommon:setAlarm(-1e12, -4e9, '{}', 0)"), -2147483648.0);
    EXPECT_DOUBLE_EQ(centre().scheduled().back().fireDate, -2147483648.0);
    // A NaN key (0/0) becomes 0.
    EXPECT_EQ(number("CCommon:setAlarm(0/0, 0, '{}', 0)"), 0);
    EXPECT_EQ(number("CCommon:setAlarm('12', 0, '{}', 0)"), 12) << "a numeric text is a number";
    // Key 7 kept its first position after being replaced; the others follow in the order they were
    // set.
    EXPECT_EQ(scheduledKeys(), (std::vector<int>{7, -3, 2147483647, -2147483647 - 1, 0, 12}));

    // 7.9 truncates to 7 and 2^40 saturates to INT32_MAX, so both are removed; 99 was never set,
    // and stopping it changes nothing.
    ok("CCommon:stopAlarm(7.9) CCommon:stopAlarm(2^40) CCommon:stopAlarm(99)");
    EXPECT_EQ(scheduledKeys(), (std::vector<int>{-3, -2147483647 - 1, 0, 12}));
}

TEST_F(CCommonScriptTest, PurchaseGoesStraightToThePaymentQueueAndAnswersZero) {
    // The purchase goes straight to the simulated store's payment queue; the call answers 0.
    EXPECT_EQ(number("CCommon:purchaseProduct('com.game.gold.60')"), 0);
    EXPECT_EQ(hostPlatform().simulatedStore()->payments(), std::vector<std::string>{"com.game.gold.60"});
    // This file in the writable folder makes the simulated store refuse payments. The call's
    // output is captured and thrown away.
    writable.write("store.json", R"({"canMakePayments": false})");
    testing::internal::CaptureStdout();
    // The answer is still 0 when the payment is refused, so callers cannot tell the two cases
    // apart.
    EXPECT_EQ(number("CCommon:purchaseProduct('com.game.gem')"), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(hostPlatform().simulatedStore()->payments().size(), 1u)
        << "no payment where purchases are not allowed";
}

TEST_F(CCommonScriptTest, EfunAnswersTheNamedCallsText) {
    // Each match of the replace pattern becomes "*". "darn" and "d@rn" both match "d[a@]rn",
    // giving "a * * day".
    bundle.write("replace_re.txt", "d[a@]rn\n");
    CCFileUtils::sharedFileUtils()->setSearchPaths({bundle.path() + "/"});
    EXPECT_EQ(text("CCommon:efun('filter_chat', 'a darn d@rn day')"), "a * * day");
    // Parts are separated by backspace, line feed, backspace: the chat text is the first part.
    EXPECT_EQ(text("CCommon:efun('filter_chat', 'a darn day\\008\\n\\008ignored')"), "a * day");
    testing::internal::CaptureStdout();
    // share_msg answers an empty string, and the log shows it was dispatched.
    EXPECT_EQ(text("CCommon:efun('share_msg', 'Weixin\\008\\n\\0080\\008\\ntitle\\008\\ntext')"), "");
    // getInstance is a C++ member name, not one of the dispatchable names, so efun answers
    // "error".
    EXPECT_EQ(text("CCommon:efun('getInstance', '')"), "error");
    // The numbers become the texts "12" and "34"; "12" names no call, hence "error".
    EXPECT_EQ(text("CCommon:efun(12, 34)"), "error") << "numbers are texts";
    EXPECT_NE(testing::internal::GetCapturedStdout().find("iOS callEfun share_msg"), std::string::npos);
}

TEST_F(CCommonScriptTest, WrongArgumentsRaiseTheErrorNamingTheFunctionAndCallNothing) {
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        // The dot form passes no class table.
        {"CCommon.getMac()", "error in function 'getMac'."},
        {"CCommon.getNetworType()", "error in function 'getNetworType'."},
        {"CCommon.setAlarm(1, 2, '{}', 0)", "error in function 'setAlarm'."},
        {"CCommon.sharedCommon()", "error in function 'sharedCommon'."},
        // Missing, extra and wrongly typed arguments.
        {"CCommon:setAlarm(1, 2, '{}')", "error in function 'setAlarm'."},
        {"CCommon:setAlarm('one', 2, '{}', 0)", "error in function 'setAlarm'."},
        {"CCommon:setAlarm(1, 2, {}, 0)", "error in function 'setAlarm'."},
        {"CCommon:stopAlarm()", "error in function 'stopAlarm'."},
        {"CCommon:stopAlarm(true)", "error in function 'stopAlarm'."},
        {"CCommon:getOs(1)", "error in function 'getOs'."},
        {"CCommon:openScanner(nil, 1)", "error in function 'openScanner'."},
        {"CCommon:efun('filter_chat')", "error in function 'efun'."},
        {"CCommon:efun('filter_chat', 'hi', 'there')", "error in function 'efun'."},
        {"CCommon:openInnerUrl('http://127.0.0.1/')", "error in function 'openInnerUrl'."},
        {"CCommon:purchaseProduct({})", "error in function 'purchaseProduct'."},
        // nil never reaches a service as a missing text.
        {"CCommon:efun(nil, 'hi')", "error in function 'efun'."},
        {"CCommon:efun('filter_chat', nil)", "error in function 'efun'."},
        {"CCommon:openInnerUrl(nil, 'Title')", "error in function 'openInnerUrl'."},
        {"CCommon:openInnerUrl('http://127.0.0.1/', nil)", "error in function 'openInnerUrl'."},
        {"CCommon:setAlarm(1, 2, nil, 0)", "error in function 'setAlarm'."},
        {"CCommon:purchaseProduct(nil)", "error in function 'purchaseProduct'."},
        // Another class's table is not CCommon's.
        {"CCommon.getPhone(CCNode)", "error in function 'getPhone'."},
    };
    // Only the first line is compared; the rest of the message, such as the argument detail
    // checked below, differs per call.
    for (const Case& c : cases)
        EXPECT_EQ(firstLineOfError(c.code), c.error) << c.code;
    EXPECT_NE(errorOf("CCommon:purchaseProduct(nil)").find("argument #2 is 'nil'; 'string' expected."),
              std::string::npos);
    // None of the failing calls scheduled an alarm or queued a payment, so argument errors are
    // raised before any service is reached.
    EXPECT_TRUE(centre().scheduled().empty());
    EXPECT_TRUE(hostPlatform().simulatedStore()->payments().empty());
}

TEST_F(CCommonScriptTest, TextsStayValidUntilTheFramesPoolDrains) {
    // These C++ entry points return const char*; the test keeps the first pointer across later
    // calls to show it still holds its text.
    const char* first = CCommon::getOs();
    const char* second = CCommon::getNetworType();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "iPhone OS");
    EXPECT_STRNE(second, "");
    EXPECT_STREQ(first, "iPhone OS") << "a later call leaves the earlier text alone";
    EXPECT_STREQ(CCommon::getPhone(), "unsupport");
    EXPECT_STREQ(CCommon::getAvailMem(), "536870912");
}

TEST_F(CCommonScriptTest, TheProgramsBridgeClassAnswersDeviceFacts) {
    // Registers the bridge classes so that callStaticMethod can find 'DeviceServices'.
    registerDeviceBridgeClasses();
    facts().tellReachabilityFlags(host::kReachabilityReachable);
    ok("ok, info = CCLuaObjcBridge.callStaticMethod('DeviceServices', 'deviceInfo', nil)");
    EXPECT_EQ(text("ok"), "true");
    // All four fields come from the same device profile and reachability flags used by CCommon.
    EXPECT_EQ(text("info.os .. '|' .. info.version .. '|' .. info.model .. '|' .. info.network"),
              "iPhone OS|6.1|iPad3,4|WIFI");
    EXPECT_EQ(text("select(2, CCLuaObjcBridge.callStaticMethod('DeviceServices', 'networkType', nil))"),
              "WIFI");
    EXPECT_EQ(text("select(2, CCLuaObjcBridge.callStaticMethod('DeviceServices', 'isOnline', nil))"), "true");
    // With no reachability flags at all, isOnline answers false.
    facts().tellReachabilityFlags(std::nullopt);
    EXPECT_EQ(text("select(2, CCLuaObjcBridge.callStaticMethod('DeviceServices', 'isOnline', nil))"),
              "false");
    // With a table as argument, deviceInfo gives no info table; the call's second result is -5.
    EXPECT_EQ(text("select(2, CCLuaObjcBridge.callStaticMethod('DeviceServices', 'deviceInfo', {}))"), "-5");
}
