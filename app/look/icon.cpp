#include "look/icon.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QResource>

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

// Size iSize of the icon from the pixels built into the program, or a null image.
QImage prebuilt_image(int iSize) {
    const QResource pixels(QStringLiteral(":/icon/window.argb"));
    qint64 llOffset = 0;
    qint64 llTotal = 0;
    for (int iEach : kWindowIconSizes) {
        if (iEach < iSize) {
            llOffset += qint64(iEach) * iEach * 4;
        }
        llTotal += qint64(iEach) * iEach * 4;
    }
    const int* pEnd = std::end(kWindowIconSizes);
    if (std::find(std::begin(kWindowIconSizes), pEnd, iSize) == pEnd || !pixels.isValid() ||
        pixels.compressionAlgorithm() != QResource::NoCompression || pixels.size() != llTotal) {
        return QImage();
    }
    // A copy: the resource's bytes need not be aligned as an image's rows must be.
    QImage image(iSize, iSize, QImage::Format_ARGB32_Premultiplied);
    std::memcpy(image.bits(), pixels.data() + llOffset, image.sizeInBytes());
    return image;
}

// The icon as a window shows it: a size of kWindowIconSizes is copied from the program the
// first time it is asked for and kept, so a start pays only for the sizes the window system
// takes (on X11 all of them, under Wayland none); any other size is drawn. Every mode and
// state looks the same.
class TWindowIconEngine : public QIconEngine {
  public:
    void paint(QPainter* pPainter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const int iSize = std::min(rect.width(), rect.height());
        QRect square(0, 0, iSize, iSize);
        square.moveCenter(rect.center());
        pPainter->drawPixmap(square.topLeft(), pixmap(square.size(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int iSize = std::min(size.width(), size.height());
        if (iSize <= 0) {
            return QPixmap();
        }
        const auto kept = m_aMade.find(iSize);
        if (kept != m_aMade.end()) {
            return kept->second;
        }
        const QImage prebuilt = prebuilt_image(iSize);
        if (prebuilt.isNull()) {
            return QPixmap::fromImage(app_icon_image(iSize));  // a rare size: drawn each time
        }
        return m_aMade[iSize] = QPixmap::fromImage(prebuilt);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int iSize : kWindowIconSizes) {
            sizes.append(QSize(iSize, iSize));
        }
        return sizes;
    }

    QIconEngine* clone() const override { return new TWindowIconEngine(*this); }

    QString key() const override { return QStringLiteral("TWindowIconEngine"); }

  private:
    std::map<int, QPixmap> m_aMade;
};

}  // namespace

QIcon app_icon() {
    static const QIcon icon(new TWindowIconEngine);
    return icon;
}

QByteArray app_icon_window_pixels() {
    QByteArray pixels;
    for (int iSize : kWindowIconSizes) {
        const QImage image = app_icon_image(iSize);
        pixels.append(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    }
    return pixels;
}
