#pragma once

// Included by every generated binding file: the conversions and pushes the generator's output is rewritten
// to use (see postprocess.lua).
#include <type_traits>

#include "engine/base/CCObject.h"
#include "scripting/LuaConversions.h"
#include "scripting/LuaHeaders.h"
#include "scripting/bindings/CheckedToluaModule.h"
#include "scripting/bindings/ScriptEnums.h"
#include "scripting/tolua_fix.h"

namespace tessera {

// A Lua function argument arrives as the handler id the engine keeps.
typedef int LUA_FUNCTION;

// Raises the Lua error for an enum argument outside its values.
[[noreturn]] void tolua_refuse_enum(lua_State* L, int index, int value, const char* enumName);

// Number arguments and fields: the saturating conversion of luaNumberTo. An enum takes only the values
// ScriptEnum lists for it.
template <class T>
T tolua_tonumber_as(lua_State* L, int index, double def) {
    using Plain = std::remove_cv_t<T>;
    const double number = tolua_tonumber(L, index, def);
    if constexpr (std::is_enum_v<Plain>) {
        const int value = luaNumberTo<int>(number);
        if (!ScriptEnum<Plain>::accepts(value)) tolua_refuse_enum(L, index, value, ScriptEnum<Plain>::kName);
        return static_cast<Plain>(value);
    } else {
        return luaNumberTo<Plain>(number);
    }
}

// A result the package declares narrower than what the engine returns (an interval action's reverse, which
// may be an instant action) is checked rather than cast: what is not of the declared class arrives as nil.
template <class T, class U>
T* tolua_result_as(U* result) {
    if constexpr (std::is_convertible_v<U*, T*>)
        return result;
    else if constexpr (std::is_polymorphic_v<U> && std::is_base_of_v<U, T>)
        return dynamic_cast<T*>(result);
    else
        return (T*)(result);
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

// Results that hand the script a reference it owns (new, new_local, copy): recorded, so that the script may
// later give it up.
template <class T>
void tolua_push_owned_ccobject(lua_State* L, T* object, const char* typeName) {
    if (object) toluafix_add_script_reference(static_cast<const CCObject*>(object)->m_uID);
    tolua_push_ccobject(L, object, typeName);
}
// A plain box the script owns is recorded in the mapping as well: a release to zero from the script frees the
// object, and its destruction must empty the box.
template <class T>
void tolua_push_owned_plainbox(lua_State* L, T* object, const char* typeName) {
    tolua_push_owned_ccobject(L, object, typeName);
}

// Forgets a pending collection of the box of object (after delete, the collector must not run again).
void tolua_forget_collection(lua_State* L, void* object);

// What the collector and delete do with an object: plain records are freed; an engine object gives up the
// script's reference, if the script holds one, and never more: one the engine still retains lives on.
template <class T>
void tolua_destroy(lua_State* L, T* self) {
    if (!self) return;
    tolua_forget_collection(L, self);
    if constexpr (std::is_base_of_v<CCObject, T>) {
        CCObject* object = static_cast<CCObject*>(self);
        if (toluafix_take_script_reference(object->m_uID)) object->release();
    } else {
        delete self;
    }
}

// delete called from a script: as the collector, then the box is emptied so that later calls through it
// fail cleanly. A box of the object references is left alone: the object's destruction empties it, if that
// happens, and the object may still be pushed again while the engine holds it.
void tolua_clear_box(lua_State* L, int index, void* object);

// Empties the box tolua++ keeps for object under typeName (or a base sharing its box table), if there is
// one: used before a shared object is purged, so that a box a script still holds refuses later calls.
void tolua_clear_box_of(lua_State* L, void* object, const char* typeName);

// Pushes the box of an engine object's other base class; the object's destruction empties it too.
template <class Owner, class Base>
void tolua_push_other_base(lua_State* L, Owner* owner, Base* base, const char* typeName) {
    tolua_pushusertype(L, static_cast<void*>(base), typeName);
    if constexpr (std::is_base_of_v<CCObject, Owner>) {
        const CCObject* object = owner;
        if (object->m_nLuaID != 0 && lua_isuserdata(L, -1)) toluafix_add_dependent_box(L, object->m_nLuaID, -1);
    }
}

// Pushes a borrowed box for a field of the record boxed at position 1; the record's box is kept alive at
// least as long as the field's.
void tolua_push_field(lua_State* L, void* field, const char* typeName);

// The receiver of a field accessor: the box at position 1 when it is of typeName (or derived from it),
// otherwise null.
void* tolua_receiver(lua_State* L, const char* typeName);
// The owner of an array whose proxy table is at position 1: the address its ".self" names when a box of
// typeName holds that address, otherwise null.
void* tolua_array_owner(lua_State* L, const char* typeName);

// Raises the Lua error of a delete or release beyond the references the script holds.
[[noreturn]] void tolua_refuse_release(lua_State* L, const char* function);

template <class T>
void tolua_delete(lua_State* L, T* self) {
    bool referenced = false;
    if constexpr (std::is_base_of_v<CCObject, T>) {
        CCObject* object = static_cast<CCObject*>(self);
        if (toluafix_script_references(object->m_uID) == 0) tolua_refuse_release(L, "delete");
        referenced = object->m_nLuaID != 0;
    }
    tolua_destroy(L, self);
    if (!referenced) tolua_clear_box(L, 1, self);
}

// True when the value at position 1 is the box of object, of typeName (or a class derived from it), and Lua
// owns it (tolua++ has it registered for collection): only then may a collector run on it.
bool tolua_collectable(lua_State* L, void* object, const char* typeName);

// A class's collector. Lua calls it for the boxes it owns; a script that calls it itself on anything else
// gets a Lua error. The box is emptied, so nothing reaches the destroyed object through it.
template <class T>
void tolua_collect(lua_State* L, T* self, const char* typeName) {
    if (!self) return;
    if (!tolua_collectable(L, self, typeName)) {
        luaL_error(L, "a collector runs only on an object Lua owns");
        return;
    }
    tolua_destroy(L, self);
    tolua_clear_box(L, 1, self);
}

}  // namespace tessera
