// TfrmGuidePage: the user guide, a picture book about the reader. Topics of numbered pages
// (a picture with a formatted text beside it), topic menus, and timed demonstrations that play
// a series of pictures by themselves. Its files are the data root's "guide" folder.
#pragma once

#include "guide/demoplayer.h"
#include "guide/guidefiles.h"
#include "guide/guidefolder.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

class QAction;
class QLabel;
class QMenu;
class QTextEdit;
class QToolButton;

namespace palora::controls {
class TRGNBtn;
class GuideMenuLook;
} // namespace palora::controls

namespace palora::guide {

class GuideHost;

// The caller code of the search dialog.
constexpr int SearchDialogCaller = 2;

class TfrmGuidePage : public QDialog {
    Q_OBJECT

public:
    // The window frees itself when it closes.
    explicit TfrmGuidePage(GuideHost *host);
    ~TfrmGuidePage() override;

    // 0 when opened over the main window, else the code of the window that opened it.
    int CallerCode = 0;
    // What the window shows first (−1: nothing); afterwards the topic shown.
    int TopicCode = -1;

    QWidget *Panel1 = nullptr;
    QLabel *lbGuideName = nullptr;
    QToolButton *btnTopic = nullptr;
    controls::TRGNBtn *btnPrev = nullptr;
    controls::TRGNBtn *btnNext = nullptr;
    QToolButton *btnClose = nullptr;
    QLabel *Image1 = nullptr;
    QTextEdit *reBody = nullptr;

    QMenu *PopMain = nullptr;
    QMenu *PopM1 = nullptr;
    QMenu *PopSearch = nullptr;
    QMenu *PopBack = nullptr;
    QMenu *PopDblBack = nullptr;
    QMenu *PopBody = nullptr;
    QMenu *PopSara = nullptr;
    QMenu *PopTriBack = nullptr;

    int page() const { return m_page; }
    // The 600 × 350 picture of the page or frame shown.
    const QImage &pagePicture() const { return m_picture; }
    bool isDemonstrating() const { return m_player.isPlaying(); }
    // The menu `btnTopic` opens for the topic shown; nullptr when the topic has none.
    QMenu *topicMenu() const;

    void btnTopicClick();
    void btnPrevClick();
    void btnNextClick();
    void btnCloseClick();

    // Demonstration pauses are multiplied by `scale`; tests shorten them this way.
    static void setPauseScale(double scale) { DemoPlayer::setPauseScale(scale); }

    void done(int result) override;

signals:
    // A demonstration has shown one of its frames.
    void demonstrationFrame(int frame);
    // A demonstration has shown its last frame and opened its topic's menu.
    void demonstrationFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    using Running = DemoPlayer::Running;

    void buildHeader();
    void buildMenus();
    void FormShow();
    // Choosing a topic from a menu: its title, its first page, the arrows as on that page.
    void chooseTopic(int topic);
    void showPage(int page);
    void backToMain();
    void backToSearch();
    void openMenuSoon(QMenu *menu);
    void updateArrows();
    void popUp(QMenu *menu);

    void playSearch(int item);
    void playBook(int bookTopic, const Demonstration &demo);
    void start(const Running &running);
    void replay();
    void stopDemonstration();
    void showFrame(const Running &running, int frame);
    void demonstrationEnded();

    QImage compose(const QImage &picture, Placement placement) const;
    QImage keyPage();
    void showReaderKeys();
    void setText(const QString &name);
    void present(const QImage &picture);
    void reportProblems();
    void layOutBody();

    GuideHost *m_host;
    controls::GuideMenuLook *m_menuLook = nullptr;
    GuideFolder m_files;
    int m_page = 0;
    QImage m_picture;
    bool m_shown = false;
    bool m_closing = false;

    DemoPlayer m_player; // its last demonstration is what "แนะนำอีกครั้ง" plays
    QList<QAction *> m_replayActions;
    QList<QAction *> m_bodyActions;
};

// Opens the guide modally at `topicCode` the way its callers do: `caller` (if any) hides while
// the guide is up, the main window's page gets back the visibility it had, the caller shows
// again, and over the main window (`callerCode` 0) the main page is brought up to date.
void RunGuide(GuideHost *host, QWidget *caller, int callerCode, int topicCode);

} // namespace palora::guide
