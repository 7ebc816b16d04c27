// OpenBooks: one entry for each open reading window, a unique key and the window, kept in the
// locale's case-insensitive order of the keys.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace palora::views {
class ReadingWindow;
}

namespace palora::shell {

using views::ReadingWindow;

struct OpenBook {
    QString key;
    QPointer<ReadingWindow> window;
};

class OpenBookList {
public:
    int count() const { return static_cast<int>(m_books.size()); }
    bool isEmpty() const { return m_books.empty(); }
    const OpenBook &at(int index) const { return m_books.at(static_cast<std::size_t>(index)); }
    ReadingWindow *windowAt(int index) const;

    // Index of the key, or -1; keys compare as the sort does, ignoring case.
    int indexOf(const QString &key) const;
    int add(const QString &key, ReadingWindow *window); // returns the new entry's index
    void removeAt(int index);
    void sort();

private:
    std::vector<OpenBook> m_books;
};

} // namespace palora::shell
