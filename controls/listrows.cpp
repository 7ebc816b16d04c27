#include "controls/listrows.h"

#include <QLocale>

namespace palora::controls {

namespace {

class FixedRowDelegate : public QStyledItemDelegate {
public:
    FixedRowDelegate(int height, QObject *parent) : QStyledItemDelegate(parent), m_height(height) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

} // namespace

void SetFixedRowHeight(QAbstractItemView *view, int height) {
    view->setItemDelegate(new FixedRowDelegate(height, view));
}

QVariant ThaiLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImPreferredLanguage)
        return QLocale(QLocale::Thai, QLocale::Thailand).name();
    return QLineEdit::inputMethodQuery(query);
}

} // namespace palora::controls
