#include "scripting/bindings/tolua_support.h"

#include <cstdlib>
#include <string>

namespace tessera {

void tolua_refuse_enum(lua_State* L, int index, int value, const char* enumName) {
    luaL_error(L, "argument #%d: %d is not a %s value", index, value, enumName);
    std::abort();  // luaL_error does not return
}

void* tolua_receiver(lua_State* L, const char* typeName) {
    tolua_Error error;
    const std::string constName = std::string("const ") + typeName;
    if (!tolua_isusertype(L, 1, constName.c_str(), 0, &error)) return nullptr;
    return tolua_tousertype(L, 1, nullptr);
}

void* tolua_array_owner(lua_State* L, const char* typeName) {
    void* owner = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
    if (!owner) return nullptr;
    bool boxed = false;
    luaL_getmetatable(L, typeName);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushlightuserdata(L, owner);
            lua_rawget(L, -2);
            boxed = lua_isuserdata(L, -1) && *static_cast<void**>(lua_touserdata(L, -1)) == owner;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return boxed ? owner : nullptr;
}

}  // namespace tessera
