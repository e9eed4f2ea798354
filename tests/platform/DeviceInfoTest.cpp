/*
 * Tests the DeviceInfo service against a Linux host whose answers the test sets through
 * LinuxDeviceFacts: reachability flags, link (MAC) address, advertising identifier and carrier. It
 * covers how the network type is chosen from the flags. It covers the identifier's order of
 * sources: advertising identifier, then MAC, then a UUID kept under "my_udid" in the user
 * defaults. It also covers the texts printed when the MAC read fails, the IMEI and carrier name,
 * and the model and system facts from the device profile. Several tests capture stdout, so the
 * printed text is part of what is checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/CCUserDefault.h"
#include "platform/host/linux/LinuxDeviceFacts.h"
#include "platform/services/DeviceInfo.h"
#include "tests/platform/ServicesFixture.h"

using namespace tessera;
using namespace tessera::host;

namespace {

// Short names for the reachability bits, so each row of the case table below fits on one line.
constexpr uint32_t R = kReachabilityReachable, W = kReachabilityIsWWAN, CR = kReachabilityConnectionRequired,
                   OT = kReachabilityConnectionOnTraffic, OD = kReachabilityConnectionOnDemand,
                   IR = kReachabilityInterventionRequired;

// One row of the table: the flags handed to the host and the network type expected back.
struct NetworkCase {
    uint32_t flags;
    const char* answer;
};

// gtest uses this to name a failing parameter; hex lets bit combinations be read directly.
std::ostream& operator<<(std::ostream& os, const NetworkCase& c) {
    return os << "flags 0x" << std::hex << c.flags;
}

class NetworkTypeTest : public test::ServicesTest, public ::testing::WithParamInterface<NetworkCase> {};

class DeviceInfoTest : public test::ServicesTest {
protected:
    // The host's Linux facts object, through which each test feeds the answers DeviceInfo will
    // read; it is dereferenced without a check.
    LinuxDeviceFacts& facts() { return *hostPlatform().linuxDeviceFacts(); }
    // Makes the MAC read fail at its first step, so deviceIdentifier has to fall through to the
    // stored identifier.
    void noMac() {
        DeviceFacts::LinkAddress none;
        none.status = DeviceFacts::LinkAddressStatus::NoInterface;
        facts().tellLinkAddress(none);
    }
    // A new run of the program: the user defaults are read again from their file.
    void restart() {
        // Both steps are needed: purging reloads the defaults from their file, and forgetting
        // drops the copy DeviceInfo kept for the run, which otherwise wins even over a changed
        // key.
        CCUserDefault::purgeSharedUserDefault();
        DeviceInfo::forgetStoredIdentifier();
    }
};

// 8-4-4-4-12 upper-case hexadecimal digits.
bool isUpperUuid(const std::string& text) {
    // 36 characters are 32 hex digits plus four hyphens; lower-case a to f is rejected.
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        // Hyphen positions must hold '-', every other position an upper-case hex digit; for
        // example "1E2DFA89-496A-..." has '-' at index 8.
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

}  // namespace

TEST_P(NetworkTypeTest, DecidesFromTheReachabilityFlags) {
    hostPlatform().linuxDeviceFacts()->tellReachabilityFlags(GetParam().flags);
    EXPECT_EQ(DeviceInfo::getNetworType(), GetParam().answer);
}

// Without R the answer is NO_NETWORK even with W set; R alone is WIFI; R with W is WWAN even when
// CR is set; R with CR needs OT or OD for WIFI, and IR then turns it back to NO_NETWORK, while IR
// without CR changes nothing.
INSTANTIATE_TEST_SUITE_P(Flags, NetworkTypeTest,
                         ::testing::Values(NetworkCase{0, "NO_NETWORK"}, NetworkCase{W, "NO_NETWORK"},
                                           NetworkCase{R, "WIFI"}, NetworkCase{R | W, "WWAN"},
                                           NetworkCase{R | W | CR, "WWAN"}, NetworkCase{R | CR, "NO_NETWORK"},
                                           NetworkCase{R | CR | OT, "WIFI"}, NetworkCase{R | CR | OD, "WIFI"},
                                           NetworkCase{R | CR | OD | IR, "NO_NETWORK"},
                                           NetworkCase{R | CR | OT | IR, "NO_NETWORK"},
                                           NetworkCase{R | IR, "WIFI"}));

TEST_F(DeviceInfoTest, NetworkTypeLogsOneLetterPerFlagAndAnswersNoNetworkWhenTheFlagsCannotBeRead) {
    // Every bit set: the W bit decides, giving WWAN.
    facts().tellReachabilityFlags(0xFFFFFFFFu);
    testing::internal::CaptureStdout();
    EXPECT_EQ(DeviceInfo::getNetworType(), "WWAN");
    facts().tellReachabilityFlags(R | CR);
    EXPECT_EQ(DeviceInfo::getNetworType(), "NO_NETWORK");
    // Flags that cannot be read give NO_NETWORK and print nothing, so only two lines are captured.
    facts().tellReachabilityFlags(std::nullopt);
    EXPECT_EQ(DeviceInfo::getNetworType(), "NO_NETWORK");
    // Each position shows its flag's letter when the bit is set and '-' when clear; in the second
    // line only the R and c positions are filled, matching R | CR.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Tessera: Reachability Flag Status: WR tcCiDld networkStatusForFlags\n"
              "Tessera: Reachability Flag Status: -R -c----- networkStatusForFlags\n");
}

TEST_F(DeviceInfoTest, TheStoredIdentifierIsMadeOnceKeptForTheRunAndReadAgainAfterARestart) {
    noMac();
    testing::internal::CaptureStdout();
    std::optional<std::string> first = DeviceInfo::deviceIdentifier();
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(first);
    EXPECT_TRUE(isUpperUuid(*first)) << *first;
    // The MAC failure text is printed on the way to the stored identifier.
    EXPECT_NE(out.find("Error: if_nametoindex error/n"), std::string::npos) << out;
    EXPECT_EQ(CCUserDefault::sharedUserDefault()->getStringForKey("my_udid"), *first);
    // The defaults file already holds the new identifier after the first call.
    EXPECT_NE(writable.read("UserDefaults.plist").find(*first), std::string::npos) << "stored at once";

    // The key is read again but the run keeps the text it read first, and writes nothing.
    CCUserDefault::sharedUserDefault()->setStringForKey("my_udid", "CHANGED-BY-SOMEONE-ELSE");
    // The run keeps the identifier it read first, even though the key now holds other text.
    EXPECT_EQ(DeviceInfo::deviceIdentifier(), first);
    // Nor does it write its kept copy back over the key.
    EXPECT_EQ(CCUserDefault::sharedUserDefault()->getStringForKey("my_udid"), "CHANGED-BY-SOMEONE-ELSE");
    // Restores the key so the restart below reads the original identifier back from the file.
    CCUserDefault::sharedUserDefault()->setStringForKey("my_udid", *first);

    restart();
    EXPECT_EQ(DeviceInfo::deviceIdentifier(), first);
    restart();
    // An empty stored value counts as absent and makes a new UUID be generated.
    CCUserDefault::sharedUserDefault()->setStringForKey("my_udid", "");
    std::optional<std::string> remade = DeviceInfo::deviceIdentifier();
    ASSERT_TRUE(remade);
    EXPECT_TRUE(isUpperUuid(*remade)) << *remade;
    EXPECT_NE(remade, first) << "an emptied key gets a new identifier";
}

// With an advertising identifier the MAC is never queried, nothing is stored under "my_udid" and
// no defaults file is created.
TEST_F(DeviceInfoTest, TheAdvertisingIdentifierComesFirstAndLeavesTheStoredOneAlone) {
    facts().tellAdvertisingIdentifier(std::string("1E2DFA89-496A-47FD-9941-DF1FC4E6484A"));
    EXPECT_EQ(DeviceInfo::deviceIdentifier(), "1E2DFA89-496A-47FD-9941-DF1FC4E6484A");
    EXPECT_EQ(facts().linkAddressQueries, 0) << "the MAC is not read";
    EXPECT_EQ(CCUserDefault::sharedUserDefault()->getStringForKey("my_udid", "absent"), "absent");
    EXPECT_FALSE(writable.exists("UserDefaults.plist"));
}

// Each byte becomes two upper-case hex digits with no separators: 0x1a gives "1A", 0x00 gives
// "00".
TEST_F(DeviceInfoTest, TheMacIsTheIdentifierWithoutAnAdvertisingOne) {
    DeviceFacts::LinkAddress mac;
    mac.status = DeviceFacts::LinkAddressStatus::Ok;
    mac.bytes = {0x00, 0x1a, 0x2b, 0xc3, 0xd4, 0xef};
    facts().tellLinkAddress(mac);
    EXPECT_EQ(DeviceInfo::getMac(), "001A2BC3D4EF");
    EXPECT_EQ(DeviceInfo::deviceIdentifier(), "001A2BC3D4EF");
    // One query comes from getMac and two from deviceIdentifier.
    EXPECT_EQ(facts().linkAddressQueries, 3) << "the identifier reads the MAC twice";
    EXPECT_EQ(CCUserDefault::sharedUserDefault()->getStringForKey("my_udid", "absent"), "absent");
}

TEST_F(DeviceInfoTest, EachFailedStepOfTheMacReadPrintsItsTextAndGivesNothing) {
    using S = DeviceFacts::LinkAddressStatus;
    // Each failing status pairs with the exact text that getMac prints for it.
    const std::pair<S, const char*> cases[] = {{S::NoInterface, "Error: if_nametoindex error/n"},
                                               {S::SizeQueryFailed, "Error: sysctl, take 1/n"},
                                               {S::NoMemory, "Could not allocate memory. error!/n"},
                                               {S::ListQueryFailed, "Error: sysctl, take 2"}};
    for (const auto& c : cases) {
        DeviceFacts::LinkAddress a;
        a.status = c.first;
        facts().tellLinkAddress(a);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(DeviceInfo::getMac());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.second);
    }
}

// Uses the real getifaddrs path; TESSERA_WIFI_INTERFACE picks the interface that is read.
TEST_F(DeviceInfoTest, TheLinuxInterfacesAnswerThroughGetifaddrs) {
    // The loopback interface has a six-byte hardware address of zeros on every Linux machine.
    ASSERT_EQ(setenv("TESSERA_WIFI_INTERFACE", "lo", 1), 0);
    EXPECT_EQ(DeviceInfo::getMac(), "000000000000");
    // An unknown interface name prints the same text as the NoInterface status.
    ASSERT_EQ(setenv("TESSERA_WIFI_INTERFACE", "no-such-if0", 1), 0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(DeviceInfo::getMac());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: if_nametoindex error/n");
    // Unset so the network type, and later tests, use the default interface.
    unsetenv("TESSERA_WIFI_INTERFACE");
    const std::string type = DeviceInfo::getNetworType();
    // The answer depends on the machine, so only its range is checked.
    EXPECT_TRUE(type == "WIFI" || type == "WWAN" || type == "NO_NETWORK") << type;
}

// The IMEI is country code, network code, '#', identifier: "460" + "00" + "#" + "AD-ID".
TEST_F(DeviceInfoTest, TheImeiJoinsTheCarrierCodeAndTheIdentifier) {
    facts().tellAdvertisingIdentifier(std::string("AD-ID"));
    facts().tellCarrier(Carrier{std::string("中国移动"), std::string("460"), std::string("00")});
    EXPECT_EQ(DeviceInfo::getIMEI(), "46000#AD-ID");
    EXPECT_EQ(DeviceInfo::getMobileType(), "中国移动");

    facts().tellCarrier(std::nullopt);  // no SIM
    // Without a carrier the code before '#' is empty.
    EXPECT_EQ(DeviceInfo::getIMEI(), "#AD-ID");
    EXPECT_EQ(DeviceInfo::getMobileType(), "");

    facts().tellCarrier(Carrier{std::string("Roaming"), std::nullopt, std::string("01")});
    // carrierCode is empty when either of the two codes is missing.
    EXPECT_EQ(DeviceInfo::carrierCode(), "") << "both codes are needed";
    EXPECT_EQ(DeviceInfo::getMobileType(), "Roaming") << "the network code is enough for the name";

    facts().tellCarrier(Carrier{std::nullopt, std::string("460"), std::string("01")});
    EXPECT_FALSE(DeviceInfo::getMobileType()) << "a carrier without a name gives nil";
    facts().tellCarrier(Carrier{std::string("Broken \xff"), std::string("460"), std::nullopt});
    // Without a network code the answer is an empty string and the invalid name is never looked
    // at.
    EXPECT_EQ(DeviceInfo::getMobileType(), "") << "no network code: the name is not asked";
    facts().tellCarrier(Carrier{std::string("Broken \xff"), std::string("460"), std::string("01")});
    // The byte 0xFF never occurs in UTF-8, so the name cannot be decoded and nothing is returned.
    EXPECT_FALSE(DeviceInfo::getMobileType()) << "not UTF-8";
}

class DeviceProfileInfoTest : public test::ServicesTest {
protected:
    // Set in the constructor so the profile is in place before the fixture's SetUp runs.
    DeviceProfileInfoTest() {
        m_profile.model = "iPad3,4";
        m_profile.systemVersion = 6.1f;
    }
};

TEST_F(DeviceProfileInfoTest, ModelAndSystemComeFromTheDeviceProfile) {
    EXPECT_EQ(DeviceInfo::getBuild(), "iPad3,4");
    EXPECT_EQ(DeviceInfo::getOs(), "iPhone OS");
    // The float 6.1f is printed as "6.1".
    EXPECT_EQ(DeviceInfo::getSoftwareVersion(), "6.1");
    EXPECT_STREQ(DeviceInfo::getPhone(), "unsupport");
    // A fixed value: 536870912 is 512 × 1024 × 1024.
    EXPECT_STREQ(DeviceInfo::getAvailMem(), "536870912");
}

class NonAsciiModelTest : public test::ServicesTest {
protected:
    NonAsciiModelTest() { m_profile.model = "iPhöne"; }
};

// "iPhöne" holds a non-ASCII character, so getBuild returns an empty optional.
TEST_F(NonAsciiModelTest, AModelThatIsNotAsciiGivesNothing) { EXPECT_FALSE(DeviceInfo::getBuild()); }
