#pragma once

// Included by every generated binding file: the conversions the generator's output is rewritten to use (see
// postprocess.lua). The pushes, collectors and deletes of boxes are in scripting/tolua_fix.h.
#include <type_traits>

#include "engine/base/CCKeepAlive.h"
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
    // A missing argument reads as 0 from lua_tonumber itself, so the usual default needs no count.
    const double number = def == 0 ? lua_tonumber(L, index) : tolua_tonumber(L, index, def);
    if constexpr (std::is_enum_v<Plain>) {
        const int value = luaNumberTo<int>(number);
        if (!ScriptEnum<Plain>::accepts(value))
            tolua_refuse_enum(L, index, value, ScriptEnum<Plain>::kName);
        return static_cast<Plain>(value);
    } else {
        return luaNumberTo<Plain>(number);
    }
}

// A binding holds its receiver and every engine object argument for the length of its call
// (CCKeepAlive tolua_hold_N(tolua_held(x))), so that nothing a script passes in can be freed by the call
// that uses it: a setter that lets go of the last holder of the next argument, an init that stops the action
// that held its receiver. Anything else (records, texts, nil) holds nothing.
template <class T>
CCObject* tolua_held(T* object) {
    if constexpr (std::is_base_of_v<CCObject, std::remove_cv_t<T>>)
        return const_cast<std::remove_cv_t<T>*>(object);
    else
        return nullptr;
}

// tolua_isnumber and tolua_isnoobj with the same answers and error records, inline for the common answer.
inline int tolua_is_number(lua_State* L, int index, int def, tolua_Error* err) {
    return lua_type(L, index) == LUA_TNUMBER || tolua_isnumber(L, index, def, err);
}

inline int tolua_is_noobj(lua_State* L, int index, tolua_Error* err) {
    return lua_gettop(L) < index || tolua_isnoobj(L, index, err);
}

// tolua_tousertype with the same answer, one interpreter call for a box (the run-time's own also counts the
// arguments and tests the type first; a table made to inherit from a class still takes it).
inline void* tolua_tobox(lua_State* L, int index, void* def) {
    if (void* box = lua_touserdata(L, index))
        return *static_cast<void**>(box);
    return tolua_tousertype(L, index, def);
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

// A type name as the generated checks name it ("CCNode", "const CCPoint"), numbered once per process so
// that a check is a bit test instead of string look-ups. name must outlive the key (the generated code
// passes literals).
class ClassKey {
public:
    explicit ClassKey(const char* name);
    const char* name() const { return m_name; }
    unsigned int id() const { return m_id; }

    // The last verdicts on class metatables, valid within one epoch of the class facts (see
    // tolua_is_class): most call sites see one or two classes.
    struct Verdict {
        const void* metatable = nullptr;
        unsigned long epoch = 0;
        bool holds = false;
    };
    static constexpr int kRemembered = 2;
    mutable Verdict m_verdicts[kRemembered];
    mutable int m_nextVerdict = 0;

private:
    const char* m_name;
    unsigned int m_id;
};

// tolua_isusertype with the same answer and the same error record: a box's metatable is looked up in a
// per-state table of what each class metatable is (its own type and every type tolua++ lists as its
// super), learnt on first sight. Values that are no box, and boxes of metatables the run-time does not
// name, take tolua_isusertype itself.
int tolua_is_class(lua_State* L, int index, const ClassKey& key, int def, tolua_Error* err);
// Forgets what was learnt of the class metatables: a package opened later may add bases to a class. Also
// switches the fast check on for the state. Called at the end of every package opener.
void tolua_reset_class_cache(lua_State* L);

// The receiver of a field accessor: the box at position 1 when it is of the key's type (or derived from it),
// otherwise null. The key names the const type, which every box of the class also is.
void* tolua_receiver(lua_State* L, const ClassKey& constType);
// Replaces the key ".self" on top of the stack with the value the proxy table at position 1 holds under it,
// when position 1 is a proxy table of the array whose getter is getter (the run-time makes one per access,
// with the array's accessor table as its metatable); with nil otherwise, without reading position 1.
void tolua_array_self(lua_State* L, lua_CFunction getter);
// The owner of an array whose proxy table is at position 1: the address its ".self" names when a box of
// typeName holds that address, otherwise null.
void* tolua_array_owner(lua_State* L, const char* typeName);

}  // namespace tessera
