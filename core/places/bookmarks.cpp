/*
 * Turns bookmarks into JSON and back, and keeps them in a file. FormatBookmarks and ParseBookmarks
 * work on text alone and must agree on the keys; ReadBookmarks and WriteBookmarks put the file
 * around them. Parsing reports a bad text by throwing, while ReadBookmarks turns such failures
 * into an outcome and a fault text for its caller.
 */
#include "core/places/bookmarks.h"

#include "core/data/bytefile.h"
#include "core/data/dataerror.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace palora::places {

namespace {

constexpr const char *BookmarksFormat = "palora-bookmarks";

// A value of another type counts as a missing one, so a bad text field costs the field and not the
// bookmark.
std::string TextOf(const json::Value &object, std::string_view key) {
    const json::Value *value = object.find(key);
    return value != nullptr && value->isString() ? value->text : std::string();
}

} // namespace

std::string FormatBookmarks(const std::vector<Bookmark> &bookmarks) {
    json::Writer writer;
    writer.beginObject();
    writer.key("format").value(BookmarksFormat);
    writer.key("bookmarks").beginArray();
    for (const Bookmark &bookmark : bookmarks) {
        writer.beginObject();
        WritePlaceFields(writer, bookmark.place);
        writer.key("book_name").value(bookmark.bookName);
        writer.key("page").value(bookmark.page);
        writer.key("item").value(bookmark.item);
        writer.key("words").value(bookmark.words);
        writer.key("name").value(bookmark.name);
        writer.key("note").value(bookmark.note);
        writer.endObject();
    }
    writer.endArray();
    writer.endObject();
    return writer.text() + "\n";
}

ParsedBookmarks ParseBookmarks(std::string_view bytes) {
    const json::Value object = json::ParseObject(bytes);
    const json::Value *list = object.find("bookmarks");
    if (list == nullptr || list->type != json::Value::Type::Array)
        throw std::invalid_argument("no list of bookmarks");
    ParsedBookmarks parsed;
    for (const json::Value &entry : list->items) {
        // The place is the one part a bookmark cannot do without; the other fields fall back to
        // empty or 0.
        const std::optional<Place> place = ReadPlace(entry);
        if (!place) {
            ++parsed.leftOut;
            continue;
        }
        Bookmark bookmark;
        bookmark.place = *place;
        bookmark.bookName = TextOf(entry, "book_name");
        // Missing, negative and too large numbers all become 0, which stands for no page.
        bookmark.page = WholeNumber(entry.find("page"), 0).value_or(0);
        bookmark.item = WholeNumber(entry.find("item"), 0).value_or(0);
        bookmark.words = TextOf(entry, "words");
        bookmark.name = TextOf(entry, "name");
        bookmark.note = TextOf(entry, "note");
        parsed.bookmarks.push_back(std::move(bookmark));
    }
    return parsed;
}

BookmarksRead ReadBookmarks(const std::string &path) {
    BookmarksRead read;
    std::error_code error;
    // Only a clear answer that the file is absent counts as Missing. When the question itself
    // fails, the read goes on, so that a file that cannot be reached is not taken for an empty
    // list.
    if (!std::filesystem::exists(path, error) && !error)
        return read;
    try {
        const ReadOnlyFile file(path);
        // Checked before readAll, so an oversized file is never loaded into memory.
        if (file.size() > MaxBookmarksBytes)
            throw std::invalid_argument("larger than any list of bookmarks the reader writes");
        // If parsing throws, `parsed` stays empty; if it only leaves entries out, the good ones
        // are kept although the outcome becomes Damaged.
        read.parsed = ParseBookmarks(file.readAll());
        read.outcome = BookmarksRead::Outcome::Read;
        if (read.parsed.leftOut > 0) {
            read.outcome = BookmarksRead::Outcome::Damaged;
            read.fault = std::to_string(read.parsed.leftOut) + " bookmark(s) name no place";
        }
    } catch (const DataError &failure) {
        read.outcome = BookmarksRead::Outcome::Damaged;
        read.fault = failure.fault();
    } catch (const std::invalid_argument &failure) {
        read.outcome = BookmarksRead::Outcome::Damaged;
        read.fault = failure.what();
    }
    return read;
}

void WriteBookmarks(const std::string &path, const std::vector<Bookmark> &bookmarks) {
    WriteWholeFile(path, FormatBookmarks(bookmarks), Durability::Kept);
}

int MergeBookmarks(std::vector<Bookmark> &into, const std::vector<Bookmark> &imported) {
    int added = 0;
    for (const Bookmark &bookmark : imported) {
        // Equality covers all fields, so the same line with another note is added as a second
        // bookmark. The search includes those just added, so a bookmark that appears twice in
        // `imported` goes in once.
        if (std::ranges::find(into, bookmark) != into.end())
            continue;
        into.push_back(bookmark);
        ++added;
    }
    return added;
}

} // namespace palora::places
