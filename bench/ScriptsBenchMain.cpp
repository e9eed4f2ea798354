// The main of the benchmark programs that run scripts: the platform slots and the Lua stack's package slot
// are filled as the program fills them at start.
#include <benchmark/benchmark.h>

#include "platform/PlatformSlots.h"
#include "scripting/bindings/MainPackage.h"

int main(int argc, char** argv) {
    tessera::installPlatformSlots();
    tessera::installMainPackage();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
