// The small sign of a mark beside a verse's reference: a ribbon for a bookmark, a sheet with
// lines for a note. Drawn by the single-text page and by the columns of the parallel view, so
// that a mark looks the same wherever it is shown.
#ifndef QRN_APP_USERMARKS_MARKSIGN_H
#define QRN_APP_USERMARKS_MARKSIGN_H

#include <vector>

#include <QRect>
#include <QRectF>
#include <QString>

#include "marks/marks.h"

class QHelpEvent;
class QPainter;
class QWidget;
class QPalette;

// A sign beside a verse's reference as a view shows it now: a bookmark's or a note's.
struct TShownSign {
    QRect rect;  // in the view's viewport
    bool blNote = false;
    QString name;   // "Lesezeichen", "Notiz"
    QString about;  // the note's text, the bookmark's labels
    // What its tool tip says: what it is about, else what it is.
    QString tool_tip() const { return about.isEmpty() ? name : about; }
};

// The side of a (square) sign beside text whose lines are iLineHeight pixels high.
int mark_sign_side(int iLineHeight);
// The gap between two signs of one verse.
constexpr int kMarkSignGap = 2;

// Draws a sign into the square r with the palette's ink: a note's sheet when blNote, else a
// bookmark's ribbon. Leaves the painter's state as it was.
void paint_mark_sign(QPainter& oPainter, const QRectF& r, bool blNote, const QPalette& oPalette);

// Appends the signs of oMarks (its bookmark's, then its note's) to aSigns, on the line oLine
// of a verse's reference whose text ends at oLine's left edge: half a sign after it, one
// beside the other.
void add_mark_signs(const qrn::marks::VerseMarks& oMarks, const QRect& oLine,
                    std::vector<TShownSign>& aSigns);

// Shows the tool tip of the sign of aSigns under the help event's place in pViewport; false
// when no sign is there.
bool show_sign_tool_tip(const std::vector<TShownSign>& aSigns, const QHelpEvent& oHelp,
                        QWidget* pViewport);

#endif
