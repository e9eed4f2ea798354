/*
 * Tests device services on a headless host. The accelerometer dispatcher is covered first: it
 * turns samples from an injected device to the status bar orientation, hands them to the engine's
 * delegate, and starts or stops the device as the engine's delegate and interval change. The
 * screen density is cached on first use, and the message box is checked last. Fixtures set
 * m_profile before calling the base SetUp so the host is built from it. The accelerometer fixtures
 * destroy the shared dispatcher in TearDown, so each test starts with a fresh one.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/CCLayer.h"
#include "engine/input/CCAccelerometer.h"
#include "platform/AccelerometerDispatcher.h"
#include "platform/CCDevice.h"
#include "platform/CCMessageBox.h"
#include "platform/host/simulated/InjectedAccelerometer.h"
#include "platform/host/headless/RecordingAlertHost.h"
#include "tests/support/HeadlessHost.h"

using namespace tessera;

namespace {

class RecordingAccelerometerDelegate : public CCAccelerometerDelegate {
public:
    // Keeps a copy of each sample for its values and the pointer passed in, so the test can check
    // that the record handed over is the dispatcher's own.
    void didAccelerate(CCAcceleration* a) override {
        samples.push_back(*a);
        records.push_back(a);
    }
    std::vector<CCAcceleration> samples;
    std::vector<CCAcceleration*> records;
};

struct TurnCase {
    int orientation;
    double x, y;  // what the delegate sees for the sample (0.1, 0.2, -0.98)
};

std::ostream& operator<<(std::ostream& os, const TurnCase& c) {
    return os << "orientation " << c.orientation;
}

class AccelerometerTurnTest : public test::HeadlessHostTest, public ::testing::WithParamInterface<TurnCase> {
protected:
    void SetUp() override {
        // Must precede the base SetUp, which builds the host from the profile.
        m_profile.statusBarOrientation = GetParam().orientation;
        test::HeadlessHostTest::SetUp();
    }
    void TearDown() override {
        // Destroyed before the host is torn down, so no delegate registered in this test stays on
        // the shared dispatcher.
        AccelerometerDispatcher::destroy();
        test::HeadlessHostTest::TearDown();
    }
};

}  // namespace

TEST_P(AccelerometerTurnTest, TurnsXAndYToTheStatusBarOrientationAndKeepsZ) {
    RecordingAccelerometerDelegate delegate;
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispather();
    dispatcher->addDelegate(&delegate);
    // Sample fields are x, y, z and timestamp; inject returns false when the device is not
    // running, as shown below.
    ASSERT_TRUE(hostPlatform().injectedAccelerometer()->inject({0.1, 0.2, -0.98, 12.5}));
    ASSERT_EQ(delegate.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(delegate.samples[0].x, GetParam().x);
    EXPECT_DOUBLE_EQ(delegate.samples[0].y, GetParam().y);
    EXPECT_DOUBLE_EQ(delegate.samples[0].z, -0.98);
    EXPECT_DOUBLE_EQ(delegate.samples[0].timestamp, 12.5);
    EXPECT_EQ(delegate.records[0], &dispatcher->acceleration()) << "the record is the dispatcher's own";
}

// Orientations 1 and 0 leave x and y as they are; 2 gives (-y, -x); 3 gives (-y, x); 4 gives (y,
// -x); z and the timestamp never change.
INSTANTIATE_TEST_SUITE_P(Orientations, AccelerometerTurnTest,
                         ::testing::Values(TurnCase{1, 0.1, 0.2}, TurnCase{2, -0.2, -0.1},
                                           TurnCase{3, -0.2, 0.1}, TurnCase{4, 0.2, -0.1},
                                           TurnCase{0, 0.1, 0.2}));

class AccelerometerFlowTest : public test::HeadlessHostTest {
protected:
    void TearDown() override {
        AccelerometerDispatcher::destroy();
        test::HeadlessHostTest::TearDown();
    }
};

// follow makes the device's state match the engine: with no delegate the device stays stopped, and
// with one it runs at the engine's interval.
TEST_F(AccelerometerFlowTest, SamplesFlowOnlyWhileTheEngineHasADelegateAndTheIntervalReachesTheDevice) {
    RecordingAccelerometerDelegate layer;
    CCAccelerometer engine;
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispather();
    host::InjectedAccelerometer* device = hostPlatform().injectedAccelerometer();

    dispatcher->follow(engine);
    EXPECT_FALSE(device->isRunning());
    engine.setDelegate(&layer);
    engine.setAccelerometerInterval(0.05f);
    dispatcher->follow(engine);
    EXPECT_TRUE(device->isRunning());
    // The interval is a float widened to double, so it is compared against the widened float
    // rather than 0.05.
    EXPECT_DOUBLE_EQ(device->updateInterval(), static_cast<double>(0.05f));
    device->inject({1, 0, 0, 0});
    engine.setDelegate(nullptr);
    dispatcher->follow(engine);
    EXPECT_FALSE(device->isRunning());
    // A stopped device refuses the sample, so only the first one reached the layer.
    EXPECT_FALSE(device->inject({2, 0, 0, 0}));
    ASSERT_EQ(layer.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(layer.samples[0].x, 1.0);
    // A sample arriving at the dispatcher itself after the delegate left is ignored as well.
    dispatcher->didAccelerate({3, 0, 0, 0}, 1);
    EXPECT_EQ(layer.samples.size(), 1u);
}

namespace {

// Counts into the caller's int, so the count can still be read after the layer is freed.
class CountingLayer : public CCLayer {
public:
    explicit CountingLayer(int& samples) : m_samples(samples) {}
    void didAccelerate(CCAcceleration*) override { ++m_samples; }

private:
    int& m_samples;
};

}  // namespace

// A script frees its layer during a frame; the device's samples of the next turn arrive before the
// dispatcher follows the engine again.
TEST_F(AccelerometerFlowTest, ALayerFreedBetweenTwoTurnsGetsNoSampleAndTheSamplesStop) {
    int samples = 0;
    // Allocated with new because release() at the end frees it through reference counting.
    auto* layer = new CountingLayer(samples);
    CCAccelerometer engine;
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispather();
    host::InjectedAccelerometer* device = hostPlatform().injectedAccelerometer();
    engine.setDelegate(layer);
    dispatcher->follow(engine);
    device->inject({1, 0, 0, 0});
    EXPECT_EQ(samples, 1);

    layer->release();
    // Freeing the layer cleared the engine's delegate.
    EXPECT_EQ(engine.getDelegate(), nullptr);
    // This sample arrives before follow is called again; it is not delivered, and the dispatcher
    // drops its delegate.
    device->inject({2, 0, 0, 0});
    EXPECT_EQ(dispatcher->delegate(), nullptr);
    dispatcher->follow(engine);
    EXPECT_FALSE(device->isRunning());
    EXPECT_EQ(samples, 1);
}

namespace {

struct DpiCase {
    host::DeviceProfile::Idiom idiom;
    float scale;
    // False means the device does not report its scale, and 1 is used instead.
    bool answersScale;
    int dpi;
};

std::ostream& operator<<(std::ostream& os, const DpiCase& c) { return os << "dpi " << c.dpi; }

class DensityTest : public test::HeadlessHostTest, public ::testing::WithParamInterface<DpiCase> {
protected:
    void SetUp() override {
        m_profile.idiom = GetParam().idiom;
        m_profile.scale = GetParam().scale;
        m_profile.answersScale = GetParam().answersScale;
        // The density is cached on first use, so the cache is cleared before each case's host is
        // built.
        CCDevice::resetCachedDPI();
        test::HeadlessHostTest::SetUp();
    }
};

}  // namespace

// Density is scale × the idiom's base: phone 163 (2 × 163 = 326), pad 132, other 160; Unknown uses
// the phone base, and a device that does not report its scale gives 163.
TEST_P(DensityTest, ScaleTimesTheIdiomsBaseAskedOnce) {
    EXPECT_EQ(CCDevice::getDPI(), GetParam().dpi);
    // The device is asked only once: a different device afterwards does not change the answer.
    host::DeviceProfile other;
    other.idiom = host::DeviceProfile::Idiom::Other;
    other.scale = 3.0f;
    // Installs a host that would give 480; the cached value is still returned.
    host::HostPlatform::install(host::HostPlatform::createHeadless(other));
    EXPECT_EQ(CCDevice::getDPI(), GetParam().dpi);
}

using Idiom = host::DeviceProfile::Idiom;
INSTANTIATE_TEST_SUITE_P(
    Devices, DensityTest,
    ::testing::Values(DpiCase{Idiom::Phone, 2.0f, true, 326}, DpiCase{Idiom::Pad, 1.0f, true, 132},
                      DpiCase{Idiom::Pad, 2.0f, true, 264}, DpiCase{Idiom::Other, 1.0f, true, 160},
                      DpiCase{Idiom::Unknown, 2.0f, true, 326}, DpiCase{Idiom::Phone, 2.0f, false, 163}));

class MessageBoxTest : public test::HeadlessHostTest {};

TEST_F(MessageBoxTest, ShowsAnAlertWithOneOKButtonAndNoTitleOrMessageForNull) {
    // The first argument is the message and the second the title.
    CCMessageBox("Saved", "Game");
    // Null arguments leave the alert without a title or message, but the OK button is still there.
    CCMessageBox(nullptr, nullptr);
    const auto& shown = hostPlatform().recordingAlerts()->shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Game");
    EXPECT_EQ(shown[0].message, "Saved");
    EXPECT_EQ(shown[0].button, "OK");
    EXPECT_TRUE(shown[0].hasTitle && shown[0].hasMessage);
    EXPECT_FALSE(shown[1].hasTitle);
    EXPECT_FALSE(shown[1].hasMessage);
    EXPECT_EQ(shown[1].button, "OK");
}
