// The signs of the user's marks, as a screen reader finds them: each painted sign is a child
// of the viewport it is painted on (the page's, or the parallel view's), a graphic named
// "Lesezeichen" or "Notiz" whose description is what it tells (the note's text, the bookmark's
// labels). The signs are no widgets; their interfaces are made only when a screen reader (or a
// test) asks for them.
#ifndef QRN_APP_USERMARKS_ACCESSIBLESIGNS_H
#define QRN_APP_USERMARKS_ACCESSIBLESIGNS_H

class QWidget;

// Installs the interface of a viewport that shows marks (once; again does nothing). It must
// be installed before the viewport's interface is first asked for.
void install_accessible_signs();

// Tells a screen reader, when one listens, that the signs in pViewport changed.
void announce_signs_changed(QWidget* pViewport);

#endif
