#include "usermarks/marksign.h"

#include <algorithm>

#include <QPainter>
#include <QPalette>

int mark_sign_side(int iLineHeight) {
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
        const QPointF ribbon[] = {inner.topLeft(), inner.topRight(), inner.bottomRight(),
                                  QPointF(inner.center().x(), inner.bottom() - inner.width() / 2),
                                  inner.bottomLeft()};
        oPainter.setBrush(oPalette.color(QPalette::Highlight));
        oPainter.drawPolygon(ribbon, 5);
    }
    oPainter.restore();
}

TMarkSign::TMarkSign(QWidget* pParent) : QWidget(pParent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void TMarkSign::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint_mark_sign(p, QRectF(rect()), m_blNote, palette());
}
