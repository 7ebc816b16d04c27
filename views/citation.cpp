/*
 * Builds the reference put after a copied passage and places both on the clipboard. A canon
 * reference turns the first and last line into pages through the collection's tables and, for the
 * Tipitaka, into items looked up under the library folder; the other references are made from a
 * title or headword alone. SelectedLines gives a selection as a pair of block numbers counted from
 * 0.
 */
#include "views/citation.h"

#include "core/data/canonvolume.h"
#include "core/data/libraryfolders.h"
#include "views/requestcode.h"
#include "views/viewparts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>

namespace palora::views {

namespace {

const QChar EnDash(0x2013);

// "๑๒" or "๑๒–๑๓".
QString NumberRange(int first, int last) {
    return first == last ? ThaiNumber(first) : ThaiNumber(first) + EnDash + ThaiNumber(last);
}

// The collection and the volume before the book's name, each left out where the name says it
// already ("อรรถกถา เล่ม ๒", "พระวินัยปิฎก เล่ม ๑ ปาราชิกปาฬิ").
QString VolumeAndName(const QString &collectionName, int volume, const QString &name) {
    QStringList words;
    if (!name.startsWith(collectionName))
        words << collectionName;
    // The number may stand in Thai or Western digits. The lookahead keeps a longer number from
    // counting as this one: for volume 1, a name with "เล่ม ๑๒" does not name the volume, so "เล่ม
    // ๑" is still added.
    const QRegularExpression namesVolume(
        QStringLiteral("เล่ม\\s*(%1|%2)(?![0-9๐-๙])").arg(ThaiNumber(volume)).arg(volume));
    if (!name.contains(namesVolume))
        words << QStringLiteral("เล่ม ") + ThaiNumber(volume);
    if (!name.isEmpty())
        words << name;
    return words.join(QLatin1Char(' '));
}

} // namespace

QString CanonCitation(const ShownBook &book, int collection, const QString &name, int first,
                      int last) {
    const BookTables &tables = TablesOf(collection);
    // pageOfLine counts from 0 and readers count from 1: results 11 and 12 become "๑๒–๑๓".
    const QString pages = QStringLiteral(" หน้า ") + NumberRange(tables.pageOfLine(book, first) + 1,
                                                                tables.pageOfLine(book, last) + 1);
    switch (collection) {
    case TipitakaCollection: {
        const std::string bible = BibleFolder(book.libraryFolder);
        const int firstItem = canon::ItemNamedAt(bible, book.volume, first);
        const int lastItem = canon::ItemNamedAt(bible, book.volume, last);
        // Item 0 at the first line leaves the items out altogether. The larger number ends the
        // range so that it cannot run backwards: items 34 and 1 give "๓๔" alone.
        const QString items =
            firstItem == 0
                ? QString()
                : QStringLiteral(" ข้อ ") + NumberRange(firstItem, std::max(firstItem, lastItem));
        return VolumeAndName(QStringLiteral("พระไตรปิฎก"), book.volume, name) + pages + items;
    }
    case AtthakathaCollection:
        return VolumeAndName(QStringLiteral("อรรถกถา"), book.volume, name) + pages;
    default: return name + pages;
    }
}

QString ChantCitation(const QString &title) { return title; }

QString EncyclopediaCitation(const QString &headword) {
    return QStringLiteral("สารานุกรมพระไตรปิฎก คำว่า ") + headword;
}

std::pair<int, int> SelectedLines(const QPlainTextEdit &text) {
    const QTextCursor cursor = text.textCursor();
    const QTextDocument *document = text.document();
    const QTextBlock first = document->findBlock(cursor.selectionStart());
    const QTextBlock end = document->findBlock(cursor.selectionEnd());
    int last = end.blockNumber();
    if (cursor.hasSelection() && cursor.selectionEnd() == end.position() &&
        last > first.blockNumber())
        --last;
    return {first.blockNumber(), last};
}

void CopyWithCitation(const QPlainTextEdit &text, const QString &citation) {
    QString selected = text.textCursor().selectedText();
    // Qt separates blocks in selectedText with U+2029 and breaks inside a block with U+2028, so
    // both become ordinary newlines for other programs.
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    selected.replace(QChar::LineSeparator, QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(selected + QStringLiteral("\n\n") + citation);
}

} // namespace palora::views
