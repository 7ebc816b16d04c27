/*
 * Answers two questions about a library: whether a part has any file on disk, and whether a volume
 * or chant book has text. For the first, PartFiles builds names relative to the root and HasPart
 * tries them until one is found. For the second, DirectoryOf reads the archive's directory and
 * HoldsText judges a member by its recorded unpacked size. An unreadable archive counts as holding
 * text, so "no text" comes from a directory that was read or from a number rejected beforehand.
 * Nothing is kept between calls.
 */
#include "core/data/libraryparts.h"

#include "core/data/bytefile.h"
#include "core/data/cataloglists.h"
#include "core/data/chantbooks.h"
#include "core/data/dataerror.h"
#include "core/data/libraryfolders.h"
#include "core/data/saraproc.h"
#include "core/data/singlebook.h"
#include "core/data/uunpak.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace palora::parts {

namespace {

namespace fs = std::filesystem;

// Six names for either collection: the list, four shared tables, and then page headers for
// Atthakatha or the item table for Tipitaka.
std::vector<std::string> CanonFiles(canon::Collection collection) {
    const bool tipitaka = collection == canon::Collection::Tipitaka;
    // The list name goes in as it stands, while the names added below get "bible/" in front.
    std::vector<std::string> files = {tipitaka ? catalog::TipitakaList : catalog::AtthakathaList};
    std::vector<canon::Kind> kinds = {canon::Kind::Text, canon::Kind::Contents,
                                      canon::Kind::HeadingLines, canon::Kind::PageRanges};
    if (!tipitaka)
        kinds.push_back(canon::Kind::PageHeaders);
    for (canon::Kind kind : kinds)
        files.push_back("bible/" + canon::ArchiveName(collection, kind));
    if (tipitaka)
        files.push_back(std::string("bible/") + canon::ItemTableFile);
    return files;
}

// Three names for Milindapanha and four for the other two, such as "others/WISUT.PAK".
std::vector<std::string> SingleBookFiles(singlebook::Book book) {
    std::vector<std::string> files = {singlebook::ArchiveFile(book), singlebook::ContentsFile(book),
                                      singlebook::HeadingFile(book)};
    if (singlebook::HasPageTable(book))
        files.push_back(singlebook::PageFile(book));
    // The folder is put in front once the list is complete, so the optional page table gets it
    // too.
    for (std::string &file : files)
        file = "others/" + file;
    return files;
}

// The error_code overload keeps a failed query from throwing; it then reads as no file.
bool Exists(const fs::path &path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Any file of the folder whose name starts with `start`.
bool AnyStartingWith(const fs::path &folder, std::string_view start) {
    // A missing folder sets the error and ends the loop at once, giving false. The step uses
    // increment(error) because ++ would throw when reading the folder fails.
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().starts_with(start))
            return true;
    }
    return false;
}

// The archive's directory, or nothing when it cannot be read: missing or damaged in a part that
// is there, the archive is the library's fault, which opening the book tells by the file's name.
std::optional<uunpak::ArchiveDirectory> DirectoryOf(const std::string &path) {
    // Only DataError becomes nothing; other exceptions, such as running out of memory, pass
    // through to the caller.
    try {
        const ReadOnlyFile archive(path);
        return uunpak::ReadDirectory(archive);
    } catch (const DataError &) {
        return std::nullopt;
    }
}

// An entry with an unpacked size of zero counts the same as no entry.
bool HoldsText(const uunpak::ArchiveDirectory &directory, std::string_view member) {
    const uunpak::DirectoryEntry *entry = uunpak::FindEntry(directory, member);
    return entry != nullptr && entry->unpackedSize > 0;
}

} // namespace

// Each Part has its own case. A new one without a case would fall through to the empty list, and
// HasPart would then report it absent.
std::vector<std::string> PartFiles(Part part) {
    switch (part) {
    case Part::Tipitaka: return CanonFiles(canon::Collection::Tipitaka);
    case Part::Atthakatha: return CanonFiles(canon::Collection::Atthakatha);
    case Part::Milindapanha: return SingleBookFiles(singlebook::Book::Milindapanha);
    case Part::Visuddhimagga: return SingleBookFiles(singlebook::Book::Visuddhimagga);
    case Part::Buddhadhamma: return SingleBookFiles(singlebook::Book::Buddhadhamma);
    case Part::ChantBooks: {
        std::vector<std::string> files = {catalog::ChantList};
        for (int index = 0; index < chant::ChantBookCount; ++index)
            files.push_back(chant::ChantBookAt(index)->archive);
        return files;
    }
    case Part::Encyclopedia:
        return {std::string("others/") + saraproc::WordListFile,
                std::string("others/") + saraproc::IndexFile,
                std::string("others/") + saraproc::ArticleFile};
    case Part::Preface: return {"others/preface.txt", "others/somdej*"};
    case Part::Introduction: return {"others/intro.txt"};
    case Part::Donors: return {"others/donataterlist.bmp"};
    }
    return {};
}

bool HasPart(std::string_view root, Part part) {
    const fs::path base{std::string(root)};
    for (const std::string &file : PartFiles(part)) {
        // For "others/somdej*" the folder is "others" under the root and the prefix is "somdej":
        // the star is cut off first, then the folder.
        const bool present =
            file.ends_with('*')
                ? AnyStartingWith((base / file).parent_path(),
                                  fs::path(file.substr(0, file.size() - 1)).filename().string())
                : Exists(base / file);
        if (present)
            return true;
    }
    return false;
}

std::vector<bool> VolumesWithText(std::string_view root, canon::Collection collection, int count) {
    // A negative count becomes zero before the cast, which would otherwise wrap to a huge size.
    // Entries start as true, so the early return below reports every volume as present.
    std::vector<bool> present(static_cast<std::size_t>(std::max(count, 0)), true);
    const std::optional<uunpak::ArchiveDirectory> directory =
        DirectoryOf(JoinPath(BibleFolder(root), canon::ArchiveName(collection, canon::Kind::Text)));
    if (!directory)
        return present;
    // Entry i belongs to volume i + 1, since member names count volumes from 1.
    for (std::size_t i = 0; i < present.size(); ++i)
        present[i] = HoldsText(
            *directory, canon::MemberName(collection, canon::Kind::Text, static_cast<int>(i) + 1));
    return present;
}

bool HasVolumeText(std::string_view root, canon::Collection collection, int volume) {
    // Refused before the archive is opened, so a number below 1 is false even when the archive
    // cannot be read.
    if (volume < 1)
        return false;
    const std::optional<uunpak::ArchiveDirectory> directory =
        DirectoryOf(JoinPath(BibleFolder(root), canon::ArchiveName(collection, canon::Kind::Text)));
    return !directory ||
           HoldsText(*directory, canon::MemberName(collection, canon::Kind::Text, volume));
}

bool HasChantText(std::string_view root, int index) {
    const chant::ChantBook *book = chant::ChantBookAt(index);
    // An index without a book is false, whatever the state of the archives.
    if (book == nullptr)
        return false;
    const std::optional<uunpak::ArchiveDirectory> directory =
        DirectoryOf(JoinPath(root, book->archive));
    return !directory || HoldsText(*directory, book->member);
}

} // namespace palora::parts
