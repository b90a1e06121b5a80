#pragma once
// The main function of every benchmark program: the game's debug log stays off standard error
// so that the figures are readable, then Google Benchmark runs as usual. Include once, last.
#include <benchmark/benchmark.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    easel::Log::SetEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
