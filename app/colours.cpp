/*
 * Derives separate palettes for client area and pane from the desktop's, fixing some colours only
 * when the desktop is light.
 */
#include "colours.h"

#include <QWidget>

bool palette_is_dark(const QPalette& pal) {
    // Text lighter than its background means dark; equal lightness counts as light.
    return pal.color(QPalette::WindowText).lightness() > pal.color(QPalette::Window).lightness();
}

void apply_window_colours(QWidget* pClientArea, QWidget* pPane, const QPalette& desktop) {
    QPalette client = desktop;
    QPalette pane = desktop;
    if (!palette_is_dark(desktop)) {
        client.setColor(QPalette::Window, QColor(192, 192, 192));
        pane.setColor(QPalette::Base, Qt::white);
        pane.setColor(QPalette::Text, Qt::black);
    }
    pClientArea->setPalette(client);
    pPane->setPalette(pane);
}
