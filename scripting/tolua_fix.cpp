#include "scripting/tolua_fix.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "scripting/LuaStackGuard.h"

namespace tessera {

namespace {

const char* const kPtrMapping = "toluafix_refid_ptr_mapping";
const char* const kTypeMapping = "toluafix_refid_type_mapping";
const char* const kFunctionMapping = "toluafix_refid_function_mapping";
const char* const kDependentBoxes = "toluafix_refid_dependent_boxes";
// The box last handed out for each refid (weak values), and the run-time's box table of each class as first
// seen (weak keys): a script can reach and rewrite the run-time's box tables (rawget(CCNode, "tolua_ubox")).
const char* const kBoxMapping = "toluafix_refid_box_mapping";
const char* const kBoxTables = "toluafix_class_box_tables";

// Process-wide: handler ids are never reused, even across states.
int s_functionRefIdCounter = 0;

// Unique ids are never reused either, so a count left for an object that was never pushed harms nothing.
std::unordered_map<unsigned int, int>& scriptReferences() {
    static std::unordered_map<unsigned int, int> references;
    return references;
}

void pushRegistryTable(lua_State* L, const char* key) {
    lua_pushstring(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void createRegistryTable(lua_State* L, const char* key) {
    lua_pushstring(L, key);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Pushes a new table whose keys or values (mode "k" or "v") do not keep what they hold alive.
void newWeakTable(lua_State* L, const char* mode) {
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "__mode");
    lua_pushstring(L, mode);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
}

void createWeakRegistryTable(lua_State* L, const char* key, const char* mode) {
    lua_pushstring(L, key);
    newWeakTable(L, mode);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// True when the value at index is a box of a registered class holding pointer.
bool isBoxOf(lua_State* L, int index, void* pointer) {
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(void*))
        return false;
    if (*static_cast<void**>(lua_touserdata(L, index)) != pointer)
        return false;
    if (!lua_getmetatable(L, index))
        return false;
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool registered = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1);
    return registered;
}

// Pushes the box table the run-time uses for the class metatable at mt, first putting back the one it had
// when first seen if a script replaced it (a non-table there crashes the run-time; another table splits
// the one-box-per-object rule).
void pushBoxTable(lua_State* L, int mt) {
    pushRegistryTable(L, kBoxTables);  // tables
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        createWeakRegistryTable(L, kBoxTables, "k");
        pushRegistryTable(L, kBoxTables);
    }
    lua_pushvalue(L, mt);
    lua_rawget(L, -2);  // tables recorded
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, mt);  // tables recorded current
    if (lua_istable(L, -2)) {
        if (!lua_rawequal(L, -1, -2)) {
            lua_pop(L, 1);
            lua_pushstring(L, "tolua_ubox");
            lua_pushvalue(L, -2);
            lua_rawset(L, mt);
            lua_pushvalue(L, -1);
        }
    } else {
        // First seen: the run-time's own table, or the registry's shared one when the class has none.
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_pushstring(L, "tolua_ubox");
            lua_rawget(L, LUA_REGISTRYINDEX);
        }
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            newWeakTable(L, "v");
            lua_pushstring(L, "tolua_ubox");
            lua_pushvalue(L, -2);
            lua_rawset(L, mt);
        }
        lua_pushvalue(L, mt);
        lua_pushvalue(L, -2);
        lua_rawset(L, -5);
    }
    lua_replace(L, -3);  // current recorded
    lua_pop(L, 1);       // current
}

}  // namespace

void toluafix_open(lua_State* L) {
    LuaStackGuard guard(L);
    createRegistryTable(L, kPtrMapping);
    createRegistryTable(L, kTypeMapping);
    createRegistryTable(L, kFunctionMapping);
    createWeakRegistryTable(L, kBoxMapping, "v");
    createWeakRegistryTable(L, kBoxTables, "k");
}

bool toluafix_check_box_table(lua_State* L, void* object, const char* typeName) {
    if (!object || !typeName)
        return false;
    luaL_getmetatable(L, typeName);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    const int mt = lua_gettop(L);
    pushBoxTable(L, mt);  // mt ubox
    lua_pushlightuserdata(L, object);
    lua_rawget(L, -2);  // mt ubox entry
    if (!isBoxOf(L, -1, object)) {
        if (!lua_isnil(L, -1)) {
            lua_pushlightuserdata(L, object);
            lua_pushnil(L);
            lua_rawset(L, -4);
        }
        lua_settop(L, mt - 1);
        return false;
    }
    bool superless = true;
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);  // mt ubox entry supers
    if (lua_istable(L, -1) && lua_getmetatable(L, -2)) {
        lua_rawget(L, -2);
        superless = !lua_istable(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    if (!superless) {
        lua_settop(L, mt - 1);
        return false;
    }
    lua_pushvalue(L, mt);
    lua_setmetatable(L, -2);
    lua_replace(L, mt);  // entry ubox
    lua_settop(L, mt);
    return true;
}

int toluafix_pushusertype_ccobject(lua_State* L, int refid, int* luaId, void* object, const char* typeName) {
    if (!object || !luaId) {
        lua_pushnil(L);
        return -1;
    }
    // tolua++ pushes nothing at all for a type it does not know; the caller still gets its one value.
    luaL_getmetatable(L, typeName);
    bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!known) {
        lua_pushnil(L);
        return -1;
    }
    if (*luaId == 0) {
        *luaId = refid;
        pushRegistryTable(L, kPtrMapping);
        lua_pushinteger(L, refid);
        lua_pushlightuserdata(L, object);
        lua_rawset(L, -3);
        lua_pop(L, 1);

        pushRegistryTable(L, kTypeMapping);
        lua_pushinteger(L, refid);
        lua_pushstring(L, typeName);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    tolua_pushusertype(L, object, typeName);
    // A box other than the one recorded for the object (a script emptied or rewrote the run-time's box
    // table) is recorded as well: the object's destruction empties every box it was handed out in.
    pushRegistryTable(L, kBoxMapping);
    if (lua_istable(L, -1)) {
        lua_pushinteger(L, refid);
        lua_rawget(L, -2);
        const bool recorded = !lua_isnil(L, -1);
        const bool same = lua_rawequal(L, -1, -3);
        lua_pop(L, 1);
        if (!same) {
            if (recorded) {
                lua_pushinteger(L, refid);
                lua_rawget(L, -2);
                toluafix_add_dependent_box(L, refid, -1);
                lua_pop(L, 1);
            }
            lua_pushinteger(L, refid);
            lua_pushvalue(L, -3);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
    return 0;
}

void toluafix_add_dependent_box(lua_State* L, int refid, int index) {
    LuaStackGuard guard(L);
    const int box = lua_gettop(L) + index + 1;
    pushRegistryTable(L, kDependentBoxes);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, kDependentBoxes);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushinteger(L, refid);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_pushvalue(L, box);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

namespace {

// Empties the boxes recorded for refid by toluafix_add_dependent_box and forgets them.
void clearDependentBoxes(lua_State* L, int refid) {
    pushRegistryTable(L, kDependentBoxes);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            lua_pop(L, 1);  // the key is the box
            void** content = static_cast<void**>(lua_touserdata(L, -1));
            void* pointer = content ? *content : nullptr;
            if (content)
                *content = nullptr;
            if (pointer && lua_getmetatable(L, -1)) {
                lua_pushstring(L, "tolua_ubox");
                lua_rawget(L, -2);
                if (lua_istable(L, -1)) {
                    lua_pushlightuserdata(L, pointer);
                    lua_pushnil(L);
                    lua_rawset(L, -3);
                }
                lua_pop(L, 2);
            }
        }
        lua_pushinteger(L, refid);
        lua_pushnil(L);
        lua_rawset(L, -4);
    }
    lua_pop(L, 2);
}

}  // namespace

void toluafix_add_script_reference(unsigned int objectId) { ++scriptReferences()[objectId]; }

bool toluafix_take_script_reference(unsigned int objectId) {
    auto found = scriptReferences().find(objectId);
    if (found == scriptReferences().end())
        return false;
    if (--found->second == 0)
        scriptReferences().erase(found);
    return true;
}

int toluafix_script_references(unsigned int objectId) {
    auto found = scriptReferences().find(objectId);
    return found == scriptReferences().end() ? 0 : found->second;
}

int toluafix_remove_ccobject_by_refid(lua_State* L, int refid) {
    if (refid == 0)
        return -1;
    scriptReferences().erase(static_cast<unsigned int>(refid));
    {
        LuaStackGuard dependents(L);
        clearDependentBoxes(L, refid);
    }
    LuaStackGuard guard(L);

    pushRegistryTable(L, kPtrMapping);  // ptrs
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);  // ptrs ptr
    void* object = lua_touserdata(L, -1);
    lua_pop(L, 1);  // ptrs
    if (!object) {
        lua_pop(L, 1);
        return -2;
    }
    lua_pushinteger(L, refid);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    pushRegistryTable(L, kTypeMapping);  // types
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);  // types type
    if (!lua_isstring(L, -1)) {
        lua_pop(L, 2);
        std::printf("[LUA ERROR] remove CCObject with NULL type, refid: %d, ptr: %p\n", refid, object);
        return -1;
    }
    const char* typeName = lua_tostring(L, -1);
    lua_pushinteger(L, refid);
    lua_pushnil(L);
    lua_rawset(L, -4);  // types type (typeName stays alive on the stack)

    pushRegistryTable(L, kBoxMapping);  // types type boxes
    if (lua_istable(L, -1)) {
        lua_pushinteger(L, refid);
        lua_rawget(L, -2);
        if (isBoxOf(L, -1, object))
            *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
        lua_pop(L, 1);
        lua_pushinteger(L, refid);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);  // types type

    luaL_getmetatable(L, typeName);  // types type mt
    if (lua_istable(L, -1)) {
        pushBoxTable(L, lua_gettop(L));  // types type mt ubox
    } else {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    if (!lua_istable(L, -1)) {
        lua_pop(L, 4);
        return -3;
    }
    lua_pushlightuserdata(L, object);
    lua_rawget(L, -2);  // types type mt ubox box
    if (lua_isnil(L, -1)) {
        lua_pop(L, 5);
        return -3;
    }
    if (!lua_isuserdata(L, -1)) {
        std::printf("[LUA ERROR] remove CCObject with NULL userdata, refid: %d, ptr: %p, type: %s\n", refid,
                    object, typeName);
        lua_pop(L, 5);
        return -1;
    }
    // Only a box of this object is emptied: a script may have put anything under its address.
    if (isBoxOf(L, -1, object))
        *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
    lua_pop(L, 1);  // types type mt ubox
    lua_pushlightuserdata(L, object);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 4);

    // A collection registration left behind would make the collector of a later box at the same address
    // act on whatever object lives there then.
    tolua_forget_collection(L, object);
    return 0;
}

int toluafix_ref_function(lua_State* L, int index, int def) {
    if (!lua_isfunction(L, index))
        return 0;
    LuaStackGuard guard(L);
    int absIndex = index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
    int refid = ++s_functionRefIdCounter;
    pushRegistryTable(L, kFunctionMapping);
    lua_pushinteger(L, refid);
    lua_pushvalue(L, absIndex);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return refid;
}

void toluafix_get_function_by_refid(lua_State* L, int refid) {
    LuaStackGuard guard(L, 1);
    pushRegistryTable(L, kFunctionMapping);
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void toluafix_remove_function_by_refid(lua_State* L, int refid) {
    LuaStackGuard guard(L);
    pushRegistryTable(L, kFunctionMapping);
    lua_pushinteger(L, refid);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

int toluafix_isfunction(lua_State* L, int index, const char* typeName, int def, tolua_Error* err) {
    if (lua_gettop(L) >= std::abs(index) && lua_isfunction(L, index))
        return 1;
    err->index = index;
    err->array = 0;
    err->type = "[not function]";
    return 0;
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
    if (!lua_isuserdata(L, -1))
        return;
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

namespace {

// True when the value at index is a box of typeName or of its const view (copies handed to scripts by value
// are often const), or of a class derived from either. Reads nothing from the value.
bool isBoxOfClass(lua_State* L, int index, const char* typeName) {
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(void*))
        return false;
    const std::string constView = std::string("const ") + typeName;
    tolua_Error error;
    return tolua_isusertype(L, index, constView.c_str(), 0, &error) != 0;
}

// True when the box at index has the class metatable at mt or one derived from it: the test the run-time's
// collection event makes before it calls a collector.
bool boxIsOfMetatable(lua_State* L, int index, int mt) {
    if (!lua_getmetatable(L, index))
        return false;
    bool is = lua_rawequal(L, -1, mt) != 0;
    if (!is) {
        lua_pushvalue(L, mt);
        lua_rawget(L, LUA_REGISTRYINDEX);  // boxmt name
        lua_pushstring(L, "tolua_super");
        lua_rawget(L, LUA_REGISTRYINDEX);  // boxmt name supers
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            lua_pushvalue(L, -3);
            lua_rawget(L, -2);  // boxmt name supers set
            if (lua_istable(L, -1)) {
                lua_pushvalue(L, -3);
                lua_rawget(L, -2);
                is = lua_toboolean(L, -1) != 0;
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    return is;
}

}  // namespace

void* tolua_collector_box(lua_State* L, const char* typeName) {
    if (!isBoxOfClass(L, 1, typeName)) {
        luaL_error(L, "a collector runs only on an object Lua owns");
        return nullptr;
    }
    return *static_cast<void**>(lua_touserdata(L, 1));
}

bool tolua_collectable(lua_State* L, void* object, const char* typeName) {
    if (!isBoxOfClass(L, 1, typeName) || *static_cast<void**>(lua_touserdata(L, 1)) != object)
        return false;
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool owned = false;
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, object);
        lua_rawget(L, -2);
        owned = lua_istable(L, -1) && boxIsOfMetatable(L, 1, lua_gettop(L));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return owned;
}

void tolua_clear_box(lua_State* L, int index, void* object) {
    if (!lua_isuserdata(L, index))
        return;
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
    if (!object)
        return;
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
        if (lua_isuserdata(L, -1))
            *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
        lua_pop(L, 1);
        lua_pushlightuserdata(L, object);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 2);
}

void tolua_clear_box_of_shared(lua_State* L, CCObject* object, const char* typeName) {
    if (!object)
        return;
    // The shared pointer still holds its own reference, so none of these releases frees the object.
    while (toluafix_take_script_reference(object->m_uID))
        object->release();
    tolua_clear_box_of(L, object, typeName);
}

}  // namespace tessera

// The run-time's pushes, wrapped at link time (tessera_lua's link options): every box it hands out, from the
// generated bindings, from our code or from its own functions (tolua.cast), is looked up in a checked table.
extern "C" {
void __real_tolua_pushusertype(lua_State* L, void* value, const char* type);
void __real_tolua_pushusertype_and_takeownership(lua_State* L, void* value, const char* type);
int __real_tolua_isvaluenil(lua_State* L, int lo, tolua_Error* err);

void __wrap_tolua_pushusertype(lua_State* L, void* value, const char* type) {
    if (tessera::toluafix_check_box_table(L, value, type))
        return;
    __real_tolua_pushusertype(L, value, type);
}

void __wrap_tolua_pushusertype_and_takeownership(lua_State* L, void* value, const char* type) {
    if (tessera::toluafix_check_box_table(L, value, type)) {
        tolua_register_gc(L, lua_gettop(L));
        return;
    }
    __real_tolua_pushusertype_and_takeownership(L, value, type);
}

// The generated checks ask this of every argument read through its box (a record or object taken by value or
// by reference): an emptied box (its record collected by hand, its object destroyed) holds none, and is
// refused as nil is.
int __wrap_tolua_isvaluenil(lua_State* L, int lo, tolua_Error* err) {
    if (__real_tolua_isvaluenil(L, lo, err))
        return 1;
    if (lua_type(L, lo) != LUA_TUSERDATA || lua_objlen(L, lo) < sizeof(void*) ||
        *static_cast<void**>(lua_touserdata(L, lo)))
        return 0;
    err->index = lo;
    err->array = 0;
    err->type = "live box";
    return 1;
}
}
