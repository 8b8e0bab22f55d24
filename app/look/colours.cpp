#include "look/colours.h"

#include <QWidget>

bool palette_is_dark(const QPalette& pal) {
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
    pal.setColor(QPalette::Disabled, QPalette::Text, Qt::darkGray);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::darkGray);
    return pal;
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
