// The query rules over any query bytes: cutting into phrases, the forms their stars give, the
// limits and the checks that refuse a query, and the search each valid query runs.
#include "core/search/punctuation.h"
#include "core/search/queryrules.h"

#include <cstdint>

namespace {

using namespace palora::searchproc;

constexpr std::size_t MaxQuery = 4096;

std::string_view Trimmed(std::string_view query) {
    while (!query.empty() && static_cast<unsigned char>(query.front()) <= 32)
        query.remove_prefix(1);
    while (!query.empty() && static_cast<unsigned char>(query.back()) <= 32)
        query.remove_suffix(1);
    return query;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size > MaxQuery)
        return 0;
    const std::string_view query(reinterpret_cast<const char *>(data), size);

    // The phrases are the pieces of the trimmed query between spaces, in order, each less the
    // punctuation at its edges: none is empty or holds a space, none starts or ends in
    // punctuation inside the stars at its edges, and each stands in the query after the one
    // before.
    const std::vector<std::string> split = SplitQuery(query);
    std::size_t from = 0;
    for (const std::string &phrase : split) {
        if (phrase.empty() || phrase.find(' ') != std::string::npos)
            __builtin_trap();
        std::string_view inner = phrase;
        if (inner.size() > 1 && inner.front() == '*')
            inner.remove_prefix(1);
        if (inner.size() > 1 && inner.back() == '*')
            inner.remove_suffix(1);
        if (IsPunctuation(inner.front()) || IsPunctuation(inner.back()))
            __builtin_trap();
        const std::size_t at = query.find(inner, from);
        if (at == std::string_view::npos)
            __builtin_trap();
        from = at + inner.size();
    }

    const std::vector<Phrase> phrases = ParsePhrases(query);
    if (phrases.size() != split.size())
        __builtin_trap();
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        const Phrase &phrase = phrases[i];
        if (phrase.form != ClassifyPhrase(split[i]))
            __builtin_trap();
        // A valid phrase keeps no star once its form is known.
        if (phrase.form != PhraseForm::FormInvalid && phrase.text.find('*') != std::string::npos)
            __builtin_trap();
        if ((phrase.form == PhraseForm::FormAny) !=
            (phrase.form != PhraseForm::FormInvalid && phrase.text.empty()))
            __builtin_trap();
    }

    const bool withinLimits = !CheckQueryLimits(query).has_value();
    if (withinLimits && (phrases.size() > MaxPhrases || Trimmed(query).size() > MaxQueryBytes))
        __builtin_trap();
    for (bool together : {false, true}) {
        for (bool viewOpen : {false, true}) {
            if (!CheckQuery(phrases, together, viewOpen))
                continue;
            if (phrases.empty())
                __builtin_trap();
            const SearchMode mode = ChooseMode(phrases.size(), together);
            if ((mode == SearchMode::Single) != (phrases.size() == 1))
                __builtin_trap();
        }
    }
    return 0;
}
