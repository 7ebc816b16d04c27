// `palora-lib search`: the reader's search request from the command line, as JSON or a report.
#pragma once

#include "core/search/searchproc.h"

#include <iosfwd>
#include <string>

namespace palora::tool {

struct SearchCommand {
    std::string library;
    searchproc::SearchRequest request; // query, collection, volume, flags
    std::string tablesFolder;          // empty: a temporary folder removed afterwards
    bool json = false;
};

// Exit code: 0 something found, 1 nothing found or refused. Throws DataError on file errors.
int RunSearchCommand(const SearchCommand &command, std::ostream &out);

} // namespace palora::tool
