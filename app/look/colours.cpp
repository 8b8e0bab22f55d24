/*
 * Chooses the window's colours from the desktop palette and keeps links readable on them.
 * apply_window_colours() copies the palette twice, adjusts the copies on a light desktop, and then
 * mends the links in both. The link check rests on contrast(), which compares the luminances of
 * two colours. Nothing is kept between calls.
 */
#include "look/colours.h"

#include <algorithm>
#include <cmath>

#include <QWidget>

bool palette_is_dark(const QPalette& pal) {
    // Equal lightness counts as light.
    return pal.color(QPalette::WindowText).lightness() > pal.color(QPalette::Window).lightness();
}

QPalette sample_dark_palette() {
    QPalette pal;
    const QColor window(53, 53, 53);
    pal.setColor(QPalette::Window, window);
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Base, QColor(35, 35, 35));
    pal.setColor(QPalette::AlternateBase, window);
    pal.setColor(QPalette::Text, QColor(230, 230, 230));
    pal.setColor(QPalette::Button, window);
    pal.setColor(QPalette::ButtonText, Qt::white);
    pal.setColor(QPalette::Highlight, QColor(42, 130, 218));
    pal.setColor(QPalette::HighlightedText, Qt::black);
    // setColor() without a group sets every group, so the disabled greys must come after the
    // general colours.
    pal.setColor(QPalette::Disabled, QPalette::Text, Qt::darkGray);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::darkGray);
    return pal;
}

namespace {

// The relative luminance of a colour, as the contrast of text to its ground is measured.
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Links readable on the palette's ground: a palette's own link colours when they stand out
// enough from it, else a light blue on a dark ground and a dark one on a light ground.
void make_links_readable(QPalette& pal) {
    const QColor ground = pal.color(QPalette::Base);
    // Near 0.18 black and white stand out equally: 1.05 / 0.23 and 0.23 / 0.05 are both about 4.6.
    const bool dark = luminance(ground) < 0.18;
    for (QPalette::ColorRole eRole : {QPalette::Link, QPalette::LinkVisited}) {
        if (contrast(pal.color(eRole), ground) < kReadableContrast) {
            pal.setColor(eRole, dark ? QColor(138, 180, 248) : QColor(0, 0, 170));
        }
    }
}

}  // namespace

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter; black and
    // white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void apply_window_colours(QWidget* pClientArea, QWidget* pPane, const QPalette& desktop) {
    QPalette client = desktop;
    QPalette pane = desktop;
    if (!palette_is_dark(desktop)) {
        client.setColor(QPalette::Window, QColor(192, 192, 192));
        pane.setColor(QPalette::Base, Qt::white);
        pane.setColor(QPalette::Text, Qt::black);
    }
    // Only after the Base colours are set, as links are measured against Base.
    make_links_readable(client);
    make_links_readable(pane);
    pClientArea->setPalette(client);
    pPane->setPalette(pane);
}

QColor highlight_background(int iColour, bool blDark) {
    static const QRgb kLight[] = {0xfff59d, 0xc5e8b7, 0xbfdcff, 0xffc9de, 0xffd8a8, 0xdccbff};
    static const QRgb kDark[] = {0x5e5400, 0x1e4d26, 0x1c3a66, 0x66213f, 0x6b3f0c, 0x44296e};
    if (iColour < 1 || iColour > 6) {
        return {};
    }
    // QColor ignores the alpha of a QRgb, so these entries are opaque despite their zero top byte.
    return QColor(blDark ? kDark[iColour - 1] : kLight[iColour - 1]);
}
