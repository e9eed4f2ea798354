#include "scripting/bindings/MainPackage.h"

#include "scripting/CCLuaStack.h"
#include "scripting/LuaModules.h"
#include "scripting/bindings/CCLuaObjcBridge.h"
#include "scripting/bindings/ScriptPackages.h"
#include "scripting/bindings/ShaderModules.h"

namespace tessera {

namespace {

void openObjcBridge(lua_State* L) { CCLuaObjcBridge::luaopen(L); }

}  // namespace

void installMainPackage() {
    CCLuaStack::setPackageOpener(&tolua_MainPackage_open);
    CCLuaStack::setBridgeOpener(&openObjcBridge);
    installShaderAndArchiveModules();
    setScriptPackageOpener(ScriptPackage::Control, &luaopen_CCControl);
    installScriptPackages();
}

}  // namespace tessera
