// The info dialog (the shown text's name, copyright and counts) and the about dialog (the
// program and the rights of every installed text). Both only show; OK alone closes them.
#include <cwchar>
#include <string>

#include "appstate.h"
#include "dialogcommand.h"
#include "language.h"
#include "dialogs.h"
#include "qrnimp.h"
#include "quirnlist.h"
#include "resource.h"
#include "wide.h"

namespace {

// The unit follows the digits directly and so brings its own space: 1234 with L" Byte" gives "1234
// Byte". %ls means a wide string in every C library, which a plain %s in a wide format does not.
void set_number(HWND hDlg, int iId, unsigned long ulValue, const wchar_t* cszUnit = L"") {
    wchar_t szNumber[256];
    std::swprintf(szNumber, 256, L"%lu%ls", ulValue, cszUnit);
    SetDlgItemTextW(hDlg, iId, szNumber);
}

// The fields are filled once, at WM_INITDIALOG, from the session's current text; the dialog is
// modal and does not refresh them.
INT_PTR CALLBACK info_dlg_proc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        IQuirnTextData* pText = g_oApp.m_oSession.m_pText;
        set_window_text(GetDlgItem(hDlg, IDC_INFO_NAME), pText->name());
        set_window_text(GetDlgItem(hDlg, IDC_INFO_COPYRIGHT), pText->copyright());
        set_number(hDlg, IDC_INFO_PARTS, pText->absolute_part_count());
        set_number(hDlg, IDC_INFO_BOOKS, pText->absolute_book_count());
        set_number(hDlg, IDC_INFO_CHAPTERS, pText->absolute_chapter_count());
        set_number(hDlg, IDC_INFO_VERSES, pText->absolute_vers_count());
        set_number(hDlg, IDC_INFO_WORDS, pText->absolute_word_count());
        // The unit goes through tr(), whose table has the key with its leading space, so the
        // English form keeps the space as well.
        set_number(hDlg, IDC_INFO_FILE_SIZE, pText->file_size(), tr(L" Byte"));
        set_number(hDlg, IDC_INFO_MEM_SIZE, pText->mem_size(), tr(L" Byte"));
        return TRUE;
    }
    return message == WM_COMMAND ? dialog_command(hDlg, LOWORD(wParam), TCancel::Ignored) : FALSE;
}

// Walks the whole list of texts, not just the one being shown, and builds a single string for one
// control.
INT_PTR CALLBACK about_dlg_proc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        TQuirnList* pList = g_oApp.m_oSession.m_pList;
        std::string strRights;  // sized to what the texts need, not to 256 bytes each
        for (int i = 0; i < pList->count(); ++i) {
            IQuirnTextData* pText = pList->data(static_cast<unsigned>(i));
            const char* cszName = pText->name();
            const char* cszCopyright = pText->copyright();
            strRights.append(cszName != nullptr ? cszName : "").append("\r\n");
            strRights.append(cszCopyright != nullptr ? cszCopyright : "").append("\r\n\r\n");
        }
        set_window_text(GetDlgItem(hDlg, IDC_ABOUT_RIGHTS), strRights.c_str());
        return TRUE;
    }
    return message == WM_COMMAND ? dialog_command(hDlg, LOWORD(wParam), TCancel::Ignored) : FALSE;
}

}  // namespace

void info_dialog(HWND hWndParent) {
    DialogBoxParamW(g_oApp.m_hInstance, MAKEINTRESOURCEW(resource_for(IDD_INFO)), hWndParent,
                    info_dlg_proc, 0);
}

// No parameter is passed, as the procedure takes its data from g_oApp, and the result is dropped
// because there is nothing to choose.
void about_dialog(HWND hWndParent) {
    DialogBoxParamW(g_oApp.m_hInstance, MAKEINTRESOURCEW(resource_for(IDD_ABOUT)), hWndParent,
                    about_dlg_proc, 0);
}
