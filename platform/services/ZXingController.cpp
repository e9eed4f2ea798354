#include "platform/services/ZXingController.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/CCLog.h"
#include "platform/AppController.h"
#include "platform/host/interfaces/HostPlatform.h"
#include "platform/services/BundleLocalization.h"
#include "scripting/CCLuaEngine.h"

namespace tessera {

namespace {

// The scanner holds its delegate only by address, so every controller that opened one lives on here.
std::vector<std::unique_ptr<ZXingController>>& keptControllers() {
    static std::vector<std::unique_ptr<ZXingController>> kept;
    return kept;
}

void keep(ZXingController* controller) {
    auto& kept = keptControllers();
    bool known =
        std::any_of(kept.begin(), kept.end(), [controller](const auto& c) { return c.get() == controller; });
    if (!known)
        kept.emplace_back(controller);
}

}  // namespace

void ZXingController::openScanner() {
    keep(this);
    RootViewController* presenter = AppController::getViewControl();
    if (!presenter) {
        CCLog("ZXingController: no game view to present the scanner on");
        return;
    }
    host::HostPlatform::current().scanner().present(this, ccLocalizedString(kPrompt));
}

void ZXingController::zxingControllerDidScanResult(const std::string& text) {
    host::HostPlatform::current().scanner().dismiss();
    // The dismissal is done at once here, so its completion is now.
    CCLuaStack* stack = CCLuaEngine::defaultEngine()->getLuaStack();
    lua_getglobal(stack->getLuaState(), "ApplicationScannerResult");
    stack->pushString(text.data(), static_cast<int>(text.size()));
    stack->executeFunction(1);
}

void ZXingController::zxingControllerDidCancel() { host::HostPlatform::current().scanner().dismiss(); }

}  // namespace tessera
