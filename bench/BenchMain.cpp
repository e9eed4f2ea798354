// The main of the benchmark programs that run over the platform: its slots are filled as the program fills
// them at start.
#include <benchmark/benchmark.h>

#include "platform/PlatformSlots.h"

int main(int argc, char** argv) {
    tessera::installPlatformSlots();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
