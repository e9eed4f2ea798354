#include <benchmark/benchmark.h>

#include "engine/base/CCAutoreleasePool.h"
#include "scripting/CCLuaEngine.h"

using namespace tessera;

// Cost of one call from Lua: a generated binding (CCPoint:equals, which checks the receiver and the
// argument, converts both and calls the engine) against a bare lua_CFunction taking the same arguments.
// Each iteration runs a Lua loop of kCalls calls; the figure per call is the time / kCalls.
namespace {

const int kCalls = 10000;

lua_State* benchState() {
    static lua_State* L = [] {
        CCPoolManager::sharedPoolManager()->push();
        lua_State* state = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
        lua_register(state, "bare", [](lua_State* L) -> int {
            lua_pushboolean(L, lua_touserdata(L, 1) == lua_touserdata(L, 2));
            return 1;
        });
        luaL_dostring(state,
                      "p = CCPoint(1, 2) q = CCPoint(1, 2) "
                      "function viaBinding(n) local p, q = p, q for i = 1, n do p:equals(q) end end "
                      "function viaBare(n) local p, q, f = p, q, bare for i = 1, n do f(p, q) end end "
                      "function viaAllocating(n) local p, q = p, q for i = 1, n do ccpAdd(p, q) end end");
        return state;
    }();
    return L;
}

void runLoop(benchmark::State& state, const char* function) {
    lua_State* L = benchState();
    for (auto _ : state) {
        lua_getglobal(L, function);
        lua_pushinteger(L, kCalls);
        lua_call(L, 1, 0);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_LuaCallBareCFunction(benchmark::State& state) { runLoop(state, "viaBare"); }
void BM_LuaCallGeneratedBinding(benchmark::State& state) { runLoop(state, "viaBinding"); }
void BM_LuaCallBindingReturningRecord(benchmark::State& state) {
    runLoop(state, "viaAllocating");
    lua_gc(benchState(), LUA_GCCOLLECT, 0);
}

}  // namespace

BENCHMARK(BM_LuaCallBareCFunction)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaCallGeneratedBinding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaCallBindingReturningRecord)->Unit(benchmark::kMicrosecond);
