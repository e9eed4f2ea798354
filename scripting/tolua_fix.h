#pragma once

#include "scripting/LuaHeaders.h"

// The two registries through which engine objects and Lua functions cross between the engine and Lua by
// number. Engine objects are tolua++ boxes recorded under the object's unique id, so that the object's
// destructor can clear its box; Lua functions are kept in a registry table under handler ids (1, 2, ...,
// never reused; 0 means none). Main thread only.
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
void toluafix_check_box_table(lua_State* L, void* object, const char* typeName);

// Records the box at index (another view of the object: a box of another base class) under the object's refid,
// so that removing the object empties that box too.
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

}  // namespace tessera
