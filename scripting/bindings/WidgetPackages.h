#pragma once

#include "scripting/LuaHeaders.h"

// The openers of the program's own widget packages, generated from their .pkg files: each registers its
// package on the state and returns 1.
TOLUA_API int luaopen_CCScrollView(lua_State* L);
TOLUA_API int luaopen_CCRichText(lua_State* L);

namespace tessera {

// Fills the script host's package slots of the widget packages built here, so that start-up opens them in
// the host's module order. Once at start, before the first Lua stack's modules are registered.
void installWidgetPackages();

}  // namespace tessera
