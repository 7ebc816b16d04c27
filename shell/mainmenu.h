// TfrmMainMenu: the reader's home screen, a shaped window with five large buttons shown modally
// in the middle of the main window.
#pragma once

#include <functional>

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRegion>
#include <QTimer>

namespace palora::controls {
class TRGNBtn;
}

namespace palora::shell {

class TfrmMain;

// The opener holds the menu for one modal run (on the stack); destroying it gives the banner its
// hint back unless the user chose to quit.
class TfrmMainMenu : public QDialog {
    Q_OBJECT

public:
    explicit TfrmMainMenu(TfrmMain *main);
    ~TfrmMainMenu() override;

    controls::TRGNBtn *btnBooks = nullptr;
    controls::TRGNBtn *btnTools = nullptr;
    controls::TRGNBtn *btnGuide = nullptr;
    controls::TRGNBtn *btnDonate = nullptr;
    controls::TRGNBtn *btnClose = nullptr;

    // The leave step's positions (pixels), the exit-chosen mark and the chosen job (0: the
    // book catalog).
    int RestPosition = 0;
    int SlidePosition = 0;
    bool ExitChosen = false;
    int ChosenJob = 0;

    bool isSkinned() const { return !m_background.isNull(); }
    bool isLeaving() const { return m_leaving; }

    void btnBooksClick();
    void btnToolsClick();
    void btnGuideClick();
    void btnDonateClick();
    void btnCloseClick();
    // The keys the menu previews; true when the key was the menu's.
    bool FormKeyDown(QKeyEvent *event);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadPicture();
    void startLeaving();
    void leaveTimerTick();
    void catalogJob();
    void exitJob();
    void leaveFor(const std::function<void(TfrmMain &)> &job);

    QPointer<TfrmMain> m_main;
    QPointer<QLabel> m_banner; // the main window's title banner, whose hint the menu holds
    QImage m_background;       // the picture blended over what it covers; null without the library
    QRegion m_region;
    QString m_savedHint;
    bool m_hintSaved = false;
    bool m_leaving = false;
    QTimer m_leaveTimer;
};

} // namespace palora::shell
