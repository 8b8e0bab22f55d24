// quirn32 on Windows: refuses a second instance, lists the texts (beside the program, then the
// user's own), registers the window class "DieQuirn", shows the main window and runs the
// message loop until the window is closed.
#include <windows.h>

#include "appstate.h"
#include "language.h"
#include "mainwindow.h"
#include "resource.h"
#include "searchdialog.h"
#include "settings.h"
#include "userdata.h"

TAppState g_oApp;

EMiscError::EMiscError(const wchar_t* cszText) {
    MessageBoxW(nullptr, tr(cszText), tr(L"Allgemeiner Fehler:"), MB_OK | MB_ICONERROR);
}

namespace {

// Whether another instance runs for this user: it holds the mutex named after the window
// class, which the system gives back when that instance ends, however it ends.
bool another_instance_runs() {
    CreateMutexW(nullptr, FALSE, L"Local\\DieQuirn");
    return GetLastError() == ERROR_ALREADY_EXISTS;
}

void make_texts(HINSTANCE hInstance) {
    TReaderSession& s = g_oApp.m_oSession;
    s.m_hInstance = hInstance;
    switch (s.list_texts()) {
        case TTextsFault::NoList:
            throw new EMiscError(L"Cant create Quirnlist in WinMain()");
        case TTextsFault::NoTexts:
            throw new EMiscError(L"Es ist keine Quirn installiert");
        case TTextsFault::NoMemory:
            throw new EMiscError(L"Cant init Quirn");
        case TTextsFault::None:
            break;
    }
}

void register_class(HINSTANCE hInstance) {
    WNDCLASSW wc = {};
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = LoadIconW(hInstance, MAKEINTRESOURCEW(IDR_MAIN));
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = main_wnd_proc;
    wc.hInstance = hInstance;
    wc.lpszMenuName = MAKEINTRESOURCEW(resource_for(IDR_MAIN));
    wc.lpszClassName = L"DieQuirn";
    RegisterClassW(&wc);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int iShowCmd) {
    if (another_instance_runs()) {
        MessageBoxW(nullptr, tr(L"Es kann immer nur eine Instanz der Quirn ge\u00f6ffnet sein."),
                    tr(L"Fehler:"), MB_OK | MB_ICONERROR);
        return -1;
    }
    g_oApp.m_hInstance = hInstance;
    try {
        make_texts(hInstance);
    } catch (EMiscError* pError) {
        delete pError;
        return 1;  // the box has been shown; nothing else is made
    }
    read_settings(g_oApp.m_oSession);
    register_class(hInstance);
    const int iScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int iScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    RECT r = {(iScreenWidth - 600) / 2, (iScreenHeight - 400) / 2, 0, 0};
    r.right = r.left + 600;
    r.bottom = r.top + 400;
    bool blMaximized = false;
    stored_window(g_oApp.m_oSession, r, blMaximized);  // where the user left it, if anywhere
    g_oApp.m_hMainWnd =
        CreateWindowExW(0, L"DieQuirn", tr(L"Die Quirn"), 0x00EF0004, r.left, r.top,
                        r.right - r.left, r.bottom - r.top, nullptr, nullptr, hInstance, nullptr);
    ShowWindow(g_oApp.m_hMainWnd, blMaximized ? SW_SHOWMAXIMIZED : iShowCmd);
    UpdateWindow(g_oApp.m_hMainWnd);

    HACCEL hKeys = LoadAcceleratorsW(hInstance, MAKEINTRESOURCEW(IDR_KEYS));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (TranslateAcceleratorW(g_oApp.m_hMainWnd, hKeys, &msg) || search_dialog_message(&msg) ||
            user_data_dialog_message(&msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    end_user_data();
    g_oApp.m_oSession.free_texts();
    return static_cast<int>(msg.wParam);
}
