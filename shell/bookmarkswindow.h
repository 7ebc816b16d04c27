// TfrmBookmarks: the bookmarks window (Ctrl+B). It lists the bookmarks by book with their page,
// item, name, first words and note in Thai digits; opens one on Return or a double click;
// renames it and edits its note in the boxes under the list; deletes it; exports the bookmarks
// to a JSON file and imports them from one. The setting that reopens the books of the last
// session is here too: it is the other memory of the reader.
#pragma once

#include "controls/skinneddialog.h"
#include "core/places/place.h"

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace palora::controls {
class TRGNBtn;
}

namespace palora::shell {

class TfrmMain;

class TfrmBookmarks : public controls::SkinnedDialog {
    Q_OBJECT

public:
    explicit TfrmBookmarks(TfrmMain *main);

    // Fills the list from the bookmarks, grouped by book; `current` (a bookmark's index) is
    // selected.
    void listBookmarks(int current = -1);
    // The bookmark of the list's current line (its index in the bookmarks), or -1.
    int currentBookmark() const;
    // The place "เปิด" chose; nothing when the window closed otherwise.
    const std::optional<places::Place> &chosenPlace() const { return m_chosen; }

    void btnOpenClick();   // also Return and a double click in the list
    void btnDeleteClick(); // also Delete in the list
    void btnExportClick();
    void btnImportClick();
    // Export and import without the file dialogs; false (told) when they failed.
    bool exportTo(const QString &path);
    bool importFrom(const QString &path);

    QLabel *lbTitle = nullptr;
    QTreeWidget *tvBookmarks = nullptr;
    QLineEdit *edName = nullptr;
    QLineEdit *edNote = nullptr;
    controls::TRGNBtn *btnOpen = nullptr;
    controls::TRGNBtn *btnDelete = nullptr;
    controls::TRGNBtn *btnExport = nullptr;
    controls::TRGNBtn *btnImport = nullptr;
    controls::TRGNBtn *btnClose = nullptr;
    QCheckBox *ckbReopen = nullptr;
    QCheckBox *ckbWrapLines = nullptr;
    QLabel *lbMessage = nullptr;

private:
    void showCurrent();
    void edNameEdited();
    void edNoteEdited();
    void tell(const QString &what);
    // The file dialog of export and import; empty when the user gave up.
    QString askFile(bool forSaving);

    TfrmMain *m_main;
    std::optional<places::Place> m_chosen;
};

} // namespace palora::shell
