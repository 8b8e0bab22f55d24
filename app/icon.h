// The program's icon, drawn here: an open book with a ribbon bookmark.
#ifndef QRN_APP_ICON_H
#define QRN_APP_ICON_H

#include <QIcon>

QIcon app_icon();

#endif
