/*
 * Puts the opener of the edit-box package, which runs its generated open function, into the host's
 * package slot.
 */
#include "scripting/bindings/ScriptPackages.h"

#include "scripting/LuaModules.h"

namespace tessera {

int luaopen_CCEditBox(lua_State* L) {
    tolua_CCEditBox_open(L);
    return 1;
}

void installScriptPackages() { setScriptPackageOpener(ScriptPackage::EditBox, &luaopen_CCEditBox); }

}  // namespace tessera
