// What the drivers of quirn32.exe share: checks printed one a line with the tally at the end,
// waiting for the reader (it runs in its own process), reading its windows' texts and lists
// (the W messages: the A ones return one character across processes under Wine), finding its
// dialogs and boxes, pressing their buttons, starting it.
#ifndef QRN_TESTS_WINDOWS_DRIVER_H
#define QRN_TESTS_WINDOWS_DRIVER_H

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace driver {

inline int g_iFailed = 0;

inline void check(bool blHeld, const char* cszWhat, const std::wstring& strSeen = L"") {
    std::printf("%s: %s", blHeld ? "ok" : "FAILED", cszWhat);
    if (!blHeld && !strSeen.empty()) {
        std::printf(" (seen: \"%ls\")", strSeen.substr(0, 120).c_str());
    }
    std::printf("\n");
    std::fflush(stdout);
    g_iFailed += blHeld ? 0 : 1;
}

// The summary line of the driver cszDriver, and its exit code.
inline int report(const char* cszDriver = "reader_driver") {
    if (g_iFailed == 0) {
        std::printf("%s: all checks passed\n", cszDriver);
        return 0;
    }
    std::printf("%s: %d checks failed\n", cszDriver, g_iFailed);
    return 1;
}

// Waits up to ten seconds for fnReady; the reader runs in its own process.
inline bool wait_for(const std::function<bool()>& fnReady) {
    for (int i = 0; i < 200; ++i) {
        if (fnReady()) {
            return true;
        }
        Sleep(50);
    }
    return false;
}

inline std::wstring text_of(HWND hWnd) {
    DWORD_PTR uLength = 0;
    SendMessageTimeoutW(hWnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &uLength);
    std::vector<wchar_t> aText(uLength + 1);
    DWORD_PTR uCopied = 0;
    SendMessageTimeoutW(hWnd, WM_GETTEXT, aText.size(), reinterpret_cast<LPARAM>(aText.data()),
                        SMTO_ABORTIFHUNG, 5000, &uCopied);
    return std::wstring(aText.data(), uCopied);
}

// Entry i of a combo box (blCombo) or a list box.
inline std::wstring entry_of(HWND hBox, bool blCombo, int i) {
    const LRESULT lLength =
        SendMessageW(hBox, blCombo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (lLength < 0) {
        return L"<none>";
    }
    std::vector<wchar_t> aText(static_cast<size_t>(lLength) + 1);
    SendMessageW(hBox, blCombo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(aText.data()));
    return aText.data();
}

inline bool starts_with(const std::wstring& strText, const std::wstring& strStart) {
    return strText.compare(0, strStart.size(), strStart) == 0;
}

// The top-level dialog (or message box) of the given title, once it is there and has filled
// its controls (it can be found before its WM_INITDIALOG has run).
inline HWND find_dialog(const wchar_t* cszTitle) {
    HWND hDlg = nullptr;
    wait_for([&] { return (hDlg = FindWindowW(L"#32770", cszTitle)) != nullptr; });
    if (hDlg != nullptr) {
        DWORD_PTR uAnswer = 0;
        SendMessageTimeoutW(hDlg, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &uAnswer);
    }
    return hDlg;
}

// The reader's main window, once it has made its pane (it can be found while it is being made).
inline HWND find_reader() {
    HWND hMain = nullptr;
    wait_for([&] {
        hMain = FindWindowW(L"DieQuirn", nullptr);
        return hMain != nullptr && GetDlgItem(hMain, 3002) != nullptr;
    });
    return hMain;
}

inline BOOL CALLBACK add_static_text(HWND hChild, LPARAM lParam) {
    wchar_t szClass[32];
    GetClassNameW(hChild, szClass, 32);
    if (lstrcmpiW(szClass, L"Static") == 0) {
        *reinterpret_cast<std::wstring*>(lParam) += text_of(hChild) + L"|";
    }
    return TRUE;
}

// Every text of the static controls of a window (a message box's message among them).
inline std::wstring static_texts(HWND hWnd) {
    std::wstring strAll;
    EnumChildWindows(hWnd, add_static_text, reinterpret_cast<LPARAM>(&strAll));
    return strAll;
}

inline void press(HWND hDlg, int iId) {
    PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(iId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(hDlg, iId)));
}

// Chooses entry i of the drop-down list iId of a dialog, as the user's click does.
inline void choose(HWND hDlg, int iId, int i) {
    HWND hBox = GetDlgItem(hDlg, iId);
    SendMessageW(hBox, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(iId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hBox));
}

inline bool gone(HWND hWnd) {
    return wait_for([&] { return !IsWindow(hWnd); });
}

struct TReader {
    PROCESS_INFORMATION m_oProcess = {};
    bool start(const std::wstring& strExe) {
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        std::wstring strCommand = L"\"" + strExe + L"\"";
        return CreateProcessW(strExe.c_str(), strCommand.data(), nullptr, nullptr, FALSE, 0,
                              nullptr, nullptr, &si, &m_oProcess) != 0;
    }
    // The exit code once it ended within ten seconds; else it is ended and 12345 returned.
    DWORD exit_code() {
        if (WaitForSingleObject(m_oProcess.hProcess, 10000) != WAIT_OBJECT_0) {
            TerminateProcess(m_oProcess.hProcess, 12345);
            WaitForSingleObject(m_oProcess.hProcess, 5000);
            return 12345;
        }
        DWORD dwCode = 0;
        GetExitCodeProcess(m_oProcess.hProcess, &dwCode);
        return dwCode;
    }
};

// The environment the reader is started in: strAppData as its %APPDATA% (the user's texts
// of the Wine prefix, which other tests install, stay out of the list), without the
// settings a last run left there, and the interface's language German or English, as the
// reader takes it from the environment.
inline void set_reader_environment(const std::wstring& strAppData, bool blEnglish) {
    CreateDirectoryW(strAppData.c_str(), nullptr);
    SetEnvironmentVariableW(L"APPDATA", strAppData.c_str());
    DeleteFileW((strAppData + L"\\quirn\\quirn32.ini").c_str());
    SetEnvironmentVariableW(L"LANGUAGE", nullptr);
    SetEnvironmentVariableW(L"LC_ALL", blEnglish ? L"en_GB.UTF-8" : L"C");
}

inline std::wstring clipboard_text() {
    std::wstring strText;
    wait_for([&] {
        if (!OpenClipboard(nullptr)) {
            return false;
        }
        HANDLE hData = GetClipboardData(CF_UNICODETEXT);
        const wchar_t* p =
            hData != nullptr ? static_cast<const wchar_t*>(GlobalLock(hData)) : nullptr;
        if (p != nullptr) {
            strText = p;
            GlobalUnlock(hData);
        }
        CloseClipboard();
        return !strText.empty();
    });
    return strText;
}

}  // namespace driver

#endif
