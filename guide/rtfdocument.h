// Fills a QTextDocument from a guide text in RTF.
#pragma once

#include <QByteArrayView>

class QFont;
class QTextDocument;

namespace palora::guide {

// Clears `document` and fills it with the text's paragraphs; sizes the text does not give and the
// family come from `baseFont`. Returns false, leaving the document empty, when the bytes are not
// RTF.
bool LoadRtf(QTextDocument &document, QByteArrayView rtf, const QFont &baseFont);

} // namespace palora::guide
