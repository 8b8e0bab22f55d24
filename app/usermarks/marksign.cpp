/*
 * Sizes, places, paints and explains the small signs beside a verse's reference. add_mark_signs
 * turns a verse's marks into TShownSign entries; a view then paints each rectangle with
 * paint_mark_sign and hands the same entries to show_sign_tool_tip, so that drawing and hit
 * testing rest on one geometry. Nothing is kept between calls.
 */
#include "usermarks/marksign.h"

#include <algorithm>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPalette>
#include <QToolTip>

int mark_sign_side(int iLineHeight) {
    // Three quarters of the line in whole pixels: 20 gives 15. On low lines the floor of 8 takes
    // over: 10 would give 7.
    return std::max(8, iLineHeight * 3 / 4);
}

void paint_mark_sign(QPainter& oPainter, const QRectF& r, bool blNote, const QPalette& oPalette) {
    oPainter.save();
    oPainter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = r.adjusted(1.5, 2.5, -1.5, -2.5);
    oPainter.setPen(QPen(oPalette.color(QPalette::Text), 1));
    if (blNote) {
        oPainter.setBrush(oPalette.color(QPalette::Base));
        oPainter.drawRect(inner);
        for (int i = 1; i <= 3; ++i) {
            const double y = inner.top() + inner.height() * i / 4;
            oPainter.drawLine(QPointF(inner.left() + 2, y), QPointF(inner.right() - 2, y));
        }
    } else {
        // The tip of the notch lies half the ribbon's width above its bottom edge, so both sides
        // of the cut run at 45 degrees.
        const QPointF ribbon[] = {inner.topLeft(), inner.topRight(), inner.bottomRight(),
                                  QPointF(inner.center().x(), inner.bottom() - inner.width() / 2),
                                  inner.bottomLeft()};
        oPainter.setBrush(oPalette.color(QPalette::Highlight));
        oPainter.drawPolygon(ribbon, 5);
    }
    oPainter.restore();
}

void add_mark_signs(const qrn::marks::VerseMarks& oMarks, const QRect& oLine,
                    std::vector<TShownSign>& aSigns) {
    const int iSide = mark_sign_side(oLine.height());
    int x = oLine.left() + iSide / 2;
    for (const bool blNote : {false, true}) {
        if (blNote ? oMarks.note.empty() : !oMarks.bookmark) {
            continue;
        }
        TShownSign oSign;
        oSign.blNote = blNote;
        oSign.rect = QRect(x, oLine.top() + (oLine.height() - iSide) / 2, iSide, iSide);
        if (blNote) {
            oSign.name = QCoreApplication::translate("Marks", "Notiz");
            oSign.about = QString::fromStdString(oMarks.note);
        } else {
            oSign.name = QCoreApplication::translate("Marks", "Lesezeichen");
            for (const std::string& l : oMarks.labels) {
                oSign.about += (oSign.about.isEmpty() ? QString() : QStringLiteral(", ")) +
                               QString::fromStdString(l);
            }
        }
        aSigns.push_back(std::move(oSign));
        x += iSide + kMarkSignGap;
    }
}

bool show_sign_tool_tip(const std::vector<TShownSign>& aSigns, const QHelpEvent& oHelp,
                        QWidget* pViewport) {
    for (const TShownSign& oSign : aSigns) {
        if (oSign.rect.contains(oHelp.pos())) {
            QToolTip::showText(oHelp.globalPos(), oSign.tool_tip(), pViewport, oSign.rect);
            return true;
        }
    }
    return false;
}
