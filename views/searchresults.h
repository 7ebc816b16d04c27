// The search-results panel of the canon view: the words or texts found, the volumes that hold
// them and the places of the chosen volume, with every hit of the volume marked in the text and
// two arrow buttons that step from hit to hit.
#pragma once

#include "controls/textsize.h"
#include "core/data/dataerror.h"
#include "core/search/hitbrowser.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QTableWidget;
class QToolButton;

namespace palora::controls {
class TRGNBtn;
}

namespace palora::views {

class ReaderHost;

class TfrmBodyHCNT;
class SearchResultsPanel;

inline const QString SearchResultsKey = QStringLiteral("ผลจากการค้นหา");

// splSearch: a bar under the panel; dragging it sets the panel's height.
class PanelSplitter : public QWidget {
    Q_OBJECT

public:
    PanelSplitter(SearchResultsPanel *panel, QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    SearchResultsPanel *m_panel;
    int m_pressY = -1;
    int m_pressHeight = 0;
};

// pnSearchResult.
class SearchResultsPanel : public QWidget {
    Q_OBJECT

public:
    SearchResultsPanel(TfrmBodyHCNT *view, ReaderHost *host);
    ~SearchResultsPanel() override;

    enum class Sender { None, Prev, Next };

    // The search state: the outcome and cursor of the last search that found something. A
    // search refused or finding nothing leaves them, with the grids and the text, as they were.
    const std::optional<searchproc::HitBrowser> &browser() const { return m_browser; }
    int CurrentVolume() const { return m_browser ? m_browser->CurrentVolume() : 0; }
    // The collection the shown results come from (not whatever book was opened since).
    bool searchedAtthakatha() const { return m_atthakatha; }

    // Fills the grids, the volume tally and the places from a search that found rows.
    void fill(searchproc::HitBrowser browser);
    // The searched collection, with the caption of stSP for it.
    void setSearchedCollection(bool atthakatha);
    // A reused view after fill: it shows the new results as a new view shows them when it
    // first appears (the first volume, its name, fresh counts and numbers), nothing earlier.
    void showAfresh();

    void ShowHit(Sender sender);
    void NextClick();
    void PreviousClick();
    void ToggleResults();
    // The height the grids were given (dragged); the panel takes it as far as the view has room.
    void setGridsHeight(int height);
    // The panel's height for the view's: a short view (half of a split page) keeps its title
    // and a few lines of text below the panel.
    void fitHeight();
    void stgWordFoundSelect(int gridRow);  // r >= 1
    void stgWhereFoundSelect(int gridRow); // r >= 1
    // Enter or a double click in stgWhereFound.
    void showFirstPlace();
    // The show handler's part: reload CurrentVolume and its name, arrows disabled, focus.
    void formShow();
    // The name line of volume CurrentVolume of the searched collection.
    QString volumeName() const;
    // Loads CurrentVolume into the text view; false when it cannot be read.
    bool loadCurrentVolume();
    // The volume whose text the view shows, or 0.
    int loadedVolume() const { return m_loadedVolume; }
    // The grids' text at `percent` hundredths of the normal size.
    void setTextPercent(int percent);

    QWidget *pnSearchTop = nullptr;
    QToolButton *btnShowSearchResult = nullptr;
    QLabel *Label1 = nullptr;
    QTableWidget *stgWordFound = nullptr;
    QTableWidget *stgWhereFound = nullptr;
    QWidget *pnBottom = nullptr;
    QWidget *pnNavSearch = nullptr;
    controls::TRGNBtn *btnPrev = nullptr;
    controls::TRGNBtn *btnNext = nullptr;
    QLabel *stSP = nullptr;
    QComboBox *cbxWords = nullptr;
    QLabel *stAllFound = nullptr;

    int HitInPlace = 0;
    bool VolumeShown = false;
    std::vector<std::int64_t> PlaceCountList;
    int ResultPanelHeight = 213;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pnBottomResize();
    // ShowHit without recording a jump; `feedSearchText` lets the selected hit become the text
    // of the next search.
    void showChosenPlace(Sender sender, bool feedSearchText);
    void fillWhereFound(const std::vector<searchproc::VolumeTally> &tally);
    void fillPlaces(const std::vector<searchproc::PlaceTally> &tally);
    void emptyText();
    void markHits();
    void selectHit(std::int32_t offset);
    void setToggleLook(bool gridsVisible);
    std::int64_t placeCount() const;
    void reportError(const DataError &error);

    TfrmBodyHCNT *m_view;
    ReaderHost *m_host;
    std::optional<searchproc::HitBrowser> m_browser;
    bool m_atthakatha = false;
    std::vector<searchproc::VolumeTally> m_volumes;
    controls::WheelNotches m_wheelNotches;
    std::string m_text; // the volume text while VolumeShown
    int m_loadedVolume = 0;
};

} // namespace palora::views
