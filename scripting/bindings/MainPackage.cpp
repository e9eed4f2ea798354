#include "scripting/bindings/MainPackage.h"

#include "scripting/CCLuaStack.h"
#include "scripting/bindings/ShaderModules.h"

namespace tessera {

void installMainPackage() {
    CCLuaStack::setPackageOpener(&tolua_MainPackage_open);
    installShaderAndArchiveModules();
}

}  // namespace tessera
