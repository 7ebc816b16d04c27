// The yardstick of bench/cst_bench.sh: expat alone parsing the XML files the CST import reads,
// with no handlers, on one thread or on every core. Prints the seconds of the fastest of RUNS.
//   cst_parse CST_DIR [RUNS] [--threads 1|all]
#include "core/data/bytefile.h"
#include "core/data/parallel.h"
#include "writer/cstimport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <expat.h>
#include <string>
#include <vector>

namespace {

bool Parse(const std::string &path) {
    const std::string bytes = palora::ReadWholeFile(path);
    XML_Parser parser = XML_ParserCreate(nullptr);
    const bool ok =
        XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cst_parse CST_DIR [RUNS] [--threads 1|all]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const bool parallel = argc > 4 && std::string(argv[4]) == "all";
    std::vector<std::string> files;
    for (const auto &path : palora::writer::CstTextFiles(argv[1]))
        files.push_back(path.string());
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        const auto started = std::chrono::steady_clock::now();
        std::vector<char> ok(files.size(), 0);
        if (parallel) {
            palora::ParallelFor(files.size(), [&](std::size_t i) { ok[i] = Parse(files[i]); });
        } else {
            for (std::size_t i = 0; i < files.size(); ++i)
                ok[i] = Parse(files[i]);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        if (std::count(ok.begin(), ok.end(), 0) > 0) {
            std::fprintf(stderr, "cst_parse: a file is not well-formed\n");
            return 1;
        }
        best = std::min(best, took.count());
    }
    std::printf("%.3f\n", best);
    return 0;
}
