#pragma once

#include "scripting/LuaHeaders.h"

namespace tessera {

// Replaces the functions of the tolua++ run-time's `tolua` table that trust what a script hands them with
// checked ones: cast checks the object's real class (nil when it is not one of the class asked for),
// inherit and setpeer refuse values they would misread, and takeownership refuses outright (it would hand
// an engine object, or storage owned elsewhere, to the collector). Opened with the binding package.
void tolua_open_checked_module(lua_State* L);

}  // namespace tessera
