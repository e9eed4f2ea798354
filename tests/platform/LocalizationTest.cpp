// The bundle's translation tables: which language's table a device uses, and the purchase alerts and the
// scanner's prompt translated through it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/CCFileUtilsLinux.h"
#include "platform/host/headless/FileQrScanner.h"
#include "platform/host/simulated/SimulatedStore.h"
#include "platform/services/BundleLocalization.h"
#include "platform/services/IAPManager.h"
#include "platform/services/ZXingController.h"
#include "tests/platform/ServicesFixture.h"
#include "tests/platform/StringsFixture.h"
#include "tests/support/ShellFixture.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// "关闭" and "Close" map to different texts, so the assertions show which key each alert looked up.
// The scanner prompt key is included for the scanner test.
const Entries kJapanese = {{"关闭", "閉じる"},
                           {"Alert", "警告"},
                           {"Close", "閉じる (Close)"},
                           {ZXingController::kPrompt, "ログイン用のQRコードをスキャンしてください"}};

// name becomes the test name through operator<< and the name generator.
struct ChoiceCase {
    const char* name;
    std::vector<std::string>
        folders;  // "<name>.lproj" folders; a trailing "!" has no table, "?" a broken one
    // The device's preferred languages, most preferred first.
    std::vector<std::string> languages;
    std::string developmentRegion;  // empty: no information dictionary
    std::string chosen;             // the folder whose table is used, "" for none
};

std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) { return os << c.name; }

class LocalizationChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

}  // namespace

// Each preferred language is followed by its shorter forms, made by cutting trailing subtags at
// '-' or '_' (zh-Hans-CN, zh-Hans, zh). Next comes the development region, then "Base". With no
// languages and no region, "en" is used.
TEST(LocalizationCandidates, PreferredLanguagesThenTheirParentsThenTheDevelopmentRegionThenBase) {
    EXPECT_EQ(BundleLocalization::candidates({"ja-JP", "en"}, ""),
              (std::vector<std::string>{"ja-JP", "ja", "en", "Base"}));
    EXPECT_EQ(BundleLocalization::candidates({"zh-Hans-CN", "pt_BR"}, "de"),
              (std::vector<std::string>{"zh-Hans-CN", "zh-Hans", "zh", "pt_BR", "pt", "de", "Base"}));
    EXPECT_EQ(BundleLocalization::candidates({}, ""), (std::vector<std::string>{"en", "Base"}));
}

// Builds a temporary bundle. Each table maps "key" to its own folder name, so
// localizedString("key") shows which table was chosen. A trailing '!' leaves the folder empty, and
// '?' writes unparsable text. The log must mention "no translations read" exactly when a broken
// table exists.
TEST_P(LocalizationChoiceTest, TheFirstLanguageWithAReadableTableIsUsed) {
    const ChoiceCase& c = GetParam();
    test::TempFolder bundle;
    // folder is taken by value because the marker character is removed from it.
    for (std::string folder : c.folders) {
        const char mark = folder.back();
        if (mark == '!' || mark == '?')
            folder.pop_back();
        bundle.makeFolder(folder + ".lproj");
        if (mark == '?')
            bundle.write(folder + ".lproj/Localizable.strings", "\"key\" = broken");
        else if (mark != '!')
            bundle.write(folder + ".lproj/Localizable.strings", "\"key\" = \"" + folder + "\";");
    }
    // An Info.plist is written only when a development region is given. Without one, the bundle
    // has no information dictionary.
    if (!c.developmentRegion.empty())
        bundle.write("Info.plist",
                     test::stringsFileBytes({{"CFBundleDevelopmentRegion", c.developmentRegion}},
                                            test::StringsForm::XmlPlist));
    // A plain file with a .lproj name must not be taken for a translation folder.
    bundle.write("other.lproj", "a file, not a folder");
    testing::internal::CaptureStdout();
    BundleLocalization localization(bundle.path(), c.languages);
    const std::string log = testing::internal::GetCapturedStdout();
    // The chosen localization is reported as the folder name with ".lproj", or "" when no table
    // was read.
    EXPECT_EQ(localization.localization(), c.chosen.empty() ? "" : c.chosen + ".lproj") << log;
    EXPECT_EQ(localization.localizedString("key"), c.chosen.empty() ? "key" : c.chosen);
    // A key missing from the table, or with no table at all, comes back unchanged.
    EXPECT_EQ(localization.localizedString("missing"), "missing");
    bool broken = false;
    for (const std::string& f : c.folders)
        broken = broken || f.back() == '?';
    EXPECT_EQ(log.find("no translations read") != std::string::npos, broken) << log;
}

// Notes on some cases. pt-BR matches the folder pt_br, so case and separator are ignored. The ja!
// and ja? cases fall through to en. English stands in only when no development region is given: in
// RegionNamesNoTable, the region "it" has no folder and nothing is chosen.
INSTANTIATE_TEST_SUITE_P(
    Bundles, LocalizationChoiceTest,
    ::testing::Values(ChoiceCase{"AsGiven", {"ja-JP", "ja", "en"}, {"ja-JP", "en"}, "", "ja-JP"},
                      ChoiceCase{"BaseLanguage", {"ja", "en"}, {"ja-JP", "en"}, "", "ja"},
                      ChoiceCase{"SecondPreference", {"fr", "en"}, {"ja-JP", "en"}, "", "en"},
                      ChoiceCase{
                          "ScriptBeforeLanguage", {"zh", "zh-Hans", "en"}, {"zh-Hans-CN"}, "", "zh-Hans"},
                      ChoiceCase{"CaseAndUnderscore", {"pt_br", "EN"}, {"pt-BR"}, "", "pt_br"},
                      ChoiceCase{"DevelopmentRegion", {"fr", "de", "en"}, {"ja"}, "de", "de"},
                      ChoiceCase{"EnglishWithoutARegion", {"fr", "en"}, {"ja"}, "", "en"},
                      ChoiceCase{"RegionNamesNoTable", {"fr", "en"}, {"ja"}, "it", ""},
                      ChoiceCase{"Base", {"fr", "Base"}, {"ja"}, "", "Base"},
                      ChoiceCase{"NoMatch", {"fr", "de"}, {"ja"}, "", ""},
                      ChoiceCase{"FolderWithoutTable", {"ja!", "en"}, {"ja"}, "", "en"},
                      ChoiceCase{"BrokenTable", {"ja?", "en"}, {"ja"}, "", "en"},
                      ChoiceCase{"NoFolders", {}, {"en"}, "", ""}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

namespace {

// Purchases on a device that prefers Japanese, over a bundle with (or without) a Japanese table.
class LocalizedAlertTest : public test::ServicesTest,
                           public ::testing::WithParamInterface<test::StringsForm> {
protected:
    // The languages are set in the constructor, so they are in place before the fixture's SetUp
    // runs.
    LocalizedAlertTest() { m_profile.languages = {"ja-JP", "en"}; }
    // The alerts a purchase shows with the store settings.
    std::vector<host::AlertHost::Alert> alertsOf(const std::string& storeSettings, bool check) {
        // store.json in the writable folder sets up the simulated store for this purchase.
        writable.write("store.json", storeSettings);
        testing::internal::CaptureStdout();
        IAPManager::sharedIAPManager()->purchaseProducts("com.game.gem", check);
        // The store is pumped three times so that its queued steps run and their alerts appear.
        for (int i = 0; i < 3; ++i)
            hostPlatform().simulatedStore()->pump();
        // Captured output is thrown away only to keep the purchase logs out of the test output.
        testing::internal::GetCapturedStdout();
        return hostPlatform().recordingAlerts()->shown();
    }
};

}  // namespace

// The alert list grows across alertsOf calls, so each purchase's alert sits at the next index. The
// untranslated message stays in Chinese, while buttons and titles are looked up. "关闭" becomes 閉じる,
// and "Close" becomes "閉じる (Close)".
TEST_P(LocalizedAlertTest, TheAlertsTakeTheirTextsFromTheTable) {
    bundle.write("ja.lproj/Localizable.strings", test::stringsFileBytes(kJapanese, GetParam()));
    std::vector<host::AlertHost::Alert> shown = alertsOf(R"({"canMakePayments": false})", false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "不允许应用程序内购买") << "the message is not looked up";
    EXPECT_EQ(shown[0].button, "閉じる");

    // A failed product request with check set adds a second alert, whose title and button come
    // from the "Alert" and "Close" keys.
    shown = alertsOf(R"({"productsRequestError": "unreachable"})", true);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, "警告");
    EXPECT_EQ(shown[1].button, "閉じる (Close)");

    shown = alertsOf(R"({"products": [{"id": "com.game.gem", "outcome": "cancelled"}]})", false);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].message, "您取消了购买");
    EXPECT_EQ(shown[2].button, "閉じる");
}

// The same table is written in each StringsForm encoding, and the test name is taken from
// formName.
INSTANTIATE_TEST_SUITE_P(Forms, LocalizedAlertTest,
                         ::testing::Values(test::StringsForm::TextUtf8, test::StringsForm::TextUtf16LE,
                                           test::StringsForm::TextUtf16BE, test::StringsForm::BinaryPlist,
                                           test::StringsForm::XmlPlist),
                         [](const ::testing::TestParamInfo<test::StringsForm>& info) {
                             return std::string(test::formName(info.param));
                         });

// Only a French table exists, and the device prefers ja-JP then en. No candidate folder has a
// table, so every looked-up text is shown as its key.
TEST_F(LocalizedAlertTest, WithoutATableTheKeysAreShown) {
    // A table for another language only.
    bundle.write("fr.lproj/Localizable.strings",
                 test::stringsFileBytes({{"关闭", "Fermer"}}, test::StringsForm::TextUtf8));
    // This first purchase supplies shown[0], whose button key "关闭" is left untranslated.
    alertsOf(R"({"canMakePayments": false})", false);
    std::vector<host::AlertHost::Alert> shown = alertsOf(R"({"productsRequestError": "unreachable"})", true);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].button, "关闭");
    EXPECT_EQ(shown[1].title, "Alert");
    EXPECT_EQ(shown[1].button, "Close");
}

namespace {

// Launches the shell with Japanese preferred and points the bundle folder at test folders while
// the program runs.
class LocalizedScannerTest : public test::ShellTest {
protected:
    LocalizedScannerTest() { m_profile.languages = {"ja-JP"}; }
    // Clears the environment variable named by FileQrScanner::kSourceSetting before the shell
    // starts, so a value from the surrounding environment cannot reach the scanner.
    void SetUp() override {
        ::unsetenv(host::FileQrScanner::kSourceSetting);
        ShellTest::SetUp();
        // The bundle folder is saved here and restored in TearDown, because the test changes it.
        m_savedBundle = CCFileUtilsLinux::getBundleFolder();
        ASSERT_TRUE(launch());
    }
    void TearDown() override {
        ShellTest::TearDown();
        CCFileUtilsLinux::setBundleFolder(m_savedBundle);
    }
    // Opens the scanner through the controller, then reads the prompt the file scanner recorded.
    // It dismisses the scanner so the next call opens it again.
    std::string promptShown() {
        auto* controller = new ZXingController();
        testing::internal::CaptureStdout();
        controller->openScanner();
        testing::internal::GetCapturedStdout();
        std::string prompt = hostPlatform().fileScanner()->prompt();
        hostPlatform().fileScanner()->dismiss();
        return prompt;
    }
    test::TempFolder m_bundle;
    std::string m_savedBundle;
};

}  // namespace

// With an empty bundle, the prompt is the untranslated kPrompt. After the bundle folder is
// switched to one holding a Japanese table, the next opening shows the translation.
TEST_F(LocalizedScannerTest, ThePromptIsTranslatedWhereTheTableHasIt) {
    CCFileUtilsLinux::setBundleFolder(m_bundle.path());
    EXPECT_EQ(promptShown(), ZXingController::kPrompt);

    test::TempFolder translated;
    translated.write("ja.lproj/Localizable.strings",
                     test::stringsFileBytes(kJapanese, test::StringsForm::TextUtf8));
    CCFileUtilsLinux::setBundleFolder(translated.path());
    EXPECT_EQ(promptShown(), "ログイン用のQRコードをスキャンしてください");
}
