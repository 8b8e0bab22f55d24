// The words the user's data is shown in: UTF-8 (notes, labels, file names, the libraries'
// messages) as the wide window functions take it and back, a text's own strings, the %1, %2
// of a translated message filled in, and the boxes these features show.
#ifndef QRN_WIN_USERWORDS_H
#define QRN_WIN_USERWORDS_H

#include <initializer_list>
#include <string>
#include <string_view>

#include <windows.h>

#include <commdlg.h>

class IQuirnTextData;

std::wstring utf16_of(std::string_view strUtf8);
std::string utf8_of(std::wstring_view strWide);
// A path as the file functions take it (the system's code page), and back.
std::string system_path_of(std::wstring_view strPath);
std::wstring wide_path_of(std::string_view strPath);
// A string of pText (its name, a verse): UTF-8 in a .qrw text, else Windows-1252.
std::wstring text_words(const IQuirnTextData* pText, const char* cszText);
// tr(cszGerman) with %1, %2, ... replaced by aArguments in their order.
std::wstring fill_in(const wchar_t* cszGerman, std::initializer_list<std::wstring> aArguments);
// strText with no blanks at its ends and one between words.
std::wstring simplified(const std::wstring& strText);
// The text of a window (an edit field) as it stands.
std::wstring window_words(HWND hWnd);
// The system's file dialog to open (or with blSave to save) a file, its library loaded at the
// first use rather than at every start; false when cancelled.
bool file_dialog(OPENFILENAMEW& ofn, bool blSave);
// A box of hOwner with a text already in the interface's language and a caption to translate;
// its answer (IDYES, IDOK, ...).
int user_box(HWND hOwner, const std::wstring& strText, const wchar_t* cszCaption, UINT uType);

#endif
