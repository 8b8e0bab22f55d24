// reader_driver QUIRN32_EXE EMPTY_DIR [--first-page|--english|--wide FIXTURE]: drives quirn32.exe
// from outside, as a user would, through its windows alone: finds the main window by its class,
// reads the pane, the part box and the book list (the W messages: the A ones return one character
// across processes under Wine), sends keys, scroll actions and menu commands, opens and closes the
// dialogs, reads the clipboard, starts a second instance and one without texts (a copy in
// EMPTY_DIR). With --first-page it checks the window and its first page alone, then ends the
// reader; with --english the same of an English interface, and its go-to dialog; with --wide the
// texts of every script, the extras in the page and the study pane (wide_checks). Prints one line
// per check and, when all held, "reader_driver: all checks passed".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "driver.h"

using namespace driver;

namespace {

struct TTipSearch {
    DWORD m_dwProcess;
    HWND m_hTip;
};

BOOL CALLBACK find_visible_tip(HWND hWnd, LPARAM lParam) {
    auto* p = reinterpret_cast<TTipSearch*>(lParam);
    wchar_t szClass[32] = L"";
    GetClassNameW(hWnd, szClass, 32);
    DWORD dwOf = 0;
    GetWindowThreadProcessId(hWnd, &dwOf);
    if (dwOf == p->m_dwProcess && lstrcmpiW(szClass, L"tooltips_class32") == 0 &&
        IsWindowVisible(hWnd)) {
        p->m_hTip = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The visible tool tip of the process dwProcess, if any.
HWND visible_tip_of(DWORD dwProcess) {
    TTipSearch oFind = {dwProcess, nullptr};
    EnumWindows(find_visible_tip, reinterpret_cast<LPARAM>(&oFind));
    return oFind.m_hTip;
}

// The client point of the pane hEdit at the middle of its character iChar, and that point on
// the screen.
POINT char_point(HWND hEdit, int iChar, POINT& ptScreen) {
    const LRESULT lPos = SendMessageW(hEdit, EM_POSFROMCHAR, static_cast<WPARAM>(iChar), 0);
    const LRESULT lNext = SendMessageW(hEdit, EM_POSFROMCHAR, static_cast<WPARAM>(iChar + 1), 0);
    POINT pt = {static_cast<short>(LOWORD(lPos)), static_cast<short>(HIWORD(lPos)) + 5};
    // Halfway to the next character's origin on the same line, whichever way the line runs.
    const int xNext = static_cast<short>(LOWORD(lNext));
    const bool blSameLine = static_cast<short>(HIWORD(lNext)) + 5 == pt.y && xNext != pt.x;
    pt.x = blSameLine ? (pt.x + xNext) / 2 : pt.x + 1;
    ptScreen = pt;
    ClientToScreen(hEdit, &ptScreen);
    return pt;
}

// Runs a program to its end (up to a minute); its exit code, or -1.
DWORD run(const std::wstring& strCommand) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::wstring strLine = strCommand;
    if (!CreateProcessW(nullptr, strLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        return static_cast<DWORD>(-1);
    }
    DWORD dwCode = static_cast<DWORD>(-1);
    if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(pi.hProcess, &dwCode);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return dwCode;
}

// --wide: the texts of every script, the extras in the page and the study pane. A Hebrew text
// of the user's (the fixture, packed by the qrn.exe beside the reader) joins the bundled ones.
int wide_checks(const std::wstring& strExe, const std::wstring& strWork,
                const std::wstring& strFixture) {
    const std::wstring strAppData = strWork + L"\\appdata-wide";
    CreateDirectoryW(strAppData.c_str(), nullptr);
    SetEnvironmentVariableW(L"APPDATA", strAppData.c_str());
    DeleteFileW((strAppData + L"\\quirn\\quirn32.ini").c_str());
    DeleteFileW((strAppData + L"\\quirn\\ruth-hebrew.qrw").c_str());
    SetEnvironmentVariableW(L"LANGUAGE", nullptr);
    SetEnvironmentVariableW(L"LC_ALL", L"C");
    const std::wstring strQrn = strExe.substr(0, strExe.rfind(L'\\') + 1) + L"qrn.exe";
    run(L"\"" + strQrn + L"\" pack --install \"" + strFixture + L"\"");
    check(GetFileAttributesW((strAppData + L"\\quirn\\ruth-hebrew.qrw").c_str()) !=
              INVALID_FILE_ATTRIBUTES,
          "qrn.exe packs the Hebrew fixture as a .qrw text of the user's");

    TReader oReader;
    check(oReader.start(strExe), "the reader starts");
    HWND hMain = find_reader();
    check(hMain != nullptr, "a window of the class DieQuirn");
    if (hMain == nullptr) {
        oReader.exit_code();
        return report();
    }
    HWND hEdit = GetDlgItem(hMain, 3002);
    HWND hList = GetDlgItem(hMain, 3001);
    auto page_starts = [&](const std::wstring& strStart) {
        return wait_for([&] { return starts_with(text_of(GetDlgItem(hMain, 3002)), strStart); });
    };
    check(page_starts(L"Genesis 1,1\r\nIn the beginning God created"), "the KJV at Genesis 1,1",
          text_of(hEdit));

    // The study pane: hidden at first; "Studium" shows it beside the page, and it looks up a
    // number typed into its field.
    check(GetDlgItem(hMain, 3301) == nullptr, "the study pane: hidden at first, not even made");
    RECT rPageBefore = {};
    GetWindowRect(hEdit, &rPageBefore);
    SendMessageW(hMain, WM_COMMAND, 2300, 0);
    HWND hCommentary = GetDlgItem(hMain, 3301);
    HWND hKey = GetDlgItem(hMain, 3303);
    HWND hLexicon = GetDlgItem(hMain, 3304);
    RECT rPage = {};
    GetWindowRect(hEdit, &rPage);
    check(IsWindowVisible(hCommentary) && IsWindowVisible(hLexicon) &&
              text_of(hCommentary) == L"Kein Kommentar installiert." &&
              rPage.right - rPage.left < rPageBefore.right - rPageBefore.left,
          "Studium shows the pane beside a narrower page", text_of(hCommentary));
    SendMessageW(hKey, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"G26"));
    check(wait_for([&] { return starts_with(text_of(hLexicon), L"G26\r\n"); }) &&
              text_of(hLexicon).find(L"\u1f00\u03b3\u03ac\u03c0\u03b7") != std::wstring::npos,
          "G26 typed: its entry in the Greek lexicon", text_of(hLexicon));
    // "from G25" in it is a link: a click looks G25 up.
    const std::wstring strG26 = text_of(hLexicon);
    POINT ptLink = {};
    const POINT ptG25 = char_point(hLexicon, static_cast<int>(strG26.find(L"G25")) + 1, ptLink);
    PostMessageW(hLexicon, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptG25.x, ptG25.y));
    PostMessageW(hLexicon, WM_LBUTTONUP, 0, MAKELPARAM(ptG25.x, ptG25.y));
    check(strG26.find(L"G25") != std::wstring::npos &&
              wait_for([&] { return starts_with(text_of(hLexicon), L"G25\r\n"); }) &&
              text_of(hKey) == L"G25",
          "a click on its link G25: the entry of G25", text_of(hLexicon));
    SendMessageW(hKey, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"G99999"));
    check(wait_for([&] { return text_of(hLexicon) == L"Kein Eintrag \u201eG99999\u201c."; }),
          "a number no lexicon has: \"Kein Eintrag\"", text_of(hLexicon));

    // The words' numbers: a click on "God" of Genesis 1:1 looks up H430.
    hEdit = GetDlgItem(hMain, 3002);
    const std::wstring strGenesis = text_of(hEdit);
    POINT ptScreen = {};
    POINT pt = char_point(hEdit, static_cast<int>(strGenesis.find(L"God")) + 1, ptScreen);
    PostMessageW(hEdit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    PostMessageW(hEdit, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    check(wait_for([&] { return starts_with(text_of(hLexicon), L"H430\r\n"); }) &&
              text_of(hKey) == L"H430",
          "a click on God: the lexicon's entry of H430", text_of(hLexicon));

    // A footnote's marker after Genesis 1:4, its note in a tool tip under the mouse.
    const std::size_t uMarker = strGenesis.find(L"darkness.*");
    check(uMarker != std::wstring::npos, "Genesis 1,4 ends in a footnote's marker", strGenesis);
    pt = char_point(hEdit, static_cast<int>(uMarker + 9), ptScreen);
    SetCursorPos(ptScreen.x, ptScreen.y);
    PostMessageW(hEdit, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    DWORD dwReader = 0;
    GetWindowThreadProcessId(hMain, &dwReader);
    HWND hTip = nullptr;
    wait_for([&] { return (hTip = visible_tip_of(dwReader)) != nullptr; });
    const std::wstring strTip = hTip != nullptr ? text_of(hTip) : L"";
    check(starts_with(strTip, L"Fu\u00dfnote: ") &&
              strTip.find(L"between the light and between the darkness") != std::wstring::npos,
          "the marker's tool tip: the footnote", strTip);

    // Psalm 3: its title on a line of its own between the reference and the verse.
    SendMessageW(hList, LB_SETCURSEL, 18, 0);
    SendMessageW(hMain, WM_COMMAND, MAKEWPARAM(3001, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(hList));
    SendMessageW(hMain, WM_VSCROLL, SB_PAGEDOWN, 0);
    SendMessageW(hMain, WM_VSCROLL, SB_PAGEDOWN, 0);
    check(page_starts(L"Psalms 3,1\r\nA Psalm of David, when he fled from Absalom his son.\r\n"
                      L"LORD, how are they increased"),
          "Psalm 3,1: its title on a line of its own", text_of(GetDlgItem(hMain, 3002)));

    // The WEB (.qrw, beside the program): listed after the .qrn texts, shown, its page read.
    SendMessageW(hMain, WM_COMMAND, 122, 0);
    check(wait_for([&] { return text_of(hMain) == L"Die Quirn - World English Bible"; }),
          "menu item 122: the World English Bible", text_of(hMain));
    SendMessageW(hMain, WM_VSCROLL, SB_TOP, 0);
    check(page_starts(L"Genesis 1,1\r\nIn the beginning, God created the heavens and the "
                      L"earth.\r\nGenesis 1,2\r\n"),
          "the WEB's first page", text_of(GetDlgItem(hMain, 3002)));
    hEdit = GetDlgItem(hMain, 3002);
    check((GetWindowLongW(hEdit, GWL_STYLE) & ES_RIGHT) == 0, "the WEB's page runs left to right");

    // The Hebrew text (the user's): right to left, its letters and points intact.
    SendMessageW(hMain, WM_COMMAND, 123, 0);
    check(wait_for([&] { return text_of(hMain) == L"Die Quirn - Westminster Leningrad Codex"; }),
          "menu item 123: the Hebrew text of the user's", text_of(hMain));
    const wchar_t* const kRuth11 = L"Ruth 1,1\r\n\u05D5\u05B7\u05D9\u05B0\u05D4\u05B4\u0597\u05D9 ";
    check(page_starts(kRuth11), "its page: Ruth 1,1 in Hebrew", text_of(GetDlgItem(hMain, 3002)));
    hEdit = GetDlgItem(hMain, 3002);
    check((GetWindowLongW(hEdit, GWL_STYLE) & ES_RIGHT) != 0 &&
              (GetWindowLongW(hEdit, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0 &&
              (GetWindowLongW(hMain, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) == 0,
          "its page runs right to left and aligns right; the window does not");
    // Its own extras: the words' Strong's numbers; a click on the first word looks it up.
    POINT ptHebrew = char_point(hEdit, 11, ptScreen);
    PostMessageW(hEdit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptHebrew.x, ptHebrew.y));
    PostMessageW(hEdit, WM_LBUTTONUP, 0, MAKELPARAM(ptHebrew.x, ptHebrew.y));
    check(wait_for([&] { return text_of(hKey) == L"H1961"; }),
          "a click on its first word: H1961, from the .qrw text's own extras", text_of(hKey));
    PostMessageW(hMain, WM_COMMAND, 101, 0);
    HWND hCopy = find_dialog(L"In Zwischenablage kopieren:");
    const std::wstring strFrom = hCopy != nullptr ? text_of(GetDlgItem(hCopy, 201)) : L"";
    check(strFrom.find(L"Ruth 1,1") != std::wstring::npos, "Kopieren: from Ruth 1,1", strFrom);
    if (hCopy != nullptr) {
        press(hCopy, IDOK);
        gone(hCopy);
        check(starts_with(clipboard_text(), kRuth11 + 10), "the clipboard holds it in Unicode",
              clipboard_text());
    }
    PostMessageW(hMain, WM_COMMAND, 103, 0);
    HWND hInfo = find_dialog(L"Informationen...");
    check(hInfo != nullptr && text_of(GetDlgItem(hInfo, 201)) == L"Westminster Leningrad Codex" &&
              text_of(GetDlgItem(hInfo, 206)) == L"3",
          "Info: its name and its three verses");
    if (hInfo != nullptr) {
        press(hInfo, IDOK);
        gone(hInfo);
    }

    // Ended on the Hebrew text with the pane shown, it starts there again.
    PostMessageW(hMain, WM_COMMAND, 2001, 0);
    check(oReader.exit_code() == 0, "Beenden: exit code 0");
    TReader oAgain;
    oAgain.start(strExe);
    HWND hAgain = find_reader();
    check(hAgain != nullptr && wait_for([&] {
              return text_of(hAgain) == L"Die Quirn - Westminster Leningrad Codex";
          }) &&
              (GetWindowLongW(GetDlgItem(hAgain, 3002), GWL_STYLE) & ES_RIGHT) != 0 &&
              IsWindowVisible(GetDlgItem(hAgain, 3301)),
          "started again: the Hebrew text, right to left, the study pane shown");
    if (hAgain != nullptr) {
        SendMessageW(hAgain, WM_COMMAND, 2300, 0);
        check(!IsWindowVisible(GetDlgItem(hAgain, 3301)), "Studium again hides the pane");
        PostMessageW(hAgain, WM_COMMAND, 2001, 0);
    }
    check(oAgain.exit_code() == 0, "ended again with 0");
    return report();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 5 && lstrcmpW(argv[3], L"--wide") == 0) {
        return wide_checks(argv[1], argv[2], argv[4]);
    }
    const bool blEnglish = argc == 4 && lstrcmpW(argv[3], L"--english") == 0;
    const bool blFirstPageOnly =
        blEnglish || (argc == 4 && lstrcmpW(argv[3], L"--first-page") == 0);
    if (argc != 3 && !blFirstPageOnly) {
        std::fprintf(stderr,
                     "usage: reader_driver QUIRN32_EXE EMPTY_DIR [--first-page|--english]\n");
        return 2;
    }
    const std::wstring strExe = argv[1];
    set_reader_environment(std::wstring(argv[2]) + L"\\appdata", blEnglish);
    TReader oReader;
    check(oReader.start(strExe), "the reader starts");
    HWND hMain = nullptr;
    hMain = find_reader();
    check(hMain != nullptr, "a window of the class DieQuirn");
    if (hMain == nullptr) {
        oReader.exit_code();
        return 1;
    }
    HWND hCombo = GetDlgItem(hMain, 3004);
    HWND hList = GetDlgItem(hMain, 3001);
    HWND hEdit = GetDlgItem(hMain, 3002);
    wchar_t szClass[32] = L"";
    GetClassNameW(hEdit, szClass, 32);
    check(hCombo != nullptr && hList != nullptr && lstrcmpiW(szClass, L"Edit") == 0,
          "children 3004, 3001 and the EDIT 3002");
    auto page_starts = [&](const std::wstring& strStart) {
        const bool blHeld = wait_for([&] { return starts_with(text_of(hEdit), strStart); });
        return blHeld;
    };
    const wchar_t* const kGenesis11 = blEnglish ? L"Genesis 1:1\r\nIn the beginning God created "
                                                  L"the heaven and the earth.\r\nGenesis 1:2\r\n"
                                                : L"Genesis 1,1\r\nIn the beginning God created "
                                                  L"the heaven and the earth.\r\nGenesis 1,2\r\n";
    const wchar_t* const kTitle =
        blEnglish ? L"Quirn - King James Version" : L"Die Quirn - King James Version";
    check(page_starts(kGenesis11), "the first page: Genesis 1,1, then 1,2", text_of(hEdit));
    check(text_of(hMain) == kTitle, "the title names the text", text_of(hMain));
    if (blEnglish) {
        PostMessageW(hMain, WM_COMMAND, 102, 0);
        HWND hGoto = find_dialog(L"Go to...");
        check(hGoto != nullptr && text_of(GetDlgItem(hGoto, IDCANCEL)) == L"Cancel" &&
                  text_of(GetDlgItem(hGoto, 205)) == L"&Preview",
              "the English go-to dialog");
        if (hGoto != nullptr) {
            press(hGoto, IDCANCEL);
            check(gone(hGoto), "Cancel closes it");
        }
    }
    if (blFirstPageOnly) {
        PostMessageW(hMain, WM_COMMAND, 2001, 0);
        check(oReader.exit_code() == 0, "Beenden: exit code 0");
        return report();
    }
    check(SendMessageW(hCombo, CB_GETCOUNT, 0, 0) == 2 &&
              entry_of(hCombo, true, 0) == L"Old Testament" &&
              entry_of(hCombo, true, 1) == L"New Testament" &&
              SendMessageW(hCombo, CB_GETCURSEL, 0, 0) == 0,
          "the part box: both testaments, the first chosen", entry_of(hCombo, true, 0));
    check(SendMessageW(hList, LB_GETCOUNT, 0, 0) == 39 && entry_of(hList, false, 0) == L"Genesis" &&
              entry_of(hList, false, 38) == L"Malachi" &&
              SendMessageW(hList, LB_GETCURSEL, 0, 0) == 0,
          "the book list: the 39 books of the Old Testament, Genesis chosen",
          entry_of(hList, false, 0));

    // PageDown steps one verse and keeps the selection on the same characters.
    const std::wstring strBefore = text_of(hEdit);
    const int P = static_cast<int>(strBefore.find(L"Genesis 1,2"));
    SendMessageW(hEdit, EM_SETSEL, 100, 105);
    PostMessageW(hEdit, WM_KEYDOWN, VK_NEXT, 1);
    check(page_starts(L"Genesis 1,2\r\n"), "PageDown: one verse on", text_of(hEdit));
    const DWORD dwSel = static_cast<DWORD>(SendMessageW(hEdit, EM_GETSEL, 0, 0));
    check(LOWORD(dwSel) == 100 - P && HIWORD(dwSel) == 105 - P,
          "the selection moved back by the first block");
    PostMessageW(hEdit, WM_KEYDOWN, VK_PRIOR, 1);
    check(page_starts(kGenesis11), "PageUp: one verse back", text_of(hEdit));
    // Left at the first verse of the text: nothing to step to, and the key does not bounce.
    SendMessageW(hEdit, EM_SETSEL, 0, 0);
    PostMessageW(hEdit, WM_KEYDOWN, VK_LEFT, 1);
    Sleep(300);
    DWORD_PTR uAnswer = 0;
    check(SendMessageTimeoutW(hMain, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 3000, &uAnswer) != 0 &&
              page_starts(kGenesis11),
          "Left at the first verse: the page stays, the reader answers");

    // The scroll bar: a chapter, the last verse (the part box and the book list follow), the
    // first.
    SendMessageW(hMain, WM_VSCROLL, SB_PAGEDOWN, 0);
    check(page_starts(L"Genesis 2,1\r\n"), "scroll page down: the next chapter", text_of(hEdit));
    SendMessageW(hMain, WM_VSCROLL, SB_BOTTOM, 0);
    check(page_starts(L"Revelation of John 22,21\r\nThe grace of our Lord Jesus Christ be with you "
                      L"all. Amen.") &&
              SendMessageW(hCombo, CB_GETCURSEL, 0, 0) == 1 &&
              SendMessageW(hList, LB_GETCOUNT, 0, 0) == 27 &&
              SendMessageW(hList, LB_GETCURSEL, 0, 0) == 26,
          "scroll to the bottom: the last verse, the New Testament's books", text_of(hEdit));
    SendMessageW(hMain, WM_VSCROLL, SB_TOP, 0);
    SendMessageW(hMain, WM_VSCROLL, SB_PAGEDOWN, 0);
    check(page_starts(L"Genesis 2,1\r\n"), "scroll to the top, a chapter on", text_of(hEdit));

    // Another text and back: the first keeps its place.
    SendMessageW(hMain, WM_COMMAND, 121, 0);
    check(wait_for([&] { return text_of(hMain) == L"Die Quirn - Reina-Valera 1909"; }),
          "menu item 121 shows the second text", text_of(hMain));
    SendMessageW(hMain, WM_COMMAND, 120, 0);
    check(page_starts(L"Genesis 2,1\r\n") && text_of(hMain) == L"Die Quirn - King James Version",
          "back to the first text, at its place", text_of(hEdit));

    // The part box and the book list, as the user chooses in them.
    SendMessageW(hCombo, CB_SETCURSEL, 1, 0);
    SendMessageW(hMain, WM_COMMAND, MAKEWPARAM(3004, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(hCombo));
    check(page_starts(L"Matthew 1,1\r\n"), "the New Testament chosen: Matthew 1,1", text_of(hEdit));
    SendMessageW(hList, LB_SETCURSEL, 3, 0);
    SendMessageW(hMain, WM_COMMAND, MAKEWPARAM(3001, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(hList));
    check(page_starts(L"John 1,1\r\n"), "the fourth book chosen: John 1,1", text_of(hEdit));

    // The go-to dialog: a preview, cancelled; then chosen.
    for (const bool blConfirm : {false, true}) {
        PostMessageW(hMain, WM_COMMAND, 102, 0);
        HWND hGoto = find_dialog(L"Gehe zu...");
        check(hGoto != nullptr, "Gehe zu opens its dialog");
        if (hGoto == nullptr) {
            break;
        }
        check(SendDlgItemMessageW(hGoto, 203, CB_GETCOUNT, 0, 0) == 21 &&
                  entry_of(GetDlgItem(hGoto, 202), true, 3) == L"John",
              "its lists: John's 21 chapters");
        choose(hGoto, 203, 2);
        choose(hGoto, 204, 15);
        check(SendDlgItemMessageW(hGoto, 204, CB_GETCOUNT, 0, 0) == 36 &&
                  entry_of(GetDlgItem(hGoto, 204), true, 35) == L"36",
              "chapter 3 chosen: its 36 verses");
        press(hGoto, 205);
        check(page_starts(L"John 3,16\r\nFor God so loved the world"), "Vorschau shows John 3,16",
              text_of(hEdit));
        press(hGoto, blConfirm ? IDOK : IDCANCEL);
        check(gone(hGoto), blConfirm ? "OK closes it" : "Abbruch closes it");
        check(page_starts(blConfirm ? L"John 3,16\r\n" : L"John 1,1\r\n"),
              blConfirm ? "OK: the reader at John 3,16" : "Abbruch: the reader where it was",
              text_of(hEdit));
    }

    // Back and Forward along the jumps: the go-to's, then the book chosen before.
    SendMessageW(hMain, WM_COMMAND, 108, 0);
    check(page_starts(L"John 1,1\r\n"), "Zur\u00fcck: back to John 1,1", text_of(hEdit));
    SendMessageW(hMain, WM_COMMAND, 109, 0);
    check(page_starts(L"John 3,16\r\n"), "Vor: forward to John 3,16", text_of(hEdit));

    // The info dialog: Escape leaves it open, "Hilfe" shows its box, OK closes it.
    PostMessageW(hMain, WM_COMMAND, 103, 0);
    HWND hInfo = find_dialog(L"Informationen...");
    check(hInfo != nullptr && text_of(GetDlgItem(hInfo, 201)) == L"King James Version" &&
              text_of(GetDlgItem(hInfo, 206)) == L"31102" &&
              text_of(GetDlgItem(hInfo, 208)).find(L" Byte") != std::wstring::npos,
          "Info: the text's name, 31102 verses, its size in bytes");
    if (hInfo != nullptr) {
        press(hInfo, IDCANCEL);
        Sleep(300);
        check(IsWindow(hInfo) != 0, "Escape leaves Info open");
        press(hInfo, 9);
        HWND hHelp = find_dialog(L"Help");
        check(hHelp != nullptr && static_texts(hHelp).find(L"Comes later...") != std::wstring::npos,
              "Hilfe: the box \"Comes later...\"");
        if (hHelp != nullptr) {
            PostMessageW(hHelp, WM_COMMAND, IDOK, 0);
            check(gone(hHelp), "the help box closes");
        }
        press(hInfo, IDOK);
        check(gone(hInfo), "OK closes Info");
    }

    // The about dialog: the rights of every text, each entry followed by an empty line.
    PostMessageW(hMain, WM_COMMAND, 105, 0);
    HWND hAbout = find_dialog(L"Die Quirn");
    const std::wstring strRights = hAbout != nullptr ? text_of(GetDlgItem(hAbout, 201)) : L"";
    check(starts_with(strRights, L"King James Version\r\nPublic domain") &&
              strRights.find(L"\r\n\r\nReina-Valera 1909\r\n") != std::wstring::npos &&
              strRights.find(L"\r\n\r\nWorld English Bible\r\n") != std::wstring::npos &&
              strRights.size() >= 4 && strRights.compare(strRights.size() - 4, 4, L"\r\n\r\n") == 0,
          "About: the rights of the three texts", strRights);
    if (hAbout != nullptr) {
        press(hAbout, IDOK);
        check(gone(hAbout), "OK closes About");
    }

    // Copy: both ends at the reader's verse; OK puts that verse on the clipboard.
    PostMessageW(hMain, WM_COMMAND, 101, 0);
    HWND hCopy = find_dialog(L"In Zwischenablage kopieren:");
    const std::wstring strFrom = hCopy != nullptr ? text_of(GetDlgItem(hCopy, 201)) : L"";
    check(strFrom.find(L"John 3,16") != std::wstring::npos &&
              strFrom == text_of(GetDlgItem(hCopy, 203)),
          "Kopieren: from and to at John 3,16", strFrom);
    if (hCopy != nullptr) {
        press(hCopy, IDOK);
        check(gone(hCopy), "OK closes the copy dialog");
        check(starts_with(clipboard_text(), L"For God so loved the world"),
              "the clipboard holds John 3,16", clipboard_text());
    }

    // A second instance is refused with its box and the exit code -1.
    TReader oSecond;
    oSecond.start(strExe);
    HWND hRefusal = find_dialog(L"Fehler:");
    check(hRefusal != nullptr &&
              static_texts(hRefusal).find(
                  L"Es kann immer nur eine Instanz der Quirn ge\u00f6ffnet sein.") !=
                  std::wstring::npos,
          "a second instance: the box \"Es kann immer nur eine Instanz ...\"");
    if (hRefusal != nullptr) {
        PostMessageW(hRefusal, WM_COMMAND, IDOK, 0);
    }
    check(oSecond.exit_code() == static_cast<DWORD>(-1), "the second instance ends with -1");
    check(IsWindow(hMain) != 0 && page_starts(L"John 3,16\r\n"), "the first is unaffected");

    // Beenden ends the reader with 0; it was moved and sized before.
    SetWindowPos(hMain, nullptr, 50, 60, 640, 420, SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageW(hMain, WM_COMMAND, 2001, 0);
    check(oReader.exit_code() == 0, "Beenden: exit code 0");

    // Started again, it shows the text and the verse where it was left, in the same place.
    TReader oAgain;
    oAgain.start(strExe);
    HWND hAgain = nullptr;
    hAgain = find_reader();
    hEdit = GetDlgItem(hAgain, 3002);
    check(hAgain != nullptr && page_starts(L"John 3,16\r\n") &&
              text_of(hAgain) == L"Die Quirn - King James Version",
          "started again: at John 3,16, where it was left", text_of(hEdit));
    RECT rAgain = {};
    GetWindowRect(hAgain, &rAgain);
    check(rAgain.left == 50 && rAgain.top == 60 && rAgain.right - rAgain.left == 640 &&
              rAgain.bottom - rAgain.top == 420,
          "started again: the window where it was left, of its size");
    PostMessageW(hAgain, WM_COMMAND, 2001, 0);
    check(oAgain.exit_code() == 0, "ended again with 0");

    // Without texts beside it: one box, no window, a failure status.
    const std::wstring strLonely = std::wstring(argv[2]) + L"\\quirn32.exe";
    CopyFileW(strExe.c_str(), strLonely.c_str(), FALSE);
    TReader oLonely;
    oLonely.start(strLonely);
    HWND hNone = find_dialog(L"Allgemeiner Fehler:");
    check(hNone != nullptr &&
              static_texts(hNone).find(L"Es ist keine Quirn installiert") != std::wstring::npos &&
              FindWindowW(L"DieQuirn", nullptr) == nullptr,
          "no texts: the box \"Es ist keine Quirn installiert\", no window");
    if (hNone != nullptr) {
        PostMessageW(hNone, WM_COMMAND, IDOK, 0);
    }
    const DWORD dwLonely = oLonely.exit_code();
    check(dwLonely != 0 && dwLonely != 12345, "no texts: a failure status");
    DeleteFileW(strLonely.c_str());

    return report();
}
