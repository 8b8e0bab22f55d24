// The layout of the columns' document: blocks one below the other across the page, and a
// table's cells side by side, each column its share of the width, each row as high as its
// tallest cell, so that the cells of a row start on one line.
//
// Qt's own document layout lays out every table cell twice (once unbounded, to learn the
// columns' widths from their contents, then at the width found); the columns' widths here
// follow from the page alone, so each block is laid out once. Everything else stays the text
// edit's: the selection, copy, the caret, the scrolling and what a screen reader reads.
#ifndef QRN_APP_WINDOW_COLUMNSLAYOUT_H
#define QRN_APP_WINDOW_COLUMNSLAYOUT_H

#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QRectF>

class QTextBlock;
class QTextFrame;
class QTextTable;

class TColumnsLayout : public QAbstractTextDocumentLayout {
  public:
    explicit TColumnsLayout(QTextDocument* pDoc);

    void draw(QPainter* pPainter, const PaintContext& oContext) override;
    int hitTest(const QPointF& oPoint, Qt::HitTestAccuracy eAccuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return m_oSize; }
    QRectF frameBoundingRect(QTextFrame* pFrame) const override;
    QRectF blockBoundingRect(const QTextBlock& oBlock) const override;

    // Where row iRow of the first table stands, across the page; null past its rows.
    QRectF table_row_rect(int iRow) const;

  protected:
    void documentChanged(int iFrom, int iCharsRemoved, int iCharsAdded) override;

  private:
    void lay_out();
    // Each lays out what it is given from y down at x, dWidth wide, and returns its bottom.
    qreal lay_flow(QTextFrame* pFrame, qreal x, qreal y, qreal dWidth);
    qreal lay_table(QTextTable* pTable, qreal x, qreal y, qreal dWidth);
    qreal lay_block(const QTextBlock& oBlock, qreal x, qreal y, qreal dWidth);

    std::vector<QRectF> m_aBlocks;  // by block number; null for a block not laid out
    std::vector<QRectF> m_aRows;    // the rows of the first table
    QRectF m_oTable;                // the first table
    QSizeF m_oSize;
};

#endif
