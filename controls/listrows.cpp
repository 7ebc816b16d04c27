/*
 * Adjusts how item views size, select and colour their rows, and adds a line edit that asks for
 * Thai input and a list that opens its row by double click or Return. The free functions attach a
 * delegate, an event filter or a connection to an existing view and hand back nothing, because the
 * view owns what they create.
 */
#include "controls/listrows.h"

#include "controls/readercolors.h"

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
    // A view does not take ownership of its delegate; the parent passed here deletes it with the
    // view.
    view->setItemDelegate(new FixedRowDelegate(height, view));
}

void SelectTheCurrentRow(QListWidget *list) {
    QObject::connect(list, &QListWidget::currentRowChanged, list, [list](int row) {
        // The row is -1 when nothing is current, and item() then returns null.
        const QListWidgetItem *line = list->item(row);
        if (line == nullptr || line->isSelected() || !(line->flags() & Qt::ItemIsSelectable))
            return;
        // The row is already current, so this changes only the selection and does not emit
        // currentRowChanged again.
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    });
}

namespace {

// Gives the view the selection colour while it has the focus and the quiet one while it has not.
// Item views draw with the inactive colours only when their window is inactive, so the colour
// itself is swapped.
class FocusedSelectionLook : public QObject {
public:
    // Both palettes are copied here and put back on every focus change, so the view's own colours
    // must be set beforehand.
    explicit FocusedSelectionLook(QAbstractItemView *view)
        : QObject(view), m_focused(view->palette()), m_unfocused(view->palette()) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            m_unfocused.setColor(group, QPalette::Highlight, readercolors::BorderColor);
            m_unfocused.setColor(group, QPalette::HighlightedText,
                                 m_focused.color(group, QPalette::Text));
        }
        // Focus events report only changes, so the starting look is set by hand.
        view->setPalette(view->hasFocus() ? m_focused : m_unfocused);
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        // A view that is being destroyed loses the focus too, when it is no view any more.
        if (auto *view = qobject_cast<QAbstractItemView *>(watched))
            view->setPalette(event->type() == QEvent::FocusIn ? m_focused : m_unfocused);
        // False lets the view handle the focus event itself as well.
        return false;
    }

private:
    QPalette m_focused;
    QPalette m_unfocused;
};

} // namespace

void ShowFocusAsSelection(QAbstractItemView *view) {
    new FocusedSelectionLook(view);
    // This binds to the selection model of the moment, so the view needs its model first:
    // setModel() installs another one.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [view](const QModelIndex &current) {
                         QItemSelectionModel *selection = view->selectionModel();
                         if (!current.isValid() || selection->isRowSelected(current.row()))
                             return;
                         // Rows widens the selection from the current cell to its whole row.
                         selection->select(current, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
                     });
}

QVariant ThaiLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImPreferredLanguage)
        return QLocale(QLocale::Thai, QLocale::Thailand).name();
    return QLineEdit::inputMethodQuery(query);
}

// Both handlers call open unchecked, so it must not be empty.
OpeningList::OpeningList(QWidget *parent, std::function<void()> open)
    : QListWidget(parent), m_open(std::move(open)) {}

void OpeningList::mouseDoubleClickEvent(QMouseEvent *event) {
    // The base class goes first, so the list has dealt with the click before the callback runs.
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        m_open();
}

void OpeningList::keyPressEvent(QKeyEvent *event) {
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only Ctrl and Alt are tested: Shift+Return still opens, and so does the keypad's Enter,
    // which carries a modifier of its own.
    if (isReturn && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        // Accepting the key and returning keeps it from the list's own handling and from a
        // dialog's default button.
        event->accept();
        m_open();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace palora::controls
