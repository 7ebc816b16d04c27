// Browsing the outcome of a search: hits per volume and per place of a row, the first hit of a
// place, stepping to the next and previous hit, and the spans to mark in a volume's text.
#pragma once

#include "core/search/searchproc.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace palora::searchproc {

struct VolumeTally {
    int volume = 0;
    std::string label;
    std::int64_t count = 0; // hits; places after a same-place search
    bool operator==(const VolumeTally &) const = default;
};

struct PlaceTally {
    int place = 0;
    std::int64_t count = 0;
    bool operator==(const PlaceTally &) const = default;
};

struct MarkSpan {
    std::int64_t start = 0; // byte offset in the volume text
    std::int64_t length = 0;
    bool operator==(const MarkSpan &) const = default;
};

class HitBrowser {
public:
    // `outcome` must be a Found outcome; `searchFolder` holds the place tables.
    HitBrowser(SearchOutcome outcome, std::string searchFolder, Collection collection);

    std::vector<VolumeTally> TallyVolumes(int row);  // sets CurrentWord
    std::vector<PlaceTally> TallyPlaces(int volume); // sets CurrentVolume
    void SetCurrentPlace(int place) { m_currentPlace = place; }
    // Offset of the first hit of the current row, volume and place, or nothing.
    std::optional<std::int32_t> FirstHitInPlace(); // sets CurrentRecord
    std::int32_t NextHit();                        // offset, or -1
    std::int32_t PreviousHit();                    // offset, or -1
    // Hits of the current row in the current volume, as (start, length) before line breaks.
    std::vector<MarkSpan> MarkHits();
    // The bytes a shown hit selects from its offset: the current row's text; for a same-place
    // hit, whose row joins the phrases, only the first phrase's occurrence.
    std::int64_t SelectionLength() const;

    int CurrentWord() const { return m_currentWord; }
    int CurrentVolume() const { return m_currentVolume; }
    int CurrentPlace() const { return m_currentPlace; }
    std::int64_t CurrentRecord() const { return m_currentRecord; }
    const SearchOutcome &outcome() const { return m_outcome; }

private:
    bool samePlace() const;
    std::size_t recordBytes() const;

    SearchOutcome m_outcome;
    std::string m_searchFolder;
    Collection m_collection;
    int m_currentWord = 0;
    int m_currentVolume = 0;
    int m_currentPlace = 0;
    std::int64_t m_currentRecord = 0;
};

// Lengthens a mark over the line breaks it holds: 2 for every CR in the marked bytes. The
// result stays inside the text.
MarkSpan SpanOverLineBreaks(std::string_view text, MarkSpan span);

} // namespace palora::searchproc
