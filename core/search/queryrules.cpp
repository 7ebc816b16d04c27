/*
 * Turns a typed query into phrases and decides whether and how they are searched. ParsePhrases
 * takes each piece from SplitQuery, lets ClassifyPhrase read its form from the stars and only then
 * has StripStars remove them. CheckQuery, ChooseMode and WordMatches therefore work on star-free
 * text together with its form. CheckQueryLimits stands apart and measures the raw query, since the
 * parsing itself accepts any length and number of phrases.
 */
#include "core/search/queryrules.h"

#include "core/data/cp874.h"
#include "core/search/punctuation.h"

namespace palora::searchproc {

namespace {

std::string_view Trim(std::string_view query) {
    // Without the cast, Thai letters would be negative where char is signed and would count as
    // blank.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!query.empty() && blank(query.front()))
        query.remove_prefix(1);
    while (!query.empty() && blank(query.back()))
        query.remove_suffix(1);
    return query;
}

// A phrase less the punctuation at its edges, as the word index keeps its words; a star at an
// edge stays where it is. Empty when nothing but punctuation was typed.
std::string WithoutEdgePunctuation(std::string_view phrase) {
    // A star is not punctuation, so this trim stops at it and a second trim is needed behind the
    // star: "(abc)*" in quotes becomes abc)* here and abc* at the end.
    phrase = TrimPunctuation(phrase);
    // A lone star must not count as both first and last, or it would come back as two. With the
    // size test it passes through as the inner text.
    const std::size_t starFirst = phrase.size() > 1 && phrase.front() == '*' ? 1 : 0;
    const std::size_t starLast = phrase.size() > 1 && phrase.back() == '*' ? 1 : 0;
    const std::string_view inner =
        TrimPunctuation(phrase.substr(starFirst, phrase.size() - starFirst - starLast));
    return std::string(starFirst, '*') + std::string(inner) + std::string(starLast, '*');
}

} // namespace

std::vector<std::string> SplitQuery(std::string_view query) {
    std::vector<std::string> phrases;
    query = Trim(query);
    std::size_t start = 0;
    // Setting start one past the end of the last piece ends the loop; an empty query makes one
    // pass and adds nothing.
    while (start <= query.size()) {
        std::size_t end = query.find(' ', start);
        if (end == std::string_view::npos)
            end = query.size();
        // Two spaces in a row give an empty piece, which is skipped.
        if (end > start) {
            std::string phrase = WithoutEdgePunctuation(query.substr(start, end - start));
            if (!phrase.empty())
                phrases.push_back(std::move(phrase));
        }
        start = end + 1;
    }
    return phrases;
}

PhraseForm ClassifyPhrase(std::string_view phrase) {
    const std::size_t n = phrase.size();
    if (n == 0)
        return PhraseForm::FormInvalid;
    // Looks only between the first and last byte, so a*b and *** are refused here, while ** is
    // left to the test below.
    if (n >= 3 && phrase.substr(1, n - 2).find('*') != std::string_view::npos)
        return PhraseForm::FormInvalid;
    const bool first = phrase.front() == '*';
    const bool last = phrase.back() == '*';
    // In a one-byte phrase the same star is both first and last.
    if (first && last) {
        if (n == 1)
            return PhraseForm::FormAny;
        return n == 2 ? PhraseForm::FormInvalid : PhraseForm::FormContains;
    }
    if (first)
        return PhraseForm::FormEnds;
    if (last)
        return PhraseForm::FormBegins;
    return PhraseForm::FormWhole;
}

// Trusts that the form was read from this very text. A second call would eat letters: abc* becomes
// abc, then ab.
void StripStars(Phrase &phrase) {
    switch (phrase.form) {
    case PhraseForm::FormBegins: phrase.text.pop_back(); break;
    case PhraseForm::FormEnds: phrase.text.erase(0, 1); break;
    case PhraseForm::FormContains:
        phrase.text = phrase.text.substr(1, phrase.text.size() - 2);
        break;
    case PhraseForm::FormAny: phrase.text.clear(); break;
    case PhraseForm::FormInvalid:
    case PhraseForm::FormWhole: break;
    }
}

bool WordMatches(std::string_view word, const Phrase &phrase) {
    switch (phrase.form) {
    case PhraseForm::FormWhole: return word == phrase.text;
    case PhraseForm::FormBegins: return word.starts_with(phrase.text);
    case PhraseForm::FormEnds: return word.ends_with(phrase.text);
    case PhraseForm::FormContains: return word.find(phrase.text) != std::string_view::npos;
    case PhraseForm::FormAny: return true;
    case PhraseForm::FormInvalid: return false;
    }
    // Reached only by a value that is none of the enumerators.
    return false;
}

std::optional<std::string> CheckQueryLimits(std::string_view query) {
    // Blanks at the ends do not count towards the length, but stars, punctuation and inner spaces
    // do.
    if (Trim(query).size() > MaxQueryBytes)
        return cp874::FromUtf8("คำค้นยาวเกิน ๒๕๕ ตัวอักษร จึงค้นไม่ได้ "
                               "(the query is longer than 255 characters).")
            .bytes;
    // Counts what SplitQuery keeps, so a lone comma between two words does not use up a phrase.
    if (SplitQuery(query).size() > MaxPhrases)
        return cp874::FromUtf8("คำค้นมีเกิน ๙ วลี จึงค้นไม่ได้ "
                               "(a query holds at most 9 phrases).")
            .bytes;
    return std::nullopt;
}

bool CheckQuery(const std::vector<Phrase> &phrases, bool searchTogether, bool resultsViewOpen) {
    auto is = [](const Phrase &phrase, PhraseForm form) { return phrase.form == form; };
    if (phrases.size() == 1) {
        const Phrase &phrase = phrases.front();
        // The text has lost its stars by now, so a* also counts as one letter below.
        if (searchTogether || is(phrase, PhraseForm::FormInvalid) ||
            is(phrase, PhraseForm::FormAny))
            return false;
        // A one-letter search would flood the results; allowed once a results view is open.
        return resultsViewOpen || phrase.text.size() != 1;
    }
    // allAny starts true, so an empty list is refused as well. A star beside a real word, as in "*
    // abc", may run as an adjacent search but not as a same-place one.
    bool anyAny = false;
    bool allAny = true;
    for (const Phrase &phrase : phrases) {
        if (is(phrase, PhraseForm::FormInvalid))
            return false;
        anyAny = anyAny || is(phrase, PhraseForm::FormAny);
        allAny = allAny && is(phrase, PhraseForm::FormAny);
    }
    return !allAny && !(anyAny && searchTogether);
}

// A count of 0 would fall through to a several-phrase mode; CheckQuery refuses such a query.
SearchMode ChooseMode(std::size_t phraseCount, bool searchTogether) {
    if (phraseCount == 1)
        return SearchMode::Single;
    return searchTogether ? SearchMode::SamePlace : SearchMode::Adjacent;
}

std::vector<Phrase> ParsePhrases(std::string_view query) {
    std::vector<Phrase> phrases;
    for (std::string &text : SplitQuery(query)) {
        Phrase phrase{std::move(text), PhraseForm::FormInvalid};
        // Reads phrase.text because text was moved from on the line above.
        phrase.form = ClassifyPhrase(phrase.text);
        StripStars(phrase);
        phrases.push_back(std::move(phrase));
    }
    return phrases;
}

} // namespace palora::searchproc
