/*
 * Runs two read-only entry boxes and a key field beside the page, all sharing the state in
 * g_oStudy. make_study_pane comes first: it loads the shelf, and without study texts the null
 * shelf pointer turns the other entry points into no-ops. A new verse goes from study_pane_follow
 * through show_commentary, a typed or clicked key through show_lexicon. Both have entry_text build
 * the box's text together with its link ranges, and a click in a box is matched against those
 * ranges to jump or to look up another key.
 */
#include "studypane.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "appstate.h"
#include "editpoint.h"
#include "files/lookup.h"
#include "files/paths.h"
#include "language.h"
#include "mainwindow.h"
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

// A link of an entry as the pane shows it: its characters in the entry's box (UTF-16 code
// units) and where it leads, a verse or a Strong's number.
struct TPaneLink {
    // The range is half-open and counts from the start of the whole box text, heading included.
    int m_iStart = 0;
    int m_iEnd = 0;
    qrn::marks::VerseKey m_oVerse;
    // When not empty, follow_link looks this up and ignores m_oVerse.
    std::string m_strStrongs;
};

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
    // Until the first verse is followed this is false and m_oVerse holds nothing to look up.
    bool m_blVerseShown = false;
    // Both link lists fit only the text now in their box, so text and links must be replaced
    // together.
    std::vector<TPaneLink> m_aCommentaryLinks;
    std::vector<TPaneLink> m_aLexiconLinks;
    // One field serves both boxes, since they are of the same EDIT class and had the same
    // procedure.
    WNDPROC m_pfnEntry = nullptr;  // the entry boxes' own window procedure
};

TStudyPane g_oStudy;

// The child starts with no size and not visible: show_windows shows it and place_study_pane gives
// it its room. For a child window the menu argument carries the control's id.
HWND make_child(const wchar_t* cszClass, const wchar_t* cszText, int iId, DWORD dwStyle,
                DWORD dwExStyle = 0) {
    return CreateWindowExW(dwExStyle, cszClass, cszText, WS_CHILD | dwStyle, 0, 0, 0, 0,
                           g_oStudy.m_hMain, reinterpret_cast<HMENU>(static_cast<INT_PTR>(iId)),
                           g_oApp.m_hInstance, nullptr);
}

LRESULT CALLBACK entry_box_proc(HWND hBox, UINT message, WPARAM wParam, LPARAM lParam);

// A box of an entry: read-only, its links followed with a click.
HWND make_entry_box(int iId) {
    HWND hBox =
        make_child(L"EDIT", L"", iId, WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                   WS_EX_CLIENTEDGE);
    // entry_box_proc forwards each message through m_pfnEntry, so it must be stored before the box
    // gets its next message.
    g_oStudy.m_pfnEntry = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entry_box_proc)));
    return hBox;
}

// An entry as the pane shows it: its heading on a line, then its text and a topic's verses,
// lines ending in CR LF; its links, and a topic's verses as links, go into aLinks.
std::wstring entry_text(const TStudyEntry& oEntry, std::vector<TPaneLink>& aLinks) {
    std::string strText = oEntry.m_strHeading + "\r\n";
    // The extra element is the place just past the text, needed by a link that ends with it.
    std::vector<std::size_t> aAt(oEntry.m_strText.size() + 1);  // each byte's place in strText
    for (std::size_t u = 0; u < oEntry.m_strText.size(); ++u) {
        if (oEntry.m_strText[u] == '\n') {
            strText += '\r';
        }
        aAt[u] = strText.size();
        strText += oEntry.m_strText[u];
    }
    aAt.back() = strText.size();
    // Kept as byte offsets for now, because the UTF-16 places are known only after the conversion.
    std::vector<std::pair<std::size_t, std::size_t>> aVerseLines;
    for (const auto& oVerse : oEntry.m_aVerses) {
        strText += "\r\n";
        aVerseLines.emplace_back(strText.size(), strText.size() + oVerse.first.size());
        strText += oVerse.first;
    }
    // aUnits is indexed by byte offset up to and including strText.size(), where a link closing
    // the text ends.
    std::vector<int> aUnits;
    std::wstring strWide = utf8_wide(strText, &aUnits);
    aLinks.clear();
    for (const TStudyLink& oLink : oEntry.m_aLinks) {
        // A link running past the text is cut and one left empty is dropped: in 10 bytes, start 8
        // with length 5 becomes 8 to 10, and start 10 gives no link.
        const std::size_t uEnd =
            std::min(oLink.m_uStart + oLink.m_uLength, oEntry.m_strText.size());
        if (oLink.m_uStart < uEnd) {
            aLinks.push_back({aUnits[aAt[oLink.m_uStart]], aUnits[aAt[uEnd]], oLink.m_oVerse,
                              oLink.m_strStrongs});
        }
    }
    for (std::size_t i = 0; i < aVerseLines.size(); ++i) {
        aLinks.push_back({aUnits[aVerseLines[i].first], aUnits[aVerseLines[i].second],
                          oEntry.m_aVerses[i].second, std::string()});
    }
    return strWide;
}

void show_commentary() {
    TStudyEntry oEntry;
    std::wstring strText;
    // Cleared first, so that a box showing only a message has no ranges of the former entry left
    // to click.
    g_oStudy.m_aCommentaryLinks.clear();
    if (g_oStudy.m_pShelf->names(qrn::study::Kind::kCommentary).empty()) {
        strText = tr(L"Kein Kommentar installiert.");
    } else if (g_oStudy.m_blVerseShown &&
               g_oStudy.m_pShelf->commentary_entry(std::string(), g_oStudy.m_oVerse, oEntry)) {
        strText = entry_text(oEntry, g_oStudy.m_aCommentaryLinks);
    } else {
        strText = tr(L"Zu diesem Vers hat der Kommentar keinen Eintrag.");
    }
    SetWindowTextW(g_oStudy.m_hCommentary, strText.c_str());
}

void show_lexicon() {
    // The terminating null needs room as well; the resize to the count GetWindowTextW returns cuts
    // it off again.
    const int iLength = GetWindowTextLengthW(g_oStudy.m_hKey);
    std::wstring strKey(static_cast<std::size_t>(iLength) + 1, L'\0');
    strKey.resize(
        static_cast<std::size_t>(GetWindowTextW(g_oStudy.m_hKey, &strKey[0], iLength + 1)));
    // Blanks and tabs around the key are dropped: "  G25 " has its first character at 2 and its
    // last at 4, so 3 characters are kept. A field of blanks alone counts as empty.
    const std::size_t uFirst = strKey.find_first_not_of(L" \t");
    const std::size_t uLast = strKey.find_last_not_of(L" \t");
    strKey =
        uFirst == std::wstring::npos ? std::wstring() : strKey.substr(uFirst, uLast - uFirst + 1);
    // The first call only measures, the second converts. For an empty key both return 0 and
    // strUtf8 stays empty, which clears the box below instead of reporting a missing entry.
    std::string strUtf8(static_cast<std::size_t>(WideCharToMultiByte(
                            CP_UTF8, 0, strKey.c_str(), static_cast<int>(strKey.size()), nullptr, 0,
                            nullptr, nullptr)),
                        '\0');
    WideCharToMultiByte(CP_UTF8, 0, strKey.c_str(), static_cast<int>(strKey.size()), &strUtf8[0],
                        static_cast<int>(strUtf8.size()), nullptr, nullptr);
    TStudyEntry oEntry;
    std::wstring strText;
    g_oStudy.m_aLexiconLinks.clear();
    if (strUtf8.empty()) {
        strText.clear();
    } else if (g_oStudy.m_pShelf->keyed_entry(std::string(), strUtf8, oEntry)) {
        strText = entry_text(oEntry, g_oStudy.m_aLexiconLinks);
    } else {
        strText = tr(L"Kein Eintrag \u201e%1\u201c.");
        // Translations of this message must keep %1: without it find returns npos and replace
        // throws.
        strText.replace(strText.find(L"%1"), 2, strKey);
    }
    SetWindowTextW(g_oStudy.m_hLexicon, strText.c_str());
}

// A click on a link of an entry: a verse is a jump of the shown text, a Strong's number is
// looked up.
void follow_link(HWND hBox, POINT pt) {
    const std::vector<TPaneLink>& aLinks =
        hBox == g_oStudy.m_hCommentary ? g_oStudy.m_aCommentaryLinks : g_oStudy.m_aLexiconLinks;
    const int iChar = edit_char_at(hBox, pt);
    const auto it = std::find_if(aLinks.begin(), aLinks.end(), [iChar](const TPaneLink& l) {
        return iChar >= l.m_iStart && iChar < l.m_iEnd;
    });
    if (iChar < 0 || it == aLinks.end()) {
        return;
    }
    if (!it->m_strStrongs.empty()) {
        study_look_up(it->m_strStrongs);
        // The lookup may have refilled m_aLexiconLinks, the very list searched here, so the
        // iterator must not be used after it.
        return;
    }
    TReaderSession& s = g_oApp.m_oSession;
    ulong32 dwVerse = 0;
    // A verse the shown text doesn't have leaves the page where it is.
    if (s.m_blTextReadable && find_verse(s.m_pText, it->m_oVerse, dwVerse)) {
        jump_in_window(g_oStudy.m_hMain, dwVerse);
    }
}

LRESULT CALLBACK entry_box_proc(HWND hBox, UINT message, WPARAM wParam, LPARAM lParam) {
    // The box handles the message first, so the selection read below is the one the click left
    // behind.
    const LRESULT lResult = CallWindowProcW(g_oStudy.m_pfnEntry, hBox, message, wParam, lParam);
    if (message == WM_LBUTTONUP) {
        // Copied text is not a jump: only a plain click follows a link.
        DWORD dwStart = 0;
        DWORD dwEnd = 0;
        SendMessageW(hBox, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart),
                     reinterpret_cast<LPARAM>(&dwEnd));
        if (dwStart == dwEnd) {
            // Coordinates are signed: releasing the button left of or above the box can give -3,
            // which LOWORD alone would turn into 65533.
            follow_link(hBox,
                        {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        }
    }
    return lResult;
}

// The pane's windows, made when it is first shown: a start with the pane hidden makes none.
void make_windows() {
    // The windows are made together, so one handle stands for them all.
    if (g_oStudy.m_hCommentary != nullptr) {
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
}

// Shows or hides the pane's windows and checks its menu item, without laying the window out.
void show_windows(bool blShown) {
    g_oStudy.m_blShown = blShown;
    if (blShown) {
        make_windows();
    }
    for (HWND h : {g_oStudy.m_hCommentaryLabel, g_oStudy.m_hCommentary, g_oStudy.m_hLexiconLabel,
                   g_oStudy.m_hKey, g_oStudy.m_hLexicon}) {
        // The handles are null when the pane is hidden before it was ever shown.
        if (h != nullptr) {
            ShowWindow(h, blShown ? SW_SHOW : SW_HIDE);
        }
    }
    CheckMenuItem(GetMenu(g_oStudy.m_hMain), IDM_STUDY,
                  MF_BYCOMMAND | (blShown ? MF_CHECKED : MF_UNCHECKED));
    // While hidden the pane follows no verse and no typing, so both boxes are filled anew; the
    // commentary is that of the last verse followed while shown.
    if (blShown) {
        show_commentary();
        show_lexicon();
    }
}

void set_shown(bool blShown) {
    show_windows(blShown);
    // The page gives the pane its room, or takes it back.
    RECT r;
    GetClientRect(g_oStudy.m_hMain, &r);
    // The size is unchanged; the message only makes the main window lay itself out again.
    SendMessageW(g_oStudy.m_hMain, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
}

}  // namespace

std::vector<std::string> study_directories() {
    std::vector<std::string> aDirs;
    const std::string strProgram = qrn::files::program_path();
    const std::size_t uSeparator = qrn::files::last_separator(strProgram);
    // A program path without a separator adds no directory of its own.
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
    if (blShown) {
        // No WM_SIZE is sent here, so the new windows have no size until place_study_pane runs.
        show_windows(true);
    }
}

bool study_pane_shown() {
    return g_oStudy.m_pShelf != nullptr && g_oStudy.m_blShown;
}

// The pane takes two fifths of the width, its gap included, and the boxes share the height left by
// labels, field and gaps. In 1000 by 600, the page keeps 600, the pane starts at x + 604 and is
// 396 wide, and each box is (600 - 32 - 22 - 8) / 2 = 269 high.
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
    // The last box takes what is left, so an odd pixel of height goes to it; a window too low
    // gives 0, not a negative height.
    MoveWindow(g_oStudy.m_hLexicon, xPane, yAt, iPaneWidth, std::max(0, y + iHeight - yAt), TRUE);
    return iPage;
}

void study_pane_follow(const TNavigator& oAt) {
    TReaderSession& s = g_oApp.m_oSession;
    qrn::marks::VerseKey oKey;
    // The null text is ruled out before verse_key uses it. A verse already shown is not set again,
    // which would scroll its entry back to the top.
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
        // show_lexicon reads the key back from the field, so the field must be set first.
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
    // Before the windows are made both handles are null, and a null hWnd would match them.
    return hWnd != nullptr && (hWnd == g_oStudy.m_hCommentary || hWnd == g_oStudy.m_hLexicon);
}
