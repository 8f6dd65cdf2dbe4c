#pragma once

#include <benchmark/benchmark.h>

// Runs the benchmarks named on the command line. Call it from main() once the Qt application
// object that the benchmarks need exists. Answers the process's exit status.
inline int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
