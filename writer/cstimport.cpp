/*
 * Turns a folder of CST XML files into the library's source files: numbered Tipitaka and
 * Atthakatha volumes, two single books and an introduction. ImportCst finds the books, parses
 * them, gives each a place, cuts the volumes into lines, links commentary pages with root items by
 * paragraph number, and writes the files last. The order matters: reading problems are thrown
 * together before anything is written, and links need the lines because a paragraph's page is
 * looked up by its line. From placing onward a book is known by its index in one vector, so that
 * vector must not change once the indexes are made. Parallel steps write to slots sized
 * beforehand, which keeps results and messages in a fixed order.
 */
#include "writer/cstimport.h"

#include "core/data/canonvolume.h"
#include "core/data/cp874.h"
#include "core/data/parallel.h"
#include "core/data/thaidigits.h"
#include "core/data/tlinkaproc.h"
#include "writer/cstlayout.h"
#include "writer/cstlines.h"
#include "writer/cstvolumes.h"
#include "writer/cstxml.h"
#include "writer/demo/volumenames.h"
#include "writer/filewriter.h"
#include "writer/library.h"
#include "writer/libraryimport.h"
#include "writer/librarysource.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

namespace palora::writer {

namespace fs = std::filesystem;

namespace {

using cst::Block;
using cst::BlockKind;
using cst::Book;
using cst::Line;
using cst::LineRules;
using cst::NumberedPlace;
using cst::Piece;
using cst::Placement;
using cst::PlacingCounts;
using cst::VolumeBuild;
using cst::VolumeLines;

// Parsed text, slot names and Thai digits are Windows-874, while the names and notes built here
// are UTF-8. Each part is converted before it is joined, so that one string never mixes the two
// encodings.
std::string Utf8(std::string_view windows874) { return cp874::ToUtf8(windows874); }
std::string Thai(const char *utf8) { return utf8; } // UTF-8 literals, for the reader's eye

// ---- the books in the folder -----------------------------------------------------------------

std::string BookKey(const std::string &fileName) { return fileName.substr(0, fileName.find('.')); }

// What the file names call a book: "mul" in "s0101m.mul0.xml" and "s0101m.mul.toc.xml".
std::string BookKind(const std::string &fileName) {
    const std::size_t dot = fileName.find('.');
    if (dot == std::string::npos)
        return {};
    // Searching from dot + 1 finds the end of the second part of the name. When there is no second
    // dot, npos goes to substr as the count and the rest of the name is taken.
    const std::size_t end = fileName.find('.', dot + 1);
    std::string kind = fileName.substr(dot + 1, end == std::string::npos ? end : end - dot - 1);
    // The part number is cut off, so "mul0" and "mul12" both become "mul", the form Imported
    // compares with. A kind made of digits alone ends up empty.
    while (!kind.empty() && kind.back() >= '0' && kind.back() <= '9')
        kind.pop_back();
    return kind;
}

// Looks only at the folder's own entries, not into subfolders, and stops at the first match.
// TextFolderOf relies on that to tell a folder of texts from one that merely contains "cscd".
bool HoldsXml(const fs::path &folder) {
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".xml")
            return true;
    }
    return false;
}

// Books listed by their ".toc.xml", and single-file books ("s0101m.mul.xml") no list names.
std::map<std::string, Book> FindBooks(const fs::path &folder, std::vector<std::string> &problems) {
    std::vector<fs::path> tocs;
    std::vector<fs::path> texts;
    std::set<std::string> files; // what a list may name
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::string name = entry.path().filename().string();
        if (name.ends_with(".xml"))
            (name.ends_with(".toc.xml") ? tocs : texts).push_back(entry.path());
        // Inserted last because the name is moved away here. Files of any extension go in, so a
        // list's entry is checked against all regular files of the folder.
        files.insert(std::move(name));
    }
    // Directory iteration has no promised order. Sorting makes the order of books, parts and
    // problem messages the same on each run and platform.
    std::sort(tocs.begin(), tocs.end());
    std::sort(texts.begin(), texts.end());
    // The lists are read on every core, and taken in order.
    std::vector<std::vector<std::string>> tocParts(tocs.size());
    // One error slot per list, as with tocParts: the jobs need no lock, and the loop below reports
    // errors in the sorted order of the lists rather than the order in which the jobs ended.
    std::vector<std::string> tocErrors(tocs.size());
    ParallelFor(tocs.size(), [&](std::size_t i) {
        try {
            tocParts[i] = cst::ReadTocFile(tocs[i].string());
        } catch (const cst::XmlError &error) {
            tocErrors[i] = error.what();
        }
    });
    std::map<std::string, Book> books;
    std::set<std::string> listed;
    for (std::size_t i = 0; i < tocs.size(); ++i) {
        const fs::path &toc = tocs[i];
        if (!tocErrors[i].empty()) {
            problems.push_back(tocErrors[i]);
            continue;
        }
        const std::string key = BookKey(toc.filename().string());
        // Two lists with the same key share one Book: the second finds the entry of the first,
        // appends its parts and overwrites the kind.
        Book &book = books[key];
        book.key = key;
        book.kind = BookKind(toc.filename().string());
        for (const std::string &part : tocParts[i]) {
            if (!files.contains(part)) {
                problems.push_back(toc.string() + ": lists " + part + ", which is not in " +
                                   folder.string());
                continue;
            }
            // insert reports whether the part is new, so a part named twice, in one list or in
            // two, is taken only the first time. Its text would otherwise be imported twice.
            if (listed.insert(part).second)
                book.parts.push_back(folder / part);
        }
    }
    for (const fs::path &text : texts) {
        const std::string name = text.filename().string();
        // A single-file book has exactly two dots, as in "s0101m.mul.xml". Names with one dot or
        // with three are passed over, and so is a part that some list already claimed.
        if (listed.contains(name) || std::count(name.begin(), name.end(), '.') != 2)
            continue;
        Book &book = books[BookKey(name)];
        book.key = BookKey(name);
        if (book.kind.empty())
            book.kind = BookKind(name);
        // A file joins a book only while the book has no parts. If the list gave it parts, the
        // extra file is ignored; if two single files share a key, the first in sorted order is
        // kept.
        if (book.parts.empty())
            book.parts.push_back(text);
    }
    return books;
}

// The titles of the books a volume holds; a book kept in several CST files (the Jātaka, the
// Apadāna) is named once.
std::string Joined(const std::vector<int> &bookIndexes, const std::vector<Book *> &books) {
    std::string text;
    const std::string *last = nullptr;
    for (int index : bookIndexes) {
        const std::string &title = books[std::size_t(index)]->title;
        // Only neighbouring titles are compared: A, A, B gives "A - B", but A, B, A gives "A - B -
        // A". The pointer stays good because the titles belong to the books, not to this loop.
        if (last != nullptr && *last == title)
            continue;
        if (!text.empty())
            text += " - ";
        text += title;
        last = &title;
    }
    return text;
}

// The numbered paragraphs of a commentary's opening, before its first chapter: they number the
// opening's own verses (the Dhammapada commentary's 1 to 10), not the root text's.
std::set<const Block *> OpeningNumbers(const Book &book) {
    std::set<const Block *> opening;
    for (const cst::ParsedFile &file : book.files) {
        for (const Block &block : file.blocks) {
            // Meeting the first chapter ends the search, with the numbered blocks collected so
            // far. The set holds addresses that the link step compares with the blocks of placed
            // pieces, so book.files must not be resized or reassigned between the two.
            if (block.kind() == BlockKind::Heading && block.rend() == "chapter")
                return opening;
            if (!block.number().empty())
                opening.insert(&block);
        }
    }
    return {}; // a book without chapters has no opening apart
}

// The first non-empty heading marked "book" wins, even if it stands in a later file than other
// headings. Failing that, the first non-empty heading of any kind serves, and a book without
// headings is called by its key.
std::string BookTitle(const Book &book) {
    const Block *firstHeading = nullptr;
    for (const cst::ParsedFile &file : book.files) {
        for (const Block &block : file.blocks) {
            if (block.kind() != BlockKind::Heading || block.text().empty())
                continue;
            if (block.rend() == "book")
                return Utf8(block.text());
            if (!firstHeading)
                firstHeading = &block;
        }
    }
    return firstHeading ? Utf8(firstHeading->text()) : book.key;
}

// Adds the counts instead of replacing them; a character not yet in the total starts from the zero
// that operator[] creates.
void Merge(std::map<char32_t, std::size_t> &into, const std::map<char32_t, std::size_t> &from) {
    for (const auto &[cp, count] : from)
        into[cp] += count;
}

std::string IntroText() {
    return Thai("พระไตรปิฎกและอรรถกถาภาษาบาลี อักษรไทย\n"
                "จากต้นฉบับฉัฏฐสังคายนา (CST) ของสถาบันวิปัสสนา (Vipassana Research Institute)\n"
                "Pali texts: Chattha Sangayana Tipitaka (CST), Vipassana Research Institute, "
                "tipitaka.org\n"
                "made freely available by VRI for non-commercial use\n"
                "เลขหน้าพระไตรปิฎกตามฉบับสยามรัฐ (T) อรรถกถาตามฉบับพม่า (M)\n"
                "เลขข้อตามเลขย่อหน้าของฉบับฉัฏฐสังคายนา\n");
}

// A book the layout tables or the single books place.
bool HasPlace(std::string_view key) {
    return cst::Placed(cst::RootPlacements(), key) ||
           cst::Placed(cst::CommentaryPlacements(), key) || key == cst::MilindapanhaBook ||
           std::find(std::begin(cst::VisuddhimaggaBooks), std::end(cst::VisuddhimaggaBooks), key) !=
               std::end(cst::VisuddhimaggaBooks);
}

// A book the import reads: one the tables place, and any other root text or commentary (a
// sub-commentary or another work has no collection in the library).
bool Imported(const Book &book) {
    return HasPlace(book.key) || book.kind == "mul" || book.kind == "att";
}

// The volume numbers of a book's page breaks of `edition` that start its volumes: its first
// break's, and each one a break on page 1 starts, in text order.
std::vector<int> StartedVolumes(const Book &book, char edition) {
    std::vector<int> volumes;
    for (const cst::ParsedFile &file : book.files) {
        for (const Block &block : file.blocks) {
            for (const cst::PageBreak &pageBreak : block.breaks()) {
                if (pageBreak.edition != edition)
                    continue;
                // The first break counts whatever its page, since a text may begin in the middle
                // of a volume. Breaks at volume 3 page 512, volume 4 page 1 and volume 4 page 2
                // give 3, 4; a second page 1 of volume 4 adds nothing.
                if (volumes.empty() ||
                    (pageBreak.page == 1 &&
                     std::find(volumes.begin(), volumes.end(), pageBreak.volume) == volumes.end()))
                    volumes.push_back(pageBreak.volume);
            }
        }
    }
    return volumes;
}

bool HasBreaks(const Book &book, char edition) {
    for (const cst::ParsedFile &file : book.files) {
        for (const Block &block : file.blocks) {
            for (const cst::PageBreak &pageBreak : block.breaks()) {
                if (pageBreak.edition == edition)
                    return true;
            }
        }
    }
    return false;
}

std::string NumberList(const std::vector<int> &numbers) {
    if (numbers.empty())
        return "none";
    std::string text;
    for (int number : numbers)
        text += (text.empty() ? "" : ", ") + std::to_string(number);
    return text;
}

// XML files directly in the input win: "cscd" is tried only when the input itself holds none. A
// folder with neither is returned as it is, and the import then finds no books there.
fs::path TextFolderOf(const fs::path &input) {
    if (!fs::is_directory(input))
        throw ImportError({input.string() + ": not a folder of CST XML files"});
    // The archive unpacks to "cscd/".
    if (!HoldsXml(input) && fs::is_directory(input / "cscd"))
        return input / "cscd";
    return input;
}

} // namespace

// Files come book by book in key order, each book's parts in list order. Problems found on the way
// are dropped here; ImportCst gathers the same ones and throws them.
std::vector<fs::path> CstTextFiles(const fs::path &input) {
    std::vector<std::string> problems;
    std::vector<fs::path> files;
    for (const auto &[key, book] : FindBooks(TextFolderOf(input), problems)) {
        if (Imported(book))
            files.insert(files.end(), book.parts.begin(), book.parts.end());
    }
    return files;
}

CstImportSummary ImportCst(const CstImportOptions &options) {
    const fs::path folder = TextFolderOf(options.input);
    // Checked before any reading, so a refused import costs nothing and leaves the folder
    // untouched. Volume files from an earlier import could otherwise remain beside the new ones. A
    // missing folder, or one without ".txt" files, is accepted.
    for (const char *part : {"tipitaka", "atthakatha"}) {
        const fs::path existing = options.output / part;
        if (!fs::is_directory(existing))
            continue;
        for (const fs::directory_entry &entry : fs::directory_iterator(existing)) {
            if (entry.path().extension() == ".txt")
                throw ImportError(
                    {existing.string() + ": already holds volume files; import into a new folder"});
        }
    }

    CstImportSummary summary;
    std::vector<std::string> problems;
    std::map<std::string, Book> foundBooks = FindBooks(folder, problems);
    // These point into foundBooks, whose nodes do not move, so they hold as long as that map
    // lives. The map must therefore not lose entries while the import runs.
    std::vector<Book *> books;
    std::string leftOut;
    for (auto &[key, book] : foundBooks) {
        if (Imported(book))
            books.push_back(&book);
        else
            leftOut += (leftOut.empty() ? "" : ", ") + key;
    }
    if (!leftOut.empty())
        summary.notesText.push_back(
            "left out, being neither root texts nor commentaries (sub-commentaries and other "
            "works have no collection in the library): " +
            leftOut);
    // Added only when nothing else was reported: an unreadable list may itself be the reason why
    // no book was found, and then its own message says more.
    if (books.empty() && problems.empty())
        problems.push_back(folder.string() + ": holds no CST root text or commentary");

    // Every file of every book, parsed on every core.
    struct Job {
        Book *book;
        std::size_t part;
    };
    std::vector<Job> jobs;
    for (Book *book : books) {
        // All file slots exist before the jobs start. Each job then assigns one element of its
        // own, and no vector grows while other threads write to it.
        book->files.resize(book->parts.size());
        for (std::size_t i = 0; i < book->parts.size(); ++i)
            jobs.push_back({book, i});
    }
    std::vector<std::string> jobErrors(jobs.size());
    const cst::ReadOptions readOptions{options.keepNotes};
    ParallelFor(jobs.size(), [&](std::size_t i) {
        try {
            jobs[i].book->files[jobs[i].part] =
                cst::ReadTextFile(jobs[i].book->parts[jobs[i].part].string(), readOptions);
        } catch (const cst::XmlError &error) {
            jobErrors[i] = error.what();
        }
    });
    for (const std::string &error : jobErrors) {
        if (!error.empty())
            problems.push_back(error);
    }
    // The one exit for reading problems: bad lists, absent parts and bad texts are reported
    // together, so the user can mend them in one round. Nothing has been written yet.
    if (!problems.empty())
        throw ImportError(std::move(problems));

    // The books the tables do not know. A book of a Nikāya that numbers its Thai volumes goes
    // where its Thai page breaks say, when no other book is there; any other root text or
    // commentary gets Atthakatha volumes of its own after the commentaries, one per Myanmar
    // volume, while the collection has volumes to spare.
    std::vector<Placement> roots = cst::RootPlacements();
    std::vector<Placement> commentaries = cst::CommentaryPlacements();
    struct OwnPlace {
        const Book *book;
        std::string why;
    };
    std::vector<OwnPlace> ownPlaces;
    std::vector<const Book *> placedByMarkers;
    {
        std::set<std::string_view> present;
        for (const Book *book : books)
            present.insert(book->key);
        // A table volume whose book is absent from the folder does not count as taken, so a book
        // the tables do not know may move into it.
        std::set<int> taken; // Tipitaka volumes a book that is here fills
        for (const Placement &row : roots) {
            if (present.contains(row.book))
                taken.insert(row.volume);
        }
        std::set<int> commentaryVolumes; // the Atthakatha volumes the table fills
        // Becomes one more than the highest volume in the whole table, including rows of absent
        // books. Added volumes thus cannot collide with a table row and sort after all of them.
        // The gaps this leaves vanish when commentaryNumber is made.
        int nextCommentary = 0;
        for (const Placement &row : commentaries) {
            if (present.contains(row.book))
                commentaryVolumes.insert(row.volume);
            nextCommentary = std::max(nextCommentary, row.volume + 1);
        }
        // What counts against the limit is the volumes actually filled, not the highest number
        // used. If the limit were 70 and the books present filled 60 volumes, 10 would be left for
        // books with no place in the table.
        int spare = canon::AtthakathaVolumes - int(commentaryVolumes.size());
        std::string full;
        std::vector<Book *> kept;
        for (Book *book : books) {
            if (HasPlace(book->key)) {
                kept.push_back(book);
                continue;
            }
            const cst::Nikaya *nikaya = book->kind == "mul" ? cst::NikayaOf(book->key) : nullptr;
            std::string why = book->kind == "mul" ? "outside the Thai edition's 45 books"
                                                  : "a commentary the layout table does not know";
            if (nikaya != nullptr) {
                const std::vector<int> thai = StartedVolumes(*book, 'T');
                std::vector<int> volumes;
                for (int number : thai) {
                    // A Thai volume number counts within its Nikāya. With firstVolume 9, Thai
                    // volumes 1 and 2 become Tipitaka volumes 9 and 10; a result outside the
                    // Nikāya's range, or already taken, is not collected.
                    const int volume = nikaya->firstVolume + number - 1;
                    if (volume >= nikaya->firstVolume && volume <= nikaya->lastVolume &&
                        !taken.contains(volume))
                        volumes.push_back(volume);
                }
                // All or nothing: if even one of the book's Thai volumes found no free place, the
                // sizes differ and the book goes on to look for Atthakatha volumes instead of
                // being split between the collections.
                if (!thai.empty() && volumes.size() == thai.size()) {
                    for (std::size_t i = 0; i < thai.size(); ++i) {
                        roots.push_back({book->key, thai[i], 1, volumes[i]});
                        // Claimed at once, so that the next unknown book in this loop cannot be
                        // given the same volume.
                        taken.insert(volumes[i]);
                    }
                    placedByMarkers.push_back(book);
                    kept.push_back(book);
                    continue;
                }
                why = std::string("its Thai page breaks (volume ") +
                      (thai.empty() ? "none" : NumberList(thai)) +
                      ") give it no free place among the " + std::string(nikaya->name) +
                      "'s Tipitaka volumes " + std::to_string(nikaya->firstVolume) + " to " +
                      std::to_string(nikaya->lastVolume);
            }
            // One volume per Myanmar volume: the first takes any page the others do not.
            const std::vector<int> myanmar = StartedVolumes(*book, 'M');
            // A book without Myanmar page breaks still needs one volume to hold its text.
            const int needed = std::max<int>(1, int(myanmar.size()));
            // A book that does not fit uses up nothing, so a smaller one later in key order may
            // still get a place. It is left out of kept and so takes no further part in the
            // import.
            if (needed > spare) {
                full += (full.empty() ? "" : ", ") + book->key;
                continue;
            }
            spare -= needed;
            // With Myanmar volumes 1, 2, 3 and nextCommentary at 40, the rows are any volume to
            // 40, volume 2 to 41 and volume 3 to 42. The open first row also serves a book that
            // has no breaks at all.
            commentaries.push_back({book->key, cst::AnyVolume, 1, nextCommentary++});
            for (std::size_t i = 1; i < myanmar.size(); ++i)
                commentaries.push_back({book->key, myanmar[i], 1, nextCommentary++});
            ownPlaces.push_back({book, std::move(why)});
            kept.push_back(book);
        }
        if (!full.empty())
            summary.notesText.push_back("left out, the Atthakatha's " +
                                        std::to_string(canon::AtthakathaVolumes) +
                                        " volumes being full: " + full);
        // From here on books holds only those with a place. This must come before the summary
        // counts and bookIndex, which would otherwise include books that were left out.
        books = std::move(kept);
        // In the order of the volumes: a volume's books in the order they come.
        std::stable_sort(roots.begin(), roots.end(), [](const Placement &a, const Placement &b) {
            return a.volume < b.volume;
        });
    }
    for (Book *book : books) {
        summary.files += book->files.size();
        book->title = BookTitle(*book);
        for (const cst::ParsedFile &file : book->files) {
            summary.notes += file.notes;
            Merge(summary.escaped, file.escaped);
            for (const auto &[rend, count] : file.unknownRends)
                summary.unknownRends[rend] += count;
        }
    }

    summary.books = books.size();

    // Which book goes where, in the tables' order.
    std::map<std::string_view, int> bookIndex;
    // Fixes each book's index for the rest of the import: the volume builds and the numbered
    // places refer to books by it. The keys are views of the Book keys, so those strings must not
    // change either.
    for (std::size_t i = 0; i < books.size(); ++i)
        bookIndex[books[i]->key] = static_cast<int>(i);
    std::map<int, VolumeBuild> tipitaka;
    std::map<int, VolumeBuild> atthakatha;
    // What placing one collection found, kept apart until both are done.
    struct Placing {
        // Used as a partial sum: only the notes and the counters for page breaks and paragraph
        // numbers are filled, and they are added to the real summary after both collections are
        // placed.
        CstImportSummary found;
        std::vector<std::string> mEditionBooks;
        std::map<int, std::vector<NumberedPlace>> numbered;
    };
    // Runs on two threads at once, so it may only read books and bookIndex, hence find and not
    // operator[], which could insert. It writes to its own Placing and to the map passed as into,
    // which differs between the two calls.
    auto placeBooks = [&](const std::vector<Placement> &placements,
                          std::map<int, VolumeBuild> &into, bool root,
                          const std::set<std::string_view> &placedBefore) {
        Placing placing;
        CstImportSummary &found = placing.found;
        std::set<std::string_view> placedBooks = placedBefore;
        for (const Placement &placement : placements) {
            const auto index = bookIndex.find(placement.book);
            // A book with several rows is handled at its first one, because PlaceBook receives the
            // whole table. The set also starts with placedBefore, which keeps a book with a root
            // row out of the Atthakatha. Rows of absent books are skipped without being marked.
            if (index == bookIndex.end() || !placedBooks.insert(placement.book).second)
                continue;
            const Book &book = *books[std::size_t(index->second)];
            // A root book by the Thai pages, else by the Myanmar; a book in the Atthakatha by the
            // Myanmar pages, else by the Thai.
            char edition = 'M';
            if (root) {
                const bool thai = HasBreaks(book, 'T');
                edition = thai ? 'T' : 'M';
                if (!thai)
                    placing.mEditionBooks.push_back(book.key);
            } else if (!HasBreaks(book, 'M') && HasBreaks(book, 'T')) {
                edition = 'T';
            }
            // Fresh for each book, so that the notes below give that book's own numbers; the
            // totals are added to found afterwards.
            PlacingCounts counts;
            PlaceBook(index->second, book, edition, placements, into, root, false, counts,
                      placing.numbered);
            if (counts.pageErrors > 0)
                found.notesText.push_back(
                    book.key + ": " + std::to_string(counts.pageErrors) + " page break(s) (" +
                    edition + ") repeat or go back; their text stays in order on the page before");
            if (counts.strays > 0)
                found.notesText.push_back(book.key + ": " + std::to_string(counts.strays) +
                                          " page break(s) (" + edition +
                                          ") carry a volume number out of their run; read "
                                          "as slips of the volume number");
            if (counts.numberErrors > 0)
                found.notesText.push_back(book.key + ": " + std::to_string(counts.numberErrors) +
                                          " paragraph number(s) repeat or go back; those "
                                          "paragraphs stay in the item before");
            if (counts.pastSlots > 0)
                found.notesText.push_back(book.key + ": " + std::to_string(counts.pastSlots) +
                                          " numbered paragraph(s) past item 2600 stay in the "
                                          "item before");
            // The totals take in books with no errors as well, adding zero. Unplaced breaks are
            // summed with the strays but get no note of their own, so strayVolumeNumbers can be
            // higher than the numbers in the notes suggest.
            found.pageErrors += counts.pageErrors;
            found.strayVolumeNumbers += counts.strays + counts.unplaced;
            found.numberErrors += counts.numberErrors;
            found.itemsPastSlots += counts.pastSlots;
            found.malformedRanges += counts.malformed;
        }
        return placing;
    };
    // The two collections take different books into different volumes: each on its own core.
    std::set<std::string_view> rootBooks;
    // Holds root rows of absent books too, which does no harm: placeBooks skips a book it cannot
    // find in bookIndex anyway.
    for (const Placement &placement : roots)
        rootBooks.insert(placement.book);
    Placing commentaryPlacing;
    Placing rootPlacing;
    {
        // An exception leaving a thread's function would end the program. It is kept here instead
        // and thrown again on the calling thread once the work is joined.
        std::exception_ptr failure;
        auto placeCommentaries = [&] {
            try {
                commentaryPlacing = placeBooks(commentaries, atthakatha, false, rootBooks);
            } catch (...) {
                failure = std::current_exception();
            }
        };
        // Declared after failure and placeCommentaries, so it is destroyed before them. If placing
        // the root books throws, the jthread destructor waits for the commentary work while
        // everything that work refers to still exists.
        std::jthread commentaryThread;
        try {
            commentaryThread = std::jthread(placeCommentaries);
        } catch (const std::system_error &) {
            placeCommentaries(); // no thread to spare: one after the other
        }
        rootPlacing = placeBooks(roots, tipitaka, true, {});
        // The thread is not joinable when the work was done in place by the catch branch. Joining
        // has to come before failure and commentaryPlacing are read, since the other thread writes
        // both.
        if (commentaryThread.joinable())
            commentaryThread.join();
        if (failure)
            std::rethrow_exception(failure);
    }
    std::map<int, std::vector<NumberedPlace>> numbered = std::move(rootPlacing.numbered);
    numbered.merge(commentaryPlacing.numbered); // books of one collection only
    // Root books come first, then commentaries, whichever thread ended first, so the notes keep
    // the same order from run to run.
    for (const Placing *placing : {&rootPlacing, &commentaryPlacing}) {
        const CstImportSummary &found = placing->found;
        summary.notesText.insert(summary.notesText.end(), found.notesText.begin(),
                                 found.notesText.end());
        summary.pageErrors += found.pageErrors;
        summary.strayVolumeNumbers += found.strayVolumeNumbers;
        summary.numberErrors += found.numberErrors;
        summary.itemsPastSlots += found.itemsPastSlots;
        summary.malformedRanges += found.malformedRanges;
    }
    const std::vector<std::string> &mEditionBooks = rootPlacing.mEditionBooks;
    if (!mEditionBooks.empty()) {
        std::string list;
        for (const std::string &key : mEditionBooks)
            list += (list.empty() ? "" : ", ") + key;
        summary.notesText.push_back("paged by the Myanmar edition, having no Thai page numbers: " +
                                    list);
    }
    // Commentary volumes are numbered on over the ones present.
    std::map<int, int> commentaryNumber;
    // The size on the right is read before operator[] on the left adds the entry, so numbering
    // starts at 1: volumes 1, 4 and 51 become 1, 2 and 3. The internal number still keys
    // atthakatha; the new one is used in file names, notes and links.
    for (const auto &[volume, build] : atthakatha)
        commentaryNumber[volume] = static_cast<int>(commentaryNumber.size()) + 1;
    // Where each book went.
    {
        // Searches the finished builds rather than the tables, so the note tells where text really
        // went. numbers is given for the Atthakatha, to turn internal volumes into file numbers,
        // and is null for the Tipitaka, whose numbers are used as they are.
        auto volumesOf = [&](const std::map<int, VolumeBuild> &collection, const Book *book,
                             const std::map<int, int> *numbers) {
            const int index = bookIndex.at(book->key);
            std::vector<int> volumes;
            for (const auto &[volume, build] : collection) {
                if (std::find(build.books.begin(), build.books.end(), index) != build.books.end())
                    volumes.push_back(numbers != nullptr ? numbers->at(volume) : volume);
            }
            return volumes;
        };
        for (const Book *book : placedByMarkers)
            summary.notesText.push_back(book->key + " (" + book->title +
                                        "), which the layout table does not know: Tipitaka "
                                        "volume(s) " +
                                        NumberList(volumesOf(tipitaka, book, nullptr)) +
                                        ", by its Nikāya and its Thai page breaks");
        for (const OwnPlace &place : ownPlaces)
            summary.notesText.push_back(
                place.book->key + " (" + place.book->title + "), " + place.why +
                ": Atthakatha volume(s) " +
                NumberList(volumesOf(atthakatha, place.book, &commentaryNumber)) +
                " of its own, after the commentaries");
        // One line for all: "Tipitaka 9 s0101m; ...; Atthakatha 1 vin01a; ...".
        std::vector<std::string> places;
        auto place = [&](std::string where, const std::vector<int> &indexes) {
            for (int index : indexes)
                where += " " + books[std::size_t(index)]->key;
            places.push_back(std::move(where));
        };
        for (const auto &[volume, build] : tipitaka)
            place("Tipitaka " + std::to_string(volume), build.books);
        for (const auto &[volume, build] : atthakatha)
            place("Atthakatha " + std::to_string(commentaryNumber[volume]), build.books);
        std::vector<int> single;
        for (std::string_view key : cst::VisuddhimaggaBooks) {
            if (const auto index = bookIndex.find(key); index != bookIndex.end())
                single.push_back(index->second);
        }
        if (!single.empty())
            place("visuddhimagga.txt", single);
        if (const auto index = bookIndex.find(cst::MilindapanhaBook); index != bookIndex.end())
            place("milindapanha.txt", {index->second});
        std::string where = "where the books went:";
        // Only the first place follows the colon directly and takes a space; after that the string
        // no longer ends in one and "; " is put between places.
        for (const std::string &text : places)
            where += (where.ends_with(':') ? " " : "; ") + text;
        summary.notesText.push_back(std::move(where));
    }

    // Single books.
    std::optional<VolumeBuild> visuddhimagga;
    std::optional<VolumeBuild> milindapanha;
    {
        // A small collection for these books alone: the Visuddhimagga books all go into volume 1,
        // in table order, and the Milindapañha into volume 2. The numbers lead nowhere else, and
        // the counts and numbered places are thrown away, so single books get no links or placing
        // notes.
        std::map<int, VolumeBuild> holder;
        std::vector<Placement> placements;
        for (std::string_view key : cst::VisuddhimaggaBooks)
            placements.push_back({key, cst::AnyVolume, 1, 1});
        placements.push_back({cst::MilindapanhaBook, cst::AnyVolume, 1, 2});
        PlacingCounts counts;
        std::map<int, std::vector<NumberedPlace>> unused;
        for (const Placement &placement : placements) {
            const auto index = bookIndex.find(placement.book);
            if (index != bookIndex.end())
                PlaceBook(index->second, *books[std::size_t(index->second)], 'M', placements,
                          holder, false, true, counts, unused);
        }
        // Tested with contains because operator[] would create an empty build. An optional left
        // empty means that no line work and no output file is made for that book.
        if (holder.contains(1))
            visuddhimagga = std::move(holder[1]);
        if (holder.contains(2))
            milindapanha = std::move(holder[2]);
        if (!milindapanha)
            summary.notesText.push_back(std::string(cst::MilindapanhaBook) +
                                        " (Milindapañha) is not among the files");
    }

    // Names.
    const auto &layout = demo::TipitakaVolumes();
    // Slot i stands for Tipitaka volume i + 1 here and when the files are named. A slot without a
    // book keeps the name from the layout, which goes into its placeholder file.
    std::vector<std::string> tipitakaNames(layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const demo::TipitakaVolume &slot = layout[i];
        const auto build = tipitaka.find(int(i) + 1);
        if (build == tipitaka.end()) {
            tipitakaNames[i] = Utf8(slot.name);
            continue;
        }
        // The name is the Pitaka, the slot's book number in Thai digits and the titles of the
        // books placed there. A slot with a file number above 0 gets that number as a part at the
        // end.
        tipitakaNames[i] = Utf8(demo::PitakaName(slot.pitaka)) + Thai(" เล่ม ") +
                           Utf8(ThaiDigits(slot.book)) + " " + Joined(build->second.books, books);
        if (slot.file > 0)
            tipitakaNames[i] += Thai(" ตอน ") + Utf8(ThaiDigits(slot.file));
    }
    std::map<int, std::string> commentaryNames;
    {
        // Counted in full before any name is made, because the first volume of a book must already
        // know whether others follow.
        std::map<int, int> volumesOfBook; // how many volumes a commentary book spans
        for (const auto &[volume, build] : atthakatha) {
            for (int book : build.books)
                ++volumesOfBook[book];
        }
        std::map<int, int> seen;
        for (const auto &[volume, build] : atthakatha) {
            std::string name = Joined(build.books, books);
            const int first = build.books.empty() ? -1 : build.books.front();
            // The first book in a volume decides on a part number. If book 7 opens two volumes and
            // is in no others, seen goes 1, 2 and the names end in parts ๑ and ๒; a book kept in
            // one volume gets no part.
            if (first >= 0 && volumesOfBook[first] > 1)
                name += Thai(" ภาค ") + Utf8(ThaiDigits(++seen[first]));
            commentaryNames[volume] = name;
        }
    }

    // Lines, volume by volume on every core, the single books' too.
    struct LineWork {
        int volume = 0; // in its collection; 0 for a single book
        // Points into the tipitaka and atthakatha maps or into one of the two optionals, so these
        // must stay in place while the lines are made.
        VolumeBuild *build = nullptr;
        bool pages = true;
    };
    std::vector<LineWork> work;
    for (auto &[volume, build] : tipitaka)
        work.push_back({volume, &build});
    // work is laid out in three runs: Tipitaka below tipitakaWork, Atthakatha up to singleWork,
    // then the single books. Index i means the same volume in work and in lines, and these two
    // limits are all that tells the kinds apart later.
    const std::size_t tipitakaWork = work.size();
    for (auto &[volume, build] : atthakatha)
        work.push_back({volume, &build});
    const std::size_t singleWork = work.size();
    // Where each single book's lines will be; the Milindapañha has no page table.
    std::optional<std::size_t> visuddhimaggaWork;
    std::optional<std::size_t> milindapanhaWork;
    if (visuddhimagga) {
        visuddhimaggaWork = work.size();
        work.push_back({0, &*visuddhimagga, true});
    }
    if (milindapanha) {
        milindapanhaWork = work.size();
        work.push_back({0, &*milindapanha, false});
    }
    std::vector<VolumeLines> lines(work.size());
    // Sized beforehand because rules.title keeps a pointer to its slot while MakeLines runs. Slots
    // past tipitakaWork stay empty and are not used.
    std::vector<std::string> tipitakaTitleLines(work.size());
    ParallelFor(work.size(), [&](std::size_t i) {
        LineRules rules;
        rules.items = i < tipitakaWork;
        if (rules.items) {
            // The name is turned back into Windows-874, the encoding of the parsed text it joins.
            // Volume 1 reads tipitakaNames[0], so each Tipitaka volume placed must lie within the
            // layout.
            tipitakaTitleLines[i] =
                cp874::FromUtf8(tipitakaNames[std::size_t(work[i].volume - 1)]).bytes;
            rules.title = &tipitakaTitleLines[i];
        }
        rules.pages = work[i].pages;
        lines[i] = MakeLines(*work[i].build, rules);
    });
    std::map<int, VolumeLines *> tipitakaLines;
    std::map<int, VolumeLines *> atthakathaLines;
    // Single books lie past singleWork and enter neither map, which is why the link steps do not
    // see them. The stored addresses require that lines is not resized from here on.
    for (std::size_t i = 0; i < singleWork; ++i)
        (i < tipitakaWork ? tipitakaLines : atthakathaLines)[work[i].volume] = &lines[i];

    // Links: each commentary paragraph number finds the root paragraph of that number at or
    // after the last one found (numbers start again by chapter in some books), else the first of
    // that number anywhere in the group.
    std::map<int, std::map<int, LinkTarget>> itemLinks; // Tipitaka volume → item → target
    std::map<int, std::map<int, LinkTarget>> pageLinks; // Atthakatha volume → page → target
    // Keyed by the internal Atthakatha volume, like atthakatha and the numbered places, whereas
    // pageLinks just above is keyed by the file number. The two must not be mixed: internal volume
    // 51 may be file 3.
    std::map<int, std::vector<int>> pagesOfLines;
    for (const auto &[volume, volumeLines] : atthakathaLines)
        pagesOfLines[volume] = LinePages(*volumeLines);
    for (const cst::LinkGroup &group : cst::LinkGroups()) {
        // Follows the order of the group's roots and, within a book, the order in which its places
        // were recorded. A position in this vector is what the link search compares as earlier or
        // later.
        std::vector<NumberedPlace> rootPlaces;
        for (std::string_view root : group.roots) {
            if (const auto index = bookIndex.find(root); index != bookIndex.end())
                rootPlaces.insert(rootPlaces.end(), numbered[index->second].begin(),
                                  numbered[index->second].end());
        }
        // (number, place) for every number each root place holds, in that order.
        std::vector<std::pair<int, std::size_t>> byNumber;
        for (std::size_t i = 0; i < rootPlaces.size(); ++i) {
            const NumberedPlace &place = rootPlaces[i];
            // A place for paragraphs 5 to 7 is entered under 5, 6 and 7. At most 2000 numbers are
            // taken from one place, so a range with a far too high end cannot flood the table.
            for (int n = place.first; n <= place.last && n - place.first < 2000; ++n)
                byNumber.emplace_back(n, i);
        }
        // Sorted by number and then by place, which lets findRoot reach both the first holder of a
        // number and the first one at or after a given place by binary search.
        std::sort(byNumber.begin(), byNumber.end());
        auto findRoot = [&](int number, std::size_t from) -> std::optional<std::size_t> {
            const auto first = std::lower_bound(byNumber.begin(), byNumber.end(),
                                                std::pair<int, std::size_t>(number, 0));
            if (first == byNumber.end() || first->first != number)
                return std::nullopt;
            // If places 0 and 5 both hold number 1, a search from 3 gives 5. A search from 6 runs
            // past the entries for 1, so it falls back to the first, 0. A number held by no place
            // has already returned nothing.
            const auto at =
                std::lower_bound(first, byNumber.end(), std::pair<int, std::size_t>(number, from));
            return at != byNumber.end() && at->first == number ? at->second : first->second;
        };
        // Set once for the group, not for each commentary: a commentary spread over several books
        // goes on in the root text from where the book before it stopped.
        std::size_t cursor = 0;
        for (std::string_view commentary : group.commentaries) {
            const auto index = bookIndex.find(commentary);
            if (index == bookIndex.end())
                continue;
            // Numbers in the opening are skipped before they can move cursor; an opening verse 10
            // would otherwise draw the search away from the root paragraph 1 that the first
            // chapter explains.
            const std::set<const Block *> opening =
                OpeningNumbers(*books[std::size_t(index->second)]);
            for (const NumberedPlace &place : numbered[index->second]) {
                const VolumeBuild &build = atthakatha[place.volume];
                const Piece &piece = build.pieces[place.piece];
                if (opening.contains(piece.block))
                    continue;
                const std::vector<int> &pages = pagesOfLines[place.volume];
                // A piece whose first line is negative or outside the page list has no page to
                // link to, and it leaves cursor where it was.
                if (piece.firstLine < 0 || std::size_t(piece.firstLine) >= pages.size())
                    continue;
                const int page = pages[std::size_t(piece.firstLine)];
                const int commentaryVolume = commentaryNumber[place.volume];
                bool pageLinked = false;
                std::size_t from = cursor;
                for (int n = place.first; n <= place.last && n - place.first < 2000; ++n) {
                    const std::optional<std::size_t> root = findRoot(n, from);
                    if (!root)
                        continue;
                    // Only the first number of a range moves cursor, while from advances through
                    // the whole range. After a comment on 5 to 9, the next paragraph may again
                    // explain 6 and still finds it close after 5, not in a later chapter.
                    if (n == place.first)
                        cursor = *root;
                    from = *root;
                    const NumberedPlace &target = rootPlaces[*root];
                    const int item = tipitaka[target.volume].pieces[target.piece].item;
                    // Item 0 is no item that could be linked to. cursor and from have moved by
                    // now, so the place still guides the search for the numbers that follow.
                    if (item == 0)
                        continue;
                    // try_emplace keeps the first entry, so an item explained in several places
                    // opens the earliest one processed. For a comment on 5 to 7 on page 12 of file
                    // 3, with root items 5, 6 and 7 in volume 9, all three items get (3, 12).
                    if (page > 0)
                        itemLinks[target.volume].try_emplace(item,
                                                             LinkTarget{commentaryVolume, page});
                    // One paragraph sets its page's link once, from the first number that reaches
                    // an item: in the same example page 12 of file 3 gets (9, 5). Pages past the
                    // slot limit get no link of their own, but the items above may still point to
                    // them.
                    if (!pageLinked && page > 0 && page <= tlinkaproc::AtthakathaLinkSlots) {
                        pageLinks[commentaryVolume].try_emplace(page,
                                                                LinkTarget{target.volume, item});
                        pageLinked = true;
                    }
                }
            }
        }
    }
    // A page where no numbered paragraph begins explains the one it carries on.
    for (auto &[volume, links] : pageLinks) {
        // With links on pages 2 and 5, pages 3 and 4 take over the link of page 2, while page 1
        // stays without one as nothing comes before it. lastPage is read before the loop adds
        // entries, and pages after the last linked one are not filled.
        std::optional<LinkTarget> carried;
        const int lastPage = links.empty() ? 0 : links.rbegin()->first;
        for (int page = 1; page <= lastPage; ++page) {
            const auto found = links.find(page);
            if (found != links.end())
                carried = found->second;
            else if (carried)
                links.emplace(page, *carried);
        }
    }

    // The source files: every problem was found before this point, so each file is made and
    // written on its own, on every core.
    struct Output {
        fs::path path;
        std::string name;
        std::optional<std::string> header;
        // Null marks a file written from text alone, such as the introduction. Both pointers refer
        // to containers of ImportCst, which have to outlive the parallel writing at the end.
        const VolumeLines *lines = nullptr;
        const std::map<int, LinkTarget> *links = nullptr;
        bool itemLinks = false;
        std::string text; // written as it is when there are no lines
    };
    std::vector<Output> outputs;
    // Single books have no links, but the writing step dereferences links whenever there are
    // lines, so they need an empty map to point to.
    const std::map<int, LinkTarget> noLinks;
    char fileName[32];
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const int volume = int(i) + 1;
        std::snprintf(fileName, sizeof fileName, "%02d.txt", volume);
        Output output;
        output.path = options.output / "tipitaka" / fileName;
        // A volume no book fills still gets a file, with a comment line and its name, so the
        // numbered Tipitaka files run without a gap through the whole layout.
        const auto found = tipitakaLines.find(volume);
        if (found == tipitakaLines.end()) {
            output.text = "@# no CST book fills this volume\n@name " + tipitakaNames[i] + "\n";
            ++summary.absentVolumes;
        } else {
            output.name = tipitakaNames[i];
            output.lines = found->second;
            // operator[] makes an empty map for a volume without links. Map nodes do not move, so
            // the address stays good when later volumes add entries of their own.
            output.links = &itemLinks[volume];
            output.itemLinks = true;
            ++summary.tipitakaVolumes;
        }
        outputs.push_back(std::move(output));
    }
    for (const auto &[volume, volumeLines] : atthakathaLines) {
        // The file number, the commentary number used in links and the key of pageLinks are the
        // same, so a link leads to the file of that name.
        const int number = commentaryNumber[volume];
        std::snprintf(fileName, sizeof fileName, "%02d.txt", number);
        Output output;
        output.path = options.output / "atthakatha" / fileName;
        output.name = commentaryNames[volume];
        output.header = commentaryNames[volume];
        output.lines = volumeLines;
        output.links = &pageLinks[number];
        outputs.push_back(std::move(output));
        ++summary.atthakathaVolumes;
    }
    // Does nothing when the book was not found. name and header stay empty, unlike those of the
    // numbered volumes.
    auto singleBook = [&](std::optional<std::size_t> at, const char *name) {
        if (!at)
            return;
        Output output;
        output.path = options.output / name;
        output.lines = &lines[*at];
        output.links = &noLinks;
        outputs.push_back(std::move(output));
    };
    singleBook(visuddhimaggaWork, "visuddhimagga.txt");
    singleBook(milindapanhaWork, "milindapanha.txt");
    Output intro;
    intro.path = options.output / IntroSourceFile;
    intro.text = IntroText();
    outputs.push_back(std::move(intro));

    // Covers the single books as well as both collections. Each comparison adds 1 or 0, so pages
    // and items count the lines that carry a number above 0.
    for (const VolumeLines &volume : lines) {
        summary.headings += volume.headings.size();
        summary.lines += volume.lines.size();
        for (const Line &line : volume.lines) {
            summary.pages += line.page > 0;
            summary.items += line.item > 0;
        }
    }
    for (const auto &[volume, links] : itemLinks)
        summary.tipitakaLinks += links.size();
    // Includes the pages that were given a carried link above, not only those where a numbered
    // paragraph begins.
    for (const auto &[volume, links] : pageLinks)
        summary.atthakathaLinks += links.size();

    // The folders must exist before the jobs start writing. The Atthakatha folder is made only
    // when there are volumes for it, while the Tipitaka folder always receives at least
    // placeholder files.
    fs::create_directories(options.output / "tipitaka");
    if (!atthakathaLines.empty())
        fs::create_directories(options.output / "atthakatha");
    // The longest first, so that no core is left with a long one at the end.
    std::vector<std::size_t> order(outputs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Counts lines as a measure of the work. Placeholders and the introduction have no lines, so
    // their length is 0 and they are written last; the stable sort leaves files of equal length in
    // output order.
    auto length = [&](std::size_t i) {
        return outputs[i].lines != nullptr ? outputs[i].lines->lines.size() : 0;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return length(a) > length(b); });
    ParallelFor(order.size(), [&](std::size_t i) {
        Output &output = outputs[order[i]];
        // One buffer per thread, passed on from file to file, so that threads never share it and
        // need not start a new one for each file.
        thread_local std::string buffer;
        if (output.lines != nullptr)
            WriteSourceFile(output.path, output.name, output.header, *output.lines, *output.links,
                            output.itemLinks, buffer);
        else
            WriteFileAtomically(output.path, output.text);
    });
    // Listed in the order of outputs, not in the order of writing: Tipitaka, Atthakatha, single
    // books, introduction. It is filled after the parallel loop, so the jobs do not touch summary.
    for (const Output &output : outputs) {
        summary.written.push_back(output.path);
    }
    return summary;
}

} // namespace palora::writer
