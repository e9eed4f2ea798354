#include "share/ShareBundle.h"

#include "platform/CCFileUtilsLinux.h"
#include "platform/host/FolderAppBundle.h"
#include "platform/host/HostPlatform.h"

namespace tessera::share {

const host::AppBundle& tyProgramBundle() {
    static host::FolderAppBundle bundle(CCFileUtilsLinux::getBundleFolder(),
                                        host::HostPlatform::current().profile().scale);
    return bundle;
}

}  // namespace tessera::share
