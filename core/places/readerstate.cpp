/*
 * Turns the reader's state into JSON text and back, and carries that text to and from the state
 * file. Writing formats the complete state first and hands it to one whole-file write. Reading
 * checks the file's size, parses the bytes and reports the result as an outcome instead of
 * throwing for a damaged file. Parsing may drop book entries, so the indexes stored beside the
 * list are renumbered to match the books that remain.
 */
#include "core/places/readerstate.h"

#include "core/data/bytefile.h"
#include "core/data/dataerror.h"

#include <filesystem>
#include <stdexcept>

namespace palora::places {

namespace {

constexpr const char *StateFormat = "palora-reader-state";

} // namespace

std::string FormatReaderState(const ReaderState &state) {
    json::Writer writer;
    writer.beginObject();
    writer.key("format").value(StateFormat);
    writer.key("books").beginArray();
    for (const Place &place : state.books) {
        writer.beginObject();
        WritePlaceFields(writer, place);
        writer.endObject();
    }
    writer.endArray();
    writer.key("front").value(state.front);
    // Half a split is not written; without the key, ParseReaderState leaves both indexes at -1.
    if (state.splitUpper >= 0 && state.splitLower >= 0)
        writer.key("split").beginArray().value(state.splitUpper).value(state.splitLower).endArray();
    writer.endObject();
    return writer.text() + "\n";
}

ReaderState ParseReaderState(std::string_view bytes) {
    const json::Value object = json::ParseObject(bytes);
    ReaderState state;
    const json::Value *books = object.find("books");
    if (books == nullptr || books->type != json::Value::Type::Array)
        return state;
    // Where each entry of the file went: entries that name no book are left out.
    std::vector<int> keptAs;
    for (const json::Value &entry : books->items) {
        const std::optional<Place> place = ReadPlace(entry);
        keptAs.push_back(place ? static_cast<int>(state.books.size()) : -1);
        if (place)
            state.books.push_back(*place);
    }
    // Entries kept, dropped, kept give keptAs {0, -1, 1}: a stored index 2 becomes 1, while 1
    // (dropped) and 3 (past the end) both become -1.
    auto kept = [&](const json::Value *index) {
        const std::optional<int> number = WholeNumber(index, 0);
        return number && static_cast<std::size_t>(*number) < keptAs.size()
                   ? keptAs[static_cast<std::size_t>(*number)]
                   : -1;
    };
    state.front = kept(object.find("front"));
    if (const json::Value *split = object.find("split");
        split != nullptr && split->items.size() == 2) {
        const int upper = kept(&split->items[0]);
        const int lower = kept(&split->items[1]);
        if (upper >= 0 && lower >= 0 && upper != lower) {
            state.splitUpper = upper;
            state.splitLower = lower;
        }
    }
    return state;
}

StateRead ReadReaderState(const std::string &path) {
    StateRead read;
    std::error_code error;
    // Missing is reported only when the check itself succeeded; if it failed, the read below is
    // still tried.
    if (!std::filesystem::exists(path, error) && !error)
        return read;
    try {
        const ReadOnlyFile file(path);
        if (file.size() > MaxStateBytes)
            throw std::invalid_argument("larger than any state the reader writes");
        // The state is assigned only after parsing succeeds, so a damaged file leaves it at its
        // defaults.
        read.state = ParseReaderState(file.readAll());
        read.outcome = StateRead::Outcome::Read;
    } catch (const DataError &failure) {
        read.outcome = StateRead::Outcome::Damaged;
        read.fault = failure.fault();
    } catch (const std::invalid_argument &failure) {
        read.outcome = StateRead::Outcome::Damaged;
        read.fault = failure.what();
    }
    return read;
}

void WriteReaderState(const std::string &path, const ReaderState &state) {
    WriteWholeFile(path, FormatReaderState(state), Durability::Kept);
}

} // namespace palora::places
