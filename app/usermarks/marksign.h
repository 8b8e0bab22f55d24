// The small sign of a mark beside a verse's reference: a ribbon for a bookmark, a sheet with
// lines for a note. Drawn by the single-text page and by the columns of the parallel view, so
// that a mark looks the same wherever it is shown.
#ifndef QRN_APP_USERMARKS_MARKSIGN_H
#define QRN_APP_USERMARKS_MARKSIGN_H

#include <QRectF>
#include <QWidget>

class QPainter;
class QPalette;

// The side of a (square) sign beside text whose lines are iLineHeight pixels high.
int mark_sign_side(int iLineHeight);
// The gap between two signs of one verse.
constexpr int kMarkSignGap = 2;

// Draws a sign into the square r with the palette's ink: a note's sheet when blNote, else a
// bookmark's ribbon. Leaves the painter's state as it was.
void paint_mark_sign(QPainter& oPainter, const QRectF& r, bool blNote, const QPalette& oPalette);

// A sign as a small widget over the page, drawn as above: it carries the sign's tool tip and
// what a screen reader says of it (its accessible name and description).
class TMarkSign : public QWidget {
  public:
    explicit TMarkSign(QWidget* pParent);
    bool m_blNote = false;

  protected:
    void paintEvent(QPaintEvent*) override;
};

#endif
