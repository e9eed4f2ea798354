#include "platform/host/linux/ProcessHeap.h"

#include <malloc.h>

#include "engine/base/CCLog.h"

namespace tessera::host {

void keepFreedHeap() {
    // Above any one frame's churn; the heap still shrinks when far more than this lies free at its top.
    constexpr int kTrimThreshold = 256 << 20;
    if (mallopt(M_TRIM_THRESHOLD, kTrimThreshold) != 1)
        CCLog("keepFreedHeap: the heap's trim threshold could not be set");
}

}  // namespace tessera::host
