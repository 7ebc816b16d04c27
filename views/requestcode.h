// Requests the windows hand to the dispatcher: a collection code in bits 16 to 23 and the index
// of the book within its collection's list in bits 0 to 15.
#pragma once

#include <cstdint>

namespace palora::views {

using RequestCode = std::uint32_t;

enum Collection : int {
    TipitakaCollection = 0,
    AtthakathaCollection = 1,
    MilindapanhaCollection = 2,
    VisuddhimaggaCollection = 3,
    EncyclopediaCollection = 4,
    ChantCollection = 5,
    BuddhadhammaCollection = 7,
    SearchCollectionCode = 15,
};

inline constexpr RequestCode SearchRequest = 0xF0000;
inline constexpr RequestCode CatalogRequest = 0x100000;

constexpr RequestCode MakeRequest(int collection, int index) {
    return (static_cast<RequestCode>(collection) << 16) + static_cast<RequestCode>(index & 0xFFFF);
}
constexpr int CollectionOf(RequestCode request) { return static_cast<int>((request >> 16) & 0xFF); }
constexpr int IndexOf(RequestCode request) { return static_cast<int>(request & 0xFFFF); }

} // namespace palora::views
