// A slow, literal second implementation of the search request and of browsing its hits, kept
// apart from core/search so that tests can hold the engine against it. It reads the library
// files itself (archives through UnpakMember, the index files through searchfiles.h) and writes
// nothing: the tables it would write come back as bytes.
#pragma once

#include "core/search/hitbrowser.h"
#include "core/search/searchproc.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palora::reference {

using searchproc::Collection;
using searchproc::MarkSpan;
using searchproc::PhraseForm;
using searchproc::PlaceRecord;
using searchproc::PlaceTally;
using searchproc::SearchMode;
using searchproc::VolumeTally;

struct Phrase {
    std::string text; // stars removed
    PhraseForm form = PhraseForm::FormInvalid;
};

struct Row {
    std::string text;
    std::int64_t count = 0;
    std::int64_t start = 0;
};

struct Outcome {
    enum class Kind { Refused, NothingFound, Found };
    Kind kind = Kind::Refused;
    bool refusedByLimits = false; // too long or too many phrases: its own message
    std::string message;          // the usual refusal or not-found text; empty otherwise
    std::optional<SearchMode> mode;
    std::vector<Phrase> phrases;
    std::vector<Row> rowsAdded;
    std::vector<Row> rows; // rowsAdded in byte order of their texts
    bool cut = false;
    // The table the search writes (STAB.TMP, or SSTAB.TMP for the same-place search); nothing
    // is written when the query is refused.
    bool tableWritten = false;
    std::string tableBytes;
    std::vector<int> progress;
};

// The request as the engine gets it; tablesFolder, progress and order are not used.
Outcome Search(const searchproc::SearchRequest &request);

// Pieces the tests use on their own.
std::string RefusedMessage();
std::string NotFoundMessage(std::string_view query);
std::string VolumeLabel(Collection collection, int volume);
std::vector<int> ExpectedProgress(int firstVolume, int lastVolume); // a scan over the range
std::optional<PlaceRecord> LookUpPlace(const std::vector<PlaceRecord> &places, std::int64_t offset);
std::string ReadVolume(const std::string &searchFolder, Collection collection, int volume);
MarkSpan OverLineBreaks(std::string_view text, MarkSpan span);

// Browsing an outcome of Search, in the steps of the results panel.
class Browser {
public:
    Browser(const Outcome &outcome, std::string searchFolder, Collection collection);

    std::vector<VolumeTally> TallyVolumes(int row);
    std::vector<PlaceTally> TallyPlaces(int volume);
    void SetCurrentPlace(int place) { m_currentPlace = place; }
    std::optional<std::int32_t> FirstHitInPlace();
    std::int32_t NextHit();
    std::int32_t PreviousHit();
    std::vector<MarkSpan> MarkHits();

    int CurrentWord() const { return m_currentWord; }
    int CurrentVolume() const { return m_currentVolume; }
    int CurrentPlace() const { return m_currentPlace; }
    std::int64_t CurrentRecord() const { return m_currentRecord; }

private:
    struct Record {
        int volume = 0;
        int number = 0;                    // same-place table only
        std::vector<std::int32_t> offsets; // one (hit table) or one per phrase
    };
    bool samePlace() const { return m_outcome.mode == SearchMode::SamePlace; }
    std::size_t recordBytes() const;
    std::int64_t recordCount() const;
    Record record(std::int64_t index) const;
    std::optional<int> placeNumberOf(int volume, std::int32_t offset);

    Outcome m_outcome;
    std::string m_searchFolder;
    Collection m_collection;
    int m_currentWord = 0;
    int m_currentVolume = 0;
    int m_currentPlace = 0;
    std::int64_t m_currentRecord = 0;
    int m_placesVolume = -1;
    std::vector<PlaceRecord> m_places;
};

} // namespace palora::reference
