#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCLayer.h"
#include "engine/CCScene.h"
#include "engine/base/CCSet.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDelegate.h"
#include "engine/input/CCTouchDispatcher.h"
#include "tests/support/GLViewTestContext.h"
#include "tests/support/RecordingScriptEngine.h"
#include "tests/support/TouchDriver.h"

using namespace tessera;

namespace {

struct Seen {
    std::string who;
    int phase;
    int id;
    float x, y;  // location in view, design units
};

// Records every touch it is given with its slot id and design position.
class Finger : public CCObject, public CCTouchDelegate {
public:
    Finger(std::string name, std::vector<Seen>* log, bool claims)
        : name(std::move(name)), log(log), claims(claims) {}
    bool ccTouchBegan(CCTouch* t, CCEvent*) override { return note(0, t), claims; }
    void ccTouchMoved(CCTouch* t, CCEvent*) override { note(1, t); }
    void ccTouchEnded(CCTouch* t, CCEvent*) override { note(2, t); }
    void ccTouchCancelled(CCTouch* t, CCEvent*) override { note(3, t); }
    void ccTouchesBegan(CCSet* s, CCEvent*) override { notes(0, s); }
    void ccTouchesMoved(CCSet* s, CCEvent*) override { notes(1, s); }
    void ccTouchesEnded(CCSet* s, CCEvent*) override { notes(2, s); }
    void ccTouchesCancelled(CCSet* s, CCEvent*) override { notes(3, s); }

    std::string name;
    std::vector<Seen>* log;
    bool claims;

private:
    void note(int phase, CCTouch* t) {
        const CCPoint p = t->getLocationInView();
        log->push_back({name, phase, t->getID(), p.x, p.y});
    }
    void notes(int phase, CCSet* s) {
        for (CCObject* o : s->set)
            note(phase, static_cast<CCTouch*>(o));
    }
};

// Frame 768 x 1024 showing a 640 x 960 design area: scale 16/15, bars of 42.67 pixels left and right.
// The director's touch dispatcher is the view's touch delegate.
class GLViewTouchTest : public test::GLViewTest {
protected:
    GLViewTouchTest() {
        m_frameWidth = 768;
        m_frameHeight = 1024;
    }
    void SetUp() override {
        test::GLViewTest::SetUp();
        m_view->setDesignResolutionSize(640, 960, kResolutionShowAll);
        // The program's projection; the 3D one converts touches only to within a fraction of a point.
        m_director->setProjection(kCCDirectorProjection2D);
        dispatcher = m_director->getTouchDispatcher();
        ASSERT_NE(dispatcher, nullptr);
    }
    void TearDown() override {
        test::GLViewTest::TearDown();
        // After the director's end: the scene's layers give their script handlers back to the engine.
        CCScriptEngineManager::purgeSharedManager();
    }

    // Frame pixels of a design point.
    static float fx(float x) { return x * 16.0f / 15.0f + (768.0f - 640.0f * 16.0f / 15.0f) / 2.0f; }
    static float fy(float y) { return y * 16.0f / 15.0f; }

    test::TouchDriver driver() { return test::TouchDriver(*m_view); }
    // Reference counted like every receiver: the dispatcher may hold it past the test body.
    Finger* finger(const char* name, bool claims) {
        auto* f = new Finger(name, &log, claims);
        f->autorelease();
        return f;
    }
    CCTouchDispatcher* dispatcher = nullptr;
    std::vector<Seen> log;
};

}  // namespace

TEST_F(GLViewTouchTest, FingersBecomeTouchesInDesignUnitsWithStableIds) {
    dispatcher->addTargetedDelegate(finger("T", true), 0, false);
    dispatcher->addStandardDelegate(finger("S", false), 0);

    driver().begin({{9001, fx(100), fy(200)}});
    driver().begin({{4242, fx(300), fy(400)}});
    driver().move({{9001, fx(110), fy(220)}, {4242, fx(310), fy(420)}});
    driver().end({{9001, fx(120), fy(240)}});
    driver().begin({{7, fx(5), fy(6)}});  // takes the freed slot 0
    driver().cancel({{4242, fx(320), fy(440)}, {7, fx(5), fy(6)}});

    struct Expect {
        int phase, id;
        float x, y;
    };
    // Each step: the targeted handler sees it first, then the standard one (nothing is swallowed).
    const std::vector<Expect> steps = {
        {0, 0, 100, 200}, {0, 1, 300, 400}, {1, 0, 110, 220}, {1, 1, 310, 420},
        {2, 0, 120, 240}, {0, 0, 5, 6},     {3, 0, 5, 6},     {3, 1, 320, 440},
    };
    std::vector<Seen> targetedSeen, standardSeen;
    for (const Seen& s : log)
        (s.who == "T" ? targetedSeen : standardSeen).push_back(s);
    auto same = [](const std::vector<Seen>& got, const std::vector<Expect>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].phase, want[i].phase);
            EXPECT_EQ(got[i].id, want[i].id);
            EXPECT_NEAR(got[i].x, want[i].x, 1e-3);
            EXPECT_NEAR(got[i].y, want[i].y, 1e-3);
        }
    };
    // A set is walked in address order, not finger order: sort the two pairs that came in one set by id.
    std::vector<Expect> want = steps;
    auto sortPairs = [](auto& v) {
        for (size_t i : {2u, 6u})
            if (v[i].id > v[i + 1].id)
                std::swap(v[i], v[i + 1]);
    };
    ASSERT_EQ(targetedSeen.size(), want.size());
    ASSERT_EQ(standardSeen.size(), want.size());
    sortPairs(targetedSeen);
    sortPairs(standardSeen);
    sortPairs(want);
    same(targetedSeen, want);
    same(standardSeen, want);
}

TEST_F(GLViewTouchTest, SwallowedFingerNeverReachesStandardHandlers) {
    dispatcher->addTargetedDelegate(finger("L", true), 10, false);
    dispatcher->addTargetedDelegate(finger("H", true), -10, true);
    dispatcher->addStandardDelegate(finger("S", false), 0);
    driver().drag(1, fx(50), fy(60), fx(70), fy(80));
    ASSERT_EQ(log.size(), 3u);
    for (const Seen& s : log)
        EXPECT_EQ(s.who, "H");
    EXPECT_EQ(log[2].phase, 2);
    EXPECT_NEAR(log[2].x, 70, 1e-3);
}

TEST_F(GLViewTouchTest, HandlersChangedDuringATouch) {
    Finger* a = finger("A", true);
    Finger* b = finger("B", true);
    dispatcher->addTargetedDelegate(a, 0, false);
    driver().begin({{1, fx(10), fy(10)}});
    // B arrives mid-touch: it never claimed this finger, so it hears nothing of it.
    dispatcher->addTargetedDelegate(b, -1, false);
    driver().move({{1, fx(20), fy(20)}});
    dispatcher->setDispatchEvents(false);
    driver().move({{1, fx(30), fy(30)}});
    dispatcher->setDispatchEvents(true);
    dispatcher->removeDelegate(a);
    driver().end({{1, fx(40), fy(40)}});
    std::vector<std::string> got;
    for (const Seen& s : log)
        got.push_back(s.who + std::to_string(s.phase));
    EXPECT_EQ(got, (std::vector<std::string>{"A0", "A1"}));
    // The finger that was lifted unseen frees its slot all the same.
    driver().tap(2, fx(1), fy(1));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().who, "B");
    EXPECT_EQ(log.back().id, 0);
}

TEST_F(GLViewTouchTest, FingerOnTheViewReachesALayersScriptHandler) {
    auto* engine = test::RecordingScriptEngine::install();  // before any node: nodes take its script type
    CCScene* scene = CCScene::create();
    CCLayer* single = CCLayer::create();
    CCLayer* multi = CCLayer::create();
    scene->addChild(single);
    scene->addChild(multi);
    m_director->runWithScene(scene);
    frame();
    single->registerScriptTouchHandler(5, false, -10, false);
    single->setTouchEnabled(true);
    multi->registerScriptTouchHandler(6, true, -10, false);
    multi->setTouchEnabled(true);

    // What a Lua handler would be given: the phase and each touch's GL location (origin bottom left).
    struct Got {
        const void* layer;
        int phase;
        float x, y;
        int id;
    };
    std::vector<Got> got;
    engine->onCall = [&](const test::RecordingScriptEngine::Call& call) {
        if (call.method == "executeLayerTouchEvent") {
            auto* t = static_cast<const CCTouch*>(call.other);
            const CCPoint p = t->getLocation();
            got.push_back({call.object, call.code, p.x, p.y, t->getID()});
        } else if (call.method == "executeLayerTouchesEvent") {
            for (CCObject* o : static_cast<CCSet*>(const_cast<void*>(call.other))->set) {
                auto* t = static_cast<CCTouch*>(o);
                const CCPoint p = t->getLocation();
                got.push_back({call.object, 10 + call.code, p.x, p.y, t->getID()});
            }
        }
    };
    engine->answers["executeLayerTouchEvent"] = 1;  // the single-touch handler claims
    driver().begin({{77, fx(100), fy(200)}});
    driver().move({{77, fx(110), fy(230)}});
    driver().end({{77, fx(110), fy(230)}});
    frame();

    const std::vector<Got> want = {
        {single, 0, 100, 760, 0}, {multi, 10, 100, 760, 0}, {single, 1, 110, 730, 0},
        {multi, 11, 110, 730, 0}, {single, 2, 110, 730, 0}, {multi, 12, 110, 730, 0},
    };
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].layer, want[i].layer);
        EXPECT_EQ(got[i].phase, want[i].phase);
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3);
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3);
        EXPECT_EQ(got[i].id, want[i].id);
    }

    // A swallowing script handler keeps the finger from the standard layer.
    got.clear();
    single->registerScriptTouchHandler(5, false, -10, true);
    single->setTouchEnabled(false);
    single->setTouchEnabled(true);
    driver().tap(78, fx(1), fy(2));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].layer, single);
    EXPECT_EQ(got[1].layer, single);
    EXPECT_EQ(got[1].phase, 2);
}

TEST_F(GLViewTouchTest, TouchLocationIsConvertedForGL) {
    test::TouchDriver d = driver();
    CCTouch* seen = nullptr;
    CCPoint first, delta;
    struct Keep : CCObject, CCTouchDelegate {
        std::function<void(CCTouch*)> began, moved;
        bool ccTouchBegan(CCTouch* t, CCEvent*) override { return began(t), true; }
        void ccTouchMoved(CCTouch* t, CCEvent*) override { moved(t); }
    };
    auto* keep = new Keep();
    keep->autorelease();
    keep->began = [&](CCTouch* t) {
        seen = t;
        first = t->getLocation();
        // Right after landing the previous position is (0, 0): the first delta is the location minus the
        // conversion of (0, 0).
        delta = t->getDelta();
    };
    keep->moved = [&](CCTouch* t) { delta = t->getDelta(); };
    dispatcher->addTargetedDelegate(keep, 0, false);
    d.begin({{1, fx(10), fy(20)}});
    ASSERT_NE(seen, nullptr);
    EXPECT_NEAR(first.x, 10, 1e-3);
    EXPECT_NEAR(first.y, 940, 1e-3);
    EXPECT_NEAR(delta.x, 10, 1e-3);
    EXPECT_NEAR(delta.y, 940 - 960, 1e-3);
    d.move({{1, fx(15), fy(25)}});
    EXPECT_NEAR(delta.x, 5, 1e-3);
    EXPECT_NEAR(delta.y, -5, 1e-3);
    EXPECT_NEAR(seen->getPreviousLocation().y, 940, 1e-3);
    d.end({{1, fx(15), fy(25)}});
}
