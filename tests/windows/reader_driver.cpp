// reader_driver QUIRN32_EXE EMPTY_DIR [--first-page|--english]: drives quirn32.exe from outside, as
// a user would, through its windows alone: finds the main window by its class, reads the pane, the
// part box and the book list (the W messages: the A ones return one character across processes
// under Wine), sends keys, scroll actions and menu commands, opens and closes the dialogs, reads
// the clipboard, starts a second instance and one without texts (a copy in EMPTY_DIR). With
// --first-page it checks the window and its first page alone, then ends the reader; with
// --english the same of an English interface, and its go-to dialog. Prints
// one line per check and, when all held, "reader_driver: all checks passed".
#include <windows.h>

#include <cstdio>
#include <string>

#include "driver.h"

using namespace driver;

int wmain(int argc, wchar_t** argv) {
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
              strRights.size() >= 4 && strRights.compare(strRights.size() - 4, 4, L"\r\n\r\n") == 0,
          "About: the rights of the texts (the .qrn ones: the WEB is .qrw)", strRights);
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
