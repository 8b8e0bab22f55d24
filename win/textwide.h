// A text's strings as the wide window functions take them: a .qrw text's are UTF-8, a .qrn
// text's Windows-1252 (wide.h); the reader's core says which (reader/widetext.h).
#ifndef QRN_WIN_TEXTWIDE_H
#define QRN_WIN_TEXTWIDE_H

#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

class IQuirnTextData;

// The UTF-16 form of UTF-8 bytes; a byte that begins no character gives U+FFFD. With
// pUnits, for each byte and one past the end the UTF-16 offset of the character it belongs
// to, so that page offsets (bytes) and pane offsets (code units) can be told one from the
// other.
std::wstring utf8_wide(std::string_view strUtf8, std::vector<int>* pUnits = nullptr);

// The UTF-16 form of a string of pText (null: empty).
std::wstring text_wide(const IQuirnTextData* pText, std::string_view strText);
std::wstring text_wide(const IQuirnTextData* pText, const char* cszText);

// Sets the text of a window (a control, a dialog item) from a string of pText.
void set_text_window_text(HWND hWnd, const IQuirnTextData* pText, const char* cszText);

#endif
