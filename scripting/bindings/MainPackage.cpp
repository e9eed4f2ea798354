#include "scripting/bindings/MainPackage.h"

#include "scripting/CCLuaStack.h"
#include "scripting/bindings/ScriptPackages.h"

namespace tessera {

void installMainPackage() {
    CCLuaStack::setPackageOpener(&tolua_MainPackage_open);
    installScriptPackages();
}

}  // namespace tessera
