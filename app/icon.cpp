#include "icon.h"

#include <algorithm>
#include <map>
#include <vector>

#include <QIconEngine>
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

// The segments of a path made of single straight strokes (a move and one line each), or
// none for any other path.
std::vector<QLineF> single_segments(const QPainterPath& path) {
    std::vector<QLineF> segments;
    for (int i = 0; i + 1 < path.elementCount(); i += 2) {
        const QPainterPath::Element from = path.elementAt(i);
        const QPainterPath::Element to = path.elementAt(i + 1);
        if (!from.isMoveTo() || !to.isLineTo()) {
            return {};
        }
        segments.emplace_back(from.x, from.y, to.x, to.y);
    }
    if (path.elementCount() % 2 != 0) {
        return {};
    }
    return segments;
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
        // Loose strokes one line at a time: the same pixels as the whole path, for a
        // quarter less work.
        const std::vector<QLineF> segments = shape.brush.style() == Qt::NoBrush
                                                 ? single_segments(shape.path)
                                                 : std::vector<QLineF>();
        if (segments.empty()) {
            p.drawPath(shape.path);
        }
        for (const QLineF& segment : segments) {
            p.drawLine(segment);
        }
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

namespace {

// The icon as a window shows it: each size is drawn the first time it is asked for, so a
// start pays only for the sizes the window system takes (on X11 all of sizes(), under
// Wayland none). Every mode and state looks the same.
class TDrawnIconEngine : public QIconEngine {
  public:
    void paint(QPainter* pPainter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const int iSize = std::min(rect.width(), rect.height());
        pPainter->drawPixmap(rect.topLeft(), pixmap(QSize(iSize, iSize), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int iSize = std::min(size.width(), size.height());
        if (iSize <= 0) {
            return QPixmap();
        }
        QPixmap& cached = m_aDrawn[iSize];
        if (cached.isNull()) {
            cached = QPixmap::fromImage(app_icon_image(iSize));
        }
        return cached;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        // From a title bar's 16 pixels to a task switcher's 128. Larger views (the desktop's
        // launcher) take the installed theme icons of the desktop entry instead.
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32),
                QSize(48, 48), QSize(64, 64), QSize(128, 128)};
    }

    QIconEngine* clone() const override { return new TDrawnIconEngine(*this); }

    QString key() const override { return QStringLiteral("TDrawnIconEngine"); }

  private:
    std::map<int, QPixmap> m_aDrawn;
};

}  // namespace

QIcon app_icon() {
    static const QIcon icon(new TDrawnIconEngine);
    return icon;
}
