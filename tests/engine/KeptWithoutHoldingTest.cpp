/*
 * Checks that engine objects which keep a raw pointer to something they do not retain never reach
 * it once it is destroyed. Each GoneCase hands a listener, an object or a child to a notification
 * observer, a script observer, a timer or a parallax point. It then drops the test's only CCRefPtr
 * to that thing, drives the engine object, and returns a count of how often the dead object was
 * still reached. The one parameterised test expects that count to be zero. The fixture purges the
 * shared notification centre after each case, so observers left by one case are not seen by the
 * next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/base/CCPointObject.h"
#include "engine/base/CCRefPtr.h"
#include "engine/CCNotificationCenter.h"
#include "engine/CCTimer.h"
#include "tests/engine/SceneGraphProbes.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// Counts the calls that reach it, in a counter that outlives it.
class Listener : public CCObject {
public:
    // The counter is a local of the running case, so it can still be read after the Listener that
    // increments it has been destroyed.
    explicit Listener(int* calls) : m_calls(calls) {}
    void heard(CCObject*) { ++*m_calls; }
    void tick(float) { ++*m_calls; }

private:
    int* m_calls;
};

// Each case relies on this CCRefPtr being the listener's only holder, so assigning null to it
// destroys the listener.
CCRefPtr<Listener> makeListener(int* calls) {
    CCRefPtr<Listener> listener;
    listener.adopt(new Listener(calls));
    return listener;
}

// An engine object keeps a pointer to something it does not hold; that thing is destroyed, then the engine
// object is used. Nothing may reach the destroyed object any more.
struct GoneCase {
    const char* name;
    // Returns how often the destroyed object (or a pointer to it) was still reached.
    std::function<int(RecordingScriptEngine* engine)> run;
};

// gtest uses this overload to print a parameter, so failing cases are reported by name.
void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class KeptWithoutHolding : public SceneGraphTest, public ::testing::WithParamInterface<GoneCase> {
protected:
    // Purging between cases drops the observers a case leaves behind, which point at destroyed
    // listeners, before the base fixture tears down.
    void TearDown() override {
        CCNotificationCenter::purgeNotificationCenter();
        SceneGraphTest::TearDown();
    }
};

// Each case sums its separate reach counts, so any nonzero result fails the test.
TEST_P(KeptWithoutHolding, NothingReachesTheDestroyedObject) { EXPECT_EQ(GetParam().run(engine), 0); }

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptWithoutHolding,
    ::testing::Values(
        GoneCase{"ObserverWhoseTargetIsGone",
                 [](RecordingScriptEngine*) {
                     int calls = 0;
                     CCNotificationCenter* centre = CCNotificationCenter::sharedNotificationCenter();
                     CCRefPtr<Listener> target = makeListener(&calls);
                     // Only the raw target pointer is registered; after the next line destroys the
                     // listener, the post must not call heard, so calls stays 0.
                     centre->addObserver(target, callfuncO_selector(Listener::heard), "level", nullptr);
                     target = nullptr;
                     centre->postNotification("level");
                     return calls;
                 }},
        GoneCase{"ScriptObserverWhoseTargetIsGoneIsDropped",
                 [](RecordingScriptEngine* engine) {
                     int calls = 0;
                     CCNotificationCenter* centre = CCNotificationCenter::sharedNotificationCenter();
                     CCRefPtr<Listener> target = makeListener(&calls);
                     // Whatever is autoreleased while the centre drops the dead observer is
                     // released at the pop below, so removedHandlers is complete when it is read.
                     CCPoolManager::sharedPoolManager()->push();
                     centre->registerScriptObserver(target, 7, "level");
                     target = nullptr;
                     centre->postNotification("level");
                     CCPoolManager::sharedPoolManager()->pop();
                     // Dropped, not only skipped: the name has no observer left and the handler is freed.
                     const bool stillListed = centre->getObserverHandlerByName("level") != -1;
                     const auto& removed = engine->removedHandlers;
                     // True unless handler 7 was removed exactly once, so a missing removal and a
                     // double removal each add 1. For example, {7} gives 0, while {} or {7, 7}
                     // gives 1.
                     const bool handlerKept = std::count(removed.begin(), removed.end(), 7) != 1;
                     // The bools add as 0 or 1, so a script call, a leftover entry and a wrong
                     // removal count each make the case fail.
                     return engine->countOf("executeNotificationEvent") + stillListed + handlerKept;
                 }},
        GoneCase{"ObserverWhoseObjectIsGone",
                 [](RecordingScriptEngine*) {
                     int calls = 0;
                     CCNotificationCenter* centre = CCNotificationCenter::sharedNotificationCenter();
                     CCRefPtr<Listener> target = makeListener(&calls);
                     CCRefPtr<CCObject> object;
                     object.adopt(new CCObject());
                     // This observer is tied to a specific object that only the local CCRefPtr
                     // holds.
                     centre->addObserver(target, callfuncO_selector(Listener::heard), "level", object);
                     object = nullptr;
                     // A post for any object would hand the observer its destroyed object.
                     centre->postNotification("level");
                     return calls;
                 }},
        GoneCase{"TimerWhoseTargetIsGone",
                 [](RecordingScriptEngine*) {
                     int calls = 0;
                     CCRefPtr<Listener> target = makeListener(&calls);
                     CCRefPtr<CCTimer> timer;
                     timer.adopt(new CCTimer());
                     // A zero interval, repeating forever with no delay, so every update past any
                     // initial one would call tick.
                     timer->initWithTarget(target, schedule_selector(Listener::tick), 0.0f, kCCRepeatForever,
                                           0.0f);
                     target = nullptr;
                     // Updating twice counts a call from either update, in case the first update
                     // does not reach the target.
                     timer->update(0.1f);
                     timer->update(0.1f);
                     // Even without a call, a timer that still reports its target counts as one
                     // reach of the dead pointer.
                     return calls + (timer->getTarget() != nullptr);
                 }},
        GoneCase{"ParallaxPointWhoseChildIsGone", [](RecordingScriptEngine*) {
                     // setChild is given a raw pointer to a node whose only holder is the local
                     // CCRefPtr; getChild must report null after that node is destroyed.
                     CCPointObject* point = CCPointObject::create(CCPoint(0.5f, 0.5f), CCPointZero);
                     CCRefPtr<CCNode> child;
                     child.adopt(new CCNode());
                     point->setChild(child);
                     child = nullptr;
                     return point->getChild() != nullptr ? 1 : 0;
                 }}));

}  // namespace
