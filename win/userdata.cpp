/*
 * Routes the main window's menu commands, messages and dialog keys to the functions for marks and
 * user texts. The bool each router returns tells the caller whether the input was taken.
 */
#include "userdata.h"

#include "appstate.h"
#include "markswindow.h"
#include "reader/readermarks.h"
#include "resource.h"
#include "textshelf.h"
#include "versemarks.h"

bool user_data_command(HWND hwnd, unsigned uId) {
    switch (uId) {
        case IDM_MARKS:
            open_marks_window(hwnd);
            return true;
        case IDM_ADD_TEXT:
            add_text(hwnd);
            return true;
        case IDM_REMOVE_TEXT:
            remove_text(hwnd);
            return true;
        default:
            return verse_command(hwnd, uId);
    }
}

bool user_data_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
    switch (message) {
        case WM_TEXT_PACKED:
            text_packed(hwnd);
            lResult = 0;
            return true;
        case WM_TIMER:
            // Another timer's id is left to the caller, with lResult untouched.
            if (wParam != kPackRetryTimer) {
                return false;
            }
            text_packed(hwnd);
            lResult = 0;
            return true;
        // Outside the client area the frame keeps its own cursors, such as the sizing arrows. The
        // TRUE result ends the cursor handling, so that the window class's cursor does not replace
        // this one.
        case WM_SETCURSOR:
            // A pack on the worker thread: the window works, with the cursor that says so.
            if (!packing_text() || LOWORD(lParam) != HTCLIENT) {
                return false;
            }
            SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_APPSTARTING)));
            lResult = TRUE;
            return true;
        default:
            return false;
    }
}

bool user_data_dialog_message(MSG* pMsg) {
    HWND hMarks = marks_window();
    return hMarks != nullptr && IsDialogMessageW(hMarks, pMsg);
}

void end_user_data() {
    end_text_shelf();
    close_reader_marks();
}
