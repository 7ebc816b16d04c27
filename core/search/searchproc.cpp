#include "core/search/searchproc.h"

#include "core/data/bytefile.h"
#include "core/data/cp874.h"
#include "core/data/dataerror.h"
#include "core/data/lookupcache.h"
#include "core/data/textlines.h"
#include "core/search/bytescan.h"
#include "core/search/punctuation.h"
#include "core/search/volumetexts.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace palora::searchproc {

namespace {

constexpr std::int32_t NoRarestCharacter = 10'000'000;

bool IsGap(char c) { return c == ' ' || c == '\t'; }
bool IsControl(char c) { return static_cast<unsigned char>(c) <= 13; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
// At a word's edge but no part of it: line breaks and punctuation.
bool IsWordEdge(char c) { return IsLineBreak(c) || IsPunctuation(c); }
// Between two words of the adjacent search: gaps, and what stands at the words' edges.
bool IsBetweenWords(char c) { return IsGap(c) || IsWordEdge(c); }

// The query byte with the smallest count, looked for first by every scan.
struct RarestCharacter {
    bool found = false;
    char byte = 0;
    std::size_t phrase = 0;
    std::size_t position = 0;
};

RarestCharacter PickRarest(const std::vector<Phrase> &phrases,
                           const std::array<std::int32_t, 256> &counts) {
    RarestCharacter rarest;
    std::int32_t smallest = NoRarestCharacter;
    for (std::size_t p = 0; p < phrases.size(); ++p) {
        const std::string &text = phrases[p].text;
        for (std::size_t j = 0; j < text.size(); ++j) {
            const std::int32_t count = counts[static_cast<unsigned char>(text[j])];
            if (count < smallest) {
                smallest = count;
                rarest = {true, text[j], p, j};
            }
        }
    }
    return rarest;
}

// Compares `phrase` with the text from `start`, passing over a line break: when the text byte
// at hand is CR, it and the byte after it are skipped (once per compared byte). No byte at or
// past `limit` is taken.
bool MatchesWithLineBreaks(std::string_view text, std::size_t start, std::string_view phrase,
                           std::size_t limit) {
    std::size_t at = start;
    for (char wanted : phrase) {
        if (at < limit && text[at] == '\r')
            at += 2;
        if (at >= limit || text[at] != wanted)
            return false;
        ++at;
    }
    return true;
}

// The candidate start of an occurrence whose rarest byte is at `found`: `position` bytes
// before it, or 2 more when that byte is not the phrase's first (a line break may stand
// between). Nothing when the start would lie before the text.
std::optional<std::size_t> CandidateStart(std::string_view text, std::size_t found,
                                          std::size_t position, char first) {
    if (found < position)
        return std::nullopt;
    std::size_t start = found - position;
    if (text[start] != first) {
        if (start < 2)
            return std::nullopt;
        start -= 2;
    }
    return start;
}

// Round half to even, as the progress bar's position is computed.
int RoundHalfEven(long long numerator, long long denominator) {
    long long quotient = numerator / denominator;
    const long long twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 == 1))
        ++quotient;
    return static_cast<int>(quotient);
}

// What every search shares: the request, its phrases and volumes, progress and the outcome.
class Search {
public:
    Search(const SearchRequest &request, SearchOutcome &outcome)
        : m_request(request), m_outcome(outcome) {
        if (request.volumeChoice == AllVolumes) {
            for (int v = 1; v <= canon::VolumeCount(request.collection); ++v)
                m_volumes.push_back(v);
        } else {
            m_volumes.push_back(request.volumeChoice);
        }
    }

    void runSingle() {
        lookUpWordIndex(m_outcome.phrases[0]);
        if (m_outcome.rowsAdded.empty())
            scanForPhrase(m_outcome.phrases[0].text);
    }

    void runAdjacent();
    void runSamePlace();

private:
    std::string tablePath(const char *name) const { return JoinPath(m_request.tablesFolder, name); }

    void progress(int value) const {
        if (m_request.progress)
            m_request.progress(value);
    }
    void volumeDone(std::size_t index) const {
        if (m_volumes.size() == 1) {
            progress(80);
            return;
        }
        progress(RoundHalfEven(80LL * m_volumes[index], m_volumes.back()));
    }

    std::array<std::int32_t, 256> counts() const {
        return ReadCharacterCounts(m_request.searchFolder, m_request.collection);
    }
    std::shared_ptr<const Bytes> text(std::size_t index) const {
        return VolumeText(m_request.searchFolder, m_request.collection, m_volumes[index]);
    }

    // Scans every volume in order: `scan` fills per-volume results on a worker thread, `take`
    // moves them into the outcome on this thread, then the progress bar moves.
    template <typename Result, typename Scan, typename Take>
    void scanVolumes(Scan scan, Take take) {
        std::vector<Result> results(m_volumes.size());
        progress(0);
        ScanInOrder(
            m_volumes.size(), [&](std::size_t i) { results[i] = scan(i); },
            [&](std::size_t i) {
                const bool more = take(i, results[i]);
                results[i] = Result();
                volumeDone(i);
                return more;
            });
    }

    // A query without a rarest character can occur nowhere: the bar moves as over empty
    // volumes.
    void passOverVolumes() const {
        progress(0);
        for (std::size_t i = 0; i < m_volumes.size(); ++i)
            volumeDone(i);
    }

    void lookUpWordIndex(const Phrase &phrase);
    void scanForPhrase(const std::string &phrase);

    const SearchRequest &m_request;
    SearchOutcome &m_outcome;
    std::vector<int> m_volumes;
};

// The index lookup's progress. It is told once the lookup is sure to find rows, so that a scan
// after a lookup that found none starts on a bar that has not moved; then each time the whole
// percent changes.
class IndexProgress {
public:
    explicit IndexProgress(const std::function<void(int)> &tell) : m_tell(tell) {}
    void answers() { m_answers = true; }
    void set(double percent) {
        const int value = static_cast<int>(percent);
        if (m_tell && m_answers && value != m_told) {
            m_told = value;
            m_tell(value);
        }
    }

private:
    const std::function<void(int)> &m_tell;
    bool m_answers = false;
    int m_told = -1;
};

void Search::lookUpWordIndex(const Phrase &phrase) {
    const auto list = ReadWordList(m_request.searchFolder);
    const WordIndex index(m_request.searchFolder, m_request.collection);
    m_outcome.tablePath = tablePath(HitTableFile);
    IndexProgress bar(m_request.indexProgress);

    struct Match {
        std::string word;
        WordIndexEntry entry;
    };
    std::vector<Match> matches;
    std::int64_t hitsToRead = 0;
    list->forEachMatch(
        phrase,
        [&](std::size_t number, std::string_view word) {
            const WordIndexEntry entry = index.entry(number);
            if (entry.hitCount <= 0)
                return;
            matches.push_back({std::string(word), entry});
            hitsToRead += entry.hitCount;
            // Over every volume each word with hits gives a row.
            if (m_request.volumeChoice == AllVolumes)
                bar.answers();
        },
        [&](double share) { bar.set(50 * share); });
    bar.set(50);

    const std::optional<int> onlyVolume = m_request.volumeChoice == AllVolumes
                                              ? std::nullopt
                                              : std::optional<int>(m_request.volumeChoice);
    std::string table;
    std::int64_t hitsRead = 0;
    for (const Match &match : matches) {
        const auto before = static_cast<std::int64_t>(table.size());
        const std::int64_t written = index.appendHits(match.entry, onlyVolume, table);
        if (written > 0) {
            m_outcome.rowsAdded.push_back({match.word, written, before});
            bar.answers();
        }
        hitsRead += match.entry.hitCount;
        bar.set(50 + 50 * static_cast<double>(hitsRead) / static_cast<double>(hitsToRead));
    }
    // Without rows the full scan follows and writes the table itself.
    if (!m_outcome.rowsAdded.empty())
        WriteWholeFile(m_outcome.tablePath, table);
}

void Search::scanForPhrase(const std::string &phrase) {
    const RarestCharacter rarest = PickRarest({Phrase{phrase, PhraseForm::FormWhole}}, counts());
    std::string table;
    std::size_t hits = 0;
    if (rarest.found) {
        scanVolumes<std::vector<std::int32_t>>(
            [&](std::size_t i) {
                std::vector<std::int32_t> offsets;
                const auto volumeText = text(i);
                const std::string_view text(*volumeText);
                ScanForByte<true>(
                    text, rarest.byte, StartOf(phrase, rarest.position), [&](std::size_t q) {
                        const auto start = CandidateStart(text, q, rarest.position, phrase[0]);
                        if (!start || !MatchesWithLineBreaks(text, *start, phrase, text.size()))
                            return q + 1;
                        // The retry two bytes back can land on an occurrence already found.
                        const auto offset = static_cast<std::int32_t>(*start);
                        const std::size_t n = offsets.size();
                        if ((n >= 1 && offsets[n - 1] == offset) ||
                            (n >= 2 && offsets[n - 2] == offset))
                            return q + 1;
                        offsets.push_back(offset);
                        return q + 1;
                    });
                return offsets;
            },
            [&](std::size_t i, const std::vector<std::int32_t> &offsets) {
                for (std::int32_t offset : offsets) {
                    if (hits == MaxHits) {
                        m_outcome.cut = true;
                        return false;
                    }
                    AppendHitRecord(table, {static_cast<std::uint16_t>(m_volumes[i]), offset});
                    ++hits;
                }
                return true;
            });
    }
    if (!rarest.found)
        passOverVolumes();
    WriteWholeFile(tablePath(HitTableFile), table);
    if (hits > 0)
        m_outcome.rowsAdded.push_back({phrase, static_cast<std::int64_t>(hits), 0});
    progress(100);
}

// Word check of the adjacent search: does the word from byte a to byte b match the phrase?
bool WordCheck(std::string_view text, std::size_t a, std::size_t b, const Phrase &phrase) {
    if (phrase.form == PhraseForm::FormAny)
        return true;
    const std::string &t = phrase.text;
    const std::size_t n = t.size();
    const std::size_t length = b - a + 1;
    if (n == 0 || length < n)
        return false;
    const bool atStartOnly =
        phrase.form == PhraseForm::FormWhole || phrase.form == PhraseForm::FormBegins;
    const std::size_t lastStart = atStartOnly ? a : a + (length - n);
    for (std::size_t x = a; x <= lastStart; ++x) {
        if (text[x] != t[0])
            continue;
        std::size_t at = x;
        std::size_t last = x;
        bool matched = true;
        for (char wanted : t) {
            if (at < text.size() && IsControl(text[at]))
                at += 2;
            if (at >= text.size() || text[at] != wanted) {
                matched = false;
                break;
            }
            last = at++;
        }
        if (!matched)
            continue;
        switch (phrase.form) {
        case PhraseForm::FormWhole: return last >= b;
        case PhraseForm::FormEnds:
            if (last >= b)
                return true;
            continue;
        default: return true;
        }
    }
    return false;
}

// The first byte of the run of non-gap bytes that holds `at`.
std::size_t WordStart(std::string_view text, std::size_t at) {
    while (at > 0 && !IsGap(text[at - 1]))
        --at;
    return at;
}

// The last byte of the run of non-gap bytes that holds `at`.
std::size_t WordEnd(std::string_view text, std::size_t at) {
    while (at + 1 < text.size() && !IsGap(text[at + 1]))
        ++at;
    return at;
}

// A word of the adjacent search, first to last byte. The line breaks and punctuation at the
// edges of a run of non-gap bytes are not part of its word, so that a line's first and last
// words, and words before a comma or inside quotes, match whole; a break inside the run still
// joins its halves, as Thai lines also break inside words.
struct Word {
    std::size_t first;
    std::size_t last;
};

// The word of the run from `runFirst` to `runLast`; nothing when the run is only line breaks and
// punctuation.
std::optional<Word> WordOfRun(std::string_view text, std::size_t runFirst, std::size_t runLast) {
    while (runFirst <= runLast && IsWordEdge(text[runFirst]))
        ++runFirst;
    if (runFirst > runLast)
        return std::nullopt;
    while (IsWordEdge(text[runLast]))
        --runLast;
    return Word{runFirst, runLast};
}

// An adjacent match in one volume: the first byte of word 0 and the matched text.
struct AdjacentHit {
    std::int32_t offset;
    std::string text;
    bool textCut = false; // the matched text was longer than a row text can be
};

// The phrases around the occurrence at `found` matched against consecutive words; the run of
// non-gap bytes that holds `found` ends at `runEnd` (set even when nothing matches).
std::optional<AdjacentHit> MatchAround(std::string_view text, std::size_t found,
                                       const std::vector<Phrase> &phrases, std::size_t rarest,
                                       std::size_t &runEnd) {
    const std::size_t count = phrases.size();
    runEnd = WordEnd(text, found);
    const auto rarestWord = WordOfRun(text, WordStart(text, found), runEnd);
    if (!rarestWord)
        return std::nullopt;
    std::vector<Word> words(count);
    words[rarest] = *rarestWord;
    if (!WordCheck(text, words[rarest].first, words[rarest].last, phrases[rarest]))
        return std::nullopt;
    // A run of line breaks and punctuation alone is no word: the steps pass over it as over a
    // gap.
    for (std::size_t j = rarest; j-- > 0;) {
        std::size_t at = words[j + 1].first;
        while (at > 0 && IsBetweenWords(text[at - 1]))
            --at;
        if (at == 0)
            return std::nullopt; // no word before the text's first byte
        words[j] = *WordOfRun(text, WordStart(text, at - 1), at - 1);
        if (!WordCheck(text, words[j].first, words[j].last, phrases[j]))
            return std::nullopt;
    }
    for (std::size_t j = rarest + 1; j < count; ++j) {
        std::size_t at = words[j - 1].last + 1;
        while (at < text.size() && IsBetweenWords(text[at]))
            ++at;
        if (at >= text.size())
            return std::nullopt; // no word after the text's last byte
        words[j] = *WordOfRun(text, at, WordEnd(text, at));
        if (!WordCheck(text, words[j].first, words[j].last, phrases[j]))
            return std::nullopt;
    }
    AdjacentHit hit{static_cast<std::int32_t>(words[0].first), {}};
    for (std::size_t at = words[0].first; at <= words[count - 1].last; ++at) {
        const char c = text[at] == '\t' ? ' ' : text[at];
        if (static_cast<unsigned char>(c) < 14)
            continue;
        if (hit.text.size() == MaxMatchedTextBytes) {
            hit.textCut = true;
            break;
        }
        hit.text += c;
    }
    return hit;
}

void Search::runAdjacent() {
    const std::vector<Phrase> &phrases = m_outcome.phrases;
    const RarestCharacter rarest = PickRarest(phrases, counts());
    std::vector<std::string> texts;
    std::unordered_map<std::string, std::size_t> textIndex;
    std::vector<std::vector<HitRecord>> hitsByText;
    std::size_t hits = 0;
    if (rarest.found) {
        scanVolumes<std::vector<AdjacentHit>>(
            [&](std::size_t i) {
                std::vector<AdjacentHit> found;
                const auto volumeText = text(i);
                const std::string_view text(*volumeText);
                ScanForByte<false>(text, rarest.byte, PhraseStart{}, [&](std::size_t q) {
                    // A tab is in no word: nothing matches here.
                    if (IsGap(text[q]))
                        return q + 1;
                    std::size_t runEnd = q;
                    if (auto hit = MatchAround(text, q, phrases, rarest.phrase, runEnd))
                        found.push_back(std::move(*hit));
                    return runEnd + 1;
                });
                return found;
            },
            [&](std::size_t i, std::vector<AdjacentHit> &found) {
                for (AdjacentHit &hit : found) {
                    m_outcome.cut = m_outcome.cut || hit.textCut;
                    if (hits == MaxHits) {
                        m_outcome.cut = true;
                        return false;
                    }
                    auto known = textIndex.find(hit.text);
                    if (known == textIndex.end()) {
                        if (texts.size() == MaxMatchedTexts) {
                            m_outcome.cut = true;
                            continue;
                        }
                        known = textIndex.emplace(hit.text, texts.size()).first;
                        texts.push_back(hit.text);
                        hitsByText.emplace_back();
                    }
                    hitsByText[known->second].push_back(
                        {static_cast<std::uint16_t>(m_volumes[i]), hit.offset});
                    ++hits;
                }
                return true;
            });
    }
    if (!rarest.found)
        passOverVolumes();
    std::string table;
    for (std::size_t w = 0; w < texts.size(); ++w) {
        const auto start = static_cast<std::int64_t>(table.size());
        for (const HitRecord &hit : hitsByText[w])
            AppendHitRecord(table, hit);
        m_outcome.rowsAdded.push_back(
            {texts[w], static_cast<std::int64_t>(hitsByText[w].size()), start});
    }
    m_outcome.tablePath = tablePath(HitTableFile);
    WriteWholeFile(m_outcome.tablePath, table);
    progress(100);
}

// The first occurrence of a phrase that starts in [start, end) and takes no byte at or past end.
std::optional<std::size_t> FindInPlace(std::string_view text, std::size_t start, std::size_t end,
                                       const std::string &phrase) {
    if (phrase.empty())
        return std::nullopt;
    for (std::size_t x = start; x < end; ++x) {
        const void *first = std::memchr(text.data() + x, phrase[0], end - x);
        if (first == nullptr)
            break;
        x = static_cast<std::size_t>(static_cast<const char *>(first) - text.data());
        if (MatchesWithLineBreaks(text, x, phrase, end))
            return x;
    }
    return std::nullopt;
}

struct SamePlaceRecord {
    std::uint16_t number;
    std::vector<std::int32_t> offsets;
};

void AppendSamePlaceRecord(std::string &table, std::uint16_t volume,
                           const SamePlaceRecord &record) {
    auto append16 = [&](std::uint16_t value) {
        table += static_cast<char>(value & 0xFF);
        table += static_cast<char>(value >> 8);
    };
    append16(volume);
    append16(record.number);
    for (std::int32_t offset : record.offsets) {
        const auto value = static_cast<std::uint32_t>(offset);
        for (int shift = 0; shift < 32; shift += 8)
            table += static_cast<char>((value >> shift) & 0xFF);
    }
}

void Search::runSamePlace() {
    const std::vector<Phrase> &phrases = m_outcome.phrases;
    const RarestCharacter rarest = PickRarest(phrases, counts());
    const std::string &t = phrases[rarest.phrase].text;
    std::string table;
    std::int64_t records = 0;
    if (rarest.found) {
        scanVolumes<std::vector<SamePlaceRecord>>(
            [&](std::size_t i) {
                std::vector<SamePlaceRecord> found;
                const auto places =
                    ReadPlaceTable(m_request.searchFolder, m_request.collection, m_volumes[i]);
                const auto volumeText = text(i);
                const std::string_view text(*volumeText);
                std::optional<PlaceRecord> examined;
                ScanForByte<true>(
                    text, rarest.byte, StartOf(t, rarest.position), [&](std::size_t q) {
                        const auto start = CandidateStart(text, q, rarest.position, t[0]);
                        if (!start || !MatchesWithLineBreaks(text, *start, t, text.size()))
                            return q + 1;
                        const auto place = FindPlace(places, static_cast<std::int32_t>(*start));
                        if (!place)
                            return q + 1; // an offset no place covers is passed over
                        const auto placeStart = static_cast<std::size_t>(
                            std::clamp<std::int64_t>(place->start, 0, std::int64_t(text.size())));
                        const auto placeEnd = static_cast<std::size_t>(
                            std::clamp<std::int64_t>(place->end, 0, std::int64_t(text.size())));
                        // Resuming at a place's End can reach the same place again: it gets one
                        // record.
                        if (examined != place) {
                            examined = place;
                            SamePlaceRecord record{place->number, {}};
                            for (const Phrase &phrase : phrases) {
                                const auto offset =
                                    FindInPlace(text, placeStart, placeEnd, phrase.text);
                                if (!offset)
                                    break;
                                record.offsets.push_back(static_cast<std::int32_t>(*offset));
                            }
                            if (record.offsets.size() == phrases.size())
                                found.push_back(std::move(record));
                        }
                        return std::max(placeEnd, q + 1);
                    });
                return found;
            },
            [&](std::size_t i, const std::vector<SamePlaceRecord> &found) {
                for (const SamePlaceRecord &record : found)
                    AppendSamePlaceRecord(table, static_cast<std::uint16_t>(m_volumes[i]), record);
                records += static_cast<std::int64_t>(found.size());
                return true;
            });
    }
    if (!rarest.found)
        passOverVolumes();
    m_outcome.tablePath = tablePath(SamePlaceTableFile);
    WriteWholeFile(m_outcome.tablePath, table);
    if (records > 0) {
        std::string joined;
        for (const Phrase &phrase : phrases)
            joined += (joined.empty() ? "" : " ") + phrase.text;
        m_outcome.rowsAdded.push_back({joined.substr(0, MaxMatchedTextBytes), records, 0});
    }
    progress(100);
}

} // namespace

bool ByteOrder(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

std::string RefusedMessage() { return cp874::FromUtf8("ใช้กฎการค้นหาไม่ถูกต้อง.").bytes; }

std::string NotFoundMessage(std::string_view query) {
    return cp874::FromUtf8("ไม่พบคำ").bytes + " \"" + std::string(query) + "\"";
}

std::size_t TableRecordBytes(SearchMode mode, std::size_t phraseCount) {
    return mode == SearchMode::SamePlace ? 4 + 4 * phraseCount : HitRecordBytes;
}

SearchOutcome RunSearchRequest(const SearchRequest &request) {
    SearchOutcome outcome;
    if (const auto refusal = CheckQueryLimits(request.query)) {
        outcome.message = *refusal;
        return outcome;
    }
    outcome.phrases = ParsePhrases(request.query);
    if (!CheckQuery(outcome.phrases, request.searchTogether, request.resultsViewOpen)) {
        outcome.message = RefusedMessage();
        return outcome;
    }
    outcome.mode = ChooseMode(outcome.phrases.size(), request.searchTogether);
    Search search(request, outcome);
    switch (*outcome.mode) {
    case SearchMode::Single: search.runSingle(); break;
    case SearchMode::Adjacent: search.runAdjacent(); break;
    case SearchMode::SamePlace: search.runSamePlace(); break;
    }
    outcome.rows = outcome.rowsAdded;
    if (outcome.mode != SearchMode::SamePlace) {
        const TextOrder &order = request.order ? request.order : TextOrder(ByteOrder);
        std::stable_sort(
            outcome.rows.begin(), outcome.rows.end(),
            [&](const FoundRow &a, const FoundRow &b) { return order(a.text, b.text); });
    }
    if (outcome.rowsAdded.empty()) {
        outcome.kind = SearchOutcome::Kind::NothingFound;
        outcome.message = NotFoundMessage(request.query);
    } else {
        outcome.kind = SearchOutcome::Kind::Found;
        if (outcome.cut)
            outcome.message = cp874::FromUtf8("ผลการค้นหามีมากเกินกว่าจะเก็บได้ทั้งหมด "
                                              "จึงเก็บไว้เพียงส่วนแรก (the results were cut: only "
                                              "the first hits, and the first 255 bytes of a "
                                              "matched text, are kept).")
                                  .bytes;
    }
    return outcome;
}

} // namespace palora::searchproc
