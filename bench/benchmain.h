#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <utility>

// One `T` for the whole run, made on first use and destroyed with the Qt application object:
// widgets and database connections must not outlive it, as a function's static would (it is
// destroyed at exit, after main() returned).
template<class T> T &forTheRun()
{
    static T *instance = nullptr;
    if (!instance) {
        instance = new T;
        qAddPostRoutine([] { delete std::exchange(instance, nullptr); });
    }
    return *instance;
}

// Makes the reporter that shows the results, around the one the command line asks for.
using DisplayReporterFactory = std::function<std::unique_ptr<benchmark::BenchmarkReporter>(
    benchmark::BenchmarkReporter *flagsReporter)>;

// Runs the benchmarks named on the command line. Call it from main() once the Qt application
// object that the benchmarks need exists. Answers the process's exit status. With
// --benchmark_format=json the standard output is one JSON document: a program's own summary
// lines go to the standard error.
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
