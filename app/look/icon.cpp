#include "look/icon.h"

#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kGrid = 64;  // the icon is drawn on a 64 x 64 grid

// One filled or stroked shape of the icon.
struct TShape {
    QPainterPath path;
    QPen pen;
    QBrush brush;
};

// The shapes in painting order. The lines of text are left out without blDetail, at the
// smallest sizes where they would blur.
std::vector<TShape> shapes(bool blDetail) {
    std::vector<TShape> result;

    // Cover: a dark blue board behind both pages.
    QPainterPath cover;
    cover.moveTo(4, 16);
    cover.quadTo(18, 10, 32, 16);
    cover.quadTo(46, 10, 60, 16);
    cover.lineTo(60, 56);
    cover.quadTo(46, 50, 32, 56);
    cover.quadTo(18, 50, 4, 56);
    cover.closeSubpath();
    result.push_back({cover, Qt::NoPen, QColor(28, 58, 120)});

    // Pages, curving down into the spine.
    const QColor paper(250, 246, 232);
    const QPen edge(QColor(120, 110, 90), 1.0);
    QPainterPath left;
    left.moveTo(7, 13);
    left.quadTo(20, 7, 31, 14);
    left.lineTo(31, 51);
    left.quadTo(20, 45, 7, 51);
    left.closeSubpath();
    result.push_back({left, edge, paper});
    QPainterPath right;
    right.moveTo(57, 13);
    right.quadTo(44, 7, 33, 14);
    right.lineTo(33, 51);
    right.quadTo(44, 45, 57, 51);
    right.closeSubpath();
    result.push_back({right, edge, paper});

    // Lines of text on both pages.
    if (blDetail) {
        QPainterPath lines;
        for (int i = 0; i < 5; ++i) {
            const double y = 21 + i * 6;
            lines.moveTo(11, y);
            lines.lineTo(27, y - 1.5);
            lines.moveTo(37, y - 1.5);
            lines.lineTo(53, y);
        }
        result.push_back(
            {lines, QPen(QColor(90, 90, 110), 1.6, Qt::SolidLine, Qt::RoundCap), Qt::NoBrush});
    }

    // Red ribbon hanging out of the spine.
    QPainterPath ribbon;
    ribbon.moveTo(30.5, 14);
    ribbon.lineTo(35.5, 14);
    ribbon.lineTo(35.5, 62);
    ribbon.lineTo(33, 58);
    ribbon.lineTo(30.5, 62);
    ribbon.closeSubpath();
    result.push_back({ribbon, Qt::NoPen, QColor(196, 30, 40)});
    return result;
}

QByteArray number(double d) {
    return QByteArray::number(d, 'g', 6);
}

QByteArray svg_paint(const QPen& pen, const QBrush& brush) {
    QByteArray paint =
        " fill=\"" +
        (brush.style() == Qt::NoBrush ? QByteArray("none") : brush.color().name().toLatin1()) +
        "\"";
    if (pen.style() != Qt::NoPen) {
        paint += " stroke=\"" + pen.color().name().toLatin1() + "\" stroke-width=\"" +
                 number(pen.widthF()) + "\"";
        if (pen.capStyle() == Qt::RoundCap) {
            paint += " stroke-linecap=\"round\"";
        }
    }
    return paint;
}

// The path data of an SVG <path>: QPainterPath keeps quadratic curves as cubic ones, and a
// closed subpath as a last line back to its start.
QByteArray svg_path_data(const QPainterPath& path) {
    QByteArray d;
    QPointF start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QByteArray point = number(e.x) + ' ' + number(e.y);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                start = QPointF(e.x, e.y);
                d += (d.isEmpty() ? "M" : " M") + point;
                break;
            case QPainterPath::LineToElement:
                d += (QPointF(e.x, e.y) == start ? QByteArray(" Z") : " L" + point);
                break;
            case QPainterPath::CurveToElement:
                d += " C" + point;
                break;
            case QPainterPath::CurveToDataElement:
                d += ' ' + point;
                break;
        }
    }
    return d;
}

}  // namespace

QImage app_icon_image(int iSize) {
    QImage image(iSize, iSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(iSize / double(kGrid), iSize / double(kGrid));
    for (const TShape& shape : shapes(iSize >= 24)) {
        p.setPen(shape.pen);
        p.setBrush(shape.brush);
        p.drawPath(shape.path);
    }
    return image;
}

QByteArray app_icon_svg() {
    QByteArray svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
        "viewBox=\"0 0 64 64\">\n";
    for (const TShape& shape : shapes(true)) {
        svg += "  <path d=\"" + svg_path_data(shape.path) + "\"" +
               svg_paint(shape.pen, shape.brush) + "/>\n";
    }
    return svg + "</svg>\n";
}

QIcon app_icon() {
    static const QIcon icon = [] {
        QIcon i;
        for (int s : {16, 24, 32, 48, 64, 128, 256}) {
            i.addPixmap(QPixmap::fromImage(app_icon_image(s)));
        }
        return i;
    }();
    return icon;
}
