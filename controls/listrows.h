// Small pieces the reader's lists and boxes share.
#pragma once

#include <QAbstractItemView>
#include <QLineEdit>
#include <QListWidget>
#include <QStyledItemDelegate>

#include <functional>

namespace palora::controls {

// Gives every row of `view` the same height, whatever its font asks for.
void SetFixedRowHeight(QAbstractItemView *view, int height);

// A list gives a current row to the first line when it takes the focus, and draws it as
// highlighted; this makes that row the selected one as well, so that what looks chosen is.
void SelectTheCurrentRow(QListWidget *list);

// For a grid beside others: the row the keyboard is on is always the selected row, drawn in the
// selection colour while the grid has the focus and in the skin's quiet gold while it has not,
// so that which grid the keys act on shows at a glance.
void ShowFocusAsSelection(QAbstractItemView *view);

// A one-line box that tells input methods it expects Thai. There is no portable way to switch
// the keyboard itself, so it takes whatever the input method delivers.
class ThaiLineEdit : public QLineEdit {
public:
    using QLineEdit::inputMethodQuery;
    using QLineEdit::QLineEdit;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
};

// A list that opens what is chosen on a double click (anywhere on the list) and on Return
// (without Ctrl or Alt). Both come after the list has handled them, so they act on the
// selection the user sees.
class OpeningList : public QListWidget {
public:
    OpeningList(QWidget *parent, std::function<void()> open);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_open;
};

} // namespace palora::controls
