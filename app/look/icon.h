// app/look/: how the reader looks, drawn in code: its icon and its colours. It includes
// from no other room.
//
// The program's icon, drawn here: an open book with a ribbon bookmark. The window, the
// installed PNGs and the installed SVG all come from the one drawing below; the window's
// sizes are drawn at build time (quirn32_icons --pixels) and built into the reader.
#ifndef QRN_APP_LOOK_ICON_H
#define QRN_APP_LOOK_ICON_H

#include <QByteArray>
#include <QIcon>
#include <QImage>

// The sizes of the window's icon: from a title bar's 16 pixels to a task switcher's 128.
// Larger views (a desktop's launcher) take the installed theme icons of the desktop entry.
constexpr int kWindowIconSizes[] = {16, 24, 32, 48, 64, 128};

// The window's icon. Its sizes come from the resource :/icon/window.argb (all of
// kWindowIconSizes in turn, premultiplied ARGB32 rows); any other size, and any size when
// the resource is missing, is drawn when it is first asked for.
QIcon app_icon();

// The icon at iSize x iSize pixels (no QGuiApplication needed).
QImage app_icon_image(int iSize);

// All of kWindowIconSizes drawn, one after the other: the contents of :/icon/window.argb.
QByteArray app_icon_window_pixels();

// The icon as a scalable SVG document on its 64 x 64 grid.
QByteArray app_icon_svg();

#endif
