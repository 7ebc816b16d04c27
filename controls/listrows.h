// Small pieces the reader's lists and boxes share.
#pragma once

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace palora::controls {

// Gives every row of `view` the same height, whatever its font asks for.
void SetFixedRowHeight(QAbstractItemView *view, int height);

// A one-line box that tells input methods it expects Thai. There is no portable way to switch
// the keyboard itself, so it takes whatever the input method delivers.
class ThaiLineEdit : public QLineEdit {
public:
    using QLineEdit::inputMethodQuery;
    using QLineEdit::QLineEdit;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
};

} // namespace palora::controls
