#include <benchmark/benchmark.h>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCNode.h"
#include "scripting/CCLuaEngine.h"

using namespace tessera;

// A script moving every node of a large scene each frame: node:setPosition(x, y) from Lua on 10,000 nodes,
// one frame per iteration. The figure per call is the time / 10,000 (items per second inverted). The
// point form is the later overload of the pair and is tried first: the two-number call fails its checks
// and falls back to the earlier binding, the common case in scripts.
namespace {

const int kNodes = 10000;

lua_State* benchState() {
    static lua_State* L = [] {
        // Never drained: the nodes live for the whole run.
        CCPoolManager::sharedPoolManager()->push();
        lua_State* state = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
        luaL_dostring(state, "nodes = {} "
                             "for i = 1, 10000 do nodes[i] = CCNode:create() end "
                             "function frame(t) "
                             "  local nodes = nodes "
                             "  for i = 1, #nodes do nodes[i]:setPosition(i + t, t) end "
                             "end "
                             "function framePoint(t) "
                             "  local nodes, p = nodes, ccp(t, t) "
                             "  for i = 1, #nodes do nodes[i]:setPosition(p) end "
                             "end");
        return state;
    }();
    return L;
}

void runFrames(benchmark::State& state, const char* function) {
    lua_State* L = benchState();
    double t = 0;
    for (auto _ : state) {
        lua_getglobal(L, function);
        lua_pushnumber(L, t += 1);
        lua_call(L, 1, 0);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}

void BM_LuaSetPositionXY(benchmark::State& state) { runFrames(state, "frame"); }
void BM_LuaSetPositionPoint(benchmark::State& state) { runFrames(state, "framePoint"); }

}  // namespace

BENCHMARK(BM_LuaSetPositionXY)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaSetPositionPoint)->Unit(benchmark::kMicrosecond);
