// Everything the reader and palora-lib read from a library, done once: every book opened, the
// lookups the views make, a search of each mode and a walk through its hits. Each step that
// fails must fail with a DataError; what it names is collected for the caller to judge.
#pragma once

#include <string>
#include <vector>

namespace palora::test {

struct ExerciseFailure {
    std::string step;
    std::string path;    // the file the error names (empty: none named)
    std::string message; // the whole message
};

struct ExerciseReport {
    std::vector<ExerciseFailure> failures; // DataErrors and `palora-lib check` problems
    std::vector<std::string> faults;       // answers no library may give (out of range, ...)
};

// What to exercise besides `palora-lib check`, which always runs.
enum ExercisedParts : unsigned {
    TipitakaPart = 1,   // its volumes, item table, links and searches
    AtthakathaPart = 2, // its volumes, page headers, links and searches
    OtherBooksPart = 4, // single books, chant books, encyclopedia
    AllParts = 7,
};

// Runs every step of the parts; a step that throws a DataError is recorded and the next runs.
ExerciseReport ExerciseLibrary(const std::string &root, unsigned parts = AllParts);

} // namespace palora::test
