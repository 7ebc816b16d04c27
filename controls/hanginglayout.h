// The layout of the text view's document: QPlainTextDocumentLayout, except that the rows a
// wrapped line continues on start a little to the right of its first row, so that one stored
// line still reads as one.
#pragma once

#include <QPlainTextDocumentLayout>

namespace palora::controls {

class HangingIndentLayout : public QPlainTextDocumentLayout {
    Q_OBJECT

public:
    explicit HangingIndentLayout(QTextDocument *document);

    // On: continued rows are indented by continuedRowIndent(). Off: the plain layout.
    void setHanging(bool hanging);
    bool hanging() const { return m_hanging; }
    // The width the view wraps its text at: the viewport's, which the view also gives the plain
    // layout (that keeps it to itself).
    void setWrapWidth(qreal width) { m_wrapWidth = width; }
    // Three average characters of the document's font: it grows with the text size.
    qreal continuedRowIndent() const;

    QRectF blockBoundingRect(const QTextBlock &block) const override;

private:
    bool laidOutHanging(const QTextBlock &block) const;
    void layOutHanging(const QTextBlock &block) const;

    bool m_hanging = false;
    qreal m_wrapWidth = 0;
};

} // namespace palora::controls
