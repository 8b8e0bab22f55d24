// The go-to dialog: four cascading drop-down lists (part, book, chapter, verse) over a working
// copy of a navigator, which the caller's takes on OK; "Vorschau" shows it in the main window.
#include <cstdio>

#include "appstate.h"
#include "dialogcommand.h"
#include "language.h"
#include "dialogs.h"
#include "navigat.h"
#include "pageview.h"
#include "qrnimp.h"
#include "resource.h"
#include "wide.h"

namespace {

// Carries two values through the single LPARAM of DialogBoxParamW. The struct lives on the stack
// of goto_dialog(), which is enough because that call returns only once the dialog is closed.
// m_pNav is the working copy, not the caller's navigator.
struct TGotoParams {
    TNavigator* m_pNav;
    const wchar_t* m_cszCaption;
};

TNavigator* g_pGotoNav = nullptr;  // the open dialog's working navigator

// fnEntry is a plain function pointer, so its lambdas can capture nothing; they receive
// g_pGotoNav, which must therefore be set before a list is filled. szNumber is scratch space for
// one entry: widen() reads it before the next round overwrites it.
void fill_list(HWND hList, ulong32 dwCount, int iSelected,
               const char* (*fnEntry)(TNavigator*, ulong32, char*)) {
    char szNumber[16];
    SendMessageW(hList, CB_RESETCONTENT, 0, 0);
    for (ulong32 i = 0; i < dwCount; ++i) {
        // Index -1 appends at the end and never sorts, so an entry's place in the list equals its
        // number in the text. The selection handler relies on this when it passes the list index
        // to the navigator.
        SendMessageW(hList, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(widen(fnEntry(g_pGotoNav, i, szNumber)).c_str()));
    }
    // Setting the selection by message sends no CBN_SELCHANGE, so a refill does not set off
    // another one.
    SendMessageW(hList, CB_SETCURSEL, static_cast<WPARAM>(iSelected), 0);
}

// Positions count from 0 but are shown from 1: index 0 gives "1", index 285 gives "286".
const char* number_entry(TNavigator*, ulong32 i, char* szNumber) {
    std::snprintf(szNumber, 16, "%lu", static_cast<unsigned long>(i) + 1);
    return szNumber;
}

void fill_part_combo(TNavigator* nav, HWND hList) {
    fill_list(hList, nav->text_data()->part_count(), nav->part(),
              [](TNavigator* n, ulong32 i, char*) { return n->text_data()->part_name(i); });
}

void fill_book_combo(TNavigator* nav, HWND hList) {
    fill_list(hList, nav->text_data()->book_count(nav->absolute_part()), nav->book(),
              [](TNavigator* n, ulong32 i, char*) {
                  return n->text_data()->book_name(n->absolute_part(), i);
              });
}

void fill_chapter_combo(TNavigator* nav, HWND hList) {
    fill_list(hList,
              nav->text_data()->chapter_count(static_cast<ulong32>(nav->part()),
                                              static_cast<ulong32>(nav->book())),
              nav->chapter(), number_entry);
}

// The count depends on part, book and chapter together, so all three must be settled in nav before
// this runs.
void fill_vers_combo(TNavigator* nav, HWND hList) {
    fill_list(hList,
              nav->text_data()->vers_count(static_cast<ulong32>(nav->part()),
                                           static_cast<ulong32>(nav->book()),
                                           static_cast<ulong32>(nav->chapter())),
              nav->vers(), number_entry);
}

// Refills the list iFromId and every list below it.
void refill_from(HWND hDlg, int iFromId) {
    TNavigator* nav = g_pGotoNav;
    // The comparisons need the ids to ascend from part to verse. A new chapter, for example, skips
    // the first two lists and refills chapters and verses.
    if (iFromId <= IDC_GOTO_PART)
        fill_part_combo(nav, GetDlgItem(hDlg, IDC_GOTO_PART));
    if (iFromId <= IDC_GOTO_BOOK)
        fill_book_combo(nav, GetDlgItem(hDlg, IDC_GOTO_BOOK));
    if (iFromId <= IDC_GOTO_CHAPTER)
        fill_chapter_combo(nav, GetDlgItem(hDlg, IDC_GOTO_CHAPTER));
    fill_vers_combo(nav, GetDlgItem(hDlg, IDC_GOTO_VERSE));
}

INT_PTR CALLBACK goto_dlg_proc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const TGotoParams* pParams = reinterpret_cast<const TGotoParams*>(lParam);
        g_pGotoNav = pParams->m_pNav;
        SetWindowTextW(hDlg, pParams->m_cszCaption);
        refill_from(hDlg, IDC_GOTO_PART);
        return TRUE;
    }
    if (message != WM_COMMAND) {
        return FALSE;
    }
    const int iId = LOWORD(wParam);
    TNavigator* nav = g_pGotoNav;
    if (iId >= IDC_GOTO_PART && iId <= IDC_GOTO_VERSE) {
        // Other notices of the lists, such as opening or closing, change nothing and are left to
        // the default handling.
        if (HIWORD(wParam) != CBN_SELCHANGE) {
            return FALSE;
        }
        const int iSel = static_cast<int>(SendDlgItemMessageW(hDlg, iId, CB_GETCURSEL, 0, 0));
        switch (iId) {
            case IDC_GOTO_PART:
                nav->set_part(iSel);
                break;
            case IDC_GOTO_BOOK:
                nav->set_book(iSel);
                break;
            case IDC_GOTO_CHAPTER:
                nav->set_chapter(iSel);
                break;
            default:
                nav->set_vers(iSel);
                break;
        }
        // The lists are read back from the navigator after the move, so they show the position it
        // really holds, in the lower levels too.
        refill_from(hDlg, iId);
        return TRUE;
    }
    switch (iId) {
        case IDC_GOTO_PREVIEW:
            // Shows the working copy, so the main window may display a place its own navigator
            // does not have; on_command() shows the page again after the dialog.
            show_page(g_oApp.m_hMainWnd, nav);
            return TRUE;
        default:
            return dialog_command(hDlg, iId);
    }
}

}  // namespace

int goto_dialog(HWND hWndParent, TNavigator* pNav, const wchar_t* cszCaption) {
    TNavigator oCopy(*pNav);
    TGotoParams oParams{&oCopy, cszCaption};
    const INT_PTR iResult =
        DialogBoxParamW(g_oApp.m_hInstance, MAKEINTRESOURCEW(resource_for(IDD_GOTO)), hWndParent,
                        goto_dlg_proc, reinterpret_cast<LPARAM>(&oParams));
    // Cancel (0) and a dialog that could not be made (-1) both leave pNav where it was.
    if (iResult == 1) {
        pNav->set_pos(&oCopy);
    }
    return static_cast<int>(iResult);
}
