// app/look/: how the reader looks, drawn in code: its icon and its colours. It includes
// from no other room.
//
// The program's icon, drawn here: an open book with a ribbon bookmark. The window, the
// installed PNGs and the installed SVG all come from the one drawing below.
#ifndef QRN_APP_LOOK_ICON_H
#define QRN_APP_LOOK_ICON_H

#include <QByteArray>
#include <QIcon>
#include <QImage>

QIcon app_icon();

// The icon at iSize x iSize pixels (no QGuiApplication needed).
QImage app_icon_image(int iSize);

// The icon as a scalable SVG document on its 64 x 64 grid.
QByteArray app_icon_svg();

#endif
