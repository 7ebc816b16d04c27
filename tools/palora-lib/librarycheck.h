// `palora-lib check`: reads every file the reader uses and lists what is missing, unreadable or
// inconsistent, each problem with its file.
#pragma once

#include <string>
#include <vector>

namespace palora::tool {

struct Problem {
    std::string file;
    std::string message;
};

struct CheckOptions {
    bool search = false; // also require the search files
};

struct CheckReport {
    std::vector<Problem> problems;
    std::vector<std::string> notes; // what was not checked, and why
};

CheckReport CheckLibrary(const std::string &libraryRoot, const CheckOptions &options);

} // namespace palora::tool
