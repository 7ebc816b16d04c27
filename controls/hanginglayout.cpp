#include "controls/hanginglayout.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace palora::controls {

HangingIndentLayout::HangingIndentLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document) {}

void HangingIndentLayout::setHanging(bool hanging) {
    if (hanging == m_hanging)
        return;
    m_hanging = hanging;
    requestUpdate();
}

qreal HangingIndentLayout::continuedRowIndent() const {
    return 3 * QFontMetricsF(document()->defaultFont()).averageCharWidth();
}

QRectF HangingIndentLayout::blockBoundingRect(const QTextBlock &block) const {
    // The plain layout lays a block out on first use, here or where the text edit asks for it
    // directly; a block it left with flush rows is laid out again before it is measured.
    if (m_hanging && block.isValid() && !laidOutHanging(block))
        layOutHanging(block);
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

bool HangingIndentLayout::laidOutHanging(const QTextBlock &block) const {
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        return false;
    if (layout->lineCount() == 1)
        return true; // one row looks the same either way
    const qreal expected = document()->documentMargin() + continuedRowIndent();
    return std::abs(layout->lineAt(1).x() - expected) < 0.5;
}

// As QPlainTextDocumentLayout lays a block out, with the indent on every row after the first.
void HangingIndentLayout::layOutHanging(const QTextBlock &block) const {
    QTextDocument *doc = document();
    const qreal margin = doc->documentMargin();
    const qreal indent = continuedRowIndent();
    qreal width = m_wrapWidth > 0 ? m_wrapWidth : qreal(std::numeric_limits<int>::max());
    width -= 2 * margin;

    QTextLayout *layout = block.layout();
    const QString text = block.text();
    layout->setTextOption(doc->defaultTextOption());
    const int linesBefore = doc->lineCount();
    layout->beginLayout();
    qreal height = 0;
    for (int row = 0;; ++row) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        const qreal left = row == 0 ? 0 : indent;
        const qreal room = std::max<qreal>(1, width - left);
        line.setLeadingIncluded(true);
        line.setLineWidth(room);
        // The canon is Pali in Thai letters, which a Thai dictionary cuts at random: a row ends
        // at the last space it holds, and between dictionary words only inside a phrase longer
        // than the row.
        const int end = line.textStart() + line.textLength();
        if (end < text.size() && !text.at(end - 1).isSpace()) {
            const qsizetype space = text.lastIndexOf(QLatin1Char(' '), end - 1);
            if (space >= line.textStart()) {
                const int start = line.textStart();
                const qreal upToSpace =
                    line.cursorToX(static_cast<int>(space + 1)) - line.cursorToX(start);
                line.setLineWidth(std::min(room, upToSpace + 0.5));
            }
        }
        line.setPosition(QPointF(margin + left, height));
        height += line.height();
        if (line.leading() < 0)
            height += std::ceil(line.leading());
    }
    layout->endLayout();

    QTextBlock laidOut = block;
    laidOut.setLineCount(block.isVisible() ? layout->lineCount() : 0);
    if (doc->lineCount() != linesBefore) {
        auto *self = const_cast<HangingIndentLayout *>(this);
        emit self->documentSizeChanged(documentSize());
    }
}

} // namespace palora::controls
