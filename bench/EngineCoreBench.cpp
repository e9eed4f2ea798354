#include <benchmark/benchmark.h>

#include "engine/CCArray.h"
#include "engine/CCAutoreleasePool.h"

using namespace tessera;

// One frame's worth of short-lived objects: create, autorelease, drain.
static void BM_AutoreleaseAndDrain100k(benchmark::State& state) {
    CCPoolManager* pm = CCPoolManager::sharedPoolManager();
    pm->push();
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) (new CCObject())->autorelease();
        pm->pop();
    }
    CCPoolManager::purgePoolManager();
}
BENCHMARK(BM_AutoreleaseAndDrain100k)->Unit(benchmark::kMillisecond);

static void BM_ArrayAppendThenRemove10k(benchmark::State& state) {
    std::vector<CCObject*> objs(10000);
    for (auto& o : objs) o = new CCObject();
    CCArray* arr = new CCArray();
    for (auto _ : state) {
        for (CCObject* o : objs) arr->addObject(o);
        // Removing from the back is what the engine's callers do most; from the front would be quadratic.
        while (arr->count() > 0) arr->removeLastObject();
    }
    arr->release();
    for (auto& o : objs) o->release();
}
BENCHMARK(BM_ArrayAppendThenRemove10k)->Unit(benchmark::kMicrosecond);

static void BM_ArrayRemoveByObject10k(benchmark::State& state) {
    std::vector<CCObject*> objs(10000);
    for (auto& o : objs) o = new CCObject();
    CCArray* arr = new CCArray();
    for (auto _ : state) {
        for (CCObject* o : objs) arr->addObject(o);
        for (CCObject* o : objs) arr->removeObject(o);
    }
    arr->release();
    for (auto& o : objs) o->release();
}
BENCHMARK(BM_ArrayRemoveByObject10k)->Unit(benchmark::kMillisecond);
