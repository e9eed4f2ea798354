/*
 * Builds one bundle object, from the file utilities' bundle folder and the host screen scale, and
 * returns that same object on every call.
 */
#include "share/ShareBundle.h"

#include "platform/CCFileUtilsLinux.h"
#include "platform/host/linux/FolderAppBundle.h"
#include "platform/host/interfaces/HostPlatform.h"

namespace tessera::share {

const host::AppBundle& tyProgramBundle() {
    static host::FolderAppBundle bundle(CCFileUtilsLinux::getBundleFolder(),
                                        host::HostPlatform::current().profile().scale);
    return bundle;
}

}  // namespace tessera::share
