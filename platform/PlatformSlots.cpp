/*
 * Registers this platform's makers and sources with the engine as function pointers. Each setter
 * replaces what it held, so a repeated call stores the same values again.
 */
#include "platform/PlatformSlots.h"

#include "engine/CCDirector.h"
#include "engine/CCScreenDPI.h"
#include "engine/base/CCFileUtils.h"
#include "platform/CCDevice.h"
#include "engine/ui/CCEditBoxImpl.h"
#include "platform/CCEditBoxImplIOS.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/CCUserDefault.h"

namespace tessera {

void installPlatformSlots() {
    CCFileUtils::setSharedFileUtilsMaker(&CCFileUtilsLinux::make);
    CCDirector::setUserDefaultsPurge(&CCUserDefault::purgeSharedUserDefault);
    setScreenDPISource(&CCDevice::getDPI);
    extension::CCEditBoxImpl::setSystemEditBoxMaker(&extension::CCEditBoxImplIOS::create);
}

}  // namespace tessera
