#pragma once

// Checks that stand between scripts and the engine operations that take raw memory or unchecked indexes:
// a script's mistake becomes a Lua error instead of a write through a bad pointer. The bindings reach these
// through tolua_outside declarations, so each runs after tolua++'s argument checks, with the object.
#include "scripting/LuaHeaders.h"

namespace tessera {

class CCTexture2D;

// Scripts have no block the engine handed them to free: anything but nil is refused.
void textureReleaseDataFromScript(CCTexture2D* texture, lua_State* L, void* data);

}  // namespace tessera
