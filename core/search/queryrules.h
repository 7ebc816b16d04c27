// How a query is cut into phrases, what its stars mean, which queries are refused and which
// search a valid query runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palora::searchproc {

inline constexpr std::size_t MaxPhrases = 9;
inline constexpr std::size_t MaxQueryBytes = 255;

enum class PhraseForm : int {
    FormInvalid = 0,  // a star inside, or two stars alone
    FormWhole = 1,    // abc: equals
    FormBegins = 2,   // abc*: begins with
    FormEnds = 3,     // *abc: ends with
    FormContains = 4, // *abc*: contains
    FormAny = 5,      // *: any word
};

// One query phrase (WINPUTREC): after classification its text has no stars.
struct Phrase {
    std::string text;
    PhraseForm form = PhraseForm::FormInvalid;
    bool operator==(const Phrase &) const = default;
};

enum class SearchMode { Single, Adjacent, SamePlace };

// Phrases of a query: cut at spaces after trimming bytes of 32 and lower from both ends; each
// loses the punctuation at its edges (not its edge stars), and punctuation alone is no phrase.
// Does not limit the count or the length; see CheckQueryLimits.
std::vector<std::string> SplitQuery(std::string_view query);
PhraseForm ClassifyPhrase(std::string_view phrase);
void StripStars(Phrase &phrase);

// Whether a word of the word list is one the phrase asks for, by its form.
bool WordMatches(std::string_view word, const Phrase &phrase);

// Nothing when the query is within the limits of the phrase array and query buffer, otherwise
// the message (Windows-874) that refuses it.
std::optional<std::string> CheckQueryLimits(std::string_view query);

// True when the query may run.
bool CheckQuery(const std::vector<Phrase> &phrases, bool searchTogether, bool resultsViewOpen);

SearchMode ChooseMode(std::size_t phraseCount, bool searchTogether);

// Split, classify and strip, in that order.
std::vector<Phrase> ParsePhrases(std::string_view query);

} // namespace palora::searchproc
