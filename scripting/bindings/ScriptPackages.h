#pragma once

#include "scripting/LuaHeaders.h"

// The program's own Lua packages, generated from their .pkg files in scripting/bindings/.
TOLUA_API int tolua_CCEditBox_open(lua_State* L);

namespace tessera {

// Opens the edit-box package (CCEditBox re-based on CCNode, the numeric edit handler and its codes) on the
// state. Returns 1.
int luaopen_CCEditBox(lua_State* L);

// Puts each package's opener into its slot of the script host's module order.
void installScriptPackages();

}  // namespace tessera
