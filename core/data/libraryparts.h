// Which parts of a library are there at all. A library built from text may hold only some
// parts: a part none of whose files exist is absent, and so is a volume or book whose place in
// a part that is there holds no text. Neither is a fault. A file of a part that is there but is
// missing or cannot be read is a fault, told by reading it, with the file's name.
#pragma once

#include "core/data/canonvolume.h"

#include <string>
#include <string_view>
#include <vector>

namespace palora::parts {

enum class Part {
    Tipitaka,
    Atthakatha,
    Milindapanha,
    Visuddhimagga,
    Buddhadhamma,
    ChantBooks,
    Encyclopedia,
    Preface,
    Introduction,
    Donors,
};

// The files of a part relative to the data root; a name ending in '*' stands for every file
// that starts with it (the preface's portraits, one a screen width).
std::vector<std::string> PartFiles(Part part);

// Whether any file of the part is under `root`.
bool HasPart(std::string_view root, Part part);

// Whether each of the first `count` volumes of a collection has text (entry v - 1 for volume v):
// its member is in the text archive and unpacks to some bytes. The archive's directory is read
// once. An archive that is missing or cannot be read is taken to hold every volume, so that
// opening one tells what is wrong with the file.
std::vector<bool> VolumesWithText(std::string_view root, canon::Collection collection, int count);
bool HasVolumeText(std::string_view root, canon::Collection collection, int volume);

// The same for chant book `index` (0 to 3) in its own archive.
bool HasChantText(std::string_view root, int index);

} // namespace palora::parts
