// Unit TLINKAPROC: the link tables between Tipitaka items and Atthakatha pages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace palora::tlinkaproc {

inline constexpr int TipitakaLinkSlots = 2600;   // items per Tipitaka volume in "TA.LNK"
inline constexpr int AtthakathaLinkSlots = 1300; // pages per Atthakatha volume in "AT.LNK"
inline constexpr const char *TipitakaLinkFile = "TA.LNK";
inline constexpr const char *AtthakathaLinkFile = "AT.LNK";

void SetLinkPath(std::string_view folder);
const std::string &LinkPath();

// The record for a Tipitaka item / Atthakatha page: low half the other collection's volume,
// high half its page / item. 0 (or a low half of 0) means no link. Throws DataError when the
// file cannot be read.
std::uint32_t TALink(int volume, int item);
std::uint32_t ATLink(int volume, int page);

// The same with the folder given.
std::uint32_t TALinkIn(std::string_view folder, int volume, int item);
std::uint32_t ATLinkIn(std::string_view folder, int volume, int page);

inline int LinkVolume(std::uint32_t record) { return static_cast<int>(record & 0xFFFF); }
inline int LinkNumber(std::uint32_t record) { return static_cast<int>(record >> 16); }

} // namespace palora::tlinkaproc
