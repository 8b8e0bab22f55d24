#include "icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// One size of the icon, drawn on a 64 x 64 grid scaled to iSize.
QPixmap draw(int iSize) {
    QPixmap pix(iSize, iSize);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(iSize / 64.0, iSize / 64.0);

    // Cover: a dark blue board behind both pages.
    QPainterPath cover;
    cover.moveTo(4, 16);
    cover.quadTo(18, 10, 32, 16);
    cover.quadTo(46, 10, 60, 16);
    cover.lineTo(60, 56);
    cover.quadTo(46, 50, 32, 56);
    cover.quadTo(18, 50, 4, 56);
    cover.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(28, 58, 120));
    p.drawPath(cover);

    // Pages, curving down into the spine.
    const QColor paper(250, 246, 232);
    QPainterPath left;
    left.moveTo(7, 13);
    left.quadTo(20, 7, 31, 14);
    left.lineTo(31, 51);
    left.quadTo(20, 45, 7, 51);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(57, 13);
    right.quadTo(44, 7, 33, 14);
    right.lineTo(33, 51);
    right.quadTo(44, 45, 57, 51);
    right.closeSubpath();
    p.setBrush(paper);
    p.setPen(QPen(QColor(120, 110, 90), 1.0));
    p.drawPath(left);
    p.drawPath(right);

    // Lines of text on both pages, left out at the smallest size where they would blur.
    if (iSize >= 24) {
        p.setPen(QPen(QColor(90, 90, 110), 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 5; ++i) {
            const double y = 21 + i * 6;
            p.drawLine(QPointF(11, y), QPointF(27, y - 1.5));
            p.drawLine(QPointF(37, y - 1.5), QPointF(53, y));
        }
    }

    // Red ribbon hanging out of the spine.
    QPainterPath ribbon;
    ribbon.moveTo(30.5, 14);
    ribbon.lineTo(35.5, 14);
    ribbon.lineTo(35.5, 62);
    ribbon.lineTo(33, 58);
    ribbon.lineTo(30.5, 62);
    ribbon.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 30, 40));
    p.drawPath(ribbon);
    return pix;
}

}  // namespace

QIcon app_icon() {
    static const QIcon icon = [] {
        QIcon i;
        for (int s : {16, 24, 32, 48, 64, 128}) {
            i.addPixmap(draw(s));
        }
        return i;
    }();
    return icon;
}
