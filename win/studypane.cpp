#include "studypane.h"

#include <memory>

#include "appstate.h"
#include "files/lookup.h"
#include "files/paths.h"
#include "language.h"
#include "navigat.h"
#include "reader/readermarks.h"
#include "reader/studyshelf.h"
#include "reader/textlist.h"
#include "resource.h"
#include "textwide.h"

namespace {

constexpr int kLabelHeight = 16;
constexpr int kKeyHeight = 22;
constexpr int kGap = 4;

struct TStudyPane {
    std::unique_ptr<TStudyShelf> m_pShelf;
    HWND m_hMain = nullptr;
    HWND m_hCommentaryLabel = nullptr;
    HWND m_hCommentary = nullptr;
    HWND m_hLexiconLabel = nullptr;
    HWND m_hKey = nullptr;
    HWND m_hLexicon = nullptr;
    bool m_blShown = false;
    qrn::marks::VerseKey m_oVerse;  // whose commentary is shown
    bool m_blVerseShown = false;
};

TStudyPane g_oStudy;

HWND make_child(const wchar_t* cszClass, const wchar_t* cszText, int iId, DWORD dwStyle,
                DWORD dwExStyle = 0) {
    return CreateWindowExW(dwExStyle, cszClass, cszText, WS_CHILD | dwStyle, 0, 0, 0, 0,
                           g_oStudy.m_hMain, reinterpret_cast<HMENU>(static_cast<INT_PTR>(iId)),
                           g_oApp.m_hInstance, nullptr);
}

HWND make_entry_box(int iId) {
    return make_child(L"EDIT", L"", iId, WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                      WS_EX_CLIENTEDGE);
}

// An entry as the pane shows it: its heading on a line, then its text, lines ending in CR LF.
std::wstring entry_text(const TStudyEntry& oEntry) {
    std::string strText = oEntry.m_strHeading + "\r\n";
    for (const char c : oEntry.m_strText) {
        if (c == '\n') {
            strText += '\r';
        }
        strText += c;
    }
    for (const auto& oVerse : oEntry.m_aVerses) {
        strText += "\r\n" + oVerse.first;
    }
    return utf8_wide(strText);
}

void show_commentary() {
    TStudyEntry oEntry;
    std::wstring strText;
    if (g_oStudy.m_pShelf->names(qrn::study::Kind::kCommentary).empty()) {
        strText = tr(L"Kein Kommentar installiert.");
    } else if (g_oStudy.m_blVerseShown &&
               g_oStudy.m_pShelf->commentary_entry(std::string(), g_oStudy.m_oVerse, oEntry)) {
        strText = entry_text(oEntry);
    } else {
        strText = tr(L"Zu diesem Vers hat der Kommentar keinen Eintrag.");
    }
    SetWindowTextW(g_oStudy.m_hCommentary, strText.c_str());
}

void show_lexicon() {
    const int iLength = GetWindowTextLengthW(g_oStudy.m_hKey);
    std::wstring strKey(static_cast<std::size_t>(iLength) + 1, L'\0');
    strKey.resize(
        static_cast<std::size_t>(GetWindowTextW(g_oStudy.m_hKey, &strKey[0], iLength + 1)));
    const std::size_t uFirst = strKey.find_first_not_of(L" \t");
    const std::size_t uLast = strKey.find_last_not_of(L" \t");
    strKey =
        uFirst == std::wstring::npos ? std::wstring() : strKey.substr(uFirst, uLast - uFirst + 1);
    std::string strUtf8(static_cast<std::size_t>(WideCharToMultiByte(
                            CP_UTF8, 0, strKey.c_str(), static_cast<int>(strKey.size()), nullptr, 0,
                            nullptr, nullptr)),
                        '\0');
    WideCharToMultiByte(CP_UTF8, 0, strKey.c_str(), static_cast<int>(strKey.size()), &strUtf8[0],
                        static_cast<int>(strUtf8.size()), nullptr, nullptr);
    TStudyEntry oEntry;
    std::wstring strText;
    if (strUtf8.empty()) {
        strText.clear();
    } else if (g_oStudy.m_pShelf->keyed_entry(std::string(), strUtf8, oEntry)) {
        strText = entry_text(oEntry);
    } else {
        strText = tr(L"Kein Eintrag \u201e%1\u201c.");
        strText.replace(strText.find(L"%1"), 2, strKey);
    }
    SetWindowTextW(g_oStudy.m_hLexicon, strText.c_str());
}

void set_shown(bool blShown) {
    g_oStudy.m_blShown = blShown;
    for (HWND h : {g_oStudy.m_hCommentaryLabel, g_oStudy.m_hCommentary, g_oStudy.m_hLexiconLabel,
                   g_oStudy.m_hKey, g_oStudy.m_hLexicon}) {
        ShowWindow(h, blShown ? SW_SHOW : SW_HIDE);
    }
    CheckMenuItem(GetMenu(g_oStudy.m_hMain), IDM_STUDY,
                  MF_BYCOMMAND | (blShown ? MF_CHECKED : MF_UNCHECKED));
    if (blShown) {
        show_commentary();
        show_lexicon();
    }
    // The page gives the pane its room, or takes it back.
    RECT r;
    GetClientRect(g_oStudy.m_hMain, &r);
    SendMessageW(g_oStudy.m_hMain, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
}

}  // namespace

std::vector<std::string> study_directories() {
    std::vector<std::string> aDirs;
    const std::string strProgram = qrn::files::program_path();
    const std::size_t uSeparator = qrn::files::last_separator(strProgram);
    if (uSeparator != std::string::npos) {
        aDirs.push_back(strProgram.substr(0, uSeparator));
    }
    for (const std::string& strDir : user_text_dirs()) {
        aDirs.push_back(strDir);
    }
    return aDirs;
}

void make_study_pane(HWND hwnd, bool blShown) {
    g_oStudy.m_hMain = hwnd;
    g_oStudy.m_pShelf = std::make_unique<TStudyShelf>(study_directories());
    if (g_oStudy.m_pShelf->empty()) {
        DeleteMenu(GetMenu(hwnd), IDM_STUDY, MF_BYCOMMAND);
        g_oStudy.m_pShelf.reset();
        return;
    }
    g_oStudy.m_hCommentaryLabel =
        make_child(L"STATIC", tr(L"Kommentar"), IDC_STUDY_COMMENTARY_LABEL, 0);
    g_oStudy.m_hCommentary = make_entry_box(IDC_STUDY_COMMENTARY);
    g_oStudy.m_hLexiconLabel = make_child(L"STATIC", tr(L"Lexikon"), IDC_STUDY_LEXICON_LABEL, 0);
    g_oStudy.m_hKey =
        make_child(L"EDIT", L"", IDC_STUDY_KEY, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    g_oStudy.m_hLexicon = make_entry_box(IDC_STUDY_LEXICON);
    HGDIOBJ hFont = GetStockObject(DEFAULT_GUI_FONT);
    for (HWND h : {g_oStudy.m_hCommentaryLabel, g_oStudy.m_hCommentary, g_oStudy.m_hLexiconLabel,
                   g_oStudy.m_hKey, g_oStudy.m_hLexicon}) {
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
    }
    if (blShown) {
        g_oStudy.m_blShown = true;
        CheckMenuItem(GetMenu(hwnd), IDM_STUDY, MF_BYCOMMAND | MF_CHECKED);
        for (HWND h : {g_oStudy.m_hCommentaryLabel, g_oStudy.m_hCommentary,
                       g_oStudy.m_hLexiconLabel, g_oStudy.m_hKey, g_oStudy.m_hLexicon}) {
            ShowWindow(h, SW_SHOW);
        }
        show_commentary();
    }
}

bool study_pane_shown() {
    return g_oStudy.m_pShelf != nullptr && g_oStudy.m_blShown;
}

int place_study_pane(int x, int y, int iWidth, int iHeight) {
    if (!study_pane_shown()) {
        return iWidth;
    }
    const int iPane = iWidth * 2 / 5;
    const int iPage = iWidth - iPane;
    const int xPane = x + iPage + kGap;
    const int iPaneWidth = std::max(0, iPane - kGap);
    const int iBox = std::max(0, (iHeight - 2 * kLabelHeight - kKeyHeight - 2 * kGap) / 2);
    int yAt = y;
    MoveWindow(g_oStudy.m_hCommentaryLabel, xPane, yAt, iPaneWidth, kLabelHeight, TRUE);
    yAt += kLabelHeight;
    MoveWindow(g_oStudy.m_hCommentary, xPane, yAt, iPaneWidth, iBox, TRUE);
    yAt += iBox + kGap;
    MoveWindow(g_oStudy.m_hLexiconLabel, xPane, yAt, iPaneWidth, kLabelHeight, TRUE);
    yAt += kLabelHeight;
    MoveWindow(g_oStudy.m_hKey, xPane, yAt, iPaneWidth, kKeyHeight, TRUE);
    yAt += kKeyHeight + kGap;
    MoveWindow(g_oStudy.m_hLexicon, xPane, yAt, iPaneWidth, std::max(0, y + iHeight - yAt), TRUE);
    return iPage;
}

void study_pane_follow(const TNavigator& oAt) {
    TReaderSession& s = g_oApp.m_oSession;
    qrn::marks::VerseKey oKey;
    if (!study_pane_shown() || s.m_pText == nullptr ||
        !verse_key(s.m_pText, oAt.absolute_vers(), oKey) ||
        (g_oStudy.m_blVerseShown && oKey == g_oStudy.m_oVerse)) {
        return;
    }
    g_oStudy.m_oVerse = oKey;
    g_oStudy.m_blVerseShown = true;
    show_commentary();
}

void study_look_up(const std::string& strKey) {
    if (study_pane_shown()) {
        SetWindowTextW(g_oStudy.m_hKey, utf8_wide(strKey).c_str());
        show_lexicon();
    }
}

void study_command(HWND, unsigned uId, unsigned uCode) {
    if (g_oStudy.m_pShelf == nullptr) {
        return;
    }
    if (uId == IDM_STUDY) {
        set_shown(!g_oStudy.m_blShown);
    } else if (uId == IDC_STUDY_KEY && uCode == EN_CHANGE && g_oStudy.m_blShown) {
        show_lexicon();
    }
}

bool is_study_entry(HWND hWnd) {
    return hWnd != nullptr && (hWnd == g_oStudy.m_hCommentary || hWnd == g_oStudy.m_hLexicon);
}
