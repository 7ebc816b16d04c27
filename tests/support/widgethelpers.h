// Small helpers the widget tests share.
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

#include <ostream>

// GoogleTest names a QString in its failure messages by its text, between quotes.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace palora::test {

inline QString U(const char *utf8) { return QString::fromUtf8(utf8); }

// A left click in the middle of `widget`, as the user makes it.
inline void Click(QWidget *widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace palora::test
