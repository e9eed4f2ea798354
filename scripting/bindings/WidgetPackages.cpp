/*
 * Puts the scroll-view and rich-text package openers into their slots of the host's module order.
 */
#include "scripting/bindings/WidgetPackages.h"

#include "scripting/LuaModules.h"

namespace tessera {

void installWidgetPackages() {
    setScriptPackageOpener(ScriptPackage::ScrollView, &luaopen_CCScrollView);
    setScriptPackageOpener(ScriptPackage::RichText, &luaopen_CCRichText);
}

}  // namespace tessera
