#pragma once

#include "scripting/LuaHeaders.h"

// The main binding package, generated from scripting/bindings/MainPackage.pkg.
TOLUA_API int tolua_MainPackage_open(lua_State* L);

namespace tessera {

// Makes every Lua stack created from now on open the main package (CCLuaStack's package slot), and fills the
// script host's slots of the program's own packages. A program that runs scripts calls it once at start,
// before its first stack.
void installMainPackage();

}  // namespace tessera
