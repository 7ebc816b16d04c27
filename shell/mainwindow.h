// TfrmMain: the reader's full-screen main window. It paints the paper, the title banner and the
// page in which the reading windows stand, owns every other window, and holds the state through
// which the windows hand requests to each other.
#pragma once

#include "core/places/jumphistory.h"
#include "guide/guidehost.h"
#include "shell/openbooks.h"
#include "shell/viewnames.h"
#include "views/readerhost.h"

#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QWidget>

class QKeyEvent;

#include <memory>
#include <string>

namespace palora::shell {

class BookmarkFile;
class ReaderMemory;

class TfrmMain : public QWidget, public views::ReaderHost, public guide::GuideHost {
    Q_OBJECT

public:
    // `appPath` is the data root; it ends with a separator.
    explicit TfrmMain(const QString &appPath, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The state the windows of the program hand each other. A request is a code (what to open:
    // a collection and a volume or entry, or one of the requests of requestcode.h) and an
    // argument (a heading to go to, -1 for none; for a search, the collection in its low four
    // bits and "search together" in the next four).
    const QString &appPath() const { return AppPath; }
    OpenBookList &openBooks() { return OpenBooks; }
    const OpenBookList &openBooks() const { return OpenBooks; }
    int currentBook() const { return CurrentBook; }
    void setCurrentBook(int book) { CurrentBook = book; }
    RequestCode request() const { return Request; }
    void setRequest(RequestCode request) { Request = request; }
    int requestArg() const { return RequestArg; }
    void setRequestArg(int argument) { RequestArg = argument; }
    // The search dialog's choices, kept between its runs.
    int searchVolume() const { return SearchVolume; }
    void setSearchVolume(int volume) { SearchVolume = volume; }
    int searchCollection() const { return SearchCollection; }
    void setSearchCollection(int collection) { SearchCollection = collection; }
    bool searchTogether() const { return SearchTogether; }
    void setSearchTogether(bool together) { SearchTogether = together; }
    // The last search was refused or found nothing.
    bool searchFailed() const { return SearchFailed; }
    void setSearchFailed(bool failed) { SearchFailed = failed; }
    // The user confirmed leaving the program.
    bool canQuit() const { return CanQuit; }
    void setCanQuit(bool can) { CanQuit = can; }
    // A book was closed since the catalog last ran, and the partner it left.
    bool bookClosed() const { return BookClosed; }
    void setBookClosed(bool closed) { BookClosed = closed; }
    int closedPartner() const { return ClosedPartner; }
    void setClosedPartner(int partner) { ClosedPartner = partner; }

    // The data root as the core's file functions take it.
    std::string appPathBytes() const;

    // Carries out Request and RequestArg. An error of a file is shown to the user, naming the
    // file, and ends only this request.
    void RunRequest();
    // Sets the request and runs it.
    void RunRequest(RequestCode request, int argument = -1);
    // Opens the book of `request` at its start, as RunRequest does, but tells no error: the
    // window of the book, or nullptr when it could not be opened.
    ReadingWindow *openQuietly(RequestCode request);
    void UpdateMainPage();
    void ShowPreface(bool atStartup);
    void ShowIntro(bool atStartup);
    void ShowDonors();
    void ShowSearchBox();
    void imgTitleBannerClick();
    // The exit confirmation of F12 and the main menu; true when the user said yes.
    bool ConfirmExit();
    // Ends the program once the confirmation was given.
    void QuitProgram();

    // The keyboard handler every key of the main window passes first (the key goes on to the
    // focused control afterwards).
    void FormKeyDown(int key);

    // The page, and the book area within it, in this window's coordinates.
    QWidget *imgMainPage() const { return m_page; }
    QRect bookArea() const;
    QLabel *lbStatus() const { return m_status; }
    QLabel *imgTitleBanner() const { return m_banner; }
    // The reading window in front, or nullptr.
    ReadingWindow *currentWindow() const { return OpenBooks.windowAt(CurrentBook); }

    // Puts `window` into the book area, full size, partnerless.
    void placeInBookArea(QWidget *window) const override;
    // Shows an error of a user's action without ending the program.
    void showError(const QString &what, const QString &detail) override;
    // Tells that the library does not hold what the user asked for (MissingPartMessage).
    void tellMissingPart(const QString &message);

    // What the reading windows ask of the program.
    std::string libraryFolder() const override { return appPathBytes(); }
    ReadingWindow *openBook(RequestCode request) override;
    void openSearch(const QString &selectedText, RequestCode bookCode, int resultsVolume,
                    int resultsCollection) override;
    QString searchText() const override { return SearchText; }
    void setSearchText(const QString &text) override { SearchText = text; }
    void showOpenBooks(ReadingWindow *owner, bool sortFirst) override;
    void bookClosing(ReadingWindow *window) override;
    void positionChanged(ReadingWindow *window) override;
    void jumpFrom(ReadingWindow *window) override;
    void programKey(controls::ReaderKeyAction action, ReadingWindow *window) override;

    int textPercent() const override;
    void changeTextSize(int steps) override;
    void lookUp(const QString &word) override;
    // The text size of every reading window, in steps from the normal size; remembered.
    void setTextSize(int step);
    int textSize() const { return m_textSize; }
    bool wrapLines() const override { return m_wrapLines; }
    // Wraps the lines of every reading window to its width, or not; remembered.
    void setWrapLines(bool wrap);

    // The user's bookmarks, read when first needed.
    BookmarkFile &bookmarks() const { return *m_bookmarks; }
    // A bookmark at the top line or the selection of `window`, named and noted in the window
    // that asks for them (Ctrl+D).
    void addBookmark(ReadingWindow *window);
    // The bookmarks window (Ctrl+B); the bookmark it opens is a jump.
    void showBookmarks();

    // Back to where the last jump left, and forward again, across books (Alt+Left, Alt+Right).
    void goBack();
    void goForward();
    const places::JumpHistory &jumps() const { return m_jumps; }

    // What the guide asks of the program.
    QWidget *guideOwner() override { return this; }
    QString libraryPath() const override { return AppPath; }
    bool pageShown() const override;
    void showPage(bool shown) override;
    void guideClosed() override;

    bool quitRequested() const { return m_quitRequested; }
    // The open books remembered between sessions.
    ReaderMemory &memory() const { return *m_memory; }

signals:
    // The main menu is on screen (its modal run has begun).
    void mainMenuShown();
    // The greetings of the start-up are over; the remembered books open next.
    void greetingsDone();
    // The start-up is over: the greetings were shown and the remembered books opened (the main
    // menu, when no book is open, follows).
    void startupFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void Timer1Timer();
    void Timer2Timer();
    void AppHint(const QString &hint);
    // The book a click or the focus went into becomes the current book: the keys act on it.
    void followReader(QWidget *widget);
    bool isKeyActedOn(const QKeyEvent *key) const;
    void layOut();
    void composeSkin();
    void paintSurface(class QPainter &painter, const QRect &area) const;
    // What paintEvent paints at `area`, `scale` times as many pixels each way.
    QImage surface(const QRect &area, int scale) const;
    void dispatch(QString &rememberedKey); // the branches; throws DataError
    void endRequest(const QString &rememberedKey);
    void rememberChange();
    // Shows `place`: its window brought forward or its book opened, at its line and selection.
    void goTo(const std::optional<places::Place> &place);

    QString AppPath;
    OpenBookList OpenBooks;
    int CurrentBook = -1;
    RequestCode Request = 0;
    int RequestArg = -1;
    QString SearchText;
    int SearchVolume = 999;
    int SearchCollection = 0; // 0 Tipitaka, 1 Atthakatha: set by every canon request
    bool SearchTogether = false;
    bool SearchFailed = false;
    bool CanQuit = false;
    bool BookClosed = false;
    int ClosedPartner = -1;

    QTimer m_timer1;
    QTimer m_timer2;
    QLabel *m_status = nullptr;
    QLabel *m_banner = nullptr;
    QLabel *m_page = nullptr;
    QImage m_backTile;
    bool m_quitRequested = false;
    // The key press FormKeyDown acted on, while it still travels up from the focused control.
    struct KeyActedOn {
        const QEvent *event = nullptr;
        int key = 0;
        quint64 timestamp = 0;
    } m_keyActedOn;
    bool m_startupScheduled = false;
    bool m_startupDone = false;
    std::unique_ptr<ReaderMemory> m_memory;
    std::unique_ptr<BookmarkFile> m_bookmarks;
    places::JumpHistory m_jumps;
    // Off while the program itself moves the reader (going back, reopening): no jump of the
    // user's.
    bool m_recordJumps = true;
    int m_textSize = 0;
    bool m_wrapLines = true;
};

} // namespace palora::shell
