#include "dialogcommand.h"

#include "dialogs.h"
#include "resource.h"

void help_box(HWND hDlg) {
    MessageBoxW(hDlg, L"Comes later...", L"Help", MB_OK);
}

INT_PTR dialog_command(HWND hDlg, int iId, TCancel eCancel) {
    switch (iId) {
        case IDOK:
            EndDialog(hDlg, 1);
            return TRUE;
        case IDCANCEL:
            if (eCancel == TCancel::Ends) {
                EndDialog(hDlg, 0);
            }
            return TRUE;
        case IDC_HELP_BUTTON:
            help_box(hDlg);
            return TRUE;
        default:
            return FALSE;
    }
}
