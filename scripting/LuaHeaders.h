#pragma once

// The one way scripting code includes Lua and tolua++. Lua is Debian's C++ build: its symbols keep C names,
// and a Lua error is a C++ throw that unwinds destructors on its way to lua_pcall.
extern "C" {
#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"
}
#include "tolua++.h"
