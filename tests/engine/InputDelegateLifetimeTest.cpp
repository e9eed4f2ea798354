/*
 * Checks, with one parameterised case per input service, that a delegate or dispatcher freed while
 * registered is never called afterwards, and that objects die in a predictable order. Probe logs
 * each call and its own destruction into g_log, and its `during` hook lets a case free or register
 * objects from inside a dispatch. Each case builds its own service, runs, and compares the whole
 * log with its expected list. SetUp pushes an autorelease pool, so objects autoreleased during a
 * case are released by drain or by the purge in TearDown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCSet.h"
#include "engine/input/CCAccelerometer.h"
#include "engine/input/CCKeypadDispatcher.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDelegate.h"
#include "engine/input/CCTouchDispatcher.h"

using namespace tessera;

namespace {

using Log = std::vector<std::string>;

Log g_log;

// A receiver of every input kind that logs what reaches it and when it is freed, and runs `during` from
// inside each call.
class Probe : public CCObject,
              public CCAccelerometerDelegate,
              public CCKeypadDelegate,
              public CCTouchDelegate {
public:
    explicit Probe(std::string name) : name(std::move(name)) {}
    // This log entry is how the cases see the moment the reference count reaches zero.
    ~Probe() override { g_log.push_back(name + " freed"); }
    void didAccelerate(CCAcceleration*) override { called("accel"); }
    void keyBackClicked() override { called("back"); }
    bool ccTouchBegan(CCTouch*, CCEvent*) override { return called("began"), true; }
    std::string name;
    std::function<void()> during;

private:
    void called(const char* what) {
        g_log.push_back(name + " " + what);
        if (during)
            during();
    }
};

// Something registered with an input service goes (or takes the service with it) while it is registered.
struct Case {
    const char* name;
    std::function<void()> run;
    Log expected;
};

// Lets googletest print a failing case by its name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class InputDelegateLifetimeTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        CCPoolManager::sharedPoolManager()->push();
        g_log.clear();
    }
    // Purging releases whatever the case left in the pools.
    void TearDown() override { CCPoolManager::purgePoolManager(); }
};

TEST_P(InputDelegateLifetimeTest, NothingReachesWhatIsGone) {
    GetParam().run();
    EXPECT_EQ(g_log, GetParam().expected);
}

// Handlers are autoreleased when made; dropping the pool leaves them held by their dispatcher alone.
void drain() {
    // Popping releases every object autoreleased since the last push. The fresh push keeps a pool
    // in place for later autoreleases.
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::sharedPoolManager()->push();
}

const Case kCases[] = {
    {"AccelerometerDelegateFreed",
     [] {
         CCAccelerometer accelerometer;
         auto* probe = new Probe("a");
         // The only expected entry is "a freed": the sample reaches no probe, and the delegate no
         // longer reads back as set once the probe is gone.
         accelerometer.setDelegate(probe);
         probe->release();
         CCAcceleration sample;
         accelerometer.didAccelerate(&sample);
         if (accelerometer.getDelegate())
             g_log.push_back("still set");
     },
     {"a freed"}},
    {"KeypadReceiverAddedAndFreedDuringAWalk",
     [] {
         auto* dispatcher = new CCKeypadDispatcher();
         auto* a = new Probe("a");
         dispatcher->addDelegate(a);
         a->during = [&] {
             // This probe is registered from inside a's own callback. The log shows it freed
             // before the count is taken, and the count is 1, so the second walk reaches only a.
             auto* late = new Probe("late");
             dispatcher->addDelegate(late);
             late->release();
         };
         dispatcher->dispatchKeypadMSG(kTypeBackClicked);
         // Cleared so the second dispatch does not register another probe.
         a->during = nullptr;
         g_log.push_back(std::to_string(dispatcher->handlerCount()) + " registered");
         dispatcher->dispatchKeypadMSG(kTypeBackClicked);
         drain();
         a->release();
         dispatcher->release();
     },
     {"a back", "late freed", "1 registered", "a back", "a freed"}},
    {"KeypadDispatcherReleasedByAReceiver",
     [] {
         auto* dispatcher = new CCKeypadDispatcher();
         auto* a = new Probe("a");
         auto* b = new Probe("b");
         dispatcher->addDelegate(a);
         dispatcher->addDelegate(b);
         // After draining and releasing, no "freed" entry appears before the dispatch, so the
         // probes stay alive through the dispatcher alone.
         drain();
         a->release();
         b->release();
         // Releasing the dispatcher inside a's callback must not cut the walk short. b is still
         // called, and both probes are freed only once the walk is over, b first.
         a->during = [&] { dispatcher->release(); };
         dispatcher->dispatchKeypadMSG(kTypeBackClicked);
     },
     {"a back", "b back", "b freed", "a freed"}},
    {"TouchDispatcherReleasedByADelegate",
     [] {
         auto* dispatcher = new CCTouchDispatcher();
         dispatcher->init();
         auto* a = new Probe("a");
         auto* b = new Probe("b");
         // a, added at 0, is reached before b, added at 1, and both receive the same touch.
         dispatcher->addTargetedDelegate(a, 0, false);
         dispatcher->addTargetedDelegate(b, 1, false);
         drain();
         a->release();
         b->release();
         a->during = [&] { dispatcher->release(); };
         auto* touch = new CCTouch();
         CCSet touches;
         touches.addObject(touch);
         // The set keeps the touch alive after this release.
         touch->release();
         dispatcher->touchesBegan(&touches, nullptr);
     },
     {"a began", "b began", "b freed", "a freed"}},
};

INSTANTIATE_TEST_SUITE_P(Input, InputDelegateLifetimeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
