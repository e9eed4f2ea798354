/*
 * Keeps one process-wide application pointer: registerApplication replaces it outright, and
 * sharedApplication returns whatever was last registered, null included.
 */
#include "engine/CCApplicationProtocol.h"

namespace tessera {

namespace {
CCApplicationProtocol* s_application = nullptr;
}

CCApplicationProtocol* CCApplicationProtocol::sharedApplication() { return s_application; }

void CCApplicationProtocol::registerApplication(CCApplicationProtocol* application) {
    s_application = application;
}

}  // namespace tessera
