// Where the user left off, kept in quirn32.ini in the user's application data (the core's
// settings file): the shown text, every text's verse and the window's place and size. Read at
// start; written when the reader ends, when the session ends, and two seconds after a jump.
#ifndef QRN_WIN_SETTINGS_H
#define QRN_WIN_SETTINGS_H

#include <windows.h>

#include <vector>

struct TReaderSession;

// Reads the file for the listed texts: the stored shown text becomes the one to show.
void read_settings(TReaderSession& oSession);
// The window's stored place and size (its frame included), when there is one that lies on
// the screen; false otherwise (it is then placed as without settings).
bool stored_window(TReaderSession& oSession, RECT& rWindow, bool& blMaximized);
// Puts text iIndex's navigator on its stored verse, the first time it is shown.
void restore_position(TReaderSession& oSession, int iIndex);
// The texts the file keeps beside the shown one (read by stored_window()), as indices of the
// listed texts; names no listed text has any more are skipped.
std::vector<int> stored_parallel_texts(const TReaderSession& oSession);
// Writes the shown text, the texts' verses and hwnd's place and size.
void write_settings(TReaderSession& oSession, HWND hwnd);

#endif
