// Copying with a reference: a selection followed by a blank line and where it stands, in Thai
// with Thai digits, as a reader cites the scriptures ("พระไตรปิฎก เล่ม ๙ ... หน้า ๑๒ ข้อ ๓๔–๓๕").
#pragma once

#include "views/booktables.h"

#include <QString>

#include <utility>

class QPlainTextEdit;

namespace palora::views {

// The reference of lines `first` to `last` of a book the canon view shows: the collection, the
// volume's number and name, the pages and, in the Tipitaka, the items the lines span. `name` is
// the book's or volume's name as the catalog gives it. Throws DataError.
QString CanonCitation(const ShownBook &book, int collection, const QString &name, int first,
                      int last);
// The reference of a chant book, which has no pages: its title.
QString ChantCitation(const QString &title);
// The reference of an encyclopedia article: its headword.
QString EncyclopediaCitation(const QString &headword);

// The first and last line the selection of `text` covers; a selection that ends at the start of
// a line does not cover that line. Nothing selected: the caret's line twice.
std::pair<int, int> SelectedLines(const QPlainTextEdit &text);

// Puts the selection of `text`, a blank line and `citation` on the clipboard.
void CopyWithCitation(const QPlainTextEdit &text, const QString &citation);

} // namespace palora::views
