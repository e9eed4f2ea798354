/*
 * Gives each Lua function a lasting integer bridge id and counts how often it has been retained.
 * Both maps live in registry tables, made on first use: one maps a function to its id, the other
 * maps that id to its count.
 */
#include "scripting/CCLuaBridge.h"

#include "scripting/LuaStackGuard.h"

namespace tessera {

namespace {

const char* const kFunctionIds = "lua_bridge_function_id";
const char* const kRetainCounts = "lua_bridge_function_id_retain";

// Process-wide source of new ids; the first id handed out is 1.
int s_bridgeIdCounter = 0;

// Pushes the registry table under key, creating it when missing.
void pushBridgeTable(lua_State* L, const char* key) {
    lua_pushstring(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushstring(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace

int CCLuaBridge::retainLuaFunction(lua_State* L, int functionIndex, int* retainCount) {
    LuaStackGuard guard(L);
    // Pushes below would shift a relative index, so it becomes absolute first: with a top of 3, -1
    // becomes 3. Pseudo-indices such as LUA_REGISTRYINDEX pass unchanged.
    int function = functionIndex < 0 && functionIndex > LUA_REGISTRYINDEX ? lua_gettop(L) + functionIndex + 1
                                                                          : functionIndex;
    pushBridgeTable(L, kFunctionIds);   // ids
    pushBridgeTable(L, kRetainCounts);  // ids counts

    lua_pushvalue(L, function);
    lua_rawget(L, -3);  // ids counts id|nil
    int bridgeId;
    if (lua_isnumber(L, -1)) {
        bridgeId = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
    } else {
        lua_pop(L, 1);
        bridgeId = ++s_bridgeIdCounter;
        lua_pushvalue(L, function);
        lua_pushinteger(L, bridgeId);
        // After pushing the function and its id, the ids table sits at -4.
        lua_rawset(L, -4);
    }

    lua_pushinteger(L, bridgeId);
    lua_rawget(L, -2);  // ids counts count|nil
    // A missing count counts as 0, so the first retain stores 1.
    int count = (lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : 0) + 1;
    lua_pop(L, 1);
    lua_pushinteger(L, bridgeId);
    lua_pushinteger(L, count);
    lua_rawset(L, -3);
    lua_pop(L, 2);

    if (retainCount)
        *retainCount = count;
    return bridgeId;
}

}  // namespace tessera
