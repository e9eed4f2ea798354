#pragma once

#include <type_traits>

#include "engine/base/CCObject.h"
#include "scripting/LuaHeaders.h"

// The lifetime of the boxes scripts hold, in one place: the registries through which engine objects and Lua
// functions cross between the engine and Lua by number, the references scripts hold, and the pushes,
// collectors and deletes the generated bindings call (see scripting/bindings/postprocess.lua). Engine objects
// are tolua++ boxes recorded under the object's unique id, so that the object's destructor can clear its box;
// Lua functions are kept in a registry table under handler ids (1, 2, ..., never reused; 0 means none). Main
// thread only.
namespace tessera {

// Creates the three empty registry tables. Once per state, after the main package is open.
void toluafix_open(lua_State* L);

// Pushes the object's one box under typeName. The first push records the object under refid and stores
// refid in *luaId. Null object or luaId, or a type name tolua++ does not know: pushes nil and returns -1;
// otherwise 0.
int toluafix_pushusertype_ccobject(lua_State* L, int refid, int* luaId, void* object, const char* typeName);

// Clears the box of the object recorded under refid (its pointer becomes null) and forgets the object.
// 0 when cleared; -1 for refid 0, a missing type or a box that is not a userdata; -2 when nothing is
// recorded under refid; -3 when the type has no box for the pointer. Leaves the stack unchanged.
int toluafix_remove_ccobject_by_refid(lua_State* L, int refid);

// Before the run-time pushes a box for object under typeName: puts back the class's box table if a script
// replaced it, and forgets an entry under the object's address that is not a box of it (a script can
// rewrite the table: the run-time would hand out, or crash on, whatever it finds there). Every push of the
// run-time passes here (see the link options of tessera_lua).
// When the box held for object has a class with no entry in the run-time's super table (the const view of a
// class without bases, a plain type's const view), pushes that box itself, given typeName's class as the
// run-time does with a box of a class that is not typeName's or derived from it, and returns true: the
// run-time's own push of such a box reads and rewrites a stack slot below its own and hands out the class
// metatable instead. Otherwise pushes nothing and returns false.
bool toluafix_check_box_table(lua_State* L, void* object, const char* typeName);

// Records the box at index (another view of the object: a box of another base class) under the object's
// refid, so that removing the object empties that box too.
void toluafix_add_dependent_box(lua_State* L, int refid, int index);

// The references to engine objects that scripts hold, by the object's unique id: those their own retain and
// new took, and results handed over owned (a copy). A script gives up only these (release, autorelease,
// delete, the collector), so it can never drop a reference the engine holds. An object's count is forgotten
// when the object is removed above.
void toluafix_add_script_reference(unsigned int objectId);
// Gives one up: false, and nothing changes, when the script holds none.
bool toluafix_take_script_reference(unsigned int objectId);
int toluafix_script_references(unsigned int objectId);

// Stores the function at index under a new handler id and returns the id; 0 (nothing stored) when the
// value is not a function. def is not used.
int toluafix_ref_function(lua_State* L, int index, int def);
// Pushes the function stored under refid, or nil.
void toluafix_get_function_by_refid(lua_State* L, int refid);
// Forgets the function stored under refid.
void toluafix_remove_function_by_refid(lua_State* L, int refid);

// Argument check for "LUA_FUNCTION" parameters: 1 when the value at index is a function; otherwise fills
// err with the type "[not function]" and returns 0.
int toluafix_isfunction(lua_State* L, int index, const char* typeName, int def, tolua_Error* err);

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
    if (object)
        toluafix_add_script_reference(static_cast<const CCObject*>(object)->m_uID);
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
    if (!self)
        return;
    tolua_forget_collection(L, self);
    if constexpr (std::is_base_of_v<CCObject, T>) {
        CCObject* object = static_cast<CCObject*>(self);
        if (toluafix_take_script_reference(object->m_uID))
            object->release();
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
// The same for a shared engine object, which first gives up the references the script holds on it: with its
// box emptied the script could never give them back, and the object would outlive its purge unreachable.
void tolua_clear_box_of_shared(lua_State* L, CCObject* object, const char* typeName);

// Pushes the box of an engine object's other base class; the object's destruction empties it too.
template <class Owner, class Base>
void tolua_push_other_base(lua_State* L, Owner* owner, Base* base, const char* typeName) {
    tolua_pushusertype(L, static_cast<void*>(base), typeName);
    if constexpr (std::is_base_of_v<CCObject, Owner>) {
        const CCObject* object = owner;
        if (object->m_nLuaID != 0 && lua_isuserdata(L, -1))
            toluafix_add_dependent_box(L, object->m_nLuaID, -1);
    }
}

// Pushes a borrowed box for a field of the record boxed at position 1; the record's box is kept alive at
// least as long as the field's.
void tolua_push_field(lua_State* L, void* field, const char* typeName);

// Raises the Lua error of a delete or release beyond the references the script holds.
[[noreturn]] void tolua_refuse_release(lua_State* L, const char* function);

// The two functions below use the destroyed object's address, only as the box table's key: GCC's
// use-after-free warning sees the arena's inlined delete and cannot tell a key from a dereference.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif

template <class T>
void tolua_delete(lua_State* L, T* self) {
    bool referenced = false;
    if constexpr (std::is_base_of_v<CCObject, T>) {
        CCObject* object = static_cast<CCObject*>(self);
        if (toluafix_script_references(object->m_uID) == 0)
            tolua_refuse_release(L, "delete");
        referenced = object->m_nLuaID != 0;
    }
    tolua_destroy(L, self);
    if (!referenced)
        tolua_clear_box(L, 1, self);
}

// True when the value at position 1 is the box of object, of typeName (or its const view, or a class derived
// from either), and Lua owns it through this box: tolua++ has the address registered for collection under a
// class the box is (a box of a record's field shares the record's address, not its ownership). Only then may
// a collector run on it.
bool tolua_collectable(lua_State* L, void* object, const char* typeName);

// What a generated collector reads as its argument: the address the box at position 1 holds when that value
// is a box (a full userdata big enough for an address) of typeName or of its const view; a Lua error
// otherwise, before anything is read from it.
void* tolua_collector_box(lua_State* L, const char* typeName);

// A class's collector. Lua calls it for the boxes it owns; a script that calls it itself on anything else
// gets a Lua error. The box is emptied, so nothing reaches the destroyed object through it.
template <class T>
void tolua_collect(lua_State* L, T* self, const char* typeName) {
    if (!self)
        return;
    if (!tolua_collectable(L, self, typeName)) {
        luaL_error(L, "a collector runs only on an object Lua owns");
        return;
    }
    tolua_destroy(L, self);
    tolua_clear_box(L, 1, self);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace tessera
