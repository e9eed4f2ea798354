#pragma once

#include "scripting/LuaHeaders.h"

namespace tessera {

// The scripts' bridge to platform class methods: the global table "CCLuaObjcBridge" with callStaticMethod,
// which calls a class method registered in PlatformClassRegistry by class and method name.
//
// CCLuaObjcBridge.callStaticMethod(className, methodName, args) takes exactly three arguments; args is a
// table (the method takes one dictionary) or nil (it takes none). It answers true and the result, or false
// and an error code:
//   -1 not three arguments, or a name that is not a string (numbers count as strings)
//   -2 no class of that name
//   -3 the method name cannot form a selector (empty, or holding more than letters, digits, "_" and ":")
//   -4 an exception while the call was prepared, made or its result converted; logged "EXCEPTION THROW:
//   <what>" -5 the class has no such class method
// The table becomes a dictionary: booleans, numbers (narrowed to float) and texts as such, functions as the
// integer id CCLuaBridge::retainLuaFunction gives them (never released); other values (tables, userdata,
// threads) make no entry, so nested and cyclic tables are harmless. String keys are taken as they are,
// number keys as their Lua text ("1", "2.5"); a later entry with the same text replaces an earlier one
// (traversal order is Lua's); other keys make no entry. A key or text that is not UTF-8 fails with -4.
// Results by the method's return code: "v" nil; "c" a boolean; "i" an integer; "f" a number; "@" nil, a
// boolean, integer or number by the number's own type code, a text, a table for a dictionary (nested ones
// nested, keys by their description text), the description text for anything else (an array); another
// code: nil, logged "not support return type = <code>". Main thread only.
class CCLuaObjcBridge {
public:
    // Sets the global table; leaves the stack as it found it. Answers 0.
    static int luaopen(lua_State* L);
    static int callStaticMethod(lua_State* L);

    enum ErrorCode {
        kArgumentError = -1,
        kClassNotFound = -2,
        kNoSelector = -3,
        kExceptionThrown = -4,
        kMethodNotFound = -5,
    };
};

}  // namespace tessera
