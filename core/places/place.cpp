/*
 * Writes a place in the reader into JSON fields and reads it back with every number checked.
 * WritePlaceFields adds its keys to an object the caller has opened, so other fields can stand
 * beside them. ReadPlace must stay in step with it on the key names, the volume shift and the
 * order of the selection's numbers.
 */
#include "core/places/place.h"

#include <limits>

namespace palora::places {

// Collection 6 is refused, so ReadPlace gives no place for it.
bool IsBookCollection(int collection) {
    return (collection >= 0 && collection <= 5) || collection == 7;
}

// In the encyclopedia the index is ignored: any two references to it are the same book.
bool SameBook(const BookRef &a, const BookRef &b) {
    constexpr int Encyclopedia = 4;
    return a.collection == b.collection && (a.collection == Encyclopedia || a.index == b.index);
}

void WritePlaceFields(json::Writer &writer, const Place &place) {
    writer.key("collection").value(place.book.collection);
    // 1-based, as the catalog numbers volumes.
    writer.key("volume").value(place.book.index + 1);
    writer.key("line").value(place.line);
    if (place.selection) {
        const Selection &s = *place.selection;
        writer.key("selection").beginArray();
        writer.value(s.anchorLine).value(s.anchorColumn).value(s.caretLine).value(s.caretColumn);
        writer.endArray();
    }
    if (place.searchResults)
        writer.key("search_results").value(true);
}

// Takes null, so the result of `find` can be passed straight in. The upper limit keeps the cast to
// int from changing the value.
std::optional<int> WholeNumber(const json::Value *value, int least) {
    if (value == nullptr || !value->integer || *value->integer < least ||
        *value->integer > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value->integer);
}

std::optional<Place> ReadPlace(const json::Value &object) {
    if (object.type != json::Value::Type::Object)
        return std::nullopt;
    const std::optional<int> collection = WholeNumber(object.find("collection"), 0);
    const std::optional<int> volume = WholeNumber(object.find("volume"), 1);
    const std::optional<int> line = WholeNumber(object.find("line"), 0);
    // Volume 0x10000 is the last accepted and gives index 65535.
    if (!collection || !IsBookCollection(*collection) || !volume || *volume > 0x10000 || !line)
        return std::nullopt;
    Place place;
    place.book = {*collection, *volume - 1};
    place.line = *line;
    if (const json::Value *selection = object.find("selection")) {
        // A malformed selection rejects the whole place, whereas a `search_results` that is not a
        // boolean just reads as false.
        if (selection->items.size() != 4)
            return std::nullopt;
        int numbers[4] = {};
        for (std::size_t i = 0; i < 4; ++i) {
            const std::optional<int> number = WholeNumber(&selection->items[i], 0);
            if (!number)
                return std::nullopt;
            numbers[i] = *number;
        }
        place.selection = Selection{numbers[0], numbers[1], numbers[2], numbers[3]};
    }
    if (const json::Value *results = object.find("search_results"))
        place.searchResults = results->type == json::Value::Type::Boolean && results->boolean;
    return place;
}

} // namespace palora::places
