/*
 * Tests the local-notification service against a simulated notification centre. Alarms go in
 * through LocalNotifications::setAlarm and stopAlarm, or straight through centre().schedule, and
 * each check reads a fresh copy of the list from centre().scheduled(). Delivery is driven by
 * giving the centre a clock with setClock and calling pump with a sink that records identifiers.
 * Persistence is checked by opening several centres, one after another, over the same file. The
 * last test runs the whole shell, so the application delegate receives due notifications and
 * cancels them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/CCFileUtils.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/host/simulated/SimulatedNotificationCentre.h"
#include "platform/host/headless/RecordingApplicationHost.h"
#include "platform/services/LocalNotifications.h"
#include "tests/platform/ServicesFixture.h"
#include "tests/support/ShellFixture.h"

using namespace tessera;
using host::LocalNotification;

namespace {

// Receives due notifications without cancelling them (the application delegate would).
class RecordingSink : public host::EventSink {
public:
    void touches(TouchPhase, const std::vector<host::HostTouch>&) override {}
    void insertText(const std::string&) override {}
    void setMarkedText(const std::string&) override {}
    void unmarkText() override {}
    void deleteBackward() override {}
    void keyPressed(host::HostKey) override {}
    void lifeCycle(host::LifeCycleEvent) override {}
    void quitRequested() override {}
    // Identifiers are appended in delivery order, so tests can compare them with identifiers read
    // from scheduled() before the pump. The other overrides do nothing because only notification
    // delivery is observed.
    void localNotificationReceived(const std::string& identifier) override { received.push_back(identifier); }
    std::vector<std::string> received;
};

// The fixture comes from test::ServicesTest, which supplies hostPlatform() and the writable folder
// used below.
class LocalNotificationTest : public test::ServicesTest {
protected:
    // Dereferences the centre pointer unchecked, so it assumes the services platform has a
    // notification centre.
    host::SimulatedNotificationCentre& centre() { return *hostPlatform().notificationCentre(); }
    // Returns a vector by value, so each call is a snapshot and tests call it again after every
    // change they want to see.
    std::vector<LocalNotification> list() { return centre().scheduled(); }
    // The nlohmann at() throws when there is no "key" member, and get<int>() throws when the
    // member is not a number.
    static int keyOf(const LocalNotification& n) { return n.userInfo.at("key").get<int>(); }
};

}  // namespace

// The returned value equals the key passed in (7). Only the top-level NOTIFICATION_MESSAGE string
// becomes the body, and other members such as "x" are dropped. userInfo holds nothing but the key,
// the sound is "default", the badge is 0 and a time zone is filled in.
TEST_F(LocalNotificationTest, SetAlarmSchedulesOneNotificationWithTheFieldsOfTheRecord) {
    EXPECT_EQ(LocalNotifications::setAlarm(7, 1900000000,
                                           R"({"NOTIFICATION_MESSAGE":"Boss fight at 8 ✓","x":1})", 0),
              7);
    std::vector<LocalNotification> l = list();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_DOUBLE_EQ(l[0].fireDate, 1900000000.0);
    EXPECT_FALSE(l[0].timeZone.empty());
    EXPECT_FALSE(l[0].repeatWeekly);
    EXPECT_EQ(l[0].badgeNumber, 0);
    EXPECT_EQ(l[0].alertBody, "Boss fight at 8 ✓");
    EXPECT_EQ(l[0].soundName, "default");
    EXPECT_EQ(l[0].userInfo, nlohmann::json({{"key", 7}}));

    // Entries are listed in scheduling order, so keys 8 and 9 sit at indexes 1 and 2. Both flags 1
    // and -3 make the alarm weekly.
    LocalNotifications::setAlarm(8, 1900000000, "{}", 1);
    EXPECT_TRUE(list()[1].repeatWeekly);
    LocalNotifications::setAlarm(9, 1900000000, "{}", -3);
    EXPECT_TRUE(list()[2].repeatWeekly) << "any flag other than 0 repeats";
}

// Trace: keys 3, 4, 3 are scheduled in that order. The second key-3 alarm removes the first and is
// appended at the end, so the list becomes key 4 ("other") then key 3 ("second", 3000, weekly).
TEST_F(LocalNotificationTest, SchedulingAKeyAgainReplacesItsNotification) {
    LocalNotifications::setAlarm(3, 1000, R"({"NOTIFICATION_MESSAGE":"first"})", 0);
    LocalNotifications::setAlarm(4, 2000, R"({"NOTIFICATION_MESSAGE":"other"})", 0);
    LocalNotifications::setAlarm(3, 3000, R"({"NOTIFICATION_MESSAGE":"second"})", 1);
    std::vector<LocalNotification> l = list();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].alertBody, "other");
    EXPECT_EQ(keyOf(l[1]), 3);
    EXPECT_EQ(l[1].alertBody, "second");
    EXPECT_DOUBLE_EQ(l[1].fireDate, 3000.0);
    EXPECT_TRUE(l[1].repeatWeekly);
}

// Four entries: no userInfo, the string key "5", and two with the numeric key 5. stopAlarm(5)
// removes only the first numeric match ("a"). Null userInfo, a text key and the second duplicate
// all survive. stopAlarm(99) matches nothing and changes nothing.
TEST_F(LocalNotificationTest, StopAlarmCancelsTheFirstNotificationWithTheKeyOnly) {
    LocalNotification noInfo;
    noInfo.fireDate = 5000;
    centre().schedule(noInfo);
    LocalNotification textKey;
    textKey.userInfo = {{"key", "5"}};
    centre().schedule(textKey);
    LocalNotification a, b;
    a.userInfo = {{"key", 5}};
    a.alertBody = "a";
    b.userInfo = {{"key", 5}};
    b.alertBody = "b";
    centre().schedule(a);
    centre().schedule(b);
    LocalNotifications::stopAlarm(5);
    std::vector<LocalNotification> l = list();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_TRUE(l[0].userInfo.is_null());
    EXPECT_EQ(l[1].userInfo["key"], "5") << "a key that is not a number differs";
    EXPECT_EQ(l[2].alertBody, "b");
    LocalNotifications::stopAlarm(99);
    EXPECT_EQ(list().size(), 3u);
}

// json may be nullptr, which tests setAlarm with a null text.
struct BodyCase {
    const char* json;
    const char* body;
};

// Prints "(null)" for a null json, so gtest can describe the parameter without dereferencing it.
std::ostream& operator<<(std::ostream& os, const BodyCase& c) { return os << (c.json ? c.json : "(null)"); }

class NotificationBodyTest : public LocalNotificationTest, public ::testing::WithParamInterface<BodyCase> {};

// Whatever the text, the call returns the key and schedules exactly one entry. Only the body
// varies.
TEST_P(NotificationBodyTest, TheBodyIsTheStringMemberOfAJsonObjectOrEmpty) {
    EXPECT_EQ(LocalNotifications::setAlarm(1, 1900000000, GetParam().json, 0), 1);
    std::vector<LocalNotification> l = list();
    ASSERT_EQ(l.size(), 1u) << "scheduled whatever the text";
    EXPECT_EQ(l[0].alertBody, GetParam().body);
}

// Only a top-level string member gives a body. A number value, a missing member, a nested member,
// an array, a bare string, cut-off JSON, an empty string, a null pointer and an invalid UTF-8 byte
// all give "".
INSTANTIATE_TEST_SUITE_P(
    Texts, NotificationBodyTest,
    ::testing::Values(BodyCase{R"({"NOTIFICATION_MESSAGE":"活动开始了","other":[1,2]})", "活动开始了"},
                      BodyCase{R"({"NOTIFICATION_MESSAGE":"esc\"aped\n"})", "esc\"aped\n"},
                      BodyCase{R"({"NOTIFICATION_MESSAGE":42})", ""}, BodyCase{R"({"other":"x"})", ""},
                      BodyCase{R"({"inner":{"NOTIFICATION_MESSAGE":"deep"}})", ""},
                      BodyCase{R"(["NOTIFICATION_MESSAGE","x"])", ""}, BodyCase{R"("just text")", ""},
                      BodyCase{"{ \"NOTIFICATION_MESSAGE\": ", ""}, BodyCase{"", ""}, BodyCase{nullptr, ""},
                      BodyCase{"{\"NOTIFICATION_MESSAGE\":\"bad \xff byte\"}", ""}));

// INT_MAX and INT_MIN are stored exactly as doubles. With the clock at 1.8e9, INT_MAX (about
// 2.147e9) is still ahead, while the weekly INT_MIN entry is overdue. So only l[1] is delivered,
// once, and it is then moved to a time after now. l is read before the pump, so its identifiers
// are the ones from before delivery.
TEST_F(LocalNotificationTest, FireTimesAcrossTheWholeIntegerRangeAreKept) {
    LocalNotifications::setAlarm(1, INT_MAX, "{}", 0);
    LocalNotifications::setAlarm(2, INT_MIN, "{}", 1);
    std::vector<LocalNotification> l = list();
    EXPECT_DOUBLE_EQ(l[0].fireDate, 2147483647.0);
    EXPECT_DOUBLE_EQ(l[1].fireDate, -2147483648.0);
    RecordingSink sink;
    // The clock lambda replaces the centre's time source. From here on, pump compares fire dates
    // with 1.8e9.
    centre().setClock([] { return 1.8e9; });
    centre().pump(sink);
    EXPECT_EQ(sink.received, (std::vector<std::string>{l[1].identifier})) << "the past one is due at once";
    EXPECT_GT(list()[1].fireDate, 1.8e9);
}

// Trace: at 1000 nothing is due. At 1015 "once" (1010) is delivered, logged and removed. At 1030
// "weekly" (1020) is delivered and moved to 1020 + 604800. The second pump at 1030 finds nothing
// due, so received is {once, weekly}.
TEST_F(LocalNotificationTest, DueNotificationsAreDeliveredOnceAndWeeklyOnesMoveOnAWeek) {
    double now = 1000;
    centre().setClock([&] { return now; });
    LocalNotifications::setAlarm(1, 1010, R"({"NOTIFICATION_MESSAGE":"once"})", 0);
    LocalNotifications::setAlarm(2, 1020, R"({"NOTIFICATION_MESSAGE":"weekly"})", 1);
    const std::string once = list()[0].identifier, weekly = list()[1].identifier;
    RecordingSink sink;
    centre().pump(sink);
    EXPECT_TRUE(sink.received.empty());
    // The log line is checked by capturing stdout around only the pump that delivers "once".
    now = 1015;
    testing::internal::CaptureStdout();
    centre().pump(sink);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Tessera: local notification: once\n");
    now = 1030;
    centre().pump(sink);
    centre().pump(sink);
    EXPECT_EQ(sink.received, (std::vector<std::string>{once, weekly}));
    std::vector<LocalNotification> l = list();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_DOUBLE_EQ(l[0].fireDate, 1020.0 + 7 * 24 * 3600);
    // Three weeks and 5 seconds past the weekly date: a single delivery is made, and the date
    // jumps to 1020 + 4 weeks, the first weekly step later than now, not one step per missed week.
    now = 1020.0 + 3 * 7 * 24 * 3600 + 5;
    centre().pump(sink);
    EXPECT_EQ(sink.received.size(), 3u) << "missed weeks are delivered once";
    EXPECT_DOUBLE_EQ(list()[0].fireDate, 1020.0 + 4 * 7 * 24 * 3600);
}

// The first centre is destroyed at the end of its block, before the second reads the same file, so
// the saved list comes from disk.
TEST_F(LocalNotificationTest, TheListOutlivesTheRunAndABadFileIsLoggedAndReplaced) {
    const std::string file = writable.at("alarms.json");
    {
        host::SimulatedNotificationCentre first(file);
        LocalNotification n;
        n.fireDate = 123;
        n.alertBody = "kept";
        n.userInfo = {{"key", 4}};
        first.schedule(n);
    }
    host::SimulatedNotificationCentre second(file);
    std::vector<LocalNotification> l = second.scheduled();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].alertBody, "kept");
    EXPECT_EQ(l[0].userInfo["key"], 4);
    LocalNotification n;
    // A new schedule on the reloaded centre must get an identifier different from the loaded one.
    EXPECT_NE(second.schedule(n), l[0].identifier) << "identifiers are not handed out twice";

    // Overwrites the file with text that is not a list. The third centre then starts empty and
    // logs a message, captured around its first scheduled() call. Scheduling on it rewrites the
    // file, so a fresh centre reads one entry back.
    writable.write("alarms.json", "[not a list");
    host::SimulatedNotificationCentre third(file);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(third.scheduled().empty());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("does not hold a notification list"),
              std::string::npos);
    third.schedule(n);
    EXPECT_EQ(host::SimulatedNotificationCentre(file).scheduled().size(), 1u);
}

namespace {
// Runs the whole shell with its writable folder pointed at a temporary folder, so the saved
// notification file can be read afterwards.
class NotificationLoopTest : public test::ShellTest {
protected:
    // The writable folder is set before ShellTest::SetUp, so the launched program already uses it.
    void SetUp() override {
        CCFileUtilsLinux::setWritableFolder(m_writable.path());
        test::ShellTest::SetUp();
    }
    // File utilities are purged after the shell is torn down, so the next test starts with fresh
    // folders.
    void TearDown() override {
        test::ShellTest::TearDown();
        CCFileUtils::purgeFileUtils();
    }
    test::TempFolder m_writable;
};
}  // namespace

// Trace: the clock is at 5000 and a weekly alarm is set for 5100. Two turns pass with nothing
// cancelled. At exactly 5100 one turn delivers it, so a fire date equal to now counts as due.
TEST_F(NotificationLoopTest, ADueNotificationReachesTheDelegateWhileTheProgramRuns) {
    ASSERT_TRUE(launch());
    double now = 5000;
    hostPlatform().notificationCentre()->setClock([&] { return now; });
    LocalNotifications::setAlarm(11, 5100, R"({"NOTIFICATION_MESSAGE":"daily quest"})", 1);
    const std::string id = hostPlatform().notificationCentre()->scheduled()[0].identifier;
    turns(2);
    auto* app = hostPlatform().recordingApplication();
    EXPECT_TRUE(app->cancelled.empty());
    // The delegate sets the badge to 0 and cancels the identifier it received. Because of that,
    // even the weekly alarm leaves the list.
    now = 5100;
    turns(1);
    EXPECT_EQ(app->badgeNumber, 0);
    EXPECT_EQ(app->cancelled, (std::vector<std::string>{id}));
    EXPECT_TRUE(hostPlatform().notificationCentre()->scheduled().empty())
        << "the delegate cancels what it receives, a weekly one too";
    // The cancellation is also saved: local_notifications.json in the writable folder holds an
    // empty "notifications" list.
    EXPECT_NE(m_writable.read("local_notifications.json").find("\"notifications\": []"), std::string::npos);
}
