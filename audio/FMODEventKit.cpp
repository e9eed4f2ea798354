/*
 * Holds the process-wide event-system maker and debug level; EventSystem_Create forwards to the
 * installed maker, or logs and fails with kResultInitialization when none is installed.
 */
#include "audio/FMODEventKit.h"

#include <utility>

#include "engine/base/CCLog.h"

namespace FMOD {

namespace {
EventSystemMaker& installedMaker() {
    static EventSystemMaker maker;
    return maker;
}
unsigned int s_debugLevel = 0;
}  // namespace

int Debug_SetLevel(unsigned int level) {
    s_debugLevel = level;
    return kResultOk;
}

unsigned int debugLevel() { return s_debugLevel; }

int EventSystem_Create(EventSystem** system) {
    if (!system)
        return kResultNotReady;
    *system = nullptr;
    if (!installedMaker()) {
        tessera::CCLog("sound events: no event kit installed; sound events stay silent");
        return kResultInitialization;
    }
    return installedMaker()(system);
}

void setEventSystemMaker(EventSystemMaker maker) { installedMaker() = std::move(maker); }

bool hasEventSystemMaker() { return static_cast<bool>(installedMaker()); }

}  // namespace FMOD
