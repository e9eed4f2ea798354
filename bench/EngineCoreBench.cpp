/*
 * Times core engine work: filling and draining an autorelease pool, filling and emptying a CCArray
 * from the back or by object, and one 4 x 4 matrix product. Objects are made before the timed
 * loops and released after them.
 */
#include <benchmark/benchmark.h>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/kmMat4.h"

using namespace tessera;

// One frame's worth of short-lived objects: create, autorelease, drain.
static void BM_AutoreleaseAndDrain100k(benchmark::State& state) {
    CCPoolManager* pm = CCPoolManager::sharedPoolManager();
    pm->push();
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i)
            (new CCObject())->autorelease();
        pm->pop();
    }
    CCPoolManager::purgePoolManager();
}
BENCHMARK(BM_AutoreleaseAndDrain100k)->Unit(benchmark::kMillisecond);

static void BM_ArrayAppendThenRemove10k(benchmark::State& state) {
    std::vector<CCObject*> objs(10000);
    for (auto& o : objs)
        o = new CCObject();
    CCArray* arr = new CCArray();
    for (auto _ : state) {
        for (CCObject* o : objs)
            arr->addObject(o);
        // Removing from the back is what the engine's callers do most; from the front would be quadratic.
        while (arr->count() > 0)
            arr->removeLastObject();
    }
    arr->release();
    // Each object still holds the reference from new once the array has released its own.
    for (auto& o : objs)
        o->release();
}
BENCHMARK(BM_ArrayAppendThenRemove10k)->Unit(benchmark::kMicrosecond);

static void BM_ArrayRemoveByObject10k(benchmark::State& state) {
    std::vector<CCObject*> objs(10000);
    for (auto& o : objs)
        o = new CCObject();
    CCArray* arr = new CCArray();
    for (auto _ : state) {
        for (CCObject* o : objs)
            arr->addObject(o);
        // Objects are removed in insertion order, so each is the first of those left in the array;
        // this one is reported in milliseconds.
        for (CCObject* o : objs)
            arr->removeObject(o);
    }
    arr->release();
    for (auto& o : objs)
        o->release();
}
BENCHMARK(BM_ArrayRemoveByObject10k)->Unit(benchmark::kMillisecond);

// One node transform: the product runs for every node in every frame.
static void BM_Mat4Multiply(benchmark::State& state) {
    kmMat4 a, b, out;
    kmVec3 axis = {0.3f, 0.5f, 0.8f};
    kmMat4RotationAxisAngle(&a, &axis, 0.7f);
    kmMat4Translation(&b, 3, -4, 5);
    for (auto _ : state) {
        // Hiding the inputs and clobbering memory keep the compiler from folding the constant
        // product out of the loop or dropping the unused result.
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(&b);
        kmMat4Multiply(&out, &a, &b);
        benchmark::DoNotOptimize(&out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Mat4Multiply);
