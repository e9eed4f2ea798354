#pragma once

#include "scripting/LuaHeaders.h"

// The main binding package, generated from scripting/bindings/MainPackage.pkg.
TOLUA_API int tolua_MainPackage_open(lua_State* L);
// The program's control package, generated from scripting/bindings/ControlPackage.pkg.
TOLUA_API int tolua_CCControl_open(lua_State* L);
TOLUA_API int luaopen_CCControl(lua_State* L);

namespace tessera {

// Makes every Lua stack created from now on open the main package and the platform bridge CCLuaObjcBridge
// (CCLuaStack's package and bridge slots), and fills the start-up slots of the program's own packages and
// modules built here (the edit-box and control packages, the shader and archive modules). A program that
// runs scripts calls it once at start, before its first stack.
void installMainPackage();

}  // namespace tessera
