#include "pageview.h"

#include <algorithm>

#include "appstate.h"
#include "columnsview.h"
#include "language.h"
#include "mainwindow.h"
#include "navigat.h"
#include "qrnimp.h"
#include "reader/commands.h"
#include "reader/page.h"
#include "resource.h"
#include "userdata.h"
#include "searchdialog.h"
#include "wide.h"

void show_page(HWND hwnd, TNavigator* nav) {
    TReaderSession& s = g_oApp.m_oSession;
    HWND hEdit = GetDlgItem(hwnd, IDC_TEXTEDIT);
    HWND hCombo = GetDlgItem(hwnd, IDC_PARTCOMBO);
    const long long llSize = static_cast<long long>(g_oApp.m_iLines) * g_oApp.m_iLineChars;
    if (llSize <= 0 || !s.m_blTextReadable || nav == nullptr) {
        return;
    }
    g_oApp.m_iPrevFirstBlockEnd = g_oApp.m_iFirstBlockEnd;
    if (SendMessageW(hCombo, CB_GETCURSEL, 0, 0) != static_cast<LRESULT>(nav->absolute_part())) {
        SendMessageW(hCombo, CB_SETCURSEL, nav->absolute_part(), 0);
        if (SendMessageW(hCombo, CB_GETCURSEL, 0, 0) ==
            static_cast<LRESULT>(nav->absolute_part())) {
            fill_book_list(hwnd, nav);
            return;
        }
        // a part the box does not hold: compose all the same rather than ask again for ever
    }
    SendDlgItemMessageW(hwnd, IDC_BOOKLIST, LB_SETCURSEL, nav->book(), 0);
    search_follow_position();
    if (show_columns_page(hwnd, *nav)) {
        SetScrollPos(hwnd, SB_VERT, static_cast<int>(nav->absolute_vers()), TRUE);
        return;
    }

    IQuirnTextData* pText = s.m_pText;
    TPageText oPage(static_cast<int>(std::min(llSize, kMaxPageSize)));
    std::vector<TPageVerse>& aVerses = shown_page_verses();
    aVerses.clear();
    fill_page(oPage, *nav,
              recording_setter(
                  [pText](TPageText& oOn, const TNavigator& oAt) {
                      return add_verse(oOn, pText, oAt, reference_style());
                  },
                  aVerses),
              g_oApp.m_iFirstBlockEnd);
    SetWindowTextW(hEdit, widen(oPage.text()).c_str());
    page_marks_shown(hEdit);
    SetScrollPos(hwnd, SB_VERT, static_cast<int>(nav->absolute_vers()), TRUE);
    const LRESULT k = SendMessageW(hEdit, EM_LINEINDEX, g_oApp.m_iLines - 1, 0);
    g_oApp.m_iLastVisibleEnd = static_cast<int>(k + SendMessageW(hEdit, EM_LINELENGTH, k, 0));
}

void on_vscroll(HWND hwnd, HWND, int iCode, int iPos) {
    TReaderSession& s = g_oApp.m_oSession;
    if (!s.m_blTextReadable) {
        return;
    }
    if (iCode == SB_THUMBTRACK || iCode == SB_THUMBPOSITION) {
        // The message carries 16 bits of the position; the scroll bar knows all of it, so the
        // thumb reaches every verse.
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(hwnd, SB_VERT, &si)) {
            iPos = si.nTrackPos;
        }
    }
    if (apply_scroll(s.m_pText, s.m_pNavigator, iCode, iPos)) {
        show_page(hwnd, s.m_pNavigator);
    }
}

namespace {

// Marks a key-down the hook posted again, in a bit of lParam the keyboard leaves clear.
constexpr LPARAM kRepostedKey = LPARAM(1) << 28;

}  // namespace

LRESULT CALLBACK key_hook_proc(int iCode, WPARAM wParam, LPARAM lParam) {
    MSG* pMsg = reinterpret_cast<MSG*>(lParam);
    HWND hEdit = g_oApp.m_hTextEdit;
    // Only a key taken from the queue counts: a look that leaves it there would step twice.
    if (wParam == PM_REMOVE && pMsg != nullptr && hEdit != nullptr && pMsg->hwnd == hEdit &&
        pMsg->message == WM_KEYDOWN) {
        DWORD dwStart = 0;
        DWORD dwEnd = 0;
        SendMessageW(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart),
                     reinterpret_cast<LPARAM>(&dwEnd));
        const LPARAM lSel = MAKELPARAM(dwStart, dwEnd);
        HWND hParent = GetParent(hEdit);
        int iStep = -1;
        bool blRepost = false;
        switch (pMsg->wParam) {
            case VK_PRIOR:
                iStep = 0;
                break;
            case VK_NEXT:
                iStep = 1;
                break;
            case VK_LEFT:
                blRepost = dwStart == 0;
                iStep = blRepost ? 0 : -1;
                break;
            case VK_UP:
                blRepost = SendMessageW(hEdit, EM_LINEFROMCHAR, dwStart, 0) == 0;
                iStep = blRepost ? 0 : -1;
                break;
            case VK_RIGHT:
                blRepost = static_cast<int>(dwEnd) >= g_oApp.m_iLastVisibleEnd;
                iStep = blRepost ? 1 : -1;
                break;
            case VK_DOWN:
                blRepost = SendMessageW(hEdit, EM_LINEFROMCHAR, dwEnd, 0) == g_oApp.m_iLines - 1;
                iStep = blRepost ? 1 : -1;
                break;
            default:
                break;
        }
        // A key posted again after a step that still stands at the edge (a single visible
        // line, the end of the text) stepped once already: it is dropped, or it would step and
        // be posted again for ever.
        if (iStep >= 0 && (pMsg->lParam & kRepostedKey) == 0) {
            PostMessageW(hParent, WM_VERSE_STEP, static_cast<WPARAM>(iStep), lSel);
            if (blRepost) {
                PostMessageW(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam | kRepostedKey);
            }
        }
        if (iStep >= 0) {
            pMsg->message = WM_NULL;
        }
    }
    return CallNextHookEx(g_oApp.m_hHook, iCode, wParam, lParam);
}

void on_verse_step(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    TReaderSession& s = g_oApp.m_oSession;
    if ((wParam != 0 && wParam != 1) || !s.m_blTextReadable) {
        return;
    }
    const int iDirection = static_cast<int>(wParam);
    const bool blMoved = (iDirection == 0 ? s.m_pNavigator->prev() : s.m_pNavigator->next()) != 0;
    show_page(hwnd, s.m_pNavigator);
    const TStepSelection oSel = verse_step_selection(
        iDirection, blMoved, LOWORD(lParam), HIWORD(lParam), g_oApp.m_iFirstBlockEnd,
        g_oApp.m_iPrevFirstBlockEnd, g_oApp.m_iLastVisibleEnd);
    SendMessageW(g_oApp.m_hTextEdit, EM_SETSEL, static_cast<WPARAM>(oSel.m_iAnchor),
                 static_cast<LPARAM>(oSel.m_iCaret));
}
