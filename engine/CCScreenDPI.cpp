#include "engine/CCScreenDPI.h"

namespace tessera {

namespace {
ScreenDPISource s_source = nullptr;
// A divisor for callers: never 0.
constexpr int kDefaultDPI = 160;
}  // namespace

void setScreenDPISource(ScreenDPISource source) { s_source = source; }

int screenDPI() {
    int dpi = s_source ? s_source() : kDefaultDPI;
    return dpi > 0 ? dpi : kDefaultDPI;
}

}  // namespace tessera
