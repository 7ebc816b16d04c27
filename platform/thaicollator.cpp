#include "platform/thaicollator.h"

#include "platform/thaicodec.h"

#include <QCollator>
#include <QLocale>

namespace palora::platform {

namespace {

// QCollator sets itself up on first use and is not safe to share between threads; the search
// may sort on a worker thread, so each thread keeps its own pair.
const QCollator &Collator(Qt::CaseSensitivity sensitivity) {
    thread_local const QCollator caseSensitive = [] {
        QCollator collator(QLocale(QLocale::Thai, QLocale::Thailand));
        collator.setCaseSensitivity(Qt::CaseSensitive);
        return collator;
    }();
    thread_local const QCollator caseInsensitive = [] {
        QCollator collator(QLocale(QLocale::Thai, QLocale::Thailand));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        return collator;
    }();
    return sensitivity == Qt::CaseSensitive ? caseSensitive : caseInsensitive;
}

} // namespace

int CompareThai(const QString &a, const QString &b, Qt::CaseSensitivity sensitivity) {
    return Collator(sensitivity).compare(a, b);
}

int CompareThai(std::string_view a, std::string_view b, Qt::CaseSensitivity sensitivity) {
    return CompareThai(FromWindows874(a), FromWindows874(b), sensitivity);
}

bool ThaiLess(std::string_view a, std::string_view b) {
    return CompareThai(a, b, Qt::CaseSensitive) < 0;
}

bool ThaiLessIgnoringCase(std::string_view a, std::string_view b) {
    return CompareThai(a, b, Qt::CaseInsensitive) < 0;
}

std::function<bool(std::string_view, std::string_view)> ThaiTextOrder() { return ThaiLess; }

} // namespace palora::platform
