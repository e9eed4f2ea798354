/*
 * Tests how the keypad dispatcher owns and orders its handlers, using Receivers that append to a
 * global log when they get a back or menu key and when they are destroyed. Each test gets a fresh
 * dispatcher from the fixture's member initialiser, which TearDown releases before purging the
 * pool manager. Retain counts are read only after drain(), so the handlers' pending autoreleases
 * have already happened. A Receiver's onKey callback lets a test change registrations while a
 * dispatch is walking the handlers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/input/CCKeypadDispatcher.h"

using namespace tessera;

namespace {

// This log is shared by every test and cleared in SetUp; the tests compare it against exact event
// sequences.
std::vector<std::string> g_log;

class Receiver : public CCObject, public CCKeypadDelegate {
public:
    explicit Receiver(std::string name) : name(std::move(name)) {}
    // Logging destruction lets a test see the exact moment a receiver's last reference goes,
    // relative to the key events.
    ~Receiver() override { g_log.push_back(name + " destroyed"); }
    void keyBackClicked() override {
        g_log.push_back(name + " back");
        if (onKey)
            onKey();
    }
    void keyMenuClicked() override {
        g_log.push_back(name + " menu");
        if (onKey)
            onKey();
    }
    std::string name;
    // Runs after the key is logged, so a receiver can add or remove delegates in the middle of a
    // dispatch.
    std::function<void()> onKey;
};

class KeypadDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    void TearDown() override {
        // The dispatcher was made with new, so this is its only release.
        dispatcher->release();
        CCPoolManager::purgePoolManager();
    }
    // Handlers are autoreleased when made: their final release waits for the pool, as in a frame.
    void drain() { CCPoolManager::sharedPoolManager()->pop(); }
    CCKeypadDispatcher* dispatcher = new CCKeypadDispatcher();
};

}  // namespace

TEST_F(KeypadDispatcherTest, HandlerRetainsReceiverUntilRemoved) {
    auto* a = new Receiver("a");
    dispatcher->addDelegate(a);
    drain();
    // The 2 counts the test's own reference plus the one held by a's handler.
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(dispatcher->handlerCount(), 1u);
    dispatcher->removeDelegate(a);
    // Once drained, the dispatcher is the handler's last holder, so removing it releases a at
    // once.
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(dispatcher->handlerCount(), 0u);
    a->release();
    // This release is a's last reference, which proves that nothing else still holds it.
    EXPECT_EQ(g_log, std::vector<std::string>{"a destroyed"});
}

TEST_F(KeypadDispatcherTest, NullAndUnknownReceiversAreIgnored) {
    Receiver* a = new Receiver("a");
    Receiver* never = new Receiver("never");
    // Adding or removing null, and removing a receiver that was never added, change neither the
    // handler count nor never's retain count of 1.
    dispatcher->addDelegate(nullptr);
    dispatcher->addDelegate(a);
    dispatcher->removeDelegate(nullptr);
    dispatcher->removeDelegate(never);
    drain();
    EXPECT_EQ(dispatcher->handlerCount(), 1u);
    EXPECT_EQ(never->retainCount(), 1u);
    EXPECT_EQ(a->retainCount(), 2u);
    never->release();
    a->release();
}

TEST_F(KeypadDispatcherTest, SameReceiverTwiceGivesTwoHandlersAndOneRemovalTakesOne) {
    auto* a = new Receiver("a");
    dispatcher->addDelegate(a);
    dispatcher->addDelegate(a);
    drain();
    // Nothing is de-duplicated: each add makes a handler that retains a, so 1 + 2 = 3. One removal
    // takes away one handler, which leaves a count of 2 and a single "a back".
    EXPECT_EQ(a->retainCount(), 3u);
    dispatcher->removeDelegate(a);
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(dispatcher->handlerCount(), 1u);
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(g_log, std::vector<std::string>{"a back"});
    a->release();
}

TEST_F(KeypadDispatcherTest, BackAndMenuReachReceiversInRegistrationOrder) {
    auto* a = new Receiver("a");
    auto* b = new Receiver("b");
    // dispatchKeypadMSG returns false when there is no handler and true once a handler has been
    // walked.
    EXPECT_FALSE(dispatcher->dispatchKeypadMSG(kTypeBackClicked)) << "nobody registered";
    dispatcher->addDelegate(b);
    dispatcher->addDelegate(a);
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClicked));
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeMenuClicked));
    // Within each key, handlers are called in the order they were added: b before a.
    EXPECT_EQ(g_log, (std::vector<std::string>{"b back", "a back", "b menu", "a menu"}));
    a->release();
    b->release();
}

TEST_F(KeypadDispatcherTest, ChangesDuringDispatchWaitForItsEndAndKeepReceiversAlive) {
    auto* a = new Receiver("a");
    auto* b = new Receiver("b");
    auto* c = new Receiver("c");
    dispatcher->addDelegate(a);
    dispatcher->addDelegate(b);
    // a removes itself and b, drops its own last outside reference, and adds c: all during the walk.
    a->onKey = [&] {
        dispatcher->removeDelegate(a);
        dispatcher->removeDelegate(b);
        dispatcher->addDelegate(c);
        EXPECT_EQ(dispatcher->handlerCount(), 2u) << "nothing changes while the walk runs";
    };
    drain();
    // After the drain and this release, a's handler is its only holder, so removing that handler
    // mid-walk must not destroy a until the walk ends.
    a->release();
    dispatcher->dispatchKeypadMSG(kTypeMenuClicked);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a menu", "b menu", "a destroyed"}))
        << "b is still walked; a lives until the walk ends";
    // The deferred changes apply after the walk: a and b are removed and c is added, leaving one
    // handler.
    EXPECT_EQ(dispatcher->handlerCount(), 1u);
    drain();
    // The drain settles the autorelease of c's handler, which was made during the walk; the 2 is
    // c's own reference plus its handler's.
    EXPECT_EQ(c->retainCount(), 2u);
    g_log.clear();
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(g_log, std::vector<std::string>{"c back"});
    b->release();
    c->release();
}
