/*
 * Runs the registered benchmarks through a console reporter that also remembers each one's time by
 * name. Once all have run, the remembered times are divided pair by pair and printed under the
 * table, followed by the peak memory.
 */
#include "bench/ratioreporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sys/resource.h>

namespace palora::bench {

namespace {

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            // Aggregates such as means and failed runs are left out; with repetitions the last
            // one's time stays.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double> &times() const { return m_times; }

private:
    std::map<std::string, double> m_times;
};

} // namespace

double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

int RunWithRatios(int argc, char **argv, const std::vector<Ratio> &ratios) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the options it knows, so whatever is left is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    for (const Ratio &ratio : ratios) {
        const auto a = reporter.times().find(ratio.numerator);
        const auto b = reporter.times().find(ratio.denominator);
        // A benchmark that was filtered out or failed has no time, so its ratio is dropped
        // silently.
        if (a == reporter.times().end() || b == reporter.times().end())
            continue;
        // The times are in each benchmark's own unit, so both sides of a ratio must be registered
        // with the same one.
        std::printf("%s: %s / %s = %.3f (goal %s)\n", ratio.label.c_str(), ratio.numerator.c_str(),
                    ratio.denominator.c_str(), a->second / b->second, ratio.goal.c_str());
    }
    std::printf("peak memory: %.1f MiB\n", PeakMemoryMiB());
    return 0;
}

} // namespace palora::bench
