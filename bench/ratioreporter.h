// Runs the registered benchmarks and prints, after the usual table, the ratios we track:
// each line "name: a / b = ratio (goal)".
#pragma once

#include <string>
#include <vector>

namespace palora::bench {

struct Ratio {
    std::string label;
    std::string numerator;   // benchmark whose time is divided ...
    std::string denominator; // ... by this one's
    std::string goal;        // printed beside the ratio, e.g. ">= 0.9"
};

int RunWithRatios(int argc, char **argv, const std::vector<Ratio> &ratios);

// Peak resident memory of this process so far, in MiB.
double PeakMemoryMiB();

} // namespace palora::bench
