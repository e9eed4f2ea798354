/*
 * Calls refresh() n times in a row; zero or a negative n does not call it.
 */
#include "platform/host/headless/SteppedRefreshSource.h"

namespace tessera::host {

void SteppedRefreshSource::step(int n) {
    for (int i = 0; i < n; ++i)
        refresh();
}

}  // namespace tessera::host
