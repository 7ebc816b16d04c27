// TfrmSearchBox: the search dialog. The user types a query, chooses the collection, one volume
// or all, and whether the phrases must lie in one item or page; the dialog posts the search
// request to the main window, shows its progress, and keeps successful queries in the history.
#pragma once

#include "controls/skinneddialog.h"
#include "shell/viewnames.h"

#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;

namespace palora::controls {
class TRGNBtn;
}

namespace palora::shell {

class TfrmMain;

// The collection (0 Tipitaka, 1 Atthakatha) and volume list index a dialog opens with.
struct SearchBoxPreset {
    int collection = 0;
    int volumeIndex = 0;
    bool operator==(const SearchBoxPreset &) const = default;
};

class TfrmSearchBox : public controls::SkinnedDialog {
    Q_OBJECT

public:
    explicit TfrmSearchBox(TfrmMain *main);
    ~TfrmSearchBox() override;

    QLabel *Label3 = nullptr;
    controls::TRGNBtn *RGNBtn7 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *edWordSearch = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cbxBooks = nullptr;
    QComboBox *cbxBookNum = nullptr;
    QCheckBox *ckbTogether = nullptr;
    QProgressBar *pgbar1 = nullptr;
    controls::TRGNBtn *btnSearch = nullptr;
    controls::TRGNBtn *btnClose = nullptr;

    // Fills the query box and enables the search button exactly when `query` is not empty.
    void setQuery(const QString &query);
    // Chooses the collection, refilling the volume list, then the volume; an index the list
    // does not have leaves "all volumes".
    void applyPreset(const SearchBoxPreset &preset);

    // The history file, in the user's data folder.
    static QString HistoryPath();

    void cbxBooksChange();
    void edWordSearchChange();
    void btnSearchClick();
    void btnCloseClick();
    // Opens the user guide at its search topic while the dialog hides.
    void RGNBtn7Click();
    // The dialog's modal run, which outlasts the dialog hiding.
    int exec() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void saveHistory(const QString &query);

    TfrmMain *m_main;
    bool m_searching = false;
};

// The dialog that is open, or nullptr.
extern TfrmSearchBox *frmSearchBox;

// Runs a new dialog modally with `query` in its query box and the preset, if any.
void RunSearchBox(TfrmMain *main, const QString &query,
                  const std::optional<SearchBoxPreset> &preset = std::nullopt);

// The preset a canon reading view gives by its BookCode: a Tipitaka or Atthakatha volume gives
// that collection and volume; the search-results view gives the last search's collection and
// `resultsVolume`, the volume the results show; any other book gives none.
std::optional<SearchBoxPreset> PresetForView(RequestCode bookCode, int lastSearchCollection,
                                             int resultsVolume);

// What a canon reading view's search button and its "ค้นหา" item do: the dialog over `main`
// with the view's selected text and the view's preset (for the search-results view, the
// collection and volume it shows); afterwards the main page is brought up to date as after
// ShowSearchBox.
void ShowSearchBoxFromView(TfrmMain *main, const QString &selectedText, RequestCode bookCode,
                           int resultsVolume, int resultsCollection);

// Moves the progress bar of the open dialog to `percent` (0 to 100) and repaints it at once:
// the search runs on the user-interface thread and handles no events meanwhile. Nothing
// happens when no dialog is open. Fits SearchRequest::progress.
void ReportSearchProgress(int percent);

} // namespace palora::shell
