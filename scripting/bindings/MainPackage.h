#pragma once

// How the bindings fail: a wrong argument or a dead self is a Lua error raised by the generated code;
// indexes, counts and nulls the engine would refuse are checked first (ScriptGuards.h) and become a Lua
// error or the engine's log line. The platform bridge is the one place that catches a C++ exception
// (std::exception only) and turns it into a false answer with a log line.

#include "scripting/LuaHeaders.h"

// The openers of the generated packages (each from its .pkg file in scripting/bindings/): the main package,
// and the program's own packages and modules that start-up opens after it in the script host's module order.
TOLUA_API int tolua_MainPackage_open(lua_State* L);
TOLUA_API int tolua_CCControl_open(lua_State* L);
TOLUA_API int luaopen_CCControl(lua_State* L);
TOLUA_API int tolua_CCEditBox_open(lua_State* L);
TOLUA_API int luaopen_CCScrollView(lua_State* L);
TOLUA_API int luaopen_CCRichText(lua_State* L);
TOLUA_API int luaopen_CCGLProgram(lua_State* L);
TOLUA_API int luaopen_CCShaderCache(lua_State* L);
TOLUA_API int luaopen_ZipUtils(lua_State* L);

namespace tessera {

// Opens the edit-box package (CCEditBox re-based on CCNode, the numeric edit handler and its codes) on the
// state. Returns 1.
int luaopen_CCEditBox(lua_State* L);

// Makes every Lua stack created from now on open the main package and the platform bridge CCLuaObjcBridge
// (CCLuaStack's package and bridge slots), and fills the start-up slots (scripting/LuaModules.h) of the
// program's own packages and modules built here: edit box, scroll view, control, rich text, shader program,
// shader cache and archive. A program that runs scripts calls it once at start, before its first stack.
void installMainPackage();

}  // namespace tessera
