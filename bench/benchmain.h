#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

// Makes the reporter that shows the results, around the one the command line asks for.
using DisplayReporterFactory = std::function<std::unique_ptr<benchmark::BenchmarkReporter>(
    benchmark::BenchmarkReporter *flagsReporter)>;

// Runs the benchmarks named on the command line. Call it from main() once the Qt application
// object that the benchmarks need exists. Answers the process's exit status.
inline int runBenchmarks(int argc, char **argv, const DisplayReporterFactory &display = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (display) {
        // Made after Initialize, so the flags (--benchmark_format) choose the wrapped reporter.
        const auto reporter = display(benchmark::CreateDefaultDisplayReporter());
        benchmark::RunSpecifiedBenchmarks(reporter.get());
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
