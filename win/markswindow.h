// "Lesezeichen und Notizen": a window beside the main window (not modal) with every bookmark
// and note, filtered by label ("Ohne Etikett" for bookmarks without one) and by words in the
// notes, each row with the verse's reference and start in the shown text. Return or a
// double-click moves the reader there; labels are renamed (onto another after asking) and
// deleted, the chosen marks deleted (the button or Delete), the last of these changes undone
// (the button or Ctrl+Z), and all marks exported to a file and imported from one.
#ifndef QRN_WIN_MARKSWINDOW_H
#define QRN_WIN_MARKSWINDOW_H

#include <windows.h>

// Opens the window, or brings it to the front with what is marked now.
void open_marks_window(HWND hwnd);
// The open window, or null.
HWND marks_window();
// Lists the marks again, when the window is open (the page's menu changed some).
void refresh_marks_window();

#endif
