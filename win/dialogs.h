// The reader's modal dialogs: go to a verse (1001), copy a range (1002), about (1003) and the
// shown text's info (1004).
#ifndef QRN_WIN_DIALOGS_H
#define QRN_WIN_DIALOGS_H

#include <windows.h>

class TNavigator;

// Lets the user choose a verse of pNav's text; 1 (pNav moved there) on OK, 0 on cancel, -1
// when the dialog cannot be made.
int goto_dialog(HWND hWndParent, TNavigator* pNav, const wchar_t* cszCaption);
// Lets the user choose a range from pNav's verse and copies it to the clipboard on OK.
void copy_to_clipboard(HWND hWndParent, TNavigator* pNav);
void info_dialog(HWND hWndParent);
void about_dialog(HWND hWndParent);

// The "Hilfe" button every dialog has.
void help_box(HWND hDlg);

#endif
