#include <benchmark/benchmark.h>

#include "bench/BenchSurface.h"
#include "bench/FloorQuads.h"
#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCTexture2D.h"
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

// The binding's floors for a script moving sprites, on a headless GL surface (sprites need the shader cache):
// - a frame of 10,000 sprite:setPosition(x, y) calls with their arithmetic, against the same loop calling a
//   bare lua_CFunction that only stores the two numbers in its userdata (the interpreter's own floor);
// - the same frame through boxes whose look-up is a bare C function and whose setPosition is the bare engine
//   call: the floor of a method call that must run C code to find the method;
// - one sprite:setPosition(x, y) call against a bare lua_CFunction making the same engine call;
// - the update loop of the Lua-driven scene (bench/games/sprites: each position from a cosine and a sine
//   around the sprite's home), through the sprites and through the bare stores.
// Compare the figures of one run: the ratios are what counts.
const int kSprites = 10000;

int storeTwoNumbers(lua_State* L) {
    double* stored = static_cast<double*>(lua_touserdata(L, 1));
    stored[0] = lua_tonumber(L, 2);
    stored[1] = lua_tonumber(L, 3);
    return 0;
}

int bareSpriteSetPosition(lua_State* L) {
    CCSprite* sprite = *static_cast<CCSprite**>(lua_touserdata(L, 1));
    // The engine call the binding makes for setPosition(x, y).
    sprite->setPosition(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)));
    return 0;
}

lua_State* spriteState() {
    static lua_State* L = [] {
        static auto surface = bench::openBenchSurface(64, 64);
        lua_State* state = benchState();
        lua_register(state, "bareSpriteSetPosition", bareSpriteSetPosition);
        // Boxes of two numbers whose setPosition is the bare store.
        lua_newtable(state);
        lua_newtable(state);
        lua_pushcfunction(state, storeTwoNumbers);
        lua_setfield(state, -2, "setPosition");
        lua_setfield(state, -2, "__index");
        lua_setglobal(state, "storeMeta");
        lua_register(state, "newStore", [](lua_State* L) -> int {
            lua_newuserdata(L, 2 * sizeof(double));
            lua_getglobal(L, "storeMeta");
            lua_setmetatable(L, -2);
            return 1;
        });
        // Boxes of the same sprites whose look-up is a C function answering from a table: what any method
        // call costs when a function must see the box first (the bindings look in its peer table).
        lua_newtable(state);
        lua_newtable(state);
        lua_pushcfunction(state, bareSpriteSetPosition);
        lua_setfield(state, -2, "setPosition");
        lua_pushcclosure(
            state,
            [](lua_State* L) -> int {
                lua_pushvalue(L, 2);
                lua_rawget(L, lua_upvalueindex(1));
                return 1;
            },
            1);
        lua_setfield(state, -2, "__index");
        lua_setglobal(state, "indexedMeta");
        lua_register(state, "newIndexed", [](lua_State* L) -> int {
            CCSprite* sprite = *static_cast<CCSprite**>(lua_touserdata(L, 1));
            *static_cast<CCSprite**>(lua_newuserdata(L, sizeof(CCSprite*))) = sprite;
            lua_getglobal(L, "indexedMeta");
            lua_setmetatable(L, -2);
            return 1;
        });
        luaL_dostring(
            state,
            "sprites, stores, indexed = {}, {}, {} "
            "for i = 1, 10000 do sprites[i] = CCSprite:create() stores[i] = newStore() "
            "  indexed[i] = newIndexed(sprites[i]) end "
            "function spriteFrame(t) "
            "  local sprites = sprites "
            "  for i = 1, #sprites do sprites[i]:setPosition(i + t, t) end "
            "end "
            "function storeFrame(t) "
            "  local sprites = stores "
            "  for i = 1, #sprites do sprites[i]:setPosition(i + t, t) end "
            "end "
            "function indexedFrame(t) "
            "  local sprites = indexed "
            "  for i = 1, #sprites do sprites[i]:setPosition(i + t, t) end "
            "end "
            "homeX, homeY = {}, {} "
            "for i = 1, 10000 do homeX[i] = (i * 37) % 608 + 16 homeY[i] = (i * 53) % 928 + 16 end "
            "local function sceneLoop(sprites, t) "
            "  local homeX, homeY, cos, sin = homeX, homeY, math.cos, math.sin "
            "  local phase = t * 0.05 "
            "  for i = 1, #sprites do "
            "    local angle = phase + i * 0.01 "
            "    sprites[i]:setPosition(homeX[i] + 8 * cos(angle), homeY[i] + 8 * sin(angle)) "
            "  end "
            "end "
            "function sceneSpriteFrame(t) sceneLoop(sprites, t) end "
            "function sceneStoreFrame(t) sceneLoop(stores, t) end "
            "function viaSpriteBinding(n) local s = sprites[1] for i = 1, n do s:setPosition(i, 2) end end "
            "function viaBareSprite(n) "
            "  local s, f = sprites[1], bareSpriteSetPosition for i = 1, n do f(s, i, 2) end "
            "end");
        return state;
    }();
    return L;
}

void runSpriteFrames(benchmark::State& state, const char* function) {
    lua_State* L = spriteState();
    double t = 0;
    for (auto _ : state) {
        lua_getglobal(L, function);
        lua_pushnumber(L, t += 1);
        lua_call(L, 1, 0);
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void runSpriteLoop(benchmark::State& state, const char* function) {
    spriteState();
    runLoop(state, function);
}

// The engine's CPU per frame of the action-driven scene built as bench/games/sprites builds it, by Lua: its
// sprites and actions lie in memory among the script's boxes, where a game's lie, rather than packed as
// sprite_bench's C++-built scene has them. A frame steps the director's scheduler (10,000 actions) and
// rewrites the quads, with the caches emptied first as a real frame's rasterising leaves them.
CCSpriteBatchNode* luaActionBatch() {
    static CCSpriteBatchNode* batch = [] {
        lua_State* L = spriteState();
        const std::vector<unsigned char> pixels = bench::gradientPixels(32, 128);
        auto* texture = new CCTexture2D();
        texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 32, 32, CCSize(32, 32));
        CCSpriteBatchNode* made = CCSpriteBatchNode::createWithTexture(texture, kSprites);
        made->retain();
        made->onEnter();  // running, so the actions start unpaused
        tolua_pushusertype(L, texture, "CCTexture2D");
        lua_setglobal(L, "actionTexture");
        tolua_pushusertype(L, made, "CCSpriteBatchNode");
        lua_setglobal(L, "actionBatch");
        const int failed = luaL_dostring(
            L, "actionSprites = {} "
               "for i = 1, 10000 do "
               "  local sprite = CCSprite:createWithTexture(actionTexture) "
               "  sprite:setPosition((i * 37) % 608 + 24, (i * 53) % 928 + 16) "
               "  actionBatch:addChild(sprite) "
               "  actionSprites[i] = sprite "
               "  local move = CCMoveBy:create(0.5 + (i % 7) * 0.1, ccp(16, 8)) "
               "  sprite:runAction(CCRepeatForever:create(CCSequence:createWithTwoActions(move, "
               "move:reverse()))) "
               "end");
        if (failed) {
            std::fprintf(stderr, "the Lua-built action scene failed: %s\n", lua_tostring(L, -1));
            std::exit(1);
        }
        CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);  // every action's first tick
        return made;
    }();
    return batch;
}

void BM_LuaBuiltActionsEngineCPUColdCache(benchmark::State& state) {
    CCSpriteBatchNode* batch = luaActionBatch();
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    for (auto _ : state) {
        state.PauseTiming();
        bench::evictCaches();
        state.ResumeTiming();
        scheduler->update(1.0f / 60);
        batch->sortAllChildren();
        batch->updateQuads();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_LuaCallBareCFunction(benchmark::State& state) { runLoop(state, "viaBare"); }
void BM_LuaCallGeneratedBinding(benchmark::State& state) { runLoop(state, "viaBinding"); }
void BM_LuaCallBindingReturningRecord(benchmark::State& state) {
    runLoop(state, "viaAllocating");
    lua_gc(benchState(), LUA_GCCOLLECT, 0);
}

void BM_LuaSpriteFrameBareStore(benchmark::State& state) { runSpriteFrames(state, "storeFrame"); }
void BM_LuaSpriteFrameSetPosition(benchmark::State& state) { runSpriteFrames(state, "spriteFrame"); }
void BM_LuaSpriteFrameIndexedBareSetPosition(benchmark::State& state) {
    runSpriteFrames(state, "indexedFrame");
}
void BM_LuaSceneLoopBareStore(benchmark::State& state) { runSpriteFrames(state, "sceneStoreFrame"); }
void BM_LuaSceneLoopSetPosition(benchmark::State& state) { runSpriteFrames(state, "sceneSpriteFrame"); }
void BM_LuaCallBareSpriteSetPosition(benchmark::State& state) { runSpriteLoop(state, "viaBareSprite"); }
void BM_LuaCallSpriteSetPosition(benchmark::State& state) { runSpriteLoop(state, "viaSpriteBinding"); }

}  // namespace

BENCHMARK(BM_LuaSpriteFrameBareStore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaSpriteFrameSetPosition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaSpriteFrameIndexedBareSetPosition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaSceneLoopBareStore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaSceneLoopSetPosition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaBuiltActionsEngineCPUColdCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaCallBareSpriteSetPosition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaCallSpriteSetPosition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaCallBareCFunction)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaCallGeneratedBinding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaCallBindingReturningRecord)->Unit(benchmark::kMicrosecond);
