// How long the slowest searches take over every volume of a library, and the longest stretch
// between two progress reports: the reader repaints its progress bar at each report, so that
// stretch is the longest time the window goes without showing progress.
//
// usage: searchprogress_bench LIBRARY     (bench/searchprogress_bench.sh makes one)
#include "core/data/libraryfolders.h"
#include "core/search/searchproc.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace palora;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: searchprogress_bench LIBRARY\n");
        return 2;
    }
    const std::string root = std::filesystem::absolute(argv[1]).string() + "/";
    const std::filesystem::path tables = std::filesystem::temp_directory_path() / "palora-progress";
    std::filesystem::create_directories(tables);
    struct Query {
        const char *label;
        const char *windows874; // the query's bytes
        bool together;
    };
    // Thai in Windows-874: "ธรรม", "รมะ" (the end of a word: no word begins so, a full scan),
    // "ธรรม ศีล".
    const Query queries[] = {
        {"word index  ธรรม", "\xB8\xC3\xC3\xC1", false},
        {"full scan   รมะ", "\xC3\xC1\xD0", false},
        {"adjacent    ธรรม ศีล", "\xB8\xC3\xC3\xC1 \xC8\xD5\xC5", false},
        {"same place  ธรรม ศีล", "\xB8\xC3\xC3\xC1 \xC8\xD5\xC5", true},
    };
    for (const Query &query : queries) {
        for (int run = 0; run < 2; ++run) {
            searchproc::SearchRequest request;
            request.query = query.windows874;
            request.collection = canon::Collection::Tipitaka;
            request.searchTogether = query.together;
            request.searchFolder = BibleFolder(root);
            request.tablesFolder = tables.string() + "/";
            Clock::time_point last = Clock::now();
            Clock::duration longest{};
            request.progress = [&](int) {
                const Clock::time_point now = Clock::now();
                longest = std::max(longest, now - last);
                last = now;
            };
            const Clock::time_point start = Clock::now();
            const searchproc::SearchOutcome outcome = searchproc::RunSearchRequest(request);
            const Clock::time_point end = Clock::now();
            longest = std::max(longest, end - last);
            std::printf("%s  %s: %8.1f ms, longest without progress %6.1f ms, %zu rows\n",
                        query.label, run == 0 ? "first run" : "again    ", Ms(end - start),
                        Ms(longest), outcome.rows.size());
        }
    }
    std::filesystem::remove_all(tables);
    return 0;
}
