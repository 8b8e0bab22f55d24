// The markers of notes and cross references on the page and in the parallel view's columns, as
// a screen reader finds them: each a child of the viewport it is drawn on (beside the marks'
// signs, usermarks/accessiblesigns.h), a note ("Fußnote a") or a link ("Querverweis b"),
// lettered in its verse as `qrn read --notes` letters them, in a column named with its text
// too ("Fußnote a, King James Version"), its description the note's text; pressing a cross
// reference goes there, as a click on it does.
#ifndef QRN_APP_WINDOW_ACCESSIBLEMARKERS_H
#define QRN_APP_WINDOW_ACCESSIBLEMARKERS_H

// Installs them (once; again does nothing), before the viewport's interface is first asked
// for.
void install_accessible_markers();

#endif
