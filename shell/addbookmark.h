// TfrmAddBookmark: the window Ctrl+D opens. It names the place being marked (book, page, item)
// and takes an optional name and note; Return adds the bookmark, Esc gives it up.
#pragma once

#include "controls/skinneddialog.h"

class QLabel;
class QLineEdit;

namespace palora::controls {
class TRGNBtn;
}

namespace palora::shell {

class TfrmAddBookmark : public controls::SkinnedDialog {
    Q_OBJECT

public:
    // `where` names the place; `words`, the line's first words, stand in the name box until a
    // name is typed.
    TfrmAddBookmark(QWidget *owner, const QString &where, const QString &words);

    QString name() const;
    QString note() const;

    QLabel *lbTitle = nullptr;
    QLabel *lbPlace = nullptr;
    QLineEdit *edName = nullptr;
    QLineEdit *edNote = nullptr;
    controls::TRGNBtn *btnAdd = nullptr;
    controls::TRGNBtn *btnCancel = nullptr;
};

// The title strip of the bookmark windows: yellow on brown, the text fitted to its width.
QLabel *BookmarkTitle(QWidget *parent, const QString &text, const QRect &place);

} // namespace palora::shell
