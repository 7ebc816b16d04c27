/*
 * Keeps the open windows in a vector of key and window pairs, found by position or by a
 * case-insensitive Thai comparison of keys.
 */
#include "shell/openbooks.h"

#include "platform/thaicollator.h"
#include "shell/viewnames.h"

#include <algorithm>

namespace palora::shell {

ReadingWindow *OpenBookList::windowAt(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    // An entry may outlive its window: the QPointer then reads null, so a valid index can still
    // give nullptr.
    return m_books[static_cast<std::size_t>(index)].window;
}

int OpenBookList::indexOf(const QString &key) const {
    for (int i = 0; i < count(); ++i) {
        if (platform::CompareThai(m_books[static_cast<std::size_t>(i)].key, key,
                                  Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int OpenBookList::add(const QString &key, ReadingWindow *window) {
    // Neither checks for a duplicate key nor sorts; a later sort() can make the returned index
    // stale.
    m_books.push_back({key, window});
    return count() - 1;
}

void OpenBookList::removeAt(int index) {
    if (index >= 0 && index < count())
        m_books.erase(m_books.begin() + index);
}

void OpenBookList::sort() {
    std::stable_sort(m_books.begin(), m_books.end(), [](const OpenBook &a, const OpenBook &b) {
        return platform::CompareThai(a.key, b.key, Qt::CaseInsensitive) < 0;
    });
}

} // namespace palora::shell
