// The copy dialog: the two ends of a range, each chosen with the go-to dialog and kept in
// order, and the range's text handed to the clipboard on OK.
#include <cstring>
#include <string>

#include "appstate.h"
#include "dialogcommand.h"
#include "language.h"
#include "dialogs.h"
#include "navigat.h"
#include "reader/copyrange.h"
#include "resource.h"
#include "wide.h"

namespace {

struct TRange {
    TNavigator* m_pFrom;
    TNavigator* m_pTo;
};

TRange* g_pRange = nullptr;  // the open dialog's ends

void show_position(HWND hWndStatic, TNavigator* pNav) {
    char szName[256] = "";
    pNav->position_name(szName, sizeof szName);
    szName[sizeof szName - 1] = '\0';
    set_window_text(hWndStatic, szName);
}

// Lets the user choose one end (the start with blFrom); the other follows when they cross.
void choose_end(HWND hDlg, bool blFrom) {
    TNavigator* pEnd = blFrom ? g_pRange->m_pFrom : g_pRange->m_pTo;
    if (goto_dialog(hDlg, pEnd, tr(blFrom ? L"Kopieren von..." : L"Kopieren bis...")) != 1) {
        return;
    }
    show_position(GetDlgItem(hDlg, blFrom ? IDC_COPY_FROM : IDC_COPY_TO), pEnd);
    if (join_crossed_ends(*g_pRange->m_pFrom, *g_pRange->m_pTo, blFrom)) {
        show_position(GetDlgItem(hDlg, blFrom ? IDC_COPY_TO : IDC_COPY_FROM),
                      blFrom ? g_pRange->m_pTo : g_pRange->m_pFrom);
    }
}

INT_PTR CALLBACK copy_dlg_proc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        g_pRange = reinterpret_cast<TRange*>(lParam);
        show_position(GetDlgItem(hDlg, IDC_COPY_FROM), g_pRange->m_pFrom);
        show_position(GetDlgItem(hDlg, IDC_COPY_TO), g_pRange->m_pTo);
        return TRUE;
    }
    if (message != WM_COMMAND) {
        return FALSE;
    }
    switch (LOWORD(wParam)) {
        case IDC_COPY_FROM_FIND:
            choose_end(hDlg, true);
            return TRUE;
        case IDC_COPY_TO_FIND:
            choose_end(hDlg, false);
            return TRUE;
        default:
            return dialog_command(hDlg, LOWORD(wParam));
    }
}

void error_box(HWND hWndParent, const wchar_t* cszText) {
    MessageBoxW(hWndParent, tr(cszText), tr(L"Fehler"), MB_OK | MB_ICONERROR);
}

// Hands strText (Windows-1252) to the clipboard as text; false when it cannot be opened.
// The system offers it in the 8-bit format too.
bool to_clipboard(HWND hWndParent, const std::string& strText) {
    const std::wstring strWide = widen(strText);
    const SIZE_T uBytes = (strWide.size() + 1) * sizeof(wchar_t);
    HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, uBytes);
    void* pBlock = hBlock != nullptr ? GlobalLock(hBlock) : nullptr;
    if (pBlock == nullptr) {
        if (hBlock != nullptr)
            GlobalFree(hBlock);
        error_box(hWndParent, L"Speicher zum Kopieren kann nicht erzeugt werden.");
        return true;
    }
    std::memcpy(pBlock, strWide.c_str(), uBytes);
    GlobalUnlock(hBlock);
    if (!OpenClipboard(g_oApp.m_hMainWnd)) {
        GlobalFree(hBlock);
        return false;
    }
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, hBlock);
    CloseClipboard();
    return true;
}

}  // namespace

void copy_to_clipboard(HWND hWndParent, TNavigator* pNav) {
    TNavigator oFrom(*pNav);
    TNavigator oTo(*pNav);
    TRange oRange{&oFrom, &oTo};
    if (DialogBoxParamW(g_oApp.m_hInstance, MAKEINTRESOURCEW(resource_for(IDD_COPY)), hWndParent,
                        copy_dlg_proc, reinterpret_cast<LPARAM>(&oRange)) != 1) {
        return;
    }
    const ulong32 lCount = oTo.absolute_vers() - oFrom.absolute_vers() + 1;
    HCURSOR hCursor = SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    std::string strText;
    const TCopyResult eResult = decode_range(pNav->text_data(), &oFrom, lCount, strText);
    const bool blOpened = eResult != TCopyResult::Copied || to_clipboard(hWndParent, strText);
    SetCursor(hCursor);
    switch (eResult) {
        case TCopyResult::Copied:
            if (!blOpened) {
                error_box(hWndParent, L"Die Zwischenablage kann nicht ge\u00f6ffnet werden!");
            }
            break;
        case TCopyResult::NoMemory:
            error_box(hWndParent, L"Speicher zum Kopieren kann nicht erzeugt werden.");
            break;
        case TCopyResult::Unreadable:
            error_box(hWndParent,
                      L"Der Text kann nicht aus seiner Datei gelesen werden; es wurde "
                      L"nichts kopiert.");
            break;
        case TCopyResult::TooLarge:
            error_box(hWndParent,
                      L"Der gew\u00e4hlte Bereich ist zu gro\u00df f\u00fcr die "
                      L"Zwischenablage (mehr als 64 MiB Text); es wurde nichts "
                      L"kopiert. Bitte einen kleineren Bereich w\u00e4hlen.");
            break;
    }
}
