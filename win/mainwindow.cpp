/*
 * Runs the main window: it creates the part list, book list and text pane, lays them out, and
 * routes messages and commands to the session and the dialogs. Messages reach main_wnd_proc(),
 * which offers them to the user-data code first; menu and list choices go on to on_command().
 * Commands that change the place move the session's navigator, show the page and start a delayed
 * write of the settings. Changing the text pairs deselect_text() with select_text(), in that
 * order, and both work on the shared g_oApp.
 */
#include "mainwindow.h"

#include <string>

#include "appstate.h"
#include "columnsview.h"
#include "language.h"
#include "dialogs.h"
#include "navigat.h"
#include "pageview.h"
#include "qrnimp.h"
#include "reader/commands.h"
#include "resource.h"
#include "searchdialog.h"
#include "settings.h"
#include "userdata.h"
#include "wide.h"

namespace {

// Two seconds after a jump the place is written (paging writes nothing).
constexpr UINT_PTR kWriteTimer = 1;
constexpr UINT kWriteDelayMs = 2000;

void write_soon(HWND hwnd) {
    // Setting a timer that already runs restarts it, so several jumps in quick succession end in
    // one write, two seconds after the last.
    SetTimer(hwnd, kWriteTimer, kWriteDelayMs, nullptr);
}

// Made with no size, as on_size() places it. For a child window the menu argument carries its id,
// by which GetDlgItem() and WM_COMMAND know it later.
HWND make_child(HWND hwnd, const wchar_t* cszClass, int iId, DWORD dwStyle) {
    return CreateWindowExW(0, cszClass, L"", dwStyle, 0, 0, 0, 0, hwnd,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(iId)), g_oApp.m_hInstance,
                           nullptr);
}

void on_size(HWND hwnd, int W, int H);

void on_create(HWND hwnd) {
    TReaderSession& s = g_oApp.m_oSession;
    HMENU hMenu = GetMenu(hwnd);
    // Each name goes in before the placeholder IDM_DUMMY, which keeps the order of the list. The
    // id IDM_FIRST_TEXT + i lets on_command() get the index back by subtraction.
    for (int i = 0; i < s.m_pList->count(); ++i) {
        InsertMenuW(hMenu, IDM_DUMMY, MF_BYCOMMAND | MF_STRING, IDM_FIRST_TEXT + i,
                    widen(s.m_pList->data(i)->name()).c_str());
    }
    // Removed only now, since the insertions above need it to mark their position.
    RemoveMenu(hMenu, IDM_DUMMY, MF_BYCOMMAND);
    g_oApp.m_hPartCombo = make_child(hwnd, L"COMBOBOX", IDC_PARTCOMBO, 0x50010003);
    g_oApp.m_hBookList = make_child(hwnd, L"LISTBOX", IDC_BOOKLIST, 0x50A00001);
    g_oApp.m_hTextEdit = make_child(hwnd, L"EDIT", IDC_TEXTEDIT, 0x50800804);
    attach_user_marks(g_oApp.m_hTextEdit);
    // Laid out at once, so that the first page is composed before the window is shown: an
    // overlapped window has its first WM_SIZE only then.
    RECT rClient;
    GetClientRect(hwnd, &rClient);
    on_size(hwnd, rClient.right, rClient.bottom);
    // Limited to this thread, so messages of other programs do not pass through the hook. The
    // shutdown in WM_DESTROY takes it off again.
    g_oApp.m_hHook =
        SetWindowsHookExW(WH_GETMESSAGE, key_hook_proc, g_oApp.m_hInstance, GetCurrentThreadId());
    // Needs the menu entries and the child windows from above, as it ticks the one and fills the
    // others.
    select_text(hwnd, s.m_iCurrent);
    restore_parallel_texts(hwnd);
}

// R: the window rectangle of hChild in the client coordinates of hwnd.
RECT client_rect_of(HWND hwnd, HWND hChild) {
    // GetWindowRect() answers in screen coordinates, while MoveWindow() wants a child's place in
    // client coordinates of its parent.
    RECT r;
    GetWindowRect(hChild, &r);
    POINT aCorners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(hwnd, &aCorners[0]);
    ScreenToClient(hwnd, &aCorners[1]);
    return {aCorners[0].x, aCorners[0].y, aCorners[1].x, aCorners[1].y};
}

// The client size the children were last laid out for.
SIZE g_oLaidOut = {-1, -1};

void on_size(HWND hwnd, int W, int H) {
    if (W == g_oLaidOut.cx && H == g_oLaidOut.cy) {
        return;  // the first WM_SIZE, after on_create() has laid them out
    }
    g_oLaidOut = {W, H};
    // The lists take the left third, the text the rest. For W = 900, T is 300: the lists run from
    // 4 to 296, the pane from 302 to 894.
    const int T = W / 3;
    MoveWindow(g_oApp.m_hPartCombo, 4, 4, T - 8, 80, TRUE);
    // The height given to a drop-down list includes its opened part, so the closed height has to
    // be measured before the book list can go below it.
    RECT r = client_rect_of(hwnd, g_oApp.m_hPartCombo);
    // With the part list from 4 to 28 and H = 400, the book list starts at 36 and is 364 high,
    // which ends it at 400.
    MoveWindow(g_oApp.m_hBookList, 4, r.bottom + 8, T - 8, H - 4 - r.bottom - r.top, TRUE);
    // Measured again because a list box may round its height to whole rows; the text pane then
    // ends level with it.
    r = client_rect_of(hwnd, g_oApp.m_hBookList);
    MoveWindow(g_oApp.m_hTextEdit, T + 2, 4, 2 * T - 8, r.bottom - 4, TRUE);
    columns_follow(hwnd);

    TEXTMETRICW tm;
    HDC hdc = GetDC(hwnd);
    GetTextMetricsW(hdc, &tm);
    ReleaseDC(hwnd, hdc);
    RECT f;
    SendMessageW(g_oApp.m_hTextEdit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&f));
    // Integer division counts whole lines: 370 pixels at 16 a line give 23. A height or width of 0
    // gives 0 instead of a division by zero.
    g_oApp.m_iLines = tm.tmHeight > 0 ? (f.bottom - f.top) / tm.tmHeight : 0;
    g_oApp.m_iLineChars = tm.tmAveCharWidth > 0 ? (f.right - f.left) / tm.tmAveCharWidth : 0;
    show_page(hwnd, g_oApp.m_oSession.m_pNavigator);
}

}  // namespace

void note_jump(HWND hwnd) {
    write_soon(hwnd);
}

LRESULT CALLBACK main_wnd_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // When the user-data code takes a message, its result is the answer and nothing below runs, so
    // a case added here may never see that message.
    if (LRESULT lResult = 0; user_data_message(hwnd, message, wParam, lParam, lResult)) {
        return lResult;
    }
    switch (message) {
        case WM_CREATE:
            on_create(hwnd);
            return 0;
        case WM_SIZE:
            on_size(hwnd, LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_COMMAND:
            on_command(hwnd, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
            return 0;
        case WM_VSCROLL:
            on_vscroll(hwnd, reinterpret_cast<HWND>(lParam), LOWORD(wParam),
                       static_cast<short>(HIWORD(wParam)));
            return 0;
        case WM_CTLCOLORSTATIC:
            // A read-only edit control asks for its colours with this message instead of
            // WM_CTLCOLOREDIT. The brush is a stock object and needs no deleting.
            if (reinterpret_cast<HWND>(lParam) == g_oApp.m_hTextEdit) {
                return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
            }
            return 0;
        case WM_VERSE_STEP:
            on_verse_step(hwnd, wParam, lParam);
            return 0;
        case WM_INITMENUPOPUP: {
            parallel_menu_opens(hwnd, reinterpret_cast<HMENU>(wParam));
            // Back and Forward are offered only where they lead somewhere.
            HMENU hMenu = GetMenu(hwnd);
            const TReaderSession& s = g_oApp.m_oSession;
            EnableMenuItem(hMenu, IDM_BACK,
                           MF_BYCOMMAND | (can_go_back(s) ? MF_ENABLED : MF_GRAYED));
            EnableMenuItem(hMenu, IDM_FORWARD,
                           MF_BYCOMMAND | (can_go_forward(s) ? MF_ENABLED : MF_GRAYED));
            return 0;
        }
        case WM_TIMER:
            if (wParam == kWriteTimer) {
                // A Windows timer repeats until it is killed; this makes it fire once per delay.
                KillTimer(hwnd, kWriteTimer);
                write_settings(g_oApp.m_oSession, hwnd);
            }
            return 0;
        case WM_ENDSESSION:
            // wParam is 0 if the session does not end after all. Otherwise the process may be
            // stopped once this returns, so a write still waiting for its timer is done now.
            if (wParam != 0 && !g_oApp.m_oSession.m_blShuttingDown) {
                write_settings(g_oApp.m_oSession, hwnd);
            }
            return 0;
        case WM_DESTROY:
            // IDM_EXIT sends this message itself, so the flag keeps a second one from repeating
            // the shutdown. The settings are written while the text is still locked, and the flag
            // is set before the lists are emptied, so that on_command() ignores anything that
            // arrives from then on.
            if (!g_oApp.m_oSession.m_blShuttingDown) {
                KillTimer(hwnd, kWriteTimer);
                write_settings(g_oApp.m_oSession, hwnd);
                end_parallel_view();
                g_oApp.m_oSession.m_blShuttingDown = true;
                deselect_text(hwnd, g_oApp.m_oSession.m_iCurrent);
                UnhookWindowsHookEx(g_oApp.m_hHook);
                PostQuitMessage(0);
            }
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void on_command(HWND hwnd, unsigned uId, HWND, unsigned uCode) {
    TReaderSession& s = g_oApp.m_oSession;
    if (s.m_blShuttingDown) {
        return;
    }
    if (uId >= IDM_FIRST_TEXT && uId <= IDM_LAST_TEXT) {
        const int iNew = static_cast<int>(uId) - IDM_FIRST_TEXT;
        if (is_other_text(s, iNew)) {
            // The old text must be unticked and unlocked while m_iCurrent still names it; after
            // that the index changes and the new text is locked.
            deselect_text(hwnd, s.m_iCurrent);
            s.m_iCurrent = iNew;
            select_text(hwnd, iNew);
            write_soon(hwnd);
        }
        return;
    }
    // The parallel view is asked only if the user-data code has not taken the command.
    if (user_data_command(hwnd, uId) || on_parallel_command(hwnd, uId)) {
        return;
    }
    switch (uId) {
        case IDM_COPY:
            copy_to_clipboard(hwnd, s.m_pNavigator);
            show_page(g_oApp.m_hMainWnd, s.m_pNavigator);
            break;
        case IDM_GOTO: {
            // The place chosen is a jump, kept in the history.
            const ulong32 dwFrom = s.m_pNavigator->absolute_vers();
            if (goto_dialog(hwnd, s.m_pNavigator, tr(L"Gehe zu...")) == 1) {
                // dwFrom was read before the dialog because OK moves this same navigator, and the
                // history needs the place left behind.
                record_jump(s, dwFrom);
                write_soon(hwnd);
            }
            // Also needed after a cancel: the dialog's preview may have left another page in the
            // pane.
            show_page(g_oApp.m_hMainWnd, s.m_pNavigator);
            break;
        }
        case IDM_BACK:
        case IDM_FORWARD:
            // go_back() and go_forward() tell whether there was a place to go to; without one,
            // neither the page nor the settings are touched.
            if (s.m_blTextReadable && (uId == IDM_BACK ? go_back(s) : go_forward(s))) {
                show_page(hwnd, s.m_pNavigator);
                write_soon(hwnd);
            }
            break;
        case IDM_INFO:
            info_dialog(hwnd);
            break;
        case IDM_ABOUT:
            about_dialog(hwnd);
            break;
        case IDM_CONTENTS:
            MessageBoxW(hwnd, tr(L"Comes later.."), tr(L"Hilfe -> Inhalt"), MB_OK);
            break;
        case IDM_EXIT:
            SendMessageW(hwnd, WM_DESTROY, 0, 0);
            break;
        case IDM_SEARCH:
            open_search_dialog(hwnd);
            break;
        case IDC_PARTCOMBO:
            if (uCode == CBN_SELCHANGE && s.m_blTextReadable) {
                select_part(
                    s, static_cast<int>(SendMessageW(g_oApp.m_hPartCombo, CB_GETCURSEL, 0, 0)));
                // Ends by showing the page itself, which is why this case has no show_page() of
                // its own.
                fill_book_list(hwnd, s.m_pNavigator);
                write_soon(hwnd);
            }
            break;
        case IDC_BOOKLIST:
            if (uCode == LBN_SELCHANGE && s.m_blTextReadable) {
                select_book(s,
                            static_cast<int>(SendMessageW(g_oApp.m_hBookList, LB_GETCURSEL, 0, 0)));
                show_page(hwnd, s.m_pNavigator);
                write_soon(hwnd);
            }
            break;
        default:
            break;
    }
}

// Expects both lists to be empty, as the parts are only added here; at a change of text
// deselect_text() has seen to that. The text is locked first, since the title and the counts below
// are read from it.
void select_text(HWND hwnd, int iIndex) {
    TReaderSession& s = g_oApp.m_oSession;
    HWND hCombo = GetDlgItem(hwnd, IDC_PARTCOMBO);
    HMENU hMenu = GetMenu(hwnd);
    s.lock_text(iIndex);
    restore_position(s, iIndex);
    s.check_readable();
    search_follow_text();
    IQuirnTextData* pText = s.m_pText;
    SetWindowTextW(hwnd, (tr(L"Die Quirn - ") + widen(pText->name())).c_str());
    CheckMenuItem(hMenu, IDM_FIRST_TEXT + iIndex, MF_BYCOMMAND | MF_CHECKED);
    if (!s.m_blTextReadable) {
        return;  // the text did not load: its selectors stay empty, the pane too
    }
    const ulong32 n = pText->part_count();
    for (ulong32 u = 0; u < n; ++u) {
        SendMessageW(hCombo, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(widen(pText->part_name(u)).c_str()));
    }
    SendMessageW(hCombo, CB_SETCURSEL, s.m_pNavigator->part(), 0);
    // Scroll positions are verse numbers from 0: a text of 6236 verses gets the range 0 to 6235.
    SetScrollRange(hwnd, SB_VERT, 0, static_cast<int>(pText->absolute_vers_count() - 1), FALSE);
    fill_book_list(hwnd, s.m_pNavigator);
}

void deselect_text(HWND hwnd, int iIndex) {
    CheckMenuItem(GetMenu(hwnd), IDM_FIRST_TEXT + iIndex, MF_BYCOMMAND | MF_UNCHECKED);
    g_oApp.m_oSession.unlock_text();
    SendDlgItemMessageW(hwnd, IDC_PARTCOMBO, CB_RESETCONTENT, 0, 0);
    SendDlgItemMessageW(hwnd, IDC_BOOKLIST, LB_RESETCONTENT, 0, 0);
}

void fill_book_list(HWND hwnd, TNavigator* nav) {
    IQuirnTextData* pText = g_oApp.m_oSession.m_pText;
    HWND hList = GetDlgItem(hwnd, IDC_BOOKLIST);
    // Emptied here because a change of part comes straight to this function, without
    // deselect_text().
    SendMessageW(hList, LB_RESETCONTENT, 0, 0);
    const ulong32 p = static_cast<ulong32>(nav->part());
    const ulong32 n = pText->book_count(p);
    for (ulong32 u = 0; u < n; ++u) {
        SendMessageW(hList, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(widen(pText->book_name(p, u)).c_str()));
    }
    show_page(hwnd, nav);
}
