// marks_driver QUIRN32_EXE QRN_EXE WORK_DIR USFM_FILE: drives the user's data in quirn32.exe
// from outside: a bookmark set through the verse menu (the context-menu key on the caret's
// verse), a note, a highlight and a label, all seen in the marks window (the label renamed and
// back) and exported through its file dialog; imported into a fresh profile, where qrn.exe notes
// sees them; then a USFM file added through "Text hinzufügen..." (shown at once, under the name
// asked for) and removed again. Each profile is a directory of WORK_DIR given to the reader as
// %APPDATA%. Prints one line per check and, when all held, "reader_driver: all checks passed".
#include <windows.h>

#include <cstdio>
#include <string>

#include "driver.h"

using namespace driver;

namespace {

// Chooses strFile in the open file dialog of the given title and presses its OK.
bool choose_file(const wchar_t* cszTitle, const std::wstring& strFile) {
    HWND hDlg = find_dialog(cszTitle);
    if (hDlg == nullptr) {
        return false;
    }
    // The file name's field: an edit (edt1) or a combo box with one (cmb13).
    for (const int iId : {0x480, 0x47c}) {
        if (HWND hName = GetDlgItem(hDlg, iId)) {
            SendMessageW(hName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strFile.c_str()));
        }
    }
    press(hDlg, IDOK);
    return gone(hDlg);
}

// A profile of its own, empty: %APPDATA% for the reader and qrn.exe started afterwards.
std::wstring fresh_profile(const std::wstring& strWork, const wchar_t* cszName) {
    const std::wstring strDir = strWork + L"\\" + cszName;
    CreateDirectoryW(strDir.c_str(), nullptr);
    CreateDirectoryW((strDir + L"\\quirn").c_str(), nullptr);
    for (const wchar_t* cszFile : {L"marks.db", L"marks.db-wal", L"marks.db-shm", L"quirn32.ini",
                                   L"ruth-brenton.qrn", L"Ruth.qrn"}) {
        DeleteFileW((strDir + L"\\quirn\\" + cszFile).c_str());
    }
    SetEnvironmentVariableW(L"APPDATA", strDir.c_str());
    return strDir;
}

// What a program printed on its standard output.
std::string output_of(const std::wstring& strCommand, const std::wstring& strOut) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE hOut = CreateFileW(strOut.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = hOut;
    si.hStdError = hOut;
    PROCESS_INFORMATION pi = {};
    std::wstring strLine = strCommand;
    if (CreateProcessW(nullptr, strLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                       &pi)) {
        WaitForSingleObject(pi.hProcess, 20000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(hOut);
    std::string strText;
    if (std::FILE* f = _wfopen(strOut.c_str(), L"rb")) {
        char aBuffer[4096];
        for (std::size_t n; (n = std::fread(aBuffer, 1, sizeof aBuffer, f)) > 0;) {
            strText.append(aBuffer, n);
        }
        std::fclose(f);
    }
    return strText;
}

// The dialog of the given title, once its control iShown shows strShown: strTyped typed into
// its field iField and OK pressed. False when it did not come, showed otherwise or stayed.
bool answer(const wchar_t* cszTitle, int iShown, const std::wstring& strShown, int iField,
            const wchar_t* cszTyped) {
    HWND hDlg = find_dialog(cszTitle);
    if (hDlg == nullptr || text_of(GetDlgItem(hDlg, iShown)) != strShown) {
        return false;
    }
    SendDlgItemMessageW(hDlg, iField, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(cszTyped));
    press(hDlg, IDOK);
    return gone(hDlg);
}

std::wstring list_entry(HWND hDlg, int iId, int i) {
    return entry_of(GetDlgItem(hDlg, iId), false, i);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: marks_driver QUIRN32_EXE QRN_EXE WORK_DIR USFM_FILE\n");
        return 2;
    }
    const std::wstring strExe = argv[1];
    const std::wstring strQrn = argv[2];
    const std::wstring strWork = argv[3];
    const std::wstring strUsfm = argv[4];
    const std::wstring strExport = strWork + L"\\marks.json";
    CreateDirectoryW(strWork.c_str(), nullptr);
    DeleteFileW(strExport.c_str());
    SetEnvironmentVariableW(L"LANGUAGE", nullptr);
    SetEnvironmentVariableW(L"LC_ALL", L"C");
    const wchar_t* const kMarks = L"Lesezeichen und Notizen";

    // ---- Marks made in one profile -----------------------------------------------------------
    fresh_profile(strWork, L"first");
    TReader oReader;
    check(oReader.start(strExe), "the reader starts");
    HWND hMain = find_reader();
    HWND hEdit = GetDlgItem(hMain, 3002);
    check(wait_for([&] { return starts_with(text_of(hEdit), L"Genesis 1,1\r\n"); }),
          "the first page: Genesis 1,1", text_of(hEdit));
    // The verse menu at the caret (Genesis 1,1): its first item sets a bookmark.
    SendMessageW(hEdit, EM_SETSEL, 20, 20);
    PostMessageW(hEdit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hEdit), -1);
    HWND hMenu = nullptr;
    check(wait_for([&] { return (hMenu = FindWindowW(L"#32768", nullptr)) != nullptr; }),
          "the context-menu key opens the verse menu");
    if (hMenu != nullptr) {
        PostMessageW(hMenu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(hMenu, WM_KEYDOWN, VK_RETURN, 0);
        check(gone(hMenu), "its first item, Lesezeichen setzen, closes it");
    }
    // A note and a highlight on the same verse, as the menu's other items give them.
    PostMessageW(hMain, WM_COMMAND, 2211, 0);
    check(answer(L"Notiz", 2240, L"Genesis 1,1", 2241, L"Gnade"),
          "Notiz...: its dialog names the verse, OK takes the note");
    SendMessageW(hMain, WM_COMMAND, 2221, 0);  // Gelb
    SendMessageW(hMain, WM_COMMAND, 2212, 0);
    check(clipboard_text() ==
              L"In the beginning God created the heaven and the earth. (Genesis "
              L"1,1, King James Version)",
          "Vers mit Angabe kopieren: the verse, its reference and its text", clipboard_text());
    // Etiketten...: a new label, made in its dialog.
    PostMessageW(hMain, WM_COMMAND, 2213, 0);
    HWND hLabels = find_dialog(L"Etiketten");
    check(hLabels != nullptr && SendDlgItemMessageW(hLabels, 2245, LB_GETCOUNT, 0, 0) == 0,
          "Etiketten...: its dialog, no label yet");
    if (hLabels != nullptr) {
        SendDlgItemMessageW(hLabels, 2246, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Trost"));
        press(hLabels, IDOK);
        check(gone(hLabels), "OK takes the label typed");
    }

    PostMessageW(hMain, WM_COMMAND, 2200, 0);
    HWND hWindow = find_dialog(kMarks);
    check(hWindow != nullptr, "Lesezeichen und Notizen opens its window");
    if (hWindow == nullptr) {
        PostMessageW(hMain, WM_COMMAND, 2001, 0);
        oReader.exit_code();
        return report();
    }
    const std::wstring strRow = list_entry(hWindow, 2232, 0);
    check(SendDlgItemMessageW(hWindow, 2232, LB_GETCOUNT, 0, 0) == 1 &&
              starts_with(strRow, L"Genesis 1,1 [Trost]: In the beginning God created") &&
              strRow.find(L"Notiz: Gnade") != std::wstring::npos,
          "the window lists the bookmark with its verse and note", strRow);
    check(strRow.find(L"[Trost]") != std::wstring::npos, "the row names the bookmark's label",
          strRow);
    // The label renamed, and the renaming undone.
    SendDlgItemMessageW(hWindow, 2230, CB_SETCURSEL, 2, 0);
    SendMessageW(hWindow, WM_COMMAND, MAKEWPARAM(2230, CBN_SELCHANGE), 0);
    press(hWindow, 2237);
    check(answer(L"Etikett umbenennen", 2242, L"Trost", 2242, L"Liebe"),
          "Etikett umbenennen asks for the new name");
    check(wait_for(
              [&] { return list_entry(hWindow, 2232, 0).find(L"[Liebe]") != std::wstring::npos; }),
          "renamed: the row names the new label", list_entry(hWindow, 2232, 0));
    SendMessageW(hWindow, WM_COMMAND, 2234, 0);
    check(list_entry(hWindow, 2232, 0).find(L"[Trost]") != std::wstring::npos,
          "R\u00fcckg\u00e4ngig: the old name again", list_entry(hWindow, 2232, 0));
    SendDlgItemMessageW(hWindow, 2230, CB_SETCURSEL, 0, 0);
    SendMessageW(hWindow, WM_COMMAND, MAKEWPARAM(2230, CBN_SELCHANGE), 0);
    // The filter: no note holds "Zorn".
    SendDlgItemMessageW(hWindow, 2231, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"zorn"));
    SendMessageW(hWindow, WM_COMMAND, MAKEWPARAM(2231, EN_CHANGE), 0);
    check(SendDlgItemMessageW(hWindow, 2232, LB_GETCOUNT, 0, 0) == 0,
          "a search for words no note holds lists nothing");
    SendDlgItemMessageW(hWindow, 2231, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"GNADE"));
    SendMessageW(hWindow, WM_COMMAND, MAKEWPARAM(2231, EN_CHANGE), 0);
    check(SendDlgItemMessageW(hWindow, 2232, LB_GETCOUNT, 0, 0) == 1,
          "the note's word, case ignored, lists it again");
    press(hWindow, 2235);
    check(choose_file(L"Exportieren", strExport), "Exportieren: a file chosen in its dialog");
    std::string strJson;
    wait_for([&] {
        std::FILE* f = _wfopen(strExport.c_str(), L"rb");
        if (f == nullptr) {
            return false;
        }
        char aBuffer[4096];
        strJson.assign(aBuffer, std::fread(aBuffer, 1, sizeof aBuffer, f));
        std::fclose(f);
        return !strJson.empty();
    });
    check(strJson.find("\"GEN\"") != std::string::npos &&
              strJson.find("\"bookmark\"") != std::string::npos &&
              strJson.find("\"Gnade\"") != std::string::npos &&
              strJson.find("\"yellow\"") != std::string::npos,
          "the export holds the bookmark, the note and the highlight");
    press(hWindow, IDCANCEL);
    check(gone(hWindow), "Escape closes the window");
    PostMessageW(hMain, WM_COMMAND, 2001, 0);
    check(oReader.exit_code() == 0, "Beenden: exit code 0");

    // ---- Imported into a fresh profile -----------------------------------------------------
    const std::wstring strSecond = fresh_profile(strWork, L"second");
    TReader oSecond;
    oSecond.start(strExe);
    hMain = find_reader();
    hEdit = GetDlgItem(hMain, 3002);
    PostMessageW(hMain, WM_COMMAND, 2200, 0);
    hWindow = find_dialog(kMarks);
    check(hWindow != nullptr && SendDlgItemMessageW(hWindow, 2232, LB_GETCOUNT, 0, 0) == 0,
          "a fresh profile: the window lists nothing");
    if (hWindow != nullptr) {
        press(hWindow, 2236);
        check(choose_file(L"Importieren", strExport), "Importieren: the export chosen");
        HWND hBox = find_dialog(L"Importieren");
        check(hBox != nullptr &&
                  static_texts(hBox).find(L"3 Markierungen hinzugef\u00fcgt, 0 ge\u00e4ndert, 0 "
                                          L"schon vorhanden.") != std::wstring::npos,
              "the import says what it added", hBox != nullptr ? static_texts(hBox) : L"");
        if (hBox != nullptr) {
            PostMessageW(hBox, WM_COMMAND, IDOK, 0);
            gone(hBox);
        }
        check(SendDlgItemMessageW(hWindow, 2232, LB_GETCOUNT, 0, 0) == 1 &&
                  starts_with(list_entry(hWindow, 2232, 0), L"Genesis 1,1 [Trost]: "),
              "the imported bookmark is listed", list_entry(hWindow, 2232, 0));
        // Return goes to the verse; Delete (the button) and Undo take the marks and give
        // them back.
        SendMessageW(hMain, WM_VSCROLL, SB_PAGEDOWN, 0);
        check(wait_for([&] { return starts_with(text_of(hEdit), L"Genesis 2,1\r\n"); }),
              "the reader moved on to Genesis 2,1");
        SendDlgItemMessageW(hWindow, 2232, LB_SETSEL, TRUE, 0);
        SendMessageW(hWindow, WM_COMMAND, IDOK, 0);
        check(wait_for([&] { return starts_with(text_of(hEdit), L"Genesis 1,1\r\n"); }),
              "Return: the reader at the marked verse", text_of(hEdit));
        SendMessageW(hWindow, WM_COMMAND, 2233, 0);
        check(SendDlgItemMessageW(hWindow, 2232, LB_GETCOUNT, 0, 0) == 0 &&
                  IsWindowEnabled(GetDlgItem(hWindow, 2234)),
              "L\u00f6schen: the bookmark and note are gone, Undo offered");
        SendMessageW(hWindow, WM_COMMAND, 2234, 0);
        check(SendDlgItemMessageW(hWindow, 2232, LB_GETCOUNT, 0, 0) == 1 &&
                  list_entry(hWindow, 2232, 0).find(L"Notiz: Gnade") != std::wstring::npos,
              "R\u00fcckg\u00e4ngig: they are back");
        press(hWindow, IDCANCEL);
        gone(hWindow);
    }
    const std::string strNotes =
        output_of(L"\"" + strQrn + L"\" notes export", strWork + L"\\notes-export.txt");
    check(strNotes.find("\"GEN\"") != std::string::npos &&
              strNotes.find("\"bookmark\"") != std::string::npos &&
              strNotes.find("\"Gnade\"") != std::string::npos,
          "qrn.exe notes export of that profile holds them");

    // ---- A text added and removed ------------------------------------------------------------
    PostMessageW(hMain, WM_COMMAND, 2201, 0);
    check(choose_file(L"Text hinzuf\u00fcgen", strUsfm),
          "Text hinzuf\u00fcgen: a USFM file chosen");
    HWND hName = nullptr;
    wait_for([&] {
        hName = FindWindowW(L"#32770", L"Text hinzuf\u00fcgen");
        return hName != nullptr && GetDlgItem(hName, 2242) != nullptr;
    });
    check(hName != nullptr && text_of(GetDlgItem(hName, 2242)) == L"ruth-brenton",
          "packed on its thread, then its name asked, prefilled",
          hName != nullptr ? text_of(GetDlgItem(hName, 2242)) : L"");
    if (hName != nullptr) {
        SendDlgItemMessageW(hName, 2242, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Ruth"));
        press(hName, IDOK);
        gone(hName);
    }
    check(wait_for([&] { return text_of(hMain) == L"Die Quirn - Ruth"; }) &&
              wait_for([&] { return starts_with(text_of(hEdit), L"Ruth 1,1\r\nAnd it came"); }),
          "the text, packed again under the name given, is shown at once", text_of(hMain));
    SendMessageW(hMain, WM_COMMAND, 120, 0);
    SendMessageW(hMain, WM_COMMAND, 122, 0);
    check(text_of(hMain) == L"Die Quirn - Ruth", "its menu item (the third text) shows it");
    PostMessageW(hMain, WM_COMMAND, 2202, 0);
    HWND hRemove = find_dialog(L"Text entfernen");
    check(hRemove != nullptr && SendDlgItemMessageW(hRemove, 2243, LB_GETCOUNT, 0, 0) == 1 &&
              list_entry(hRemove, 2243, 0) == L"Ruth",
          "Text entfernen offers the user's text alone");
    if (hRemove != nullptr) {
        press(hRemove, IDOK);
        gone(hRemove);
        HWND hAsk = find_dialog(L"Text entfernen");
        check(hAsk != nullptr && static_texts(hAsk).find(L"\u201eRuth\u201c entfernt werden?") !=
                                     std::wstring::npos,
              "it asks first");
        if (hAsk != nullptr) {
            PostMessageW(hAsk, WM_COMMAND, IDYES, 0);
            gone(hAsk);
        }
    }
    check(wait_for([&] { return text_of(hMain) == L"Die Quirn - King James Version"; }) &&
              GetFileAttributesW((strSecond + L"\\quirn\\ruth-brenton.qrn").c_str()) ==
                  INVALID_FILE_ATTRIBUTES,
          "removed: its file is gone, the first text is shown", text_of(hMain));
    PostMessageW(hMain, WM_COMMAND, 2001, 0);
    check(oSecond.exit_code() == 0, "Beenden: exit code 0");
    return report();
}
