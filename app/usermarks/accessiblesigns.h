// The signs of the user's marks, as a screen reader finds them: each painted sign is a child
// of the viewport it is painted on (the page's, or the parallel view's), a graphic named
// "Lesezeichen" or "Notiz" whose description is what it tells (the note's text, the bookmark's
// labels); after them what else a room of the window draws there (add_viewport_items()). The
// signs are no widgets; their interfaces are made only when a screen reader (or a test) asks
// for them.
#ifndef QRN_APP_USERMARKS_ACCESSIBLESIGNS_H
#define QRN_APP_USERMARKS_ACCESSIBLESIGNS_H

#include <functional>
#include <vector>

#include <QAccessible>
#include <QRect>
#include <QString>

class QWidget;

// Installs the interface of a viewport that shows marks (once; again does nothing). It must
// be installed before the viewport's interface is first asked for.
void install_accessible_signs();

// Something else drawn in a pane's viewport that a screen reader finds among its children,
// after the signs: a note's marker on the page or in the columns, say.
struct TViewportItem {
    QAccessible::Role eRole = QAccessible::Graphic;
    QRect oRect;  // in the viewport
    QString strName, strDescription, strHelp;
    std::function<void()> fnPress;  // what pressing it does; it cannot be pressed without
};
using TViewportItems = std::function<std::vector<TViewportItem>(const QWidget* pViewport)>;
// Adds fnItems to what every viewport of marks holds, the page's and the parallel view's (call
// it once per source; it installs the viewport's interface as install_accessible_signs() does).
void add_viewport_items(TViewportItems fnItems);

// Tells a screen reader, when one listens, that the signs in pViewport changed.
void announce_signs_changed(QWidget* pViewport);

#endif
