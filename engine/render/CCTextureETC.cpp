/*
 * Refuses every ETC file: initWithFile only logs, so name, width and height keep their zero
 * defaults.
 */
#include "engine/render/CCTextureETC.h"

#include "engine/base/CCLog.h"

namespace tessera {

CCTextureETC::CCTextureETC() = default;

CCTextureETC::~CCTextureETC() = default;

bool CCTextureETC::initWithFile(const char* file) {
    CCLog("CCTextureETC: %s refused: ETC textures are not supported", file ? file : "(no file)");
    return false;
}

}  // namespace tessera
