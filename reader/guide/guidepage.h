// TfrmGuidePage: the user guide, a picture book about the reader. Topics of numbered pages
// (a picture with a formatted text beside it), topic menus, and timed demonstrations that play
// a series of pictures by themselves. Its files are the data root's "guide" folder.
#pragma once

#include "reader/guide/guidefiles.h"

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

namespace palora::shell {
class TfrmMain;
}

namespace palora::guide {

// The caller code of the search dialog.
constexpr int SearchDialogCaller = 2;

class TfrmGuidePage : public QDialog {
    Q_OBJECT

public:
    // The window frees itself when it closes.
    explicit TfrmGuidePage(shell::TfrmMain *main);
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
    bool isDemonstrating() const { return m_running.demo != nullptr; }
    // The menu `btnTopic` opens for the topic shown; nullptr when the topic has none.
    QMenu *topicMenu() const;

    void btnTopicClick();
    void btnPrevClick();
    void btnNextClick();
    void btnCloseClick();

    // Demonstration pauses are multiplied by `scale`; tests shorten them this way.
    static void setPauseScale(double scale);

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
    struct Running {
        const Demonstration *demo = nullptr;
        int topic = 0;       // SearchDemoTopic or a book topic + BookDemoOffset
        int searchItem = -1; // for search demonstrations
        std::size_t next = 0;
    };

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
    void nextFrame();
    void stopDemonstration();
    void showFrame(const Running &running, int frame);

    // Reading the files; what cannot be read is collected and told once the page is built.
    QString pathOf(const QString &name) const;
    QByteArray readFile(const QString &name);
    QImage readPicture(const QString &name);
    QImage compose(const QImage &picture, Placement placement) const;
    QImage keyPage();
    void showReaderKeys();
    void setText(const QString &name);
    void present(const QImage &picture);
    void reportProblems();
    void layOutBody();

    shell::TfrmMain *m_main;
    controls::GuideMenuLook *m_menuLook = nullptr;
    QString m_guideFolder;
    int m_page = 0;
    QImage m_picture;
    struct Problem {
        QString path;
        QString reason;
    };
    QList<Problem> m_problems;
    bool m_shown = false;
    bool m_closing = false;

    QTimer m_demoTimer;
    Running m_running;
    Running m_last; // what "แนะนำอีกครั้ง" plays
    QList<QAction *> m_replayActions;
    QList<QAction *> m_bodyActions;

    static double s_pauseScale;
};

// Opens the guide modally at `topicCode` the way its callers do: `caller` (if any) hides while
// the guide is up, the main window's page gets back the visibility it had, the caller shows
// again, and over the main window (`callerCode` 0) the main page is brought up to date.
void RunGuide(shell::TfrmMain *main, QWidget *caller, int callerCode, int topicCode);

} // namespace palora::guide
