// The texts' Windows-1252 as the wide window functions take it, and back.
#ifndef QRN_WIN_WIDE_H
#define QRN_WIN_WIDE_H

#include <string>
#include <string_view>

#include <windows.h>

// The UTF-16 form of a Windows-1252 string (null: empty); one unit per byte, so offsets in
// the page agree with offsets in the pane.
std::wstring widen(const char* cszText);
std::wstring widen(std::string_view strText);

// Sets the text of a window (a control, a dialog item) from Windows-1252.
void set_window_text(HWND hWnd, const char* cszText);

// UTF-8 (of a .qrw text, of the reader's core) as the wide functions take it, and back.
std::wstring from_utf8(std::string_view strText);
std::string to_utf8(std::wstring_view strText);

#endif
