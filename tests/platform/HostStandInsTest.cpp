/*
 * Tests check each headless and simulated host part on its own, without the engine. Refresh links
 * fire on a frame interval and can be replaced or invalidated during a refresh. The device profile
 * reads environment settings and keeps defaults for bad values. The simulated keyboard queues its
 * notifications until a pump, and the headless event source delivers queued events in order and
 * scales taps to pixels. Further cases cover the alert recorder, installing the host platform from
 * settings, and loading the window library on first use.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host/interfaces/DeviceProfile.h"
#include "platform/host/headless/HeadlessEventSource.h"
#include "platform/host/headless/HeadlessHostPlatform.h"
#include "platform/host/interfaces/HostPlatform.h"
#include "platform/host/simulated/InjectedAccelerometer.h"
#include "platform/host/headless/RecordingAlertHost.h"
#include "platform/host/window/SdlLibrary.h"
#include "platform/host/simulated/SimulatedKeyboard.h"
#include "platform/host/headless/SteppedRefreshSource.h"

using namespace tessera;
using namespace tessera::host;

namespace {

// A frame interval, how many refreshes to step, and how many firings to expect.
struct IntervalCase {
    int frameInterval;
    int refreshes;
    unsigned int firings;
};

std::ostream& operator<<(std::ostream& os, const IntervalCase& c) {
    return os << "interval " << c.frameInterval << " over " << c.refreshes;
}

class LinkIntervalTest : public ::testing::TestWithParam<IntervalCase> {};

}  // namespace

// A link fires on every Nth refresh, and the first firing is the Nth rather than the first. So
// interval 15 fires 4 times in 60 refreshes and never in 14. Intervals of 0 or below fire on every
// refresh.
TEST_P(LinkIntervalTest, FiresOnEveryNthRefresh) {
    const IntervalCase& c = GetParam();
    SteppedRefreshSource source;
    unsigned int calls = 0;
    auto link = std::make_shared<RefreshSource::Link>([&] { ++calls; });
    link->setFrameInterval(c.frameInterval);
    source.attach(link);
    source.step(c.refreshes);
    EXPECT_EQ(calls, c.firings);
    EXPECT_EQ(link->firings(), c.firings);
}

INSTANTIATE_TEST_SUITE_P(Intervals, LinkIntervalTest,
                         ::testing::Values(IntervalCase{1, 60, 60}, IntervalCase{2, 60, 30},
                                           IntervalCase{15, 60, 4}, IntervalCase{15, 14, 0},
                                           IntervalCase{0, 5, 5}, IntervalCase{-3, 5, 5}));

// The link invalidates itself and attaches a replacement from inside its own firing. The
// replacement does not fire in that same refresh, so one step logs only "first". The next two
// steps fire "second" twice.
TEST(RefreshSourceTest, InvalidatedLinksStopAndReplacementsStartAtTheNextRefresh) {
    SteppedRefreshSource source;
    std::vector<std::string> log;
    std::shared_ptr<RefreshSource::Link> second;
    std::shared_ptr<RefreshSource::Link> first;
    first = std::make_shared<RefreshSource::Link>([&] {
        log.push_back("first");
        // As a new animation interval does: the running link is replaced from inside its own firing.
        source.invalidate(first);
        second = std::make_shared<RefreshSource::Link>([&] { log.push_back("second"); });
        source.attach(second);
        first.reset();
    });
    source.attach(first);
    source.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(source.attachedLinkCount(), 1u);
    source.step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "second"}));
}

// A link invalidated earlier in the same refresh is skipped and ends up detached, so `b` never
// fires in three steps.
TEST(RefreshSourceTest, ALinkInvalidatedByAnEarlierOneInTheSameRefreshDoesNotFire) {
    SteppedRefreshSource source;
    int bCalls = 0;
    auto b = std::make_shared<RefreshSource::Link>([&] { ++bCalls; });
    auto a = std::make_shared<RefreshSource::Link>([&] { source.invalidate(b); });
    source.attach(a);
    source.attach(b);
    source.step(3);
    EXPECT_EQ(bCalls, 0);
    EXPECT_FALSE(b->isAttached());
    // Attaching a link that is already attached adds no second entry.
    source.attach(a);  // already attached: still one entry
    EXPECT_EQ(source.attachedLinkCount(), 1u);
}

namespace {

// Environment pairs to set, and the profile values expected from them.
struct ProfileCase {
    std::vector<std::pair<const char*, const char*>> env;
    std::string model;
    int width, height;
    float scale;
    DeviceProfile::Idiom idiom;
    int orientation;
    std::vector<std::string> languages;
};

std::ostream& operator<<(std::ostream& os, const ProfileCase& c) {
    return os << c.model << " " << c.width << "x" << c.height;
}

class DeviceProfileSettingsTest : public ::testing::TestWithParam<ProfileCase> {
protected:
    // Every setting is unset after each case, so the next case and later tests read defaults.
    void TearDown() override {
        for (const char* k : {"TESSERA_DEVICE_MODEL", "TESSERA_SCREEN", "TESSERA_SCALE", "TESSERA_IDIOM",
                              "TESSERA_ORIENTATION", "TESSERA_LANGUAGES", "TESSERA_SYSTEM_VERSION"})
            unsetenv(k);
    }
};

}  // namespace

// `pixelWidth` is the width in points times the scale; for the default profile, 320 x 2 = 640.
TEST_P(DeviceProfileSettingsTest, ReadsTheSettingsAndKeepsDefaultsForBadValues) {
    const ProfileCase& c = GetParam();
    for (auto& [k, v] : c.env)
        setenv(k, v, 1);
    DeviceProfile p = DeviceProfile::fromSettings();
    EXPECT_EQ(p.model, c.model);
    EXPECT_EQ(p.screenWidth, c.width);
    EXPECT_EQ(p.screenHeight, c.height);
    EXPECT_FLOAT_EQ(p.scale, c.scale);
    EXPECT_EQ(p.idiom, c.idiom);
    EXPECT_EQ(p.statusBarOrientation, c.orientation);
    EXPECT_EQ(p.languages, c.languages);
    EXPECT_EQ(p.pixelWidth(), static_cast<int>(c.width * c.scale));
}

// The cases are defaults with nothing set, a full override with a comma-separated language list,
// and malformed values. Each malformed value falls back to its own default: a screen without an
// "x", a NaN scale, an unknown idiom, orientation 7, and a list of empty languages. A negative
// width rejects the whole screen setting, and scale 9 is rejected as well.
INSTANTIATE_TEST_SUITE_P(
    Settings, DeviceProfileSettingsTest,
    ::testing::Values(ProfileCase{{}, "iPhone4,1", 320, 480, 2.0f, DeviceProfile::Idiom::Phone, 1, {"en"}},
                      ProfileCase{{{"TESSERA_DEVICE_MODEL", "iPad3,1"},
                                   {"TESSERA_SCREEN", "768x1024"},
                                   {"TESSERA_SCALE", "1"},
                                   {"TESSERA_IDIOM", "pad"},
                                   {"TESSERA_ORIENTATION", "4"},
                                   {"TESSERA_LANGUAGES", "ja-JP,en"}},
                                  "iPad3,1",
                                  768,
                                  1024,
                                  1.0f,
                                  DeviceProfile::Idiom::Pad,
                                  4,
                                  {"ja-JP", "en"}},
                      ProfileCase{{{"TESSERA_SCREEN", "320by480"},
                                   {"TESSERA_SCALE", "nan"},
                                   {"TESSERA_IDIOM", "watch"},
                                   {"TESSERA_ORIENTATION", "7"},
                                   {"TESSERA_LANGUAGES", ",,"}},
                                  "iPhone4,1",
                                  320,
                                  480,
                                  2.0f,
                                  DeviceProfile::Idiom::Phone,
                                  1,
                                  {"en"}},
                      ProfileCase{{{"TESSERA_SCREEN", "-5x100"}, {"TESSERA_SCALE", "9"}},
                                  "iPhone4,1",
                                  320,
                                  480,
                                  2.0f,
                                  DeviceProfile::Idiom::Phone,
                                  1,
                                  {"en"}}));

// On a 480-point screen the 216-point keyboard ends at y 480 - 216 = 264, starting from 480, over
// 0.25 s. A show while already shown queues nothing. WillShow and DidShow arrive only at the next
// pump, and hiding sends WillHide then DidHide.
TEST(SimulatedKeyboardTest, SlidesUpFromTheBottomAndBackWithNotificationsInOrder) {
    DeviceProfile profile;  // 320 x 480 points
    SimulatedKeyboard keyboard(profile);
    std::vector<KeyboardNotification> seen;
    keyboard.addListener([&](const KeyboardNotification& n) { seen.push_back(n); });
    keyboard.show();
    keyboard.show();  // already up: nothing more
    EXPECT_TRUE(seen.empty()) << "notifications wait for the next pump";
    keyboard.pump();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, KeyboardNotification::Name::WillShow);
    EXPECT_EQ(seen[1].name, KeyboardNotification::Name::DidShow);
    EXPECT_FLOAT_EQ(seen[1].end.y, 264.0f);
    EXPECT_FLOAT_EQ(seen[1].end.h, 216.0f);
    EXPECT_FLOAT_EQ(seen[1].begin.y, 480.0f);
    EXPECT_DOUBLE_EQ(seen[1].duration, 0.25);
    EXPECT_TRUE(keyboard.isShown());
    keyboard.hide();
    keyboard.pump();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].name, KeyboardNotification::Name::WillHide);
    EXPECT_EQ(seen[3].name, KeyboardNotification::Name::DidHide);
    EXPECT_FLOAT_EQ(seen[3].end.y, 480.0f);
    EXPECT_FALSE(keyboard.isShown());
}

namespace {
// Records each sink call as one string. A touch line is the phase name followed by `id@x,y` for
// each touch, with coordinates truncated to integers.
class RecordingSink : public EventSink {
public:
    std::vector<std::string> log;
    void touches(TouchPhase phase, const std::vector<HostTouch>& t) override {
        add(touchPhaseName(phase), t);
    }
    void insertText(const std::string& s) override { log.push_back("insert " + s); }
    void setMarkedText(const std::string& s) override { log.push_back("marked " + s); }
    void unmarkText() override { log.push_back("unmark"); }
    void deleteBackward() override { log.push_back("delete"); }
    void keyPressed(HostKey k) override { log.push_back(k == HostKey::Back ? "back" : "menu"); }
    void lifeCycle(LifeCycleEvent) override { log.push_back("life"); }
    void quitRequested() override { log.push_back("quit"); }

private:
    void add(const char* what, const std::vector<HostTouch>& t) {
        std::string s = what;
        for (auto& x : t)
            s += " " + std::to_string(x.id) + "@" + std::to_string(static_cast<int>(x.x)) + "," +
                 std::to_string(static_cast<int>(x.y));
        log.push_back(s);
    }
};
}  // namespace

// A tap queues a began and an ended touch. An event pushed from inside a callback waits for the
// next pump, so the first pump holds no "quit", and after the second nothing is pending.
TEST(HeadlessEventSourceTest, DeliversQueuedEventsInOrderAndLaterOnesAtTheNextPump) {
    HeadlessEventSource source;
    RecordingSink sink;
    source.pushTap(10, 20, 7);
    source.push([&](EventSink& s) {
        s.insertText("a");
        source.push([](EventSink& s2) { s2.quitRequested(); });
    });
    source.pump(sink);
    EXPECT_EQ(sink.log, (std::vector<std::string>{"began 7@10,20", "ended 7@10,20", "insert a"}));
    source.pump(sink);
    EXPECT_EQ(sink.log.back(), "quit");
    EXPECT_EQ(source.pending(), 0u);
}

// Tap coordinates are given in points and multiplied by `pixelsPerPoint`. `c.began + 5` skips the
// word "began" to reuse the coordinate text for the ended line.
TEST(HeadlessEventSourceTest, PlacesATapGivenInPointsOnTheScreensPixels) {
    const struct {
        float pixelsPerPoint;
        const char* began;
    } cases[] = {{1.0f, "began 1@10,20"}, {2.0f, "began 1@20,40"}, {3.0f, "began 1@30,60"}};
    for (const auto& c : cases) {
        HeadlessEventSource source(c.pixelsPerPoint);
        RecordingSink sink;
        source.pushTap(10, 20);
        source.pump(sink);
        ASSERT_EQ(sink.log.size(), 2u);
        EXPECT_EQ(sink.log[0], c.began) << c.pixelsPerPoint;
        EXPECT_EQ(sink.log[1], std::string("ended") + (c.began + 5)) << c.pixelsPerPoint;
    }
}

// `show` takes whether there is a title, the title, whether there is a message, the message, and
// the button. An absent message is printed as "(none)".
TEST(RecordingAlertHostTest, KeepsTitleMessageAndButtonAndMarksMissingOnes) {
    RecordingAlertHost alerts;
    testing::internal::CaptureStdout();
    alerts.show({true, "Title", false, "", "OK"});
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].title, "Title");
    EXPECT_FALSE(alerts.shown()[0].hasMessage);
    EXPECT_NE(out.find("alert: title \"Title\" message \"(none)\" button \"OK\""), std::string::npos) << out;
}

// With TESSERA_HOST unset, `install(nullptr)` installs the headless host, which hands out its
// refresh source, event source, keyboard, surfaces and accelerometer. A sample injected with no
// receiver is dropped, and `inject` reports false. Per the final check, a second
// `install(nullptr)` leaves no host installed.
TEST(HostPlatformTest, InstallsHeadlessFromSettingsAndHandsOutHeadlessParts) {
    unsetenv("TESSERA_HOST");
    HostPlatform::install(nullptr);
    HostPlatform& installed = HostPlatform::current();
    EXPECT_EQ(installed.backend(), HostBackend::Headless);
    auto* host = dynamic_cast<HeadlessHostPlatform*>(&installed);
    ASSERT_NE(host, nullptr);
    EXPECT_NE(host->steppedRefresh(), nullptr);
    EXPECT_NE(host->headlessEvents(), nullptr);
    EXPECT_NE(host->simulatedKeyboard(), nullptr);
    std::string error;
    auto surface = host->makeSurface(32, 16, &error);
    ASSERT_TRUE(surface) << error;
    EXPECT_EQ(surface->pixelWidth(), 32);
    InjectedAccelerometer* acc = host->injectedAccelerometer();
    ASSERT_NE(acc, nullptr);
    EXPECT_FALSE(acc->inject({1, 2, 3, 4})) << "no receiver: the sample is dropped";
    HostPlatform::install(nullptr);
    EXPECT_FALSE(HostPlatform::isInstalled());
}

// The window library is opened on first use: a missing file or function is named once and nothing is handed
// out.
TEST(SdlLibraryTest, OpensOnFirstUseAndNamesWhatIsMissingInOneLine) {
    // `line` is the text expected in the output; null means the file should load.
    struct Case {
        const char* file;
        const char* line;  // null: it loads
    };
    const Case cases[] = {
        {"libtessera-no-such-window-library.so.0",
         "window: cannot load libtessera-no-such-window-library.so.0: "},
        {"libz.so.1", "window: libz.so.1 has no SDL_InitSubSystem"},  // loads, but is not SDL2
        {SdlLibrary::kFileName, nullptr},
    };
    // `functions()` is called twice, and both calls must return the same pointer. A missing file
    // or missing function must be printed in exactly one "window: " line, and `error()` must name
    // the file. The real library prints nothing and has no error. A call it refuses,
    // `GetWindowID(nullptr)`, returns 0 and leaves a non-empty `GetError` for the next call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SdlLibrary library(c.file);
        testing::internal::CaptureStdout();
        const SdlFunctions* first = library.functions();
        const SdlFunctions* again = library.functions();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(first, again);
        if (!c.line) {
            ASSERT_NE(first, nullptr) << out;
            EXPECT_EQ(out, "");
            EXPECT_EQ(library.error(), "");
            // Calls reach the library: a refused call leaves its reason for the next.
            EXPECT_STREQ(first->GetError(), "");
            EXPECT_EQ(first->GetWindowID(nullptr), 0u);
            EXPECT_STRNE(first->GetError(), "");
            continue;
        }
        EXPECT_EQ(first, nullptr);
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        EXPECT_EQ(out.find("window: "), out.rfind("window: "))
            << "one line however often it is asked: " << out;
        EXPECT_NE(library.error().find(c.file), std::string::npos) << library.error();
    }
}
