#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCNodeRGBA.h"
#include "engine/actions/CCActionFade.h"
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCActionMove.h"
#include "engine/actions/CCEaseRateAction.h"
#include "engine/actions/CCSequence.h"

using namespace tessera;

// 10,000 nodes, each running a sequence of an eased move and a fade: the cost of one action-manager step
// in the middle of the move (every node's sequence, easing, move and colour interface per step).
static void BM_ActionManagerStep10kEasedMoveThenFade(benchmark::State& state) {
    const int nodes = 10000;
    CCPoolManager::sharedPoolManager()->push();
    CCActionManager* manager = new CCActionManager();
    std::vector<CCNodeRGBA*> targets;
    targets.reserve(nodes);
    auto startAll = [&] {
        for (CCNodeRGBA* node : targets) {
            CCActionInterval* move = CCEaseInOut::create(CCMoveBy::create(1000.0f, CCPoint(100, 50)), 2.0f);
            manager->addAction(CCSequence::create(move, CCFadeOut::create(1000.0f), nullptr), node, false);
        }
        manager->update(0.0f);  // the first step of every action discards its time
    };
    for (int i = 0; i < nodes; ++i) {
        CCNodeRGBA* node = new CCNodeRGBA();
        node->init();
        targets.push_back(node);
    }
    startAll();
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::sharedPoolManager()->push();
    for (auto _ : state) manager->update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * nodes);
    manager->removeAllActions();
    manager->release();
    for (CCNodeRGBA* node : targets) node->release();
    CCPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_ActionManagerStep10kEasedMoveThenFade)->Unit(benchmark::kMicrosecond);

// The same step once every sequence has reached its fade (the colour interface found by a type test).
static void BM_ActionManagerStep10kInTheFade(benchmark::State& state) {
    const int nodes = 10000;
    CCPoolManager::sharedPoolManager()->push();
    CCActionManager* manager = new CCActionManager();
    std::vector<CCNodeRGBA*> targets;
    for (int i = 0; i < nodes; ++i) {
        CCNodeRGBA* node = new CCNodeRGBA();
        node->init();
        targets.push_back(node);
        CCActionInterval* move = CCEaseInOut::create(CCMoveBy::create(1.0f, CCPoint(100, 50)), 2.0f);
        manager->addAction(CCSequence::create(move, CCFadeOut::create(100000.0f), nullptr), node, false);
    }
    manager->update(0.0f);
    manager->update(2.0f);  // past the move, into the fade
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::sharedPoolManager()->push();
    for (auto _ : state) manager->update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * nodes);
    manager->removeAllActions();
    manager->release();
    for (CCNodeRGBA* node : targets) node->release();
    CCPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_ActionManagerStep10kInTheFade)->Unit(benchmark::kMicrosecond);
