#include "scripting/bindings/MainPackage.h"

#include "scripting/CCLuaStack.h"

namespace tessera {

void installMainPackage() { CCLuaStack::setPackageOpener(&tolua_MainPackage_open); }

}  // namespace tessera
