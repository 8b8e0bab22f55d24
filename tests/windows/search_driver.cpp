// search_driver QUIRN32_EXE EMPTY_DIR [--english]: drives quirn32.exe's search dialog, its
// parallel view and its keys from outside, as reader_driver does the rest: Ctrl+F opens the
// search, a word lists its verses and the chosen one moves the page, a typed reference goes
// there, a refused query says why; Alt+Left and Alt+Right go back and forward; a second text
// beside the first shows its verse in a second column, kept for the next start. With
// --english the same in an English interface. Prints one line per check and, when all held,
// "search_driver: all checks passed".
#include "driver.h"

using namespace driver;

namespace {

// Presses vkKey with vkModifier held, as the keyboard does, into the foreground window.
void press_keys(WORD vkModifier, WORD vkKey) {
    INPUT a[4] = {};
    for (INPUT& i : a) {
        i.type = INPUT_KEYBOARD;
    }
    a[0].ki.wVk = a[3].ki.wVk = vkModifier;
    a[1].ki.wVk = a[2].ki.wVk = vkKey;
    a[2].ki.dwFlags = a[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, a, sizeof(INPUT));
}

// Types strQuery into the search dialog's input line; the rows follow.
void type_query(HWND hSearch, const wchar_t* cszQuery) {
    SendMessageW(GetDlgItem(hSearch, 201), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(cszQuery));
}

bool contains(const std::wstring& strText, const std::wstring& strPart) {
    return strText.find(strPart) != std::wstring::npos;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool blEnglish = argc == 4 && lstrcmpW(argv[3], L"--english") == 0;
    if (argc != 3 && !blEnglish) {
        std::fprintf(stderr, "usage: search_driver QUIRN32_EXE EMPTY_DIR [--english]\n");
        return 2;
    }
    const std::wstring strExe = argv[1];
    set_reader_environment(std::wstring(argv[2]) + L"\\appdata-search", blEnglish);
    auto say = [blEnglish](const wchar_t* cszGerman, const wchar_t* cszEnglish) {
        return std::wstring(blEnglish ? cszEnglish : cszGerman);
    };
    const wchar_t cSeparator = blEnglish ? L':' : L',';
    auto ref = [cSeparator](const wchar_t* cszBook, int iChapter, int iVerse) {
        return cszBook + (L" " + std::to_wstring(iChapter)) + cSeparator + std::to_wstring(iVerse);
    };

    TReader oReader;
    check(oReader.start(strExe), "the reader starts");
    HWND hMain = find_reader();
    check(hMain != nullptr, "a window of the class DieQuirn");
    if (hMain == nullptr) {
        oReader.exit_code();
        return 1;
    }
    HWND hEdit = GetDlgItem(hMain, 3002);
    auto page_starts = [&](const std::wstring& strStart) {
        return wait_for([&] { return starts_with(text_of(hEdit), strStart); });
    };
    check(page_starts(ref(L"Genesis", 1, 1) + L"\r\n"), "the first page", text_of(hEdit));

    // Ctrl+F opens the search dialog.
    SetForegroundWindow(hMain);
    SetFocus(hEdit);
    press_keys(VK_CONTROL, 'F');
    HWND hSearch = find_dialog(say(L"Textsuche", L"Search").c_str());
    check(hSearch != nullptr, "Ctrl+F opens the search dialog");
    if (hSearch == nullptr) {
        PostMessageW(hMain, WM_COMMAND, 2101, 0);
        hSearch = find_dialog(say(L"Textsuche", L"Search").c_str());
    }
    if (hSearch != nullptr) {
        HWND hCount = GetDlgItem(hSearch, 205);
        HWND hRows = GetDlgItem(hSearch, 206);
        check(SendDlgItemMessageW(hSearch, 202, CB_GETCOUNT, 0, 0) == 3 &&
                  entry_of(GetDlgItem(hSearch, 202), true, 0) ==
                      say(L"Ganze \u00dcbersetzung", L"Whole translation"),
              "its scopes, the whole text chosen");

        // A word: its five verses, each after its reference; the fourth chosen moves the page.
        type_query(hSearch, L"nicodemus");
        check(text_of(hCount) == say(L"5 Fundstellen", L"5 matches") &&
                  SendMessageW(hRows, LB_GETCOUNT, 0, 0) == 5 &&
                  entry_of(hRows, false, 0) ==
                      ref(L"John", 3, 1) +
                          L"  There was a man of the Pharisees, named Nicodemus, a ruler of the "
                          L"Jews:",
              "\"nicodemus\": 5 rows, John 3,1 first", entry_of(hRows, false, 0));
        SendMessageW(hRows, LB_SETCURSEL, 3, 0);
        SendMessageW(hSearch, WM_COMMAND, MAKEWPARAM(206, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(hRows));
        check(page_starts(ref(L"John", 7, 50) + L"\r\nNicodemus saith unto them"),
              "a double-click on the fourth row: the page at John 7,50", text_of(hEdit));
        check(IsWindow(hSearch) != 0, "the dialog stays open");

        // A reference, German or English, goes there (Return takes the first row).
        for (const wchar_t* cszTyped : {L"Joh 3,16", L"John 3:16"}) {
            type_query(hSearch, cszTyped);
            check(starts_with(entry_of(hRows, false, 0),
                              say(L"Gehe zu ", L"Go to ") + ref(L"John", 3, 16)),
                  "a typed reference: its row first", entry_of(hRows, false, 0));
        }
        press(hSearch, IDOK);
        check(page_starts(ref(L"John", 3, 16) + L"\r\nFor God so loved the world"),
              "Return: the page at John 3,16", text_of(hEdit));

        // The counts and refusals as the search gives them.
        type_query(hSearch, L"nicodemus pharisees");
        check(text_of(hCount) == say(L"1 Fundstelle", L"1 match"), "two words: 1 verse",
              text_of(hCount));
        type_query(hSearch, L"xyzzy");
        check(text_of(hCount) == say(L"Keine Fundstelle", L"No match") &&
                  SendMessageW(hRows, LB_GETCOUNT, 0, 0) == 0,
              "an unknown word: no rows", text_of(hCount));
        type_query(hSearch, L"lo*ve");
        check(text_of(hCount) == say(L"\u201elo*ve\u201c: * darf nur am Ende eines Wortes stehen",
                                     L"\u201clo*ve\u201d: * may only end a word"),
              "a star inside a word: refused, and why", text_of(hCount));

        // The scope: this book only.
        SendDlgItemMessageW(hSearch, 202, CB_SETCURSEL, 2, 0);
        SendMessageW(hSearch, WM_COMMAND, MAKEWPARAM(202, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(hSearch, 202)));
        type_query(hSearch, L"nicodemus");
        check(text_of(hCount) == say(L"5 Fundstellen", L"5 matches"), "this book: John's 5");
        type_query(hSearch, L"moses");
        check(SendMessageW(hRows, LB_GETCOUNT, 0, 0) == 12 &&
                  starts_with(entry_of(hRows, false, 0), ref(L"John", 1, 17)),
              "this book: Moses in John alone", entry_of(hRows, false, 0));
        press(hSearch, IDCANCEL);
        check(gone(hSearch), "Escape closes the dialog");
    }

    // Back and Forward by their keys, along the jumps.
    SetForegroundWindow(hMain);
    SetFocus(hEdit);
    press_keys(VK_MENU, VK_LEFT);
    check(page_starts(ref(L"John", 7, 50) + L"\r\n"), "Alt+Left: back to John 7,50",
          text_of(hEdit));
    press_keys(VK_MENU, VK_RIGHT);
    check(page_starts(ref(L"John", 3, 16) + L"\r\n"), "Alt+Right: forward to John 3,16",
          text_of(hEdit));

    // The parallel view: the second text beside the first, verse by verse.
    PostMessageW(hMain, WM_COMMAND, 2120 + 1, 0);
    HWND hColumns = nullptr;
    const std::wstring strKjv = L"King James Version: For God so loved the world";
    const std::wstring strRv = L"Reina-Valera 1909: Porque de tal manera am\u00f3 Dios al mundo";
    const bool blShown = wait_for([&] {
        hColumns = GetDlgItem(hMain, 3101);
        return hColumns != nullptr && IsWindowVisible(hColumns) && !IsWindowVisible(hEdit);
    });
    std::wstring strColumns = blShown ? text_of(hColumns) : L"";
    check(blShown && starts_with(strColumns, ref(L"John", 3, 16) + L"\r\n" + strKjv) &&
              contains(strColumns, L"\r\n" + strRv),
          "Parallel: John 3,16 in both columns, the text pane hidden", strColumns);
    SendMessageW(hMain, WM_VSCROLL, SB_LINEDOWN, 0);
    strColumns = hColumns != nullptr ? text_of(hColumns) : L"";
    check(starts_with(strColumns, ref(L"John", 3, 17) + L"\r\nKing James Version: For God sent") &&
              contains(strColumns, L"Reina-Valera 1909: Porque no envi\u00f3 Dios"),
          "a verse on: both columns at John 3,17", strColumns);
    SendMessageW(hMain, WM_VSCROLL, SB_LINEUP, 0);
    PostMessageW(hMain, WM_COMMAND, 2001, 0);
    check(oReader.exit_code() == 0, "Beenden: exit code 0");

    // Started again: the second text is beside the first still; "Keine" ends the view.
    TReader oAgain;
    oAgain.start(strExe);
    hMain = find_reader();
    hColumns = hMain != nullptr ? GetDlgItem(hMain, 3101) : nullptr;
    hEdit = hMain != nullptr ? GetDlgItem(hMain, 3002) : nullptr;
    check(hColumns != nullptr && IsWindowVisible(hColumns) &&
              starts_with(text_of(hColumns), ref(L"John", 3, 16) + L"\r\n" + strKjv) &&
              contains(text_of(hColumns), strRv),
          "started again: the parallel view as it was left", text_of(hColumns));
    if (hMain != nullptr) {
        SendMessageW(hMain, WM_COMMAND, 2110, 0);
        check(!IsWindowVisible(hColumns) && IsWindowVisible(hEdit) &&
                  page_starts(ref(L"John", 3, 16) + L"\r\nFor God so loved"),
              "Keine: the text pane alone again", text_of(hEdit));
        PostMessageW(hMain, WM_COMMAND, 2001, 0);
    }
    check(oAgain.exit_code() == 0, "ended again with 0");
    return report("search_driver");
}
