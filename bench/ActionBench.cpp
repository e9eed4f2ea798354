#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCNodeRGBA.h"
#include "engine/actions/CCActionFade.h"
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCActionMove.h"
#include "engine/actions/CCEaseRateAction.h"
#include "engine/actions/CCRepeatForever.h"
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
    for (auto _ : state)
        manager->update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * nodes);
    manager->removeAllActions();
    manager->release();
    for (CCNodeRGBA* node : targets)
        node->release();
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
    for (auto _ : state)
        manager->update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * nodes);
    manager->removeAllActions();
    manager->release();
    for (CCNodeRGBA* node : targets)
        node->release();
    CCPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_ActionManagerStep10kInTheFade)->Unit(benchmark::kMicrosecond);

// The action-driven sprites game's actions (RepeatForever of a MoveBy and its reverse, durations 0.5 to 1.1
// s) on 10,000 nodes, built in three memory layouts, and one step of each layout's manager timed in turn so
// that the machine's load touches all alike:
// - together: all nodes, then each node's actions, nothing else made in between;
// - interleaved: every node and every action made with an unrelated block of 16 to 400 bytes between them (as
//   a script's boxes and tables fall between);
// - shuffled: interleaved, and the nodes given their actions in a shuffled order.
// The counters *_over_together are the ratios of the steps' times: the step should not depend on where the
// allocator happened to put things.
namespace {

enum class Layout { kTogether, kInterleaved, kShuffled };

struct ActionScene {
    CCActionManager* manager = new CCActionManager();
    std::vector<CCNode*> nodes;
    std::vector<std::unique_ptr<char[]>> filler;
    Layout layout = Layout::kTogether;

    ~ActionScene() {
        manager->removeAllActions();
        manager->release();
        for (CCNode* node : nodes)
            node->release();
    }

    void spill(std::mt19937& random) {
        if (layout == Layout::kTogether)
            return;
        const size_t size = std::uniform_int_distribution<size_t>(16, 400)(random);
        filler.emplace_back(new char[size]);
    }

    void build(Layout how, int count) {
        layout = how;
        std::mt19937 random(49);
        for (int i = 0; i < count; ++i) {
            CCNode* node = new CCNode();
            node->init();
            nodes.push_back(node);
            spill(random);
        }
        std::vector<int> order(count);
        for (int i = 0; i < count; ++i)
            order[i] = i;
        if (layout == Layout::kShuffled)
            std::shuffle(order.begin(), order.end(), random);
        for (int i : order) {
            CCMoveBy* move = CCMoveBy::create(0.5f + (i % 7) * 0.1f, CCPoint(16, 8));
            spill(random);
            CCFiniteTimeAction* back = move->reverse();
            spill(random);
            CCActionInterval* sequence = CCSequence::createWithTwoActions(move, back);
            spill(random);
            manager->addAction(CCRepeatForever::create(sequence), nodes[i], false);
            spill(random);
        }
        manager->update(0.0f);
    }
};

double stepMicroseconds(CCActionManager* manager) {
    const auto start = std::chrono::steady_clock::now();
    manager->update(1.0f / 60);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

static void BM_ActionManagerStep10kThreeLayouts(benchmark::State& state) {
    const int nodes = 10000;
    CCPoolManager::sharedPoolManager()->push();
    {
        ActionScene scenes[3];
        const Layout layouts[3] = {Layout::kTogether, Layout::kInterleaved, Layout::kShuffled};
        for (int s = 0; s < 3; ++s)
            scenes[s].build(layouts[s], nodes);
        CCPoolManager::sharedPoolManager()->pop();
        CCPoolManager::sharedPoolManager()->push();
        double us[3] = {0, 0, 0};
        for (auto _ : state) {
            double total = 0;
            for (int s = 0; s < 3; ++s) {
                const double t = stepMicroseconds(scenes[s].manager);
                us[s] += t;
                total += t;
            }
            state.SetIterationTime(total / 1e6);
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["together_us"] = us[0] / n;
        state.counters["interleaved_us"] = us[1] / n;
        state.counters["shuffled_us"] = us[2] / n;
        state.counters["interleaved_over_together"] = us[1] / us[0];
        state.counters["shuffled_over_together"] = us[2] / us[0];
    }
    CCPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_ActionManagerStep10kThreeLayouts)->UseManualTime()->Unit(benchmark::kMicrosecond);
