#pragma once

// Included by every generated binding file: the conversions and pushes the generator's output is rewritten
// to use (see postprocess.lua).
#include <type_traits>

#include "engine/base/CCObject.h"
#include "scripting/LuaConversions.h"
#include "scripting/LuaHeaders.h"
#include "scripting/tolua_fix.h"

namespace tessera {

// A Lua function argument arrives as the handler id the engine keeps.
typedef int LUA_FUNCTION;

// Number arguments and fields: the saturating conversion of luaNumberTo.
template <class T>
T tolua_tonumber_as(lua_State* L, int index, double def) {
    return luaNumberTo<std::remove_cv_t<T>>(tolua_tonumber(L, index, def));
}

// Engine objects go through the object-reference mapping, so that the object's destruction clears its box.
template <class T>
void tolua_push_ccobject(lua_State* L, T* object, const char* typeName) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    CCObject* base = const_cast<CCObject*>(static_cast<const CCObject*>(object));
    toluafix_pushusertype_ccobject(L, static_cast<int>(base->m_uID), &base->m_nLuaID,
                                   const_cast<void*>(static_cast<const void*>(object)), typeName);
}

// Forgets a pending collection of the box of object (after delete, the collector must not run again).
void tolua_forget_collection(lua_State* L, void* object);

// What the collector and delete do with an object: plain records are freed; an engine object is released
// instead, so one the engine still retains lives on.
template <class T>
void tolua_destroy(lua_State* L, T* self) {
    if (!self) return;
    tolua_forget_collection(L, self);
    if constexpr (std::is_base_of_v<CCObject, T>)
        static_cast<CCObject*>(self)->release();
    else
        delete self;
}

// delete called from a script: as the collector, then the box is emptied so that later calls through it
// fail cleanly. A box of the object references is left alone: the object's destruction empties it, if that
// happens, and the object may still be pushed again while the engine holds it.
void tolua_clear_box(lua_State* L, int index, void* object);

// Empties the box tolua++ keeps for object under typeName (or a base sharing its box table), if there is
// one: used before a shared object is purged, so that a box a script still holds refuses later calls.
void tolua_clear_box_of(lua_State* L, void* object, const char* typeName);

template <class T>
void tolua_delete(lua_State* L, T* self) {
    bool referenced = false;
    if constexpr (std::is_base_of_v<CCObject, T>) referenced = self && static_cast<CCObject*>(self)->m_nLuaID != 0;
    tolua_destroy(L, self);
    if (!referenced) tolua_clear_box(L, 1, self);
}

}  // namespace tessera
