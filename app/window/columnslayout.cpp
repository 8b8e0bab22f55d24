/*
 * Lays out the columns' document from top to bottom and keeps a rectangle for each block, by which
 * it paints, finds the text at a point and answers questions about geometry. A change to the
 * document runs lay_out(), which walks the root frame with lay_flow(); that hands tables to
 * lay_table() and blocks to lay_block(), and a cell's contents go back through lay_flow() or
 * lay_block(). Each of the three takes a top edge and returns the bottom, where the next piece
 * starts. Drawing and hit testing only read what the last pass stored.
 */
#include "window/columnslayout.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

namespace {

// A block left empty right before or after a table (the document keeps one on each side)
// takes no line of its own, as in Qt's own layout.
bool beside_table(const QTextBlock& oBlock) {
    // A block's length counts its separator, so an empty block has length 1.
    if (oBlock.length() > 1) {
        return false;
    }
    // A cursor set in a table's cell has the table as its current frame, so a neighbouring block
    // in a cell gives the table away.
    const auto* pNext = qobject_cast<QTextTable*>(
        oBlock.next().isValid() ? QTextCursor(oBlock.next()).currentFrame() : nullptr);
    const auto* pPrev = qobject_cast<QTextTable*>(
        oBlock.previous().isValid() ? QTextCursor(oBlock.previous()).currentFrame() : nullptr);
    return pNext != nullptr || pPrev != nullptr;
}

// Whether oBlock lies in the cells a selection across table cells holds.
bool in_selected_cells(const QTextBlock& oBlock, const QTextCursor& oSelection) {
    QTextTable* pTable = oSelection.currentTable();
    // currentTable() is the innermost table, so a block in a table nested in a selected cell does
    // not count as selected.
    if (pTable == nullptr || QTextCursor(oBlock).currentTable() != pTable) {
        return false;
    }
    int iRow = 0;
    int iRows = 0;
    int iColumn = 0;
    int iColumns = 0;
    oSelection.selectedTableCells(&iRow, &iRows, &iColumn, &iColumns);
    const QTextTableCell oCell = pTable->cellAt(oBlock.position());
    // The ranges are half open: first row 2 with 3 rows takes rows 2, 3 and 4.
    return oCell.isValid() && oCell.row() >= iRow && oCell.row() < iRow + iRows &&
           oCell.column() >= iColumn && oCell.column() < iColumn + iColumns;
}

}  // namespace

TColumnsLayout::TColumnsLayout(QTextDocument* pDoc) : QAbstractTextDocumentLayout(pDoc) {}

void TColumnsLayout::documentChanged(int, int, int) {
    // The page is a screenful: laying all of it out again costs no more than finding what
    // a change touched.
    lay_out();
}

void TColumnsLayout::lay_out() {
    QTextDocument* pDoc = document();
    // Every block starts with a null rectangle; one the walk does not reach or that is invisible
    // keeps it, and draw() and hitTest() pass over it.
    m_aBlocks.assign(static_cast<std::size_t>(pDoc->blockCount()), QRectF());
    m_aRows.clear();
    m_oTable = QRectF();
    const qreal dWidth = pDoc->pageSize().width();
    // Written as a negation so that a NaN width is caught along with zero and negative ones.
    if (!(dWidth > 0)) {
        m_oSize = QSizeF();
        return;  // no width yet: nothing can wrap
    }
    const qreal dMargin = pDoc->documentMargin();
    const qreal dBottom =
        lay_flow(pDoc->rootFrame(), dMargin, dMargin, std::max<qreal>(1, dWidth - 2 * dMargin));
    const QSizeF oOld = m_oSize;
    // The size is stored before the signal goes out, so that a slot asking for documentSize() gets
    // the new one.
    m_oSize = QSizeF(dWidth, dBottom + dMargin);
    if (m_oSize != oOld) {
        emit documentSizeChanged(m_oSize);
    }
    emit update();
}

// Stacks the frame's blocks and child frames, each starting at the bottom of the one before.
qreal TColumnsLayout::lay_flow(QTextFrame* pFrame, qreal x, qreal y, qreal dWidth) {
    for (QTextFrame::iterator it = pFrame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* pChild = it.currentFrame()) {
            auto* pTable = qobject_cast<QTextTable*>(pChild);
            y = pTable != nullptr ? lay_table(pTable, x, y, dWidth)
                                  : lay_flow(pChild, x, y, dWidth);
            continue;
        }
        const QTextBlock oBlock = it.currentBlock();
        const qreal dBottom = lay_block(oBlock, x, y, dWidth);
        // Only blocks of the root frame are tested: an empty cell also has neighbours in a table,
        // and it must keep its height. y is left as it was, so the table starts where the empty
        // block does. With height 0 but a width the rectangle is not null: draw() still paints the
        // block and its caret, while hitTest() skips it.
        if (pFrame == document()->rootFrame() && beside_table(oBlock)) {
            // Its line stays for the caret, but it holds no place and takes no click.
            m_aBlocks[static_cast<std::size_t>(oBlock.blockNumber())].setHeight(0);
        } else {
            y = dBottom;
        }
    }
    return y;
}

qreal TColumnsLayout::lay_table(QTextTable* pTable, qreal x, qreal y, qreal dWidth) {
    const QTextTableFormat oFormat = pTable->format();
    const int iColumns = pTable->columns();
    const qreal dPad = oFormat.cellPadding();
    // Each column its share of the width: as the format gives it in percent, else equal.
    const QList<QTextLength> aWidths = oFormat.columnWidthConstraints();
    // The columns' edges, one more than there are columns, so that a cell's right edge can be read
    // at its end column. With x 10, width 600 and three columns without percentages they are 10,
    // 210, 410 and 610; with 50, 25 and 25 percent they are 10, 310, 460 and 610.
    std::vector<qreal> aLeft(static_cast<std::size_t>(iColumns) + 1, x);
    for (int c = 0; c < iColumns; ++c) {
        const qreal dShare =
            c < aWidths.size() && aWidths[c].type() == QTextLength::PercentageLength
                ? dWidth * aWidths[c].rawValue() / 100
                : dWidth / iColumns;
        aLeft[static_cast<std::size_t>(c) + 1] = aLeft[static_cast<std::size_t>(c)] + dShare;
    }
    const bool blFirst = m_oTable.isNull();
    const qreal dTop = y;
    for (int r = 0; r < pTable->rows(); ++r) {
        qreal dRowBottom = y;
        for (int c = 0; c < iColumns; ++c) {
            const QTextTableCell oCell = pTable->cellAt(r, c);
            // cellAt() returns the spanning cell for each place it covers, so only the place where
            // it begins lays it out.
            if (oCell.row() != r || oCell.column() != c) {
                continue;  // a part of a cell spanning from the left or from above
            }
            // A spanning cell reaches to the edge after its last column. With edges 10, 210 and
            // 410 and padding 4, a cell over both columns starts at 14 and is 410 - 14 - 4 = 392
            // wide.
            const int iEnd = std::min(iColumns, c + oCell.columnSpan());
            const qreal dLeft = aLeft[static_cast<std::size_t>(c)] + dPad;
            const qreal dCellWidth =
                std::max<qreal>(1, aLeft[static_cast<std::size_t>(iEnd)] - dLeft - dPad);
            qreal dCellY = y + dPad;
            for (QTextFrame::iterator it = oCell.begin(); !it.atEnd(); ++it) {
                if (QTextFrame* pChild = it.currentFrame()) {
                    dCellY = lay_flow(pChild, dLeft, dCellY, dCellWidth);
                } else {
                    dCellY = lay_block(it.currentBlock(), dLeft, dCellY, dCellWidth);
                }
            }
            // The tallest cell sets the row's bottom. A cell spanning several rows counts with its
            // whole height in the row where it begins.
            dRowBottom = std::max(dRowBottom, dCellY + dPad);
        }
        if (blFirst) {
            m_aRows.emplace_back(x, y, dWidth, dRowBottom - y);
        }
        y = dRowBottom;
    }
    if (blFirst) {
        m_oTable = QRectF(x, dTop, dWidth, y - dTop);
    }
    return y;
}

// Breaks the block into lines at dWidth, stores its rectangle and returns its bottom. An invisible
// block takes no room and returns y unchanged.
qreal TColumnsLayout::lay_block(const QTextBlock& oBlock, qreal x, qreal y, qreal dWidth) {
    QTextLayout* pLayout = oBlock.layout();
    if (pLayout == nullptr || !oBlock.isVisible()) {
        return y;
    }
    QTextOption oOption = document()->defaultTextOption();
    oOption.setTextDirection(oBlock.textDirection());
    // The document's default alignment holds unless the block's format sets its own.
    if (oBlock.blockFormat().hasProperty(QTextFormat::BlockAlignment)) {
        oOption.setAlignment(oBlock.blockFormat().alignment());
    }
    pLayout->setTextOption(oOption);
    pLayout->beginLayout();
    qreal dHeight = 0;
    for (QTextLine oLine = pLayout->createLine(); oLine.isValid(); oLine = pLayout->createLine()) {
        oLine.setLeadingIncluded(true);
        // The width must be set before the height is read, as it decides which text falls on the
        // line and so how high the line is.
        oLine.setLineWidth(dWidth);
        oLine.setPosition(QPointF(0, dHeight));
        // Rounded up so that lines start at whole distances from the block's top: heights of 17.3
        // put the second line at 18 and the third at 36.
        dHeight += std::ceil(oLine.height());
    }
    pLayout->endLayout();
    // The lines are placed relative to the block, the layout relative to the document. draw()
    // therefore passes no offset, and hitTest() subtracts this position.
    pLayout->setPosition(QPointF(x, y));
    const auto uNumber = static_cast<std::size_t>(oBlock.blockNumber());
    if (uNumber < m_aBlocks.size()) {
        m_aBlocks[uNumber] = QRectF(x, y, dWidth, dHeight);
    }
    return y + dHeight;
}

void TColumnsLayout::draw(QPainter* pPainter, const PaintContext& oContext) {
    const QRectF oClip = oContext.clip;
    const QPen oPen(oContext.palette.color(QPalette::Text));
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const auto uNumber = static_cast<std::size_t>(b.blockNumber());
        if (uNumber >= m_aBlocks.size() || m_aBlocks[uNumber].isNull()) {
            continue;
        }
        const QRectF& oRect = m_aBlocks[uNumber];
        // A block is left out only when it lies wholly above or below the clip; an invalid clip
        // means that all are painted.
        if (oClip.isValid() && (oRect.top() > oClip.bottom() || oRect.bottom() < oClip.top())) {
            continue;
        }
        const int iStart = b.position();
        // The separator is included, so a caret after the last character still belongs to this
        // block and not to the next.
        const int iEnd = iStart + b.length();
        QList<QTextLayout::FormatRange> aSelected;
        for (const Selection& s : oContext.selections) {
            if (s.cursor.hasComplexSelection()) {
                // Across cells the selection is a block of whole cells, as it is copied.
                if (in_selected_cells(b, s.cursor)) {
                    aSelected.append({0, b.length(), s.format});
                }
                continue;
            }
            // The part of the selection in this block, counted from the block's start: a selection
            // from 95 to 130 in a block from 100 to 120 gives start 0 and length 20.
            const int iFrom = std::max(iStart, s.cursor.selectionStart());
            const int iTo = std::min(iEnd, s.cursor.selectionEnd());
            if (iFrom < iTo) {
                aSelected.append({iFrom - iStart, iTo - iFrom, s.format});
            }
        }
        pPainter->setPen(oPen);
        b.layout()->draw(pPainter, QPointF(), aSelected, oClip);
        if (oContext.cursorPosition >= iStart && oContext.cursorPosition < iEnd) {
            b.layout()->drawCursor(pPainter, QPointF(), oContext.cursorPosition - iStart);
        }
    }
}

int TColumnsLayout::hitTest(const QPointF& oPoint, Qt::HitTestAccuracy eAccuracy) const {
    // The block at the point, or with a fuzzy hit the nearest one: first by height, then
    // across.
    const QTextDocument* pDoc = document();
    QTextBlock oBest;
    qreal dBestY = 0;
    qreal dBestX = 0;
    for (QTextBlock b = pDoc->begin(); b.isValid(); b = b.next()) {
        const auto uNumber = static_cast<std::size_t>(b.blockNumber());
        if (uNumber >= m_aBlocks.size() || m_aBlocks[uNumber].isNull() ||
            m_aBlocks[uNumber].height() <= 0) {
            continue;
        }
        const QRectF& r = m_aBlocks[uNumber];
        // The distance is 0 inside the block. The bottom edge is already outside, hence the 1: for
        // a block from 100 to 120, y 90 gives 10, y 119 gives 0 and y 120 gives 1. Blocks that
        // meet at an edge thus do not both claim it.
        const qreal dY = oPoint.y() < r.top()       ? r.top() - oPoint.y()
                         : oPoint.y() >= r.bottom() ? oPoint.y() - r.bottom() + 1
                                                    : 0;
        const qreal dX = oPoint.x() < r.left()     ? r.left() - oPoint.x()
                         : oPoint.x() >= r.right() ? oPoint.x() - r.right() + 1
                                                   : 0;
        // Cells side by side are often equally near by height, and then the distance across
        // decides. On a full tie the earlier block stays.
        if (!oBest.isValid() || dY < dBestY || (dY == dBestY && dX < dBestX)) {
            oBest = b;
            dBestY = dY;
            dBestX = dX;
        }
    }
    if (!oBest.isValid() || (eAccuracy == Qt::ExactHit && (dBestY > 0 || dBestX > 0))) {
        return -1;
    }
    const QTextLayout* pLayout = oBest.layout();
    const QPointF oIn = oPoint - pLayout->position();
    for (int i = 0; i < pLayout->lineCount(); ++i) {
        const QTextLine oLine = pLayout->lineAt(i);
        // The first line whose bottom lies below the point is taken, so a point above the block
        // falls on its first line; the last line also takes what lies below it.
        if (oIn.y() < oLine.y() + oLine.height() || i + 1 == pLayout->lineCount()) {
            return oBest.position() + oLine.xToCursor(oIn.x());
        }
    }
    return oBest.position();
}

QRectF TColumnsLayout::frameBoundingRect(QTextFrame* pFrame) const {
    if (pFrame == document()->rootFrame()) {
        return QRectF(QPointF(), m_oSize);
    }
    // Frames other than the root and tables have no rectangle of their own here.
    return qobject_cast<QTextTable*>(pFrame) != nullptr ? m_oTable : QRectF();
}

QRectF TColumnsLayout::blockBoundingRect(const QTextBlock& oBlock) const {
    const auto uNumber = static_cast<std::size_t>(oBlock.blockNumber());
    return oBlock.isValid() && uNumber < m_aBlocks.size() ? m_aBlocks[uNumber] : QRectF();
}

QRectF TColumnsLayout::table_row_rect(int iRow) const {
    return iRow >= 0 && static_cast<std::size_t>(iRow) < m_aRows.size()
               ? m_aRows[static_cast<std::size_t>(iRow)]
               : QRectF();
}
