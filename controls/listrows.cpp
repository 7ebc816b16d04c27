#include "controls/listrows.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>

#include <utility>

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

void SelectTheCurrentRow(QListWidget *list) {
    QObject::connect(list, &QListWidget::currentRowChanged, list, [list](int row) {
        const QListWidgetItem *line = list->item(row);
        if (line == nullptr || line->isSelected() || !(line->flags() & Qt::ItemIsSelectable))
            return;
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    });
}

QVariant ThaiLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImPreferredLanguage)
        return QLocale(QLocale::Thai, QLocale::Thailand).name();
    return QLineEdit::inputMethodQuery(query);
}

OpeningList::OpeningList(QWidget *parent, std::function<void()> open)
    : QListWidget(parent), m_open(std::move(open)) {}

void OpeningList::mouseDoubleClickEvent(QMouseEvent *event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        m_open();
}

void OpeningList::keyPressEvent(QKeyEvent *event) {
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        event->accept();
        m_open();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace palora::controls
