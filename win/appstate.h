// What every window of the reader shares for the whole run: the session of the reader's core
// (texts, navigators, the shown text and its lock), the window handles, the message hook and
// the page's measures. One record, made before WinMain runs.
#ifndef QRN_WIN_APPSTATE_H
#define QRN_WIN_APPSTATE_H

#include <windows.h>

#include "reader/session.h"

// The one-verse step the key hook posts to the main window: wParam 0 back, 1 forward; lParam
// the pane's selection before it (EM_GETSEL).
constexpr UINT WM_VERSE_STEP = 1001;

struct TAppState {
    HINSTANCE m_hInstance = nullptr;
    TReaderSession m_oSession;  // m_pList, m_pNavigators, m_iCurrent, m_pText, m_pNavigator
    HWND m_hMainWnd = nullptr;
    HWND m_hPartCombo = nullptr;
    HWND m_hBookList = nullptr;
    HWND m_hTextEdit = nullptr;
    HHOOK m_hHook = nullptr;
    int m_iLines = 0;
    int m_iLineChars = 0;
    int m_iLastVisibleEnd = 0;
    int m_iFirstBlockEnd = 0;
    int m_iPrevFirstBlockEnd = 0;
};

extern TAppState g_oApp;

// Reports a start-up failure: a box with the text and the caption "Allgemeiner Fehler:",
// returning when the user has closed it. Raised as a pointer (throw new EMiscError(...)).
class EMiscError {
  public:
    explicit EMiscError(const wchar_t* cszText);
};

#endif
