/*
 * Tests CCTouch, the touch handlers, and the order and rules by which CCTouchDispatcher delivers
 * touches. Receiver objects log each callback into the shared g_log, and can run a callback hook
 * that changes the dispatcher's registrations while a dispatch is under way. The fixture creates a
 * dispatcher and three touches with ids 0 to 2; send() wraps the chosen touches in a fresh CCSet
 * and calls one phase on the dispatcher, and take() drains the log for comparison. The tests cover
 * priority order, swallowing, claims that limit later phases, switching dispatch off, and
 * registration changes that take effect only after the outer dispatch ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCSet.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDelegate.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/input/CCTouchHandler.h"

using namespace tessera;

namespace {

// Shared by every Receiver; SetUp clears it and take() empties it.
std::vector<std::string> g_log;

// A receiver that logs "<name>:<phase>:<touch ids>" and claims began touches when told to.
class Receiver : public CCObject, public CCTouchDelegate {
public:
    explicit Receiver(std::string name, bool claims = true) : name(std::move(name)), claims(claims) {}
    ~Receiver() override {
        if (destroyed)
            *destroyed = true;
    }

    // The comma operator logs first and then returns whether this receiver claims the touch.
    bool ccTouchBegan(CCTouch* t, CCEvent*) override { return one("began", t), claims; }
    void ccTouchMoved(CCTouch* t, CCEvent*) override { one("moved", t); }
    void ccTouchEnded(CCTouch* t, CCEvent*) override { one("ended", t); }
    void ccTouchCancelled(CCTouch* t, CCEvent*) override { one("cancelled", t); }
    void ccTouchesBegan(CCSet* s, CCEvent*) override { many("Began", s); }
    void ccTouchesMoved(CCSet* s, CCEvent*) override { many("Moved", s); }
    void ccTouchesEnded(CCSet* s, CCEvent*) override { many("Ended", s); }
    void ccTouchesCancelled(CCSet* s, CCEvent*) override { many("Cancelled", s); }

    std::string name;
    bool claims;
    // When set, the destructor raises this flag, which lets tests observe the moment the last
    // reference goes away.
    bool* destroyed = nullptr;
    // Runs after every logged callback.
    std::function<void()> during;

private:
    void one(const char* phase, CCTouch* t) {
        g_log.push_back(name + ":" + phase + ":" + std::to_string(t->getID()));
        if (during)
            during();
    }
    // Ids follow the set's own order and are joined with no separator, so touches 1 and 2 log as
    // "12".
    void many(const char* phase, CCSet* s) {
        std::string ids;
        for (CCObject* o : s->set)
            ids += std::to_string(static_cast<CCTouch*>(o)->getID());
        g_log.push_back(name + ":touches" + phase + ":" + ids);
        if (during)
            during();
    }
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCPoolManager::sharedPoolManager()->push();
        d = new CCTouchDispatcher();
        d->init();
        // Sets walk in address order: number the touches the same way so that logs read in id order.
        for (CCTouch*& t : touch)
            t = new CCTouch();
        std::sort(std::begin(touch), std::end(touch));
        // Touch i starts at (10i, 20i).
        for (int i = 0; i < 3; ++i)
            touch[i]->setTouchInfo(i, 10.0f * i, 20.0f * i);
        g_log.clear();
    }
    void TearDown() override {
        // The dispatcher goes first so that its handlers and claims let go of the touches and
        // receivers before the touches are released and the pool is purged.
        d->release();
        for (CCTouch* t : touch)
            t->release();
        CCPoolManager::purgePoolManager();
    }

    // A fresh set of the given touches (the dispatcher sees what the GL view would hand it).
    void send(int phase, std::initializer_list<int> ids) {
        // A set on the stack, freshly built for each call, the way the GL view would hand it in.
        CCSet set;
        for (int id : ids)
            set.addObject(touch[id]);
        // Phases 0 to 3 are began, moved, ended and cancelled.
        switch (phase) {
        case 0:
            d->touchesBegan(&set, nullptr);
            break;
        case 1:
            d->touchesMoved(&set, nullptr);
            break;
        case 2:
            d->touchesEnded(&set, nullptr);
            break;
        case 3:
            d->touchesCancelled(&set, nullptr);
            break;
        }
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        // Swapping hands over the log and leaves it empty in a single step.
        out.swap(g_log);
        return out;
    }

    CCTouchDispatcher* d = nullptr;
    CCTouch* touch[3] = {};
    // Members, so that they outlive the handlers the pool still holds at tear-down.
    Receiver a{"A"}, b{"B"}, c{"C"}, s{"S"}, t{"T"}, w{"W"};
};

using Log = std::vector<std::string>;

// Points are compared through their printed form, which is readable on failure and rounds to
// to_string's six decimals.
std::string str(const CCPoint& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

}  // namespace

TEST(Touch, SetTouchInfoKeepsPreviousPosition) {
    CCTouch touch;
    touch.setTouchInfo(3, 10, 20);
    EXPECT_EQ(touch.getID(), 3);
    EXPECT_EQ(str(touch.getLocationInView()), str(CCPoint(10, 20)));
    // Before a second update the previous location is still (0, 0).
    EXPECT_EQ(str(touch.getPreviousLocationInView()), str(CCPoint(0, 0)));
    touch.setTouchInfo(3, 15, 25);
    EXPECT_EQ(str(touch.getLocationInView()), str(CCPoint(15, 25)));
    EXPECT_EQ(str(touch.getPreviousLocationInView()), str(CCPoint(10, 20)));
}

// This test is not part of the fixture, so it pushes and purges its own pool.
TEST(TouchHandler, HoldsItsDelegateAndItsClaims) {
    CCPoolManager::sharedPoolManager()->push();
    bool destroyed = false;
    auto* layer = new Receiver("L");
    layer->destroyed = &destroyed;
    CCTargetedTouchHandler* handler = CCTargetedTouchHandler::handlerWithDelegate(layer, -5, true);
    handler->retain();
    // The handler retains its delegate: one reference from new, one from the handler.
    EXPECT_EQ(layer->retainCount(), 2u);
    EXPECT_EQ(handler->getDelegate(), layer);
    EXPECT_EQ(handler->getPriority(), -5);
    EXPECT_TRUE(handler->isSwallowsTouches());
    ASSERT_NE(handler->getClaimedTouches(), nullptr);
    EXPECT_EQ(handler->getClaimedTouches()->count(), 0);

    auto* touch = new CCTouch();
    handler->getClaimedTouches()->addObject(touch);
    touch->release();  // the claimed set keeps it alive
    EXPECT_EQ(touch->retainCount(), 1u);

    layer->release();
    // Popping drains the pool's reference to the handler; the explicit retain above keeps it
    // alive, and the handler in turn keeps the layer alive.
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_FALSE(destroyed);
    handler->release();
    EXPECT_TRUE(destroyed);  // the handler was the layer's last owner

    // A null delegate is accepted.
    CCStandardTouchHandler* standard = CCStandardTouchHandler::handlerWithDelegate(nullptr, 7);
    EXPECT_EQ(standard->getDelegate(), nullptr);
    EXPECT_EQ(standard->getPriority(), 7);
    CCPoolManager::purgePoolManager();
}

TEST_F(TouchDispatcherTest, ServingOrderByPriorityAndRecency) {
    d->addStandardDelegate(&s, 5);
    d->addStandardDelegate(&t, -5);
    d->addTargetedDelegate(&a, 0, false);
    d->addTargetedDelegate(&b, 0, false);  // same priority, added later: offered first
    d->addTargetedDelegate(&c, -128, false);
    send(0, {0});
    // Targeted handlers come before standard ones, and within each kind the lower priority number
    // comes first: C at -128, then B and A at 0, then T at -5, then S at 5.
    EXPECT_EQ(take(), (Log{"C:began:0", "B:began:0", "A:began:0", "T:touchesBegan:0", "S:touchesBegan:0"}));

    // A second registration of a delegate in the same list changes nothing, priority included.
    d->addTargetedDelegate(&a, -1000, true);
    EXPECT_EQ(d->findHandler(&a)->getPriority(), 0);
    send(1, {0});
    EXPECT_EQ(take(), (Log{"C:moved:0", "B:moved:0", "A:moved:0", "T:touchesMoved:0", "S:touchesMoved:0"}));
}

TEST_F(TouchDispatcherTest, SwallowingHidesTheTouchFromLaterHandlers) {
    Receiver& swallower = w;
    d->addTargetedDelegate(&swallower, -10, true);
    d->addTargetedDelegate(&a, 0, false);
    d->addStandardDelegate(&s, 0);

    send(0, {0});  // W claims and swallows the only touch: nobody else is called
    EXPECT_EQ(take(), (Log{"W:began:0"}));

    // Claiming is decided only at began, so W keeps receiving touch 0, which it already claimed.
    swallower.claims = false;
    send(0, {1, 2});  // W passes: A claims without swallowing, so S sees both
    EXPECT_EQ(take(), (Log{"W:began:1", "A:began:1", "W:began:2", "A:began:2", "S:touchesBegan:12"}));

    // Touch 2 is not in this set, so nobody hears about it.
    send(1, {0, 1});  // touch 0 belongs to W alone; touch 1 to A, shared with S
    EXPECT_EQ(take(), (Log{"W:moved:0", "A:moved:1", "S:touchesMoved:1"}));

    send(2, {0, 1, 2});
    EXPECT_EQ(take(), (Log{"W:ended:0", "A:ended:1", "A:ended:2", "S:touchesEnded:12"}));
    auto* w = static_cast<CCTargetedTouchHandler*>(d->findHandler(&swallower));
    EXPECT_EQ(w->getClaimedTouches()->count(), 0);
    // Ending the touches drops the claims, leaving only the fixture's own reference.
    EXPECT_EQ(touch[0]->retainCount(), 1u);  // claims released
}

TEST_F(TouchDispatcherTest, OnlyClaimedTouchesGetLaterPhases) {
    a.claims = false;
    d->addTargetedDelegate(&a, 0, false);
    // A at priority 0 is offered the touch before B but declines, so only B holds it afterwards.
    d->addTargetedDelegate(&b, 1, false);
    send(0, {0});
    send(1, {0});
    send(3, {0});
    send(1, {0});  // cancelled: no longer claimed
    EXPECT_EQ(take(), (Log{"A:began:0", "B:began:0", "B:moved:0", "B:cancelled:0"}));
    // Phases of a touch that never began reach nobody.
    send(2, {1});
    EXPECT_TRUE(take().empty());
}

TEST_F(TouchDispatcherTest, SwitchedOffDispatcherDropsEverything) {
    d->addTargetedDelegate(&a, 0, false);
    d->addStandardDelegate(&s, 0);
    send(0, {0});
    take();
    d->setDispatchEvents(false);
    EXPECT_FALSE(d->isDispatchEvents());
    // While dispatch is off the ended phase is dropped, so A's claim on touch 0 survives, and the
    // began for touch 1 never creates a claim.
    send(2, {0});
    send(0, {1});
    EXPECT_TRUE(take().empty());
    auto* h = static_cast<CCTargetedTouchHandler*>(d->findHandler(&a));
    EXPECT_TRUE(h->getClaimedTouches()->containsObject(touch[0]));
    EXPECT_FALSE(h->getClaimedTouches()->containsObject(touch[1]));
    d->setDispatchEvents(true);
    send(2, {0});
    EXPECT_EQ(take(), (Log{"A:ended:0", "S:touchesEnded:0"}));
}

TEST_F(TouchDispatcherTest, RemovingItselfDuringBeganTakesEffectAfterTheDispatch) {
    d->addTargetedDelegate(&a, 0, false);
    d->addTargetedDelegate(&b, 0, false);
    // Runs after each of B's callbacks, so B asks to be removed twice within the one dispatch.
    b.during = [&] { d->removeDelegate(&b); };
    send(0, {0, 1});
    // B stays for the whole dispatch (both touches) and A after it is still served.
    EXPECT_EQ(take(), (Log{"B:began:0", "A:began:0", "B:began:1", "A:began:1"}));
    EXPECT_EQ(d->findHandler(&b), nullptr);
    EXPECT_NE(d->findHandler(&a), nullptr);
}

TEST_F(TouchDispatcherTest, RegistrationsChangedDuringADispatch) {
    struct Case {
        const char* label;
        std::function<void(CCTouchDispatcher*, Receiver*)> change;
        bool targeted;  // B's registration afterwards: targeted handler...
        bool standard;  // ...and/or standard handler
        int priority;
        bool swallows;
        bool keepsClaim;  // B's claim on touch 0 survives
    };
    // Each change runs inside B's moved callback. The columns give B's registration afterwards,
    // and keepsClaim says whether the targeted handler still holds touch 0. A changed priority or
    // swallow setting gives a new handler with no claims, and a removeAllDelegates inside the
    // dispatch also cancels any adds that follow it.
    const Case cases[] = {
        {"add", [](CCTouchDispatcher* d, Receiver* b) { d->addStandardDelegate(b, 3); }, true, true, 0, false,
         true},
        {"remove", [](CCTouchDispatcher* d, Receiver* b) { d->removeDelegate(b); }, false, false, 0, false,
         false},
        {"remove then add the same",
         [](CCTouchDispatcher* d, Receiver* b) {
             d->removeDelegate(b);
             d->addTargetedDelegate(b, 0, false);
         },
         true, false, 0, false, true},
        {"remove then add with a new priority",
         [](CCTouchDispatcher* d, Receiver* b) {
             d->removeDelegate(b);
             d->addTargetedDelegate(b, -7, true);
         },
         true, false, -7, true, false},
        {"remove then add as standard (touch mode changed)",
         [](CCTouchDispatcher* d, Receiver* b) {
             d->removeDelegate(b);
             d->addStandardDelegate(b, 0);
         },
         false, true, 0, false, false},
        {"add again then remove",
         [](CCTouchDispatcher* d, Receiver* b) {
             d->addTargetedDelegate(b, 9, false);
             d->removeDelegate(b);
         },
         false, false, 0, false, false},
        {"remove all wins over adds",
         [](CCTouchDispatcher* d, Receiver* b) {
             d->removeAllDelegates();
             d->addStandardDelegate(b, 0);
         },
         false, false, 0, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        // Each case starts from an empty dispatcher with B registered as a targeted handler at
        // priority 0.
        d->removeAllDelegates();
        d->addTargetedDelegate(&b, 0, false);
        send(0, {0});  // B claims touch 0
        bool once = true;
        // The flag limits the change to the first callback, even if B is reached again during the
        // same dispatch.
        b.during = [&] {
            if (once)
                k.change(d, &b);
            once = false;
        };
        send(1, {0});
        // Cleared before the ended phase so that the change cannot run a second time.
        b.during = nullptr;
        auto* targeted = dynamic_cast<CCTargetedTouchHandler*>(d->findHandler(&b));
        EXPECT_EQ(targeted != nullptr, k.targeted);
        if (targeted) {
            EXPECT_EQ(targeted->getPriority(), k.priority);
            EXPECT_EQ(targeted->isSwallowsTouches(), k.swallows);
            EXPECT_EQ(targeted->getClaimedTouches()->containsObject(touch[0]), k.keepsClaim);
        }
        take();
        send(2, {0});
        const Log log = take();
        const bool sawStandard = std::find(log.begin(), log.end(), "B:touchesEnded:0") != log.end();
        const bool sawTargeted = std::find(log.begin(), log.end(), "B:ended:0") != log.end();
        EXPECT_EQ(sawStandard, k.standard);
        // Only a targeted handler that still holds the claim is told the touch ended.
        EXPECT_EQ(sawTargeted, k.targeted && k.keepsClaim);
    }
}

TEST_F(TouchDispatcherTest, SetPriorityResorts) {
    d->addTargetedDelegate(&a, 0, false);
    d->addTargetedDelegate(&b, 10, false);
    d->addTargetedDelegate(&c, 20, false);
    d->setPriority(15, &a);
    d->setPriority(99, &s);  // no handler: ignored
    send(0, {0});
    // After the change A has priority 15, so the order becomes B at 10, A at 15, C at 20.
    EXPECT_EQ(take(), (Log{"B:began:0", "A:began:0", "C:began:0"}));
    EXPECT_EQ(d->findHandler(&a)->getPriority(), 15);
    EXPECT_EQ(d->findHandler(&s), nullptr);
}

TEST_F(TouchDispatcherTest, ReSortAndNestedDispatchFromACallback) {
    d->addTargetedDelegate(&a, 0, false);
    d->addTargetedDelegate(&b, 1, false);
    d->addTargetedDelegate(&c, 2, false);
    bool nested = false;
    // Within the outer began dispatch this moves A behind B and C, removes C, sends a nested moved
    // for touch 1 (which no one has claimed, so it logs nothing), and removes B and adds it back
    // unchanged. Every later call to the hook returns straight after setPriority.
    a.during = [&] {
        d->setPriority(5, &a);  // re-sorts the live list while it is being walked
        if (nested)
            return;
        nested = true;
        d->removeDelegate(&c);
        send(1, {1});  // a callback feeding touches in again
        // Still inside the outer dispatch: removing and re-adding B unchanged must keep B's handler.
        d->removeDelegate(&b);
        d->addTargetedDelegate(&b, 1, false);
    };
    send(0, {0});
    // Every handler is served once, C's removal waits for the outer dispatch.
    EXPECT_EQ(take(), (Log{"A:began:0", "B:began:0", "C:began:0"}));
    EXPECT_EQ(d->findHandler(&c), nullptr);
    send(1, {0});
    // All three claimed touch 0, C's removal has now taken effect, and A at 5 comes after B at 1.
    EXPECT_EQ(take(), (Log{"B:moved:0", "A:moved:0"}));
}

TEST_F(TouchDispatcherTest, RemovalReleasesTheDelegate) {
    bool destroyed = false;
    auto* layer = new Receiver("L");
    layer->destroyed = &destroyed;
    d->addTargetedDelegate(layer, 0, true);
    d->addStandardDelegate(layer, 0);
    // One reference from new and one from each of the two handlers.
    EXPECT_EQ(layer->retainCount(), 3u);
    layer->release();
    // Drains the pool's references to the autoreleased handlers, so only the dispatcher still
    // holds them.
    CCPoolManager::sharedPoolManager()->pop();
    // A single removal drops both the targeted and the standard registration, and with them the
    // layer's last references.
    d->removeDelegate(layer);
    EXPECT_TRUE(destroyed);
    // A null delegate and one that was never added are both accepted without effect.
    d->removeDelegate(nullptr);
    d->removeDelegate(&a);  // never added
}
