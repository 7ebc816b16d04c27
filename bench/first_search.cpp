// The reader's first search, in a process of its own: one search request with the reader's
// settings (the volume texts stay cached for a next search), then exit. Prints the rows found.
// bench/cold_search_bench.sh times it as a whole process.
//
//   first_search LIBRARY tipitaka|atthakatha QUERY       (QUERY in UTF-8)
#include "core/data/cp874.h"
#include "core/data/dataerror.h"
#include "core/data/libraryfolders.h"
#include "core/search/searchproc.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char **argv) {
    using namespace palora;
    if (argc != 4) {
        std::fprintf(stderr, "usage: first_search LIBRARY tipitaka|atthakatha QUERY\n");
        return 2;
    }
    std::string tables = (std::filesystem::temp_directory_path() / "first-search-XXXXXX").string();
    if (::mkdtemp(tables.data()) == nullptr)
        return 2;
    searchproc::SearchRequest request;
    request.query = cp874::FromUtf8(argv[3]).bytes;
    request.collection = std::string(argv[2]) == "atthakatha" ? canon::Collection::Atthakatha
                                                              : canon::Collection::Tipitaka;
    request.searchFolder = BibleFolder(argv[1]);
    request.tablesFolder = tables;
    int status = 0;
    try {
        const searchproc::SearchOutcome outcome = searchproc::RunSearchRequest(request);
        std::printf("%zu rows\n", outcome.rows.size());
    } catch (const DataError &error) {
        std::fprintf(stderr, "first_search: %s: %s\n", error.path().c_str(), error.fault().c_str());
        status = 2;
    }
    std::filesystem::remove_all(tables);
    return status;
}
