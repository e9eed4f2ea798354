/*
 * Tests the notification centre. Script observers are registered per target and name, and a post
 * runs each matching handler through the script engine in registration order. The fixture logs,
 * for each executeNotificationEvent call, the handler that getObserverHandlerByName gives while
 * that call is under way. whileRunning lets a test change observers or post again from inside a
 * handler. The selector tests use OpenCenter, a centre of their own, to put target-and-selector
 * observers straight into the list.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCNotificationCenter.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace tessera;

namespace {

// Records which handler the script side would run for each notification call, as the Lua engine does:
// by asking the centre for the handler of the posted name.
class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = test::RecordingScriptEngine::install();
        center = CCNotificationCenter::sharedNotificationCenter();
        // Every recorded engine call passes through here, but only notification events are logged.
        // Asking for the handler by name during the call shows which observer is running.
        engine->onCall = [this](const test::RecordingScriptEngine::Call& call) {
            if (call.method != "executeNotificationEvent")
                return;
            ran.push_back(center->getObserverHandlerByName(call.text.c_str()));
            // Runs after the handler is logged, so changes made here affect only the observers
            // still to come in the post.
            if (whileRunning)
                whileRunning(ran.back());
        };
    }
    void TearDown() override {
        // Purges the shared centre, pool manager and script engine manager, so each test starts
        // from fresh singletons.
        CCNotificationCenter::purgeNotificationCenter();
        CCPoolManager::purgePoolManager();
        CCScriptEngineManager::purgeSharedManager();
    }

    test::RecordingScriptEngine* engine = nullptr;
    CCNotificationCenter* center = nullptr;
    std::vector<int> ran;
    std::function<void(int handler)> whileRunning;
    // Plain objects that serve only as the targets that registration, unregistering and
    // removeAllObservers match on.
    CCObject a, b, c;
};

// Engine-side observer (target and selector) that records what it was called with.
class Listener : public CCObject {
public:
    void heard(CCObject* object) { got.push_back(object); }
    std::vector<CCObject*> got;
};

// Exposes the observer list so that a target-and-selector observer can be put in, as engine code would.
class OpenCenter : public CCNotificationCenter {
public:
    // Builds an observer that calls Listener::heard on target. It goes straight into the protected
    // list, and the release balances the new, so the list alone decides how long the observer
    // lives.
    void add(CCObject* target, const char* name, CCObject* object) {
        auto* observer =
            new CCNotificationObserver(target, callfuncO_selector(Listener::heard), name, object);
        m_observers->addObject(observer);
        observer->release();
    }
    CCArray* observers() const { return m_observers; }
};

}  // namespace

TEST_F(NotificationCenterTest, SamePairKeepsFirstHandlerAndEachObserverRunsItsOwn) {
    center->registerScriptObserver(&a, 11, "level");
    center->registerScriptObserver(&a, 12, "level");  // same pair: ignored
    center->registerScriptObserver(&b, 21, "level");
    center->registerScriptObserver(&c, 31, "other");

    center->postNotification("level");
    // Two calls, not three: the duplicate registration of a added nothing, and c's "other"
    // observer does not match the posted name.
    EXPECT_EQ(engine->countOf("executeNotificationEvent"), 2);
    EXPECT_EQ(ran, (std::vector<int>{11, 21}));
    // Each call passes the centre itself as the object and the posted name as the text.
    for (const auto& call : engine->callsTo("executeNotificationEvent")) {
        EXPECT_EQ(call.object, center);
        EXPECT_EQ(call.text, "level");
    }
    // Outside a post the first registered observer of the name answers.
    EXPECT_EQ(center->getObserverHandlerByName("level"), 11);
    EXPECT_EQ(center->getObserverHandlerByName("other"), 31);
}

TEST_F(NotificationCenterTest, HandlerByNameRefusesEmptyAndUnknownNames) {
    center->registerScriptObserver(&a, 11, "level");
    // Names must match in full: an empty name, a null name, a prefix or a longer name all give -1.
    EXPECT_EQ(center->getObserverHandlerByName(""), -1);
    EXPECT_EQ(center->getObserverHandlerByName(nullptr), -1);
    EXPECT_EQ(center->getObserverHandlerByName("lev"), -1);
    EXPECT_EQ(center->getObserverHandlerByName("levelx"), -1);
    // Posting a name nobody observes, or a null name, must not reach the engine at all.
    center->postNotification("nobody");
    center->postNotification(nullptr);
    EXPECT_TRUE(engine->calls.empty());
}

TEST_F(NotificationCenterTest, ObserversChangedDuringAPost) {
    center->registerScriptObserver(&a, 11, "tick");
    center->registerScriptObserver(&b, 21, "tick");
    center->registerScriptObserver(&c, 31, "tick");
    // Trace: handler 11 runs, drops a and c, and registers a again with 41. b's handler 21 still
    // runs. c is skipped, though it was listed when the post began, and 41 does not run in this
    // post.
    whileRunning = [this](int handler) {
        if (handler == 11) {
            center->unregisterScriptObserver(&a, "tick");    // itself
            center->unregisterScriptObserver(&c, "tick");    // a later one: must not run any more
            center->registerScriptObserver(&a, 41, "tick");  // new: first heard by the next post
        }
    };
    center->postNotification("tick");
    EXPECT_EQ(ran, (std::vector<int>{11, 21}));

    ran.clear();
    whileRunning = nullptr;
    center->postNotification("tick");
    // The re-registered a now comes after b, so the next post runs 21 and then 41.
    EXPECT_EQ(ran, (std::vector<int>{21, 41}));
}

TEST_F(NotificationCenterTest, NestedPostsRestoreTheRunningHandler) {
    center->registerScriptObserver(&a, 11, "outer");
    center->registerScriptObserver(&b, 21, "inner");
    center->registerScriptObserver(&c, 31, "outer");
    std::vector<int> afterInner;
    // Trace: outer runs 11, which posts inner, which runs 21. Back in 11, the lookup for "outer"
    // gives 11 again, so the inner post restored the running handler, and then 31 runs.
    whileRunning = [&](int handler) {
        if (handler == 11) {
            center->postNotification("inner");
            afterInner.push_back(center->getObserverHandlerByName("outer"));
        }
    };
    center->postNotification("outer");
    EXPECT_EQ(ran, (std::vector<int>{11, 21, 31}));
    EXPECT_EQ(afterInner, (std::vector<int>{11}));
}

TEST_F(NotificationCenterTest, RemoveAllObserversOfATarget) {
    center->registerScriptObserver(&a, 1, "x");
    center->registerScriptObserver(&b, 2, "x");
    center->registerScriptObserver(&a, 3, "y");
    center->registerScriptObserver(&a, 4, "z");
    // a's three observers under x, y and z go, and the second call finds none. Of the posts, only
    // b's handler 2 still runs.
    EXPECT_EQ(center->removeAllObservers(&a), 3);
    EXPECT_EQ(center->removeAllObservers(&a), 0);
    center->postNotification("x");
    center->postNotification("y");
    center->postNotification("z");
    EXPECT_EQ(ran, (std::vector<int>{2}));
}

TEST_F(NotificationCenterTest, UnregisterMatchesTargetAndWholeName) {
    center->registerScriptObserver(&a, 1, "save");
    // "sav" is not the whole name, and b never registered "save", so both calls leave handler 1 in
    // place until the exact pair is unregistered.
    center->unregisterScriptObserver(&a, "sav");
    center->unregisterScriptObserver(&b, "save");
    center->postNotification("save");
    EXPECT_EQ(ran, (std::vector<int>{1}));
    center->unregisterScriptObserver(&a, "save");
    center->postNotification("save");
    EXPECT_EQ(ran, (std::vector<int>{1}));
}

TEST(NotificationCenterSelectors, ObjectFilterAndArgument) {
    CCObject listened, posted;
    struct Case {
        CCObject* observerObject;
        CCObject* postedObject;
        bool called;
        CCObject* argument;
    };
    // A null observer object lets any post through and passes the posted object on. A set one lets
    // through a null post or its own object, and passes its own object in both cases. A different
    // posted object is filtered out.
    const Case cases[] = {
        {nullptr, nullptr, true, nullptr},     {nullptr, &posted, true, &posted},
        {&listened, nullptr, true, &listened}, {&listened, &listened, true, &listened},
        {&listened, &posted, false, nullptr},
    };
    for (const Case& k : cases) {
        // A new centre for each case, so no case sees another's observers. The "miss" post checks
        // that the name is matched as well.
        auto* center = new OpenCenter();
        Listener listener;
        center->add(&listener, "hit", k.observerObject);
        center->postNotification("hit", k.postedObject);
        center->postNotification("miss", k.postedObject);
        if (k.called) {
            EXPECT_EQ(listener.got, (std::vector<CCObject*>{k.argument}));
        } else {
            EXPECT_TRUE(listener.got.empty());
        }
        center->release();
    }
    CCPoolManager::purgePoolManager();
}

TEST(NotificationCenterSelectors, ScriptHandlerWinsOverSelector) {
    // Runs once with a recording engine installed and once with none. A handler of 5 set on the
    // selector observer means the selector is not called either way.
    for (bool withEngine : {true, false}) {
        test::RecordingScriptEngine* engine = withEngine ? test::RecordingScriptEngine::install() : nullptr;
        auto* center = new OpenCenter();
        Listener listener;
        center->add(&listener, "both", nullptr);
        static_cast<CCNotificationObserver*>(center->observers()->objectAtIndex(0))->setHandler(5);
        center->postNotification("both");
        EXPECT_TRUE(listener.got.empty());
        if (engine) {
            EXPECT_EQ(engine->countOf("executeNotificationEvent"), 1);
        }
        // The centre's own script handler stays 0, apart from the handler set on its observer.
        EXPECT_EQ(center->getScriptHandler(), 0);
        center->release();
        CCScriptEngineManager::purgeSharedManager();
    }
    CCPoolManager::purgePoolManager();
}

// The centre owns the handlers of script observers: each is released once, when its observer goes (or at
// once, when a second registration of the same pair is ignored), so the script engine does not keep the
// functions of removed observers alive. Observers are autoreleased, so they go when the pool drains.
TEST_F(NotificationCenterTest, ScriptObserversReleaseTheirHandlersWhenTheyGo) {
    // pop releases what the current pool holds (the last pool is kept, not dropped), so observers
    // the centre has let go are destroyed here.
    auto drain = [] { CCPoolManager::sharedPoolManager()->pop(); };
    auto released = [this] {
        // A multiset compares which handlers were released, and how often, without depending on
        // order.
        return std::multiset<int>(engine->removedHandlers.begin(), engine->removedHandlers.end());
    };
    center->registerScriptObserver(&a, 11, "level");
    center->registerScriptObserver(&a, 12, "level");  // ignored: its handler would never run
    center->registerScriptObserver(&b, 21, "level");
    center->registerScriptObserver(&b, 22, "other");
    center->registerScriptObserver(&c, 31, "other");
    drain();
    // Only the ignored duplicate gave up its handler: live observers keep theirs even across a
    // drain.
    EXPECT_EQ(released(), (std::multiset<int>{12}));

    center->unregisterScriptObserver(&a, "level");
    center->unregisterScriptObserver(&a, "level");  // nothing left to remove
    drain();
    EXPECT_EQ(released(), (std::multiset<int>{12, 11}));

    // b's observers under "level" and "other" go together, releasing 21 and 22, and c's 31 still
    // answers "other".
    EXPECT_EQ(center->removeAllObservers(&b), 2);
    drain();
    EXPECT_EQ(released(), (std::multiset<int>{12, 11, 21, 22}));
    center->postNotification("other");
    EXPECT_EQ(ran, (std::vector<int>{31}));

    CCNotificationCenter::purgeNotificationCenter();
    drain();  // the post's snapshot
    EXPECT_EQ(released(), (std::multiset<int>{12, 11, 21, 22, 31}));
}
