// The colours of the main window. On a light desktop palette the client area is the classic
// light grey and the pane white with black text; on a dark one both take the desktop's own
// colours, so a dark theme gives light text on a dark pane. The selection keeps the
// desktop's highlight colours either way.
#ifndef QRN_APP_LOOK_COLOURS_H
#define QRN_APP_LOOK_COLOURS_H

#include <QPalette>

class QWidget;

// Whether a palette is dark: its window text is lighter than its window.
bool palette_is_dark(const QPalette& pal);

// The contrast of two colours, 1 (alike) to 21 (black on white), as it is measured for
// text on its ground; kReadableContrast is what text needs at least to be read well.
double contrast(const QColor& a, const QColor& b);
constexpr double kReadableContrast = 4.5;

// Gives the client area and the pane their colours for the desktop palette `desktop`, links
// (in the study pane, the page's note signs) in a colour readable on either.
void apply_window_colours(QWidget* pClientArea, QWidget* pPane, const QPalette& desktop);

// The background of a verse highlighted in colour iColour (1 yellow, 2 green, 3 blue, 4 pink,
// 5 orange, 6 violet): a pale tint behind dark text, or a deep one behind light text on a
// dark palette, so the text stays readable either way. Invalid for any other number.
QColor highlight_background(int iColour, bool blDark);

// A dark desktop palette of the usual kind, to show and test the window in dark colours.
QPalette sample_dark_palette();

#endif
