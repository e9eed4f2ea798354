// The sample game's translation tables on devices set to other languages (TESSERA_LANGUAGES): the scanner's
// prompt and the purchase alert that the scripts open over the running game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/host/headless/FileQrScanner.h"
#include "platform/services/ZXingController.h"
#include "scripting/CCLuaEngine.h"
#include "tests/Classes/LaunchedGameTest.h"

using namespace tessera;

namespace {

// name labels the test, languages is the device's preference list, and button and prompt are the
// texts expected for that list.
struct LanguageCase {
    const char* name;
    const char* languages;
    std::string button;
    std::string prompt;
};

std::ostream& operator<<(std::ostream& os, const LanguageCase& c) { return os << c.name; }

class SampleGameTextsTest : public test::LaunchedGameTest, public testing::WithParamInterface<LanguageCase> {
protected:
    // The profile is read while the variable is set, and the variable is removed at once. The
    // case's languages thus reach only this fixture's profile, not later tests.
    SampleGameTextsTest() {
        ::setenv("TESSERA_LANGUAGES", GetParam().languages, 1);
        m_profile = host::DeviceProfile::fromSettings();
        ::unsetenv("TESSERA_LANGUAGES");
    }
    void SetUp() override {
        ::unsetenv(host::FileQrScanner::kSourceSetting);
        LaunchedGameTest::SetUp();
    }
};

}  // namespace

TEST_P(SampleGameTextsTest, TheScannerAndThePurchaseAlertSpeakTheDevicesLanguage) {
    // A store that cannot take payments makes purchaseProduct open an alert instead of a purchase.
    m_writable.write("store.json", R"({"canMakePayments": false})");
    launch();
    turns(2);
    lua_State* L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    testing::internal::CaptureStdout();
    // A single chunk opens both screens, and one further turn lets them show.
    ASSERT_EQ(luaL_dostring(L, "CCommon:openScanner() CCommon:purchaseProduct('com.sample.gems')"), 0)
        << lua_tostring(L, -1);
    turns(1);
    const std::string log = testing::internal::GetCapturedStdout();
    // The scanner showed exactly one prompt, the case's.
    EXPECT_EQ(hostPlatform().fileScanner()->promptsShown(), std::vector<std::string>{GetParam().prompt})
        << log;
    const auto& alerts = hostPlatform().recordingAlerts()->shown();
    ASSERT_EQ(alerts.size(), 1u) << log;
    // The alert message is the same text in both cases; only the button changes with the language.
    EXPECT_EQ(alerts[0].message, "不允许应用程序内购买");
    EXPECT_EQ(alerts[0].button, GetParam().button);
    // The log also names the button as the alert was shown.
    EXPECT_NE(log.find("button \"" + GetParam().button + "\""), std::string::npos) << log;
}

// The Japanese preference has no table of its own and gets the English texts. Each test is named
// after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Languages, SampleGameTextsTest,
    testing::Values(
        LanguageCase{"JapaneseFallsBackToEnglish", "ja-JP,en", "Close",
                     "Scan the login QR code of Quorvane\r(get it from Pellowisp at Ostmere 126,61)"},
        LanguageCase{"SimplifiedChinese", "zh-Hans-CN", "关闭", ZXingController::kPrompt}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });
