#pragma once

#include "scripting/LuaHeaders.h"

namespace tessera {

// Ids through which the platform bridge hands Lua functions to platform code. A function keeps one bridge
// id for the life of the process; each retain counts up. Nothing counts down.
class CCLuaBridge {
public:
    // functionIndex is relative to the top (negative). Returns the function's bridge id and stores its new
    // retain count in *retainCount when that is not null. Leaves the stack as it found it.
    static int retainLuaFunction(lua_State* L, int functionIndex, int* retainCount);
};

}  // namespace tessera
