#pragma once

#include "scripting/LuaHeaders.h"

namespace tessera {

// Registers the global table `struct` (pack, unpack, size): values to and from byte strings laid out by a
// format string. Returns 1 with the table on the stack.
int luaopen_struct(lua_State* L);

}  // namespace tessera
