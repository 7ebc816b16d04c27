// The volumes of the demo canon: the 53 Tipitaka files of the 45 books of the Thai edition and
// the 88 commentary volumes, named as the Thai editions name them, and which commentary
// volumes explain which Tipitaka volumes.
#pragma once

#include <string>
#include <vector>

namespace palora::writer::demo {

enum class Pitaka { Vinaya, Sutta, Abhidhamma };

struct TipitakaVolume {
    std::string label; // "1" .. "32", "33.1", ...
    int book = 0;      // 1 .. 45
    int file = 0;      // the ตอน of a book kept in several files (44 and 45), else 0
    Pitaka pitaka = Pitaka::Sutta;
    std::string name;     // Windows-874 catalog line
    int group = 0;        // the link group it shares with its commentary volumes
    int versePercent = 0; // how often an item carries verses
};

struct AtthakathaVolume {
    std::string name;       // Windows-874 catalog line
    std::string shortTitle; // Windows-874, the running page header
    int group = 0;
};

// "พระวินัยปิฎก", ... in Windows-874.
std::string PitakaName(Pitaka pitaka);

const std::vector<TipitakaVolume> &TipitakaVolumes();     // 53, in file order
const std::vector<AtthakathaVolume> &AtthakathaVolumes(); // 88, in canonical order

} // namespace palora::writer::demo
