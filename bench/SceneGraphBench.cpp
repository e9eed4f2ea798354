/*
 * Times the engine's node tree without GL: a root holding 10,000 children, each running a long
 * linear move and scheduled for update. One benchmark steps the director's scheduler; the other
 * two time the root's visit, once after a scheduler step has moved every node and once with
 * nothing moved. Each benchmark builds its own Tree and tears it down on return, and the first
 * step or visit runs before timing starts.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "engine/CCScheduler.h"
#include "engine/actions/CCActionInterval.h"
#include "engine/base/kmGLMatrix.h"

using namespace tessera;

namespace {

// A straight-line move over a long duration, as the property actions do it: position = start + delta * t.
class LinearMove : public CCActionInterval {
public:
    static LinearMove* create(float duration, const CCPoint& delta) {
        LinearMove* move = new LinearMove();
        move->initWithDuration(duration);
        move->m_delta = delta;
        move->autorelease();
        return move;
    }
    // The start is read when the action starts, so node 150, placed at (300, 9), would be at (350,
    // 34) when t is 0.5.
    void startWithTarget(CCNode* target) override {
        CCActionInterval::startWithTarget(target);
        m_start = target->getPosition();
    }
    void update(float t) override {
        if (m_pTarget)
            m_pTarget->setPosition(m_start + m_delta * t);
    }

private:
    CCPoint m_start, m_delta;
};

constexpr int kNodes = 10000;

// A running root with 10,000 children, each moving and scheduled for update.
struct Tree {
    Tree() {
        // The pushed pool collects the autoreleased nodes and actions; root is retained so it
        // outlives the pop.
        CCPoolManager::sharedPoolManager()->push();
        root = CCNode::create();
        root->retain();
        for (int i = 0; i < kNodes; ++i) {
            CCNode* node = CCNode::create();
            node->setContentSize(CCSize(16, 16));
            node->setAnchorPoint(CCPoint(0.5f, 0.5f));
            node->setPosition(float(i % 100) * 6, float(i / 100) * 9);
            node->setRotation(float(i % 7));
            // i % 3 - 1 spreads the children over z orders -1, 0 and 1, so the visit has an order
            // to sort.
            root->addChild(node, i % 3 - 1);
            node->runAction(LinearMove::create(1e6f, CCPoint(100, 50)));
            node->scheduleUpdate();
        }
        // Entering before the pop sets the children running, so their actions and updates are not
        // paused.
        root->onEnter();
        CCPoolManager::sharedPoolManager()->pop();
    }
    ~Tree() {
        root->onExit();
        root->cleanup();
        root->release();
    }
    CCNode* root;
};

void BM_SchedulerStep10kMovingNodes(benchmark::State& state) {
    Tree tree;
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    scheduler->update(1.0f / 60);  // every action's first tick
    for (auto _ : state)
        scheduler->update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_SchedulerStep10kMovingNodes)->Unit(benchmark::kMicrosecond);

// A frame's visit after every node moved: each transform is recomputed.
void BM_Visit10kNodesComputingTransforms(benchmark::State& state) {
    Tree tree;
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    tree.root->visit();  // the first sort
    for (auto _ : state) {
        // The step is left out of the timing, so only the visit's recomputed transforms are
        // counted.
        state.PauseTiming();
        scheduler->update(1.0f / 60);
        state.ResumeTiming();
        tree.root->visit();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_Visit10kNodesComputingTransforms)->Unit(benchmark::kMicrosecond);

// The same visit when nothing moved: cached transforms only.
void BM_Visit10kStillNodes(benchmark::State& state) {
    Tree tree;
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    tree.root->visit();
    for (auto _ : state)
        tree.root->visit();
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_Visit10kStillNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
