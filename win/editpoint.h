// The character of an EDIT control under a point, for what a click or the mouse names in it.
#ifndef QRN_WIN_EDITPOINT_H
#define QRN_WIN_EDITPOINT_H

#include <windows.h>

// The offset (in UTF-16 code units) of the character of hEdit whose cell holds the point pt
// (client coordinates), in a line that runs left to right; -1 where the point lies beside the
// text.
int edit_char_at(HWND hEdit, POINT pt);

#endif
