// RunRequest: the one place where books are opened, brought forward and positioned.
#include "shell/mainwindow.h"

#include "core/data/cataloglists.h"
#include "core/data/chantbooks.h"
#include "core/data/dataerror.h"
#include "core/data/libraryfolders.h"
#include "core/data/libraryparts.h"
#include "core/search/hitbrowser.h"
#include "core/search/searchproc.h"
#include "platform/thaicodec.h"
#include "platform/thaicollator.h"
#include "shell/catalog.h"
#include "shell/missingpart.h"
#include "shell/readermemory.h"
#include "shell/searchbox.h"
#include "views/canonview.h"
#include "views/plainview.h"
#include "views/saraview.h"
#include "views/searchresults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QStandardPaths>

#include <memory>
#include <new>

namespace palora::shell {

namespace {

using views::EncyclopediaKey;
using views::TfrmBodyHCNT;

QString SingleBookKey(int collection) {
    switch (collection) {
    case MilindapanhaCollection: return QStringLiteral("มิลินทปัญหา");
    case VisuddhimaggaCollection: return QStringLiteral("วิสุทธิมรรค");
    default: return QStringLiteral("พุทธธรรม");
    }
}

// The chant books' key suffixes, in list order: the titles the view shows.
QString ChantKeySuffix(int index) {
    const chant::ChantBook *book = chant::ChantBookAt(index);
    return QStringLiteral("|") + platform::FromWindows874(book->title);
}

canon::Collection CanonOf(int collection) {
    return collection == TipitakaCollection ? canon::Collection::Tipitaka
                                            : canon::Collection::Atthakatha;
}

// Ends the request with MissingPart when the library does not hold its part, or holds the part
// without the text of the volume or chant book asked for. A volume its list does not name is
// left to the branch, which tells the list's fault.
void RequireHeld(const std::string &root, int collection, int index) {
    const std::optional<parts::Part> part = PartOfCollection(collection);
    if (!part)
        return;
    if (!parts::HasPart(root, *part))
        throw MissingPart(MissingPartMessage(*part));
    if (collection == TipitakaCollection || collection == AtthakathaCollection) {
        const canon::Collection which = CanonOf(collection);
        const std::vector<std::string> names = catalog::ReadList(catalog::ListPath(root, which));
        if (static_cast<std::size_t>(index) < names.size() &&
            !parts::HasVolumeText(root, which, index + 1))
            throw MissingPart(MissingBookMessage(
                platform::FromWindows874(names[static_cast<std::size_t>(index)])));
    } else if (collection == ChantCollection) {
        const chant::ChantBook *book = chant::ChantBookAt(index);
        if (book != nullptr && !parts::HasChantText(root, index))
            throw MissingPart(
                MissingBookMessage(platform::FromWindows874(book->title)
                                       .replace(QStringLiteral(" : "), QStringLiteral(" "))));
    }
}

// A plain message box with one of the search's own texts.
void TellSearchUser(QWidget *owner, const std::string &windows874) {
    QMessageBox box(QMessageBox::Information, owner->windowTitle(),
                    platform::FromWindows874(windows874), QMessageBox::Ok, owner);
    box.exec();
}

// The hit tables are the user's own, kept in the cache folder: the data root is read-only.
std::string HitTableFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(folder);
    return QDir(folder).absolutePath().toStdString() + "/";
}

// A search writes its tables beside the shown results' and they take their place only when it
// found something: a refused query or one that finds nothing leaves the shown results whole.
std::string NextHitTableFolder() {
    const std::string folder = HitTableFolder() + "next/";
    QDir().mkpath(QString::fromStdString(folder));
    return folder;
}

// Moves the tables of the search that found something to where the shown results' are.
void TakeOverHitTables(searchproc::SearchOutcome &outcome) {
    const QString table = QString::fromStdString(outcome.tablePath);
    const QString shown = QString::fromStdString(HitTableFolder()) + QFileInfo(table).fileName();
    QFile::remove(shown);
    if (QFile::rename(table, shown))
        outcome.tablePath = shown.toStdString();
}

// The search request: runs the search and shows its outcome in the one search-results view.
void RunSearch(TfrmMain &main, QString &rememberedKey) {
    const int open = main.openBooks().indexOf(views::SearchResultsKey);
    TfrmBodyHCNT *view =
        open >= 0 ? qobject_cast<TfrmBodyHCNT *>(main.openBooks().windowAt(open)) : nullptr;
    const bool together = ((main.requestArg() >> 4) & 0xF) != 0;
    const bool atthakatha = (main.requestArg() & 0xF) >= 1;

    searchproc::SearchRequest request;
    request.query = platform::ToWindows874(main.searchText());
    request.collection = atthakatha ? canon::Collection::Atthakatha : canon::Collection::Tipitaka;
    request.volumeChoice = main.searchVolume();
    request.searchTogether = together;
    request.resultsViewOpen = view != nullptr;
    request.searchFolder = BibleFolder(main.appPathBytes());
    request.tablesFolder = NextHitTableFolder();
    request.progress = ReportSearchProgress;
    request.indexProgress = ReportSearchProgress;
    request.order = platform::ThaiTextOrder();
    searchproc::SearchOutcome outcome = searchproc::RunSearchRequest(request);

    if (outcome.kind == searchproc::SearchOutcome::Kind::Refused) {
        TellSearchUser(&main,
                       outcome.message.empty() ? searchproc::RefusedMessage() : outcome.message);
        main.setSearchFailed(true);
        return;
    }
    if (outcome.kind == searchproc::SearchOutcome::Kind::NothingFound) {
        TellSearchUser(&main, searchproc::NotFoundMessage(request.query));
        main.setSearchFailed(true);
        return;
    }
    TakeOverHitTables(outcome);
    // Found: the results are a jump from where the reader was.
    main.jumpFrom(main.currentWindow());
    main.setSearchTogether(together);
    main.setSearchCollection(atthakatha ? AtthakathaCollection : TipitakaCollection);

    const bool created = view == nullptr;
    std::unique_ptr<TfrmBodyHCNT> newView;
    if (created) {
        newView = std::make_unique<TfrmBodyHCNT>(&main, &main);
        newView->hide();
        main.placeInBookArea(newView.get());
        newView->makeSearchResultsView();
        newView->BookKey = views::SearchResultsKey;
        newView->BookCode = main.request();
        view = newView.get();
    }
    views::SearchResultsPanel *panel = view->pnSearchResult;
    panel->setSearchedCollection(atthakatha);

    const std::string cutMessage = outcome.cut ? outcome.message : std::string();
    // The dialog steps aside for the results; its modal run ends once the request returns.
    if (frmSearchBox != nullptr)
        frmSearchBox->hide();
    panel->fill(
        searchproc::HitBrowser(std::move(outcome), request.searchFolder, request.collection));
    if (created) {
        main.imgMainPage()->setVisible(true);
        view->PartnerIndex = -1;
        newView.release()->show();
        QApplication::processEvents();
        main.setCurrentBook(main.openBooks().add(views::SearchResultsKey, view));
    } else {
        main.setCurrentBook(main.openBooks().indexOf(views::SearchResultsKey));
        view->BookCode = main.request();
        view->raise();
        panel->showAfresh();
        QApplication::processEvents();
    }
    rememberedKey = views::SearchResultsKey;
    if (!cutMessage.empty())
        TellSearchUser(&main, cutMessage);
}

} // namespace

void TfrmMain::RunRequest(RequestCode request, int argument) {
    Request = request;
    RequestArg = argument;
    RunRequest();
}

void TfrmMain::RunRequest() {
    QString rememberedKey;
    try {
        dispatch(rememberedKey);
    } catch (const MissingPart &missing) {
        tellMissingPart(missing.message());
        if (OpenBooks.isEmpty())
            UpdateMainPage();
    } catch (const DataError &error) {
        showError(QStringLiteral("อ่านแฟ้มข้อมูลไม่ได้ (a data file cannot be read):\n") +
                      QString::fromLocal8Bit(error.path()),
                  QString::fromLocal8Bit(error.fault()));
        // With no book to show, the page goes and the main menu comes back.
        if (OpenBooks.isEmpty())
            UpdateMainPage();
    } catch (const std::bad_alloc &) {
        // The readers refuse sizes no book has; this is a machine short of memory.
        showError(QStringLiteral("หน่วยความจำไม่พอ (not enough memory to open this book)"),
                  QString());
        if (OpenBooks.isEmpty())
            UpdateMainPage();
    }
    endRequest(rememberedKey);
}

ReadingWindow *TfrmMain::openQuietly(RequestCode request) {
    const QScopedValueRollback<bool> noJump(m_recordJumps, false);
    Request = request;
    RequestArg = -1;
    QString rememberedKey;
    try {
        dispatch(rememberedKey);
    } catch (const MissingPart &) {
        rememberedKey.clear();
    } catch (const DataError &) {
        rememberedKey.clear();
    } catch (const std::bad_alloc &) {
        rememberedKey.clear();
    }
    endRequest(rememberedKey);
    return rememberedKey.isEmpty() ? nullptr : currentWindow();
}

// The common ending of every request.
void TfrmMain::endRequest(const QString &rememberedKey) {
    if (rememberedKey.isEmpty())
        return;
    SearchText.clear();
    OpenBooks.sort();
    CurrentBook = OpenBooks.indexOf(rememberedKey);
    rememberChange();
}

void TfrmMain::dispatch(QString &rememberedKey) {
    SearchFailed = false;
    OpenBooks.sort();
    if (Request == CatalogRequest) {
        {
            TfrmCntBook catalog(this);
            catalog.exec();
        }
        BookClosed = false;
        if (Request == CatalogRequest)
            UpdateMainPage();
    }
    const int collection = CollectionOf(Request);
    const int index = IndexOf(Request);
    const std::string root = appPathBytes();

    // Shows a new reading window in the book area; `show` adds it to OpenBooks in the order the
    // branch needs.
    auto placeNew = [this](QWidget *window) {
        m_page->setVisible(true);
        placeInBookArea(window);
    };

    if (Request == SearchRequest) {
        RunSearch(*this, rememberedKey);
        return;
    }
    RequireHeld(root, collection, index);
    // Opening a book, or bringing one forward, is a jump from where the reader is.
    if (places::IsBookCollection(collection) && Request != CatalogRequest)
        jumpFrom(currentWindow());
    if (collection == TipitakaCollection || collection == AtthakathaCollection) {
        SearchCollection = collection;
        const canon::Collection which = CanonOf(collection);
        const std::vector<std::string> names = catalog::ReadList(catalog::ListPath(root, which));
        if (static_cast<std::size_t>(index) >= names.size())
            throw DataError(catalog::ListPath(root, which),
                            "names no volume " + std::to_string(index + 1));
        const QString key = QString::number(Request) + QStringLiteral("|") +
                            platform::FromWindows874(names[static_cast<std::size_t>(index)]);
        if (const int open = OpenBooks.indexOf(key); open >= 0) {
            CurrentBook = open;
            rememberedKey = key;
            if (auto *view = qobject_cast<TfrmBodyHCNT *>(OpenBooks.windowAt(open))) {
                view->raise();
                view->focusText();
                view->positionAtHeading(RequestArg);
            }
            return;
        }
        // A volume that cannot be read leaves no empty window behind.
        std::unique_ptr<TfrmBodyHCNT> created(new TfrmBodyHCNT(this, this));
        placeNew(created.get());
        created->loadCanonText(which, index + 1);
        TfrmBodyHCNT *view = created.release();
        CurrentBook = OpenBooks.add(key, view);
        view->BookKey = key;
        rememberedKey = key;
        view->BookCode = Request;
        view->applyCollectionSettings();
        view->PartnerIndex = -1;
        view->show();
        view->focusText();
        view->positionAtHeading(RequestArg);
        return;
    }
    if (collection == MilindapanhaCollection || collection == VisuddhimaggaCollection ||
        collection == BuddhadhammaCollection) {
        const QString key = SingleBookKey(collection);
        if (const int open = OpenBooks.indexOf(key); open >= 0) {
            CurrentBook = open;
            rememberedKey = key;
            if (auto *view = qobject_cast<TfrmBodyHCNT *>(OpenBooks.windowAt(open))) {
                view->raise();
                view->positionAtHeading(RequestArg);
            }
            return;
        }
        std::unique_ptr<TfrmBodyHCNT> created(new TfrmBodyHCNT(this, this));
        placeNew(created.get());
        created->loadSingleBookText(collection);
        TfrmBodyHCNT *view = created.release();
        view->BookKey = key;
        view->BookCode = Request;
        view->applyCollectionSettings();
        view->PartnerIndex = -1;
        view->show();
        CurrentBook = OpenBooks.add(key, view);
        rememberedKey = key;
        view->positionAtHeading(RequestArg);
        return;
    }
    if (collection == EncyclopediaCollection) {
        m_page->setVisible(true);
        if (const int open = OpenBooks.indexOf(EncyclopediaKey); open >= 0) {
            CurrentBook = open;
            if (auto *view = qobject_cast<views::TfrmSara *>(OpenBooks.windowAt(open))) {
                view->selectHeadword(index);
                view->raise();
            }
        } else {
            QApplication::processEvents();
            auto *view = new views::TfrmSara(this, this);
            placeNew(view);
            view->PartnerIndex = -1;
            view->show();
            view->selectHeadword(index);
            CurrentBook = OpenBooks.add(EncyclopediaKey, view);
        }
        rememberedKey = EncyclopediaKey;
        return;
    }
    if (collection == ChantCollection) {
        for (int k = 0; k < chant::ChantBookCount; ++k) {
            const QString key = QString::number(Request) + ChantKeySuffix(k);
            if (const int open = OpenBooks.indexOf(key); open >= 0) {
                CurrentBook = open;
                rememberedKey = key;
                if (ReadingWindow *window = OpenBooks.windowAt(open))
                    window->raise();
                return;
            }
        }
        const chant::ChantBook *book = chant::ChantBookAt(index);
        if (book == nullptr)
            return; // there are four chant books
        // Read before the window exists, so that an unreadable archive leaves no window behind.
        const std::string text = chant::ReadChantBook(root, *book);
        auto *view = new views::TfrmBodyHNCNT(this, this);
        placeNew(view);
        view->BookCode = Request;
        const QString key = QString::number(Request) + ChantKeySuffix(index);
        CurrentBook = OpenBooks.add(key, view);
        view->BookKey = key;
        rememberedKey = key;
        view->loadText(text);
        view->PartnerIndex = -1;
        view->show();
        return;
    }
    // Any other request does nothing but the common ending.
}

} // namespace palora::shell
