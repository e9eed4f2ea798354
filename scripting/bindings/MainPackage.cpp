#include "scripting/bindings/MainPackage.h"

#include "scripting/CCLuaStack.h"
#include "scripting/LuaModules.h"
#include "scripting/bindings/ScriptPackages.h"
#include "scripting/bindings/ShaderModules.h"

namespace tessera {

void installMainPackage() {
    CCLuaStack::setPackageOpener(&tolua_MainPackage_open);
    installShaderAndArchiveModules();
    setScriptPackageOpener(ScriptPackage::Control, &luaopen_CCControl);
    installScriptPackages();
}

}  // namespace tessera
