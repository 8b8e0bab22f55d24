/*
 * Replaces the edit control of the page by one of the other direction, reusing its styles, place
 * and focus, and hooks it up again; a matching pane is left alone.
 */
#include "pagedirection.h"

#include "appstate.h"
#include "pagenotes.h"
#include "resource.h"
#include "userdata.h"

void page_direction_follow(HWND hwnd, bool blRightToLeft) {
    HWND hOld = g_oApp.m_hTextEdit;
    if (hOld == nullptr) {
        return;
    }
    const DWORD dwStyle = static_cast<DWORD>(GetWindowLongW(hOld, GWL_STYLE));
    if (((dwStyle & ES_RIGHT) != 0) == blRightToLeft) {
        return;
    }
    const DWORD dwExStyle = static_cast<DWORD>(GetWindowLongW(hOld, GWL_EXSTYLE));
    RECT r;
    GetWindowRect(hOld, &r);
    // A child window is placed in its parent's client coordinates, so both corners are converted
    // from the screen's.
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
    // Asked now, as the destroyed pane has lost the focus.
    const bool blFocused = GetFocus() == hOld;
    DestroyWindow(hOld);
    HWND hEdit = CreateWindowExW(
        blRightToLeft ? (dwExStyle | WS_EX_RTLREADING) : (dwExStyle & ~WS_EX_RTLREADING), L"EDIT",
        L"", blRightToLeft ? (dwStyle | ES_RIGHT) : (dwStyle & ~ES_RIGHT), r.left, r.top,
        r.right - r.left, r.bottom - r.top, hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_TEXTEDIT)), g_oApp.m_hInstance, nullptr);
    g_oApp.m_hTextEdit = hEdit;
    page_pane_made(hEdit);
    if (blFocused) {
        SetFocus(hEdit);
    }
}

void page_pane_made(HWND hEdit) {
    attach_page_notes(hEdit);
    attach_user_marks(hEdit);
}
