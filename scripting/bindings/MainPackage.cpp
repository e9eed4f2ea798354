/*
 * Connects the generated binding packages to the script host. installMainPackage only stores
 * opener function pointers: one in CCLuaStack's package slot, one in its bridge slot, and one in
 * each start-up slot. The openers themselves run later, when a stack is created or start-up opens
 * the packages.
 */
#include "scripting/bindings/MainPackage.h"

#include "scripting/CCLuaStack.h"
#include "scripting/LuaModules.h"
#include "scripting/bindings/CCLuaObjcBridge.h"

namespace tessera {

namespace {

// Wraps the bridge's own opener in the void-returning shape that is handed to the bridge slot.
void openObjcBridge(lua_State* L) { CCLuaObjcBridge::luaopen(L); }

}  // namespace

int luaopen_CCEditBox(lua_State* L) {
    tolua_CCEditBox_open(L);
    return 1;
}

void installMainPackage() {
    CCLuaStack::setPackageOpener(&tolua_MainPackage_open);
    CCLuaStack::setBridgeOpener(&openObjcBridge);
    setScriptPackageOpener(ScriptPackage::EditBox, &luaopen_CCEditBox);
    setScriptPackageOpener(ScriptPackage::ScrollView, &luaopen_CCScrollView);
    setScriptPackageOpener(ScriptPackage::Control, &luaopen_CCControl);
    setScriptPackageOpener(ScriptPackage::RichText, &luaopen_CCRichText);
    setScriptPackageOpener(ScriptPackage::GLProgram, &luaopen_CCGLProgram);
    setScriptPackageOpener(ScriptPackage::ShaderCache, &luaopen_CCShaderCache);
    setScriptPackageOpener(ScriptPackage::ZipUtils, &luaopen_ZipUtils);
}

}  // namespace tessera
