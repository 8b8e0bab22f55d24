// The buttons the reader's dialogs share: OK, Cancel (and Escape, and the close box) and
// "Hilfe".
#ifndef QRN_WIN_DIALOGCOMMAND_H
#define QRN_WIN_DIALOGCOMMAND_H

#include <windows.h>

// Whether Cancel ends the dialog: the info and about dialogs close with OK only.
enum class TCancel { Ends, Ignored };

// WM_COMMAND iId of hDlg when it is one of those buttons: OK ends the dialog with 1, Cancel
// with 0 (or nothing with TCancel::Ignored), "Hilfe" shows help_box(). TRUE when it was
// handled, FALSE for any other command.
INT_PTR dialog_command(HWND hDlg, int iId, TCancel eCancel = TCancel::Ends);

#endif
