#include "scripting/bindings/tolua_support.h"

#include <cstdlib>
#include <string>

namespace tessera {

void tolua_refuse_enum(lua_State* L, int index, int value, const char* enumName) {
    luaL_error(L, "argument #%d: %d is not a %s value", index, value, enumName);
    std::abort();  // luaL_error does not return
}

void tolua_forget_collection(lua_State* L, void* object) {
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, object);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

void tolua_refuse_release(lua_State* L, const char* function) {
    luaL_error(L, "%s beyond the references the script holds (its own retain and new)", function);
    std::abort();  // luaL_error does not return
}

void tolua_push_field(lua_State* L, void* field, const char* typeName) {
    tolua_pushusertype(L, field, typeName);
    if (!lua_isuserdata(L, -1)) return;
    // Field box -> owner box, with weak keys: the entry lasts as long as the field's box.
    static const char* const kOwners = "tessera_field_owners";
    lua_pushstring(L, kOwners);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_newtable(L);
        lua_pushstring(L, "__mode");
        lua_pushstring(L, "k");
        lua_rawset(L, -3);
        lua_setmetatable(L, -2);
        lua_pushstring(L, kOwners);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(L, -2);
    lua_pushvalue(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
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

bool tolua_collectable(lua_State* L, void* object, const char* typeName) {
    if (lua_type(L, 1) != LUA_TUSERDATA || *static_cast<void**>(lua_touserdata(L, 1)) != object) return false;
    tolua_Error error;
    if (!tolua_isusertype(L, 1, typeName, 0, &error)) return false;
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool owned = false;
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, object);
        lua_rawget(L, -2);
        owned = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return owned;
}

void tolua_clear_box(lua_State* L, int index, void* object) {
    if (!lua_isuserdata(L, index)) return;
    *static_cast<void**>(lua_touserdata(L, index)) = nullptr;
    // The box table is weak; removing the entry keeps a later record at the same address from reusing it.
    if (lua_getmetatable(L, index)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushlightuserdata(L, object);
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
        lua_pop(L, 2);
    }
}

void tolua_clear_box_of(lua_State* L, void* object, const char* typeName) {
    if (!object) return;
    luaL_getmetatable(L, typeName);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, object);
        lua_rawget(L, -2);
        if (lua_isuserdata(L, -1)) *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
        lua_pop(L, 1);
        lua_pushlightuserdata(L, object);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 2);
}

}  // namespace tessera
