/*
 * Reads the encyclopedia's word list and its articles, which lie packed one after another in a
 * data file and are located through an index of fixed-size records. ReadEntry checks a record
 * against both files before it unpacks anything. The Load functions run the Read functions on the
 * folder last given to SetFolder, so that call comes first.
 */
#include "core/data/saraproc.h"

#include "core/data/bytefile.h"
#include "core/data/dataerror.h"
#include "core/data/littleendian.h"
#include "core/data/textlines.h"
#include "core/data/uunpak.h"

#include <algorithm>

namespace palora::saraproc {

namespace {

// Unpacked size in bytes 0 to 3, offset into the article file in bytes 4 to 7.
constexpr std::size_t RecordBytes = 8;

std::string &Folder() {
    static std::string folder;
    return folder;
}

std::string Article(int article) { return "article " + std::to_string(article); }

} // namespace

void SetFolder(std::string_view folder) { Folder() = folder; }
const std::string &GetFolder() { return Folder(); }

std::vector<std::string> ReadWordList(std::string_view folder) {
    return SplitListLines(ReadWholeFile(JoinPath(folder, WordListFile)));
}

int ArticleCount(std::string_view folder) {
    const ReadOnlyFile index(JoinPath(folder, IndexFile));
    // The division drops a partial record at the end: 20 bytes give 2 articles.
    return static_cast<int>(std::min<std::uint64_t>(index.size() / RecordBytes, 0x7FFFFFFF));
}

std::string ReadEntry(std::string_view folder, int article) {
    const ReadOnlyFile articles(JoinPath(folder, ArticleFile));
    const ReadOnlyFile index(JoinPath(folder, IndexFile));
    if (article < 0 || std::uint64_t(article) >= index.size() / RecordBytes)
        throw DataError(index.path(), "has no " + Article(article));

    // This record and the next one's offset; the last article runs to the end of the file. A
    // record cut short at the end of the index is no record, so the one before it is the last.
    char raw[2 * RecordBytes];
    const std::size_t got = index.readAt(std::uint64_t(article) * RecordBytes, raw, sizeof raw);
    const std::string_view record(raw, got);
    const std::int32_t unpackedSize = ReadI32(record, 0);
    const std::int32_t offset = ReadI32(record, 4);
    // The packed size is not stored but derived from the next record's offset, at byte 12 of the
    // two read: offsets 100 and 160 mean 60 packed bytes.
    const std::int64_t nextOffset =
        got == 16 ? std::int64_t{ReadI32(record, 12)} : std::int64_t(articles.size());

    // Checked while still signed, so the subtraction and casts below cannot wrap.
    if (unpackedSize < 0 || offset < 0 || nextOffset < offset ||
        std::uint64_t(nextOffset) > articles.size())
        throw DataError(index.path(),
                        "the record of " + Article(article) + " points outside " + ArticleFile);
    const std::uint64_t packedSize = std::uint64_t(nextOffset - offset);
    // Comes before the buffers are allocated, so a damaged size is refused without first claiming
    // memory for it.
    if (!uunpak::PlausibleUnpackedSize(packedSize, std::uint64_t(unpackedSize)))
        throw DataError(index.path(),
                        "the record of " + Article(article) + " claims an impossible size");
    std::string packed(packedSize, '\0');
    articles.readExactly(std::uint64_t(offset), packed.data(), packed.size(),
                         Article(article) + " is cut short");
    std::string text(static_cast<std::size_t>(unpackedSize), '\0');
    // An empty article has no packed data to give the decompressor.
    if (packedSize == 0 && unpackedSize == 0)
        return text;
    const auto produced = uunpak::LzoDecompress(packed, text.data(), text.size());
    if (!produced || *produced != text.size())
        throw DataError(articles.path(),
                        Article(article) + " is damaged: it does not unpack to its stored size");
    return text;
}

std::optional<std::vector<std::string>> LoadWordList() {
    return LoadOrNothing([] { return ReadWordList(Folder()); });
}

std::optional<std::string> LoadEntry(int article) {
    return LoadOrNothing([&] { return ReadEntry(Folder(), article); });
}

} // namespace palora::saraproc
