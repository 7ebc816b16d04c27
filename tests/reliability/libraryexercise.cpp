/*
 * Puts a library folder through its checks, reading lookups and searches, gathering what goes
 * wrong instead of stopping at it. A run starts with the library check, then takes the parts
 * chosen by the bit mask; their reads go through step(), which turns a DataError into a recorded
 * failure and lets the walk go on. What most lookups return is dropped, since here it only matters
 * that they return or throw a DataError. The marks of search hits are judged as well, and one
 * outside its text becomes a fault. All of this fills one report, which is moved out at the end,
 * so an Exerciser serves a single run.
 */
#include "tests/reliability/libraryexercise.h"

#include "core/data/canonvolume.h"
#include "core/data/cataloglists.h"
#include "core/data/chantbooks.h"
#include "core/data/dataerror.h"
#include "core/data/libraryfolders.h"
#include "core/data/saraproc.h"
#include "core/data/singlebook.h"
#include "core/data/tlinkaproc.h"
#include "core/search/hitbrowser.h"
#include "core/search/searchproc.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "tools/palora-lib/librarycheck.h"

#include <algorithm>
#include <functional>

namespace palora::test {

namespace {

using canon::Collection;

// How far the walks go: enough to touch every table, few enough to stay quick.
constexpr int VolumesWalked = 2;
constexpr int RowsWalked = 3;
constexpr int PlacesWalked = 4;
constexpr int StepsWalked = 3;
constexpr int ArticlesRead = 50;
// The loop takes both ends, so 41 numbers are tried for a volume, 0 among them.
constexpr int LinksWalked = 40;

class Exerciser {
public:
    Exerciser(std::string root, unsigned parts) : m_root(std::move(root)), m_parts(parts) {}

    // The check runs whatever the mask holds. A mask of 3 walks both collections and leaves out
    // the other books; 0 leaves the check alone.
    ExerciseReport run() {
        check();
        if (m_parts & TipitakaPart)
            collection(Collection::Tipitaka);
        if (m_parts & AtthakathaPart)
            collection(Collection::Atthakatha);
        if (m_parts & OtherBooksPart) {
            singleBooks();
            chantBooks();
            encyclopedia();
        }
        // A member is not moved by a plain return, so std::move spares copying both vectors. The
        // report is spent afterwards.
        return std::move(m_report);
    }

private:
    // Catches DataError alone: any other exception passes through to the caller, so a wrong kind
    // of failure is not taken for a proper one. Steps may nest; the inner one keeps its own error
    // and the outer work carries on.
    void step(const std::string &name, const std::function<void()> &work) {
        try {
            work();
        } catch (const DataError &error) {
            m_report.failures.push_back({name, error.path(), error.what()});
        }
    }
    void fault(const std::string &what) { m_report.faults.push_back(what); }

    // Problems come back as a list rather than as exceptions, so they are copied into the failures
    // and the caller judges them like a caught DataError.
    void check() {
        tool::CheckOptions options;
        options.search = true;
        const tool::CheckReport report = tool::CheckLibrary(m_root, options);
        for (const tool::Problem &problem : report.problems)
            m_report.failures.push_back({"check", problem.file, problem.message});
    }

    // The list has a step of its own, so a damaged catalog does not keep the volumes and searches
    // from being tried.
    void collection(Collection collection) {
        step("catalog", [&] { catalog::ReadList(catalog::ListPath(m_root, collection)); });
        for (int volume = 1; volume <= VolumesWalked; ++volume)
            step("volume", [&] { canonVolume(collection, volume); });
        searches(collection);
    }

    // What a reading view looks up: the text, contents and headings, the page and item of a
    // line and the lines of a page and item, page headers, the links to the other collection.
    void canonVolume(Collection collection, int volume) {
        const std::string bible = BibleFolder(m_root);
        const bool tipitaka = collection == Collection::Tipitaka;
        catalog::VolumeName(m_root, collection, volume);
        // Calls made directly in this method run under the caller's "volume" step: if one throws,
        // the rest of the volume is skipped. The nested steps below fail one by one.
        const std::string text = canon::ReadText(bible, collection, volume);
        const auto contents = canon::ReadContents(bible, collection, volume);
        for (std::size_t h = 0; h < contents.size(); ++h)
            step("heading", [&] { canon::HeadingLine(bible, collection, volume, int(h)); });
        const auto pages = canon::ReadPageRanges(bible, collection, volume);
        const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        // Lines inside the text and beyond it. With 100 line ends these are 0, 1, 50, 99, 100 and
        // 200; an empty text gives -1 too, so the lookups must bear a negative line.
        for (const int line : {0, 1, lines / 2, lines - 1, lines, lines + 100}) {
            step("line", [&] {
                canon::LineToPage(bible, collection, volume, line);
                if (tipitaka)
                    canon::LineToItem(bible, volume, line);
                else
                    canon::PageHeader(bible, volume, line);
            });
        }
        // Goes one past the number of ranges: 10 ranges ask for pages 0 to 11.
        for (int page = 0; page <= static_cast<int>(pages.size()) + 1; ++page)
            step("page", [&] { canon::PageToLine(bible, collection, volume, page); });
        if (!tipitaka)
            canon::ReadPageHeaders(bible, volume);
        const std::string links = LinkFolder(m_root);
        for (int number = 0; number <= LinksWalked; ++number) {
            step("link", [&] {
                if (tipitaka) {
                    canon::ItemLines(bible, volume, number);
                    tlinkaproc::TALinkIn(links, volume, number);
                } else {
                    tlinkaproc::ATLinkIn(links, volume, number);
                }
            });
        }
    }

    void singleBooks() {
        const std::string others = OthersFolder(m_root);
        using singlebook::Book;
        for (const Book book : {Book::Milindapanha, Book::Visuddhimagga, Book::Buddhadhamma}) {
            step("single book", [&] {
                const std::string text = singlebook::ReadText(others, book);
                const std::vector<std::string> contents = singlebook::ReadContents(others, book);
                singlebook::ReadHeadingLines(others, book);
                for (std::size_t h = 0; h < contents.size(); ++h)
                    singlebook::HeadingLine(others, book, static_cast<int>(h));
                // Leaves only this book's step; the loop goes on with the next book.
                if (!singlebook::HasPageTable(book))
                    return;
                singlebook::ReadPageRanges(others, book);
                for (const int line : {0, 1, 30, 1000}) {
                    // The two calls count differently: a line on the first page gives 0 here, and
                    // PageLines is then asked for 1.
                    const int page = singlebook::PageOfLine(others, book, line); // from 0
                    singlebook::PageLines(others, book, page + 1);
                }
            });
        }
    }

    void chantBooks() {
        for (int i = 0; i < chant::ChantBookCount; ++i)
            step("chant book", [&] { chant::ReadChantBook(m_root, *chant::ChantBookAt(i)); });
    }

    void encyclopedia() {
        const std::string others = OthersFolder(m_root);
        step("encyclopedia", [&] {
            saraproc::ReadWordList(others);
            // The count comes from the library's data, so it is capped: 3000 articles read 50, and
            // zero or less reads none.
            const int articles = std::min(saraproc::ArticleCount(others), ArticlesRead);
            for (int n = 0; n < articles; ++n)
                step("article", [&] { saraproc::ReadEntry(others, n); });
        });
    }

    // A word the index holds, a part of a word (a full scan), two phrases side by side and
    // two phrases in one place: every mode, over every volume.
    void searches(Collection collection) {
        struct Query {
            const char *utf8;
            bool together;
        };
        for (const Query query : {Query{"บรรทัด", false}, Query{"รรทั", false},
                                  Query{"บรรทัด 1", false}, Query{"บรรทัด 1", true}}) {
            step("search", [&] {
                searchproc::SearchRequest request;
                request.query = Tis(query.utf8);
                request.collection = collection;
                request.searchTogether = query.together;
                request.searchFolder = BibleFolder(m_root);
                // Tables go to this run's own temporary folder, apart from the library being read.
                request.tablesFolder = m_tables.str() + "/";
                searchproc::SearchOutcome outcome = searchproc::RunSearchRequest(request);
                // Any other outcome is accepted as an answer; only a DataError makes the search a
                // failure.
                if (outcome.kind == searchproc::SearchOutcome::Kind::Found)
                    walkHits(std::move(outcome), collection);
            });
        }
    }

    // What the results view does: every tally, the first hit of a few places, steps both
    // ways, and the marks laid over the volume's text.
    void walkHits(searchproc::SearchOutcome outcome, Collection collection) {
        // Must be counted before the next line moves the outcome into the browser.
        const int rows = static_cast<int>(std::min<std::size_t>(outcome.rows.size(), RowsWalked));
        searchproc::HitBrowser browser(std::move(outcome), BibleFolder(m_root), collection);
        for (int row = 0; row < rows; ++row) {
            for (const searchproc::VolumeTally &volume : browser.TallyVolumes(row)) {
                const auto places = browser.TallyPlaces(volume.volume);
                for (std::size_t p = 0; p < places.size() && p < PlacesWalked; ++p) {
                    browser.SetCurrentPlace(places[p].place);
                    if (!browser.FirstHitInPlace())
                        continue;
                    for (int s = 0; s < StepsWalked; ++s)
                        browser.NextHit();
                    for (int s = 0; s < StepsWalked; ++s)
                        browser.PreviousHit();
                }
                // Declared outside the step so that it outlives the lambda and can be measured
                // against the marks.
                std::string text;
                step("text", [&] {
                    text = canon::ReadText(BibleFolder(m_root), collection, volume.volume);
                });
                for (const searchproc::MarkSpan &span : browser.MarkHits()) {
                    const auto marked = searchproc::SpanOverLineBreaks(text, span);
                    // A mark may end exactly at the end of the text: in 100 bytes, start 95 with
                    // length 5 passes and length 6 is a fault.
                    if (marked.start < 0 || marked.length < 0 ||
                        marked.start + marked.length > static_cast<std::int64_t>(text.size()))
                        fault("a mark outside the text");
                }
            }
        }
    }

    std::string m_root;
    unsigned m_parts;
    TempDir m_tables;
    ExerciseReport m_report;
};

} // namespace

ExerciseReport ExerciseLibrary(const std::string &root, unsigned parts) {
    // A fresh Exerciser for each call gives each run an empty report and its own tables folder.
    return Exerciser(root, parts).run();
}

} // namespace palora::test
