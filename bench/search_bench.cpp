// One search measurement per run, so that each reports its own peak memory:
//
//   search_bench LIBRARY MEASUREMENT [TEXTS_DIR] [tipitaka|atthakatha]
//
// MEASUREMENT is one of: decompress, scan-cold, scan-warm, ripgrep, index, adjacent-cold,
// adjacent-warm, same-place-cold, same-place-warm. Prints one line of JSON with the median and
// the fastest of the repetitions in milliseconds, the peak memory, and the query used. The
// measurement "queries" prints the queries picked instead (UTF-8, one object).
#include "bench/ratioreporter.h"
#include "core/data/bytefile.h"
#include "core/data/cp874.h"
#include "core/data/libraryfolders.h"
#include "core/data/textlines.h"
#include "core/data/uunpak.h"
#include "core/search/searchproc.h"
#include "core/search/volumetexts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace palora;
using namespace palora::searchproc;
using Clock = std::chrono::steady_clock;

const int Repetitions =
    std::getenv("PALORA_BENCH_REPS") ? std::atoi(std::getenv("PALORA_BENCH_REPS")) : 15;

struct Words {
    std::string mostHits;   // the Tipitaka word with the most hits
    std::string secondHits; // the next one
    std::int32_t mostHitCount = 0;
    std::string scanPhrase; // occurs inside words but is no word of the list: a full scan
};

// Picks the queries from the library itself: the commonest words, and the tail of a long common
// word that the word list does not hold.
Collection TheCollection = Collection::Tipitaka;

Words PickWords(const std::string &bible) {
    const std::string listBytes = ReadWholeFile(JoinPath(bible, WordListFile));
    const std::vector<std::string_view> list = SplitTextLines(listBytes); // sorted by bytes
    const WordIndex index(bible, TheCollection);
    std::vector<std::pair<std::int32_t, std::size_t>> byHits;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // One-letter queries are refused, so the commonest word has three bytes at least.
        if (list[i].size() >= 3)
            byHits.push_back({index.entry(i).hitCount, i});
    }
    std::sort(byHits.rbegin(), byHits.rend());
    auto byteOrder = [](std::string_view a, std::string_view b) { return ByteOrder(a, b); };
    Words words;
    words.mostHits = list[byHits[0].second];
    words.mostHitCount = byHits[0].first;
    words.secondHits = list[byHits[1].second];
    for (const auto &[hits, i] : byHits) {
        const std::string_view word = list[i];
        if (word.size() < 7)
            continue;
        const std::string_view tail = word.substr(2);
        if (!std::binary_search(list.begin(), list.end(), tail, byteOrder)) {
            words.scanPhrase = tail;
            break;
        }
    }
    return words;
}

SearchOutcome Search(const std::string &bible, const std::string &query, bool together) {
    static const std::string tables = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "palora-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    SearchRequest request;
    request.query = query;
    request.searchFolder = bible;
    request.tablesFolder = tables;
    request.searchTogether = together;
    request.collection = TheCollection;
    return RunSearchRequest(request);
}

std::string RipgrepPattern(const std::string &bytes) {
    std::string pattern = "(?-u)";
    for (unsigned char c : bytes) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        pattern += escaped;
    }
    return pattern;
}

void Ripgrep(const std::string &pattern, const std::string &texts) {
    const pid_t child = fork();
    if (child == 0) {
        FILE *null = std::freopen("/dev/null", "w", stdout);
        (void)null;
        execlp("rg", "rg", "--text", "-c", pattern.c_str(), texts.c_str(),
               static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: search_bench LIBRARY MEASUREMENT [TEXTS_DIR]\n");
        return 2;
    }
    const std::string bible = BibleFolder(argv[1]);
    const std::string measurement = argv[2];
    const std::string texts = argc > 3 ? argv[3] : "";
    if (argc > 4 && std::string(argv[4]) == "atthakatha")
        TheCollection = Collection::Atthakatha;
    const Words words = PickWords(bible);

    if (measurement == "queries") {
        std::printf("{\"scan\":\"%s\",\"commonest\":\"%s\"}\n",
                    cp874::ToUtf8(words.scanPhrase).c_str(), cp874::ToUtf8(words.mostHits).c_str());
        return 0;
    }

    std::string query;
    bool together = false;
    bool cold = measurement.ends_with("-cold");
    std::function<void()> run;
    if (measurement == "decompress") {
        run = [&] {
            const std::string archive =
                JoinPath(bible, canon::ArchiveName(TheCollection, canon::Kind::Text));
            for (int v = 1; v <= canon::VolumeCount(TheCollection); ++v) {
                std::string text;
                uunpak::UnpakMember(archive, canon::MemberName(TheCollection, canon::Kind::Text, v),
                                    text);
            }
        };
    } else if (measurement == "ripgrep") {
        query = words.scanPhrase;
        run = [pattern = RipgrepPattern(query), &texts] { Ripgrep(pattern, texts); };
    } else {
        if (measurement.starts_with("scan"))
            query = words.scanPhrase;
        else if (measurement == "index")
            query = words.mostHits;
        else if (measurement.starts_with("adjacent"))
            query = words.mostHits + " " + words.secondHits;
        else if (measurement.starts_with("same-place")) {
            query = words.mostHits + " " + words.secondHits;
            together = true;
        } else {
            std::fprintf(stderr, "search_bench: unknown measurement %s\n", measurement.c_str());
            return 2;
        }
        const SearchOutcome outcome = Search(bible, query, together);
        if (measurement.starts_with("scan") &&
            (outcome.rowsAdded.size() != 1 || outcome.rowsAdded[0].text != query))
            std::fprintf(stderr, "search_bench: the scan phrase did not run the full scan\n");
        run = [&] { Search(bible, query, together); };
    }

    std::vector<double> times;
    for (int i = 0; i < Repetitions; ++i) {
        if (cold || measurement == "decompress")
            ClearTextCache();
        const auto start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("{\"measurement\":\"%s\",\"median_ms\":%.3f,\"min_ms\":%.3f,\"peak_MiB\":%.1f,"
                "\"query\":\"%s\",\"hits_of_commonest_word\":%d}\n",
                measurement.c_str(), times[times.size() / 2], times.front(),
                palora::bench::PeakMemoryMiB(), cp874::ToUtf8(query).c_str(), words.mostHitCount);
    return 0;
}
