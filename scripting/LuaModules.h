#pragma once

#include "scripting/LuaHeaders.h"

namespace tessera {

// The program's own Lua packages, in the order start-up opens them. Each is registered by the library that
// builds it (the packages above the scripting library cannot be called from here directly); a slot without
// an opener is skipped.
enum class ScriptPackage {
    EditBox,
    ScrollView,
    Control,
    RichText,
    GLProgram,
    ShaderCache,
    ZipUtils,
    Sound,
    Common,
    Count,
};

// Sets the opener of one package slot (null clears it).
void setScriptPackageOpener(ScriptPackage package, lua_CFunction opener);

// Installs the modules the scripts get besides the engine bindings: the LuaSocket cores as preloads, then
// bit, struct, iconv, the program's packages and lfs. Once per state, at start-up. Returns 1.
int registerScriptModules(lua_State* L);

}  // namespace tessera
