/*
 * Keeps one modeless search window, whose state lives in g_oSearch; a null m_hDlg there means it
 * is closed. Typing, another scope or a click on a check box leads to search(), which hands the
 * query to m_oQuery and rebuilds the count and the list from it. A list row is known only by its
 * index, so the list and m_oQuery must stay in step: go_to_chosen_row() asks m_oQuery for the
 * verse behind the index. The follow functions search again when the reader's text or position has
 * changed, and do nothing while the window is closed.
 */
#include "searchdialog.h"

#include <string>
#include <string_view>

#include "appstate.h"
#include "language.h"
#include "mainwindow.h"
#include "navigat.h"
#include "pageview.h"
#include "qrnimp.h"
#include "reader/commands.h"
#include "reader/referenceplace.h"
#include "reader/searchquery.h"
#include "reader/widetext.h"
#include "resource.h"
#include "wide.h"

namespace {

// Characters of a verse shown after its reference.
constexpr std::size_t kShownChars = 160;

struct TSearchState {
    HWND m_hDlg = nullptr;
    WNDPROC m_pfnInputProc = nullptr;
    TSearchQuery m_oQuery;
    // The reader's part and book the shown rows were searched for.
    ulong32 m_dwSearchedPart = 0;
    ulong32 m_dwSearchedBook = 0;
};

TSearchState g_oSearch;

// The German text with its "%1" replaced by strArgument, in the interface's language.
std::wstring with_argument(const wchar_t* cszGerman, const std::wstring& strArgument) {
    std::wstring strText = tr(cszGerman);
    const std::size_t uAt = strText.find(L"%1");
    // Only the first "%1" is replaced, and only after translation, so each language can place it
    // where its word order wants: "%1 Fundstellen" with 12 gives "12 Fundstellen". A text without
    // it comes back unchanged.
    if (uAt != std::wstring::npos) {
        strText.replace(uAt, 2, strArgument);
    }
    return strText;
}

// The count, or why the search refused the query.
std::wstring count_text(const TSearchQuery& q) {
    using Refusal = qrn::WordSearch::Refusal;
    const std::wstring strRefused = from_utf8(q.refused_word());
    switch (q.refusal()) {
        case Refusal::kTooManyWords:
            return with_argument(L"H\u00f6chstens %1 W\u00f6rter",
                                 std::to_wstring(qrn::WordSearch::kMaxTerms));
        case Refusal::kStarInsideWord:
            return with_argument(L"\u201e%1\u201c: * darf nur am Ende eines Wortes stehen",
                                 strRefused);
        case Refusal::kNoLetter:
            return with_argument(L"\u201e%1\u201c enth\u00e4lt weder Buchstaben noch Ziffern",
                                 strRefused);
        // These two have no message of their own and fall through to the count below.
        case Refusal::kNoWords:
        case Refusal::kNone:
            break;
    }
    switch (q.hit_count()) {
        case 0:
            return tr(L"Keine Fundstelle");
        case 1:
            return tr(L"1 Fundstelle");
        default:
            return with_argument(L"%1 Fundstellen", std::to_wstring(q.hit_count()));
    }
}

// The reference the page writes for a verse: "John 3,16".
std::wstring heading(const TSearchQuery& q, ulong32 dwVerse) {
    std::string_view svBook;
    ulong32 dwChapter = 0;
    ulong32 dwVerseNo = 0;
    if (!q.place(dwVerse, svBook, dwChapter, dwVerseNo)) {
        return std::wstring();
    }
    const std::string strHeading = verse_reference(svBook, dwChapter, dwVerseNo, reference_style());
    // The book's name comes in the text's own encoding, so a text that is not UTF-8 goes through
    // widen() instead.
    return q.is_utf8() ? from_utf8(strHeading) : widen(strHeading);
}

// Gives at most kShownChars characters of the verse, plus an ellipsis when more follows, or an
// empty string when the query cannot supply the verse.
std::wstring verse_start(const TSearchQuery& q, ulong32 dwVerse) {
    std::string strStart;
    bool blMore = false;
    // A UTF-8 character takes up to four bytes, so the limit of 4 * 160 = 640 still fills the
    // shown length when each character is of the longest form.
    if (!q.verse_start(dwVerse, 4 * kShownChars, strStart, blMore)) {
        return std::wstring();
    }
    std::wstring strText = from_utf8(strStart);
    if (strText.size() > kShownChars || blMore) {
        strText.resize(kShownChars);
        strText += L'\u2026';
    }
    return strText;
}

std::wstring row_text(const TSearchQuery& q, int iRow) {
    const ulong32 dwVerse = q.verse_of_row(iRow);
    // Row 0 is the typed reference when there is one and reads "Gehe zu John 3,16"; the other rows
    // show the reference, two spaces and the start of the verse.
    if (q.has_reference_row() && iRow == 0) {
        return with_argument(L"Gehe zu %1", heading(q, dwVerse));
    }
    return heading(q, dwVerse) + L"  " + verse_start(q, dwVerse);
}

// The typed query in UTF-8, without the spaces around it.
std::string typed_query(HWND hDlg) {
    HWND hInput = GetDlgItem(hDlg, IDC_SEARCH_INPUT);
    // One more than the length leaves room for the terminating null; the resize below then cuts
    // the string to what was really copied.
    std::wstring strTyped(static_cast<std::size_t>(GetWindowTextLengthW(hInput)) + 1, L'\0');
    strTyped.resize(static_cast<std::size_t>(
        GetWindowTextW(hInput, strTyped.data(), static_cast<int>(strTyped.size()))));
    const std::size_t uFirst = strTyped.find_first_not_of(L" \t");
    if (uFirst == std::wstring::npos) {
        return std::string();
    }
    // For two spaces, "Joh 3,16" and one space, the first kept index is 2 and the last is 9, so 9
    // + 1 - 2 = 8 characters remain.
    return to_utf8(strTyped.substr(uFirst, strTyped.find_last_not_of(L" \t") + 1 - uFirst));
}

// A hidden box counts as unchecked, so a tick left from a text with notes has no effect in a text
// without them.
bool is_checked(HWND hDlg, int iId) {
    return IsWindowVisible(GetDlgItem(hDlg, iId)) && IsDlgButtonChecked(hDlg, iId) == BST_CHECKED;
}

// Runs the query for the text and the reader's position as they are now and lists the rows.
void search(HWND hDlg) {
    TSearchState& o = g_oSearch;
    const TNavigator* nav = g_oApp.m_oSession.m_pNavigator;
    const auto eScope =
        static_cast<TSearchScope>(SendDlgItemMessageW(hDlg, IDC_SEARCH_SCOPE, CB_GETCURSEL, 0, 0));
    // Remembered for search_follow_position(), which compares them with the reader's later place;
    // without a navigator both are 0.
    o.m_dwSearchedPart = nav != nullptr ? static_cast<ulong32>(nav->part()) : 0;
    o.m_dwSearchedBook = nav != nullptr ? nav->absolute_book() : 0;
    o.m_oQuery.set_query(typed_query(hDlg), eScope, o.m_dwSearchedPart, o.m_dwSearchedBook,
                         is_checked(hDlg, IDC_SEARCH_EXACT), is_checked(hDlg, IDC_SEARCH_IN_NOTES));
    SetDlgItemTextW(hDlg, IDC_SEARCH_COUNT, count_text(o.m_oQuery).c_str());

    HWND hList = GetDlgItem(hDlg, IDC_SEARCH_RESULTS);
    const int iRows = o.m_oQuery.row_count();
    // Redrawing stays off while the list is refilled, or it would flicker and slow down with each
    // added row; it must be turned on again before the list is invalidated.
    SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hList, LB_RESETCONTENT, 0, 0);
    // Reserves the memory in one go, in bytes: two per character for 160 of verse and 40 for the
    // reference, so 100 rows ask for 40,000.
    SendMessageW(hList, LB_INITSTORAGE, static_cast<WPARAM>(iRows),
                 static_cast<LPARAM>(iRows) * 2 * (kShownChars + 40));
    for (int i = 0; i < iRows; ++i) {
        SendMessageW(hList, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(row_text(o.m_oQuery, i).c_str()));
    }
    SendMessageW(hList, LB_SETCURSEL, iRows > 0 ? 0 : static_cast<WPARAM>(-1), 0);
    SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hList, nullptr, TRUE);
}

// Searches the shown text from now on, or nothing when it cannot be read.
void open_shown_text(HWND hDlg) {
    const TReaderSession& s = g_oApp.m_oSession;
    g_oSearch.m_oQuery.open(s.m_blTextReadable ? text_file_name(s.m_pText) : nullptr);
    // The text must be open before has_extras() is asked, and the box shown or hidden before
    // search() runs, because is_checked() looks at its visibility.
    ShowWindow(GetDlgItem(hDlg, IDC_SEARCH_IN_NOTES),
               g_oSearch.m_oQuery.has_extras() ? SW_SHOW : SW_HIDE);
    search(hDlg);
}

// Moves the reader to what the chosen row names (the first row when none is chosen).
void go_to_chosen_row(HWND hDlg) {
    const LRESULT lRow = SendDlgItemMessageW(hDlg, IDC_SEARCH_RESULTS, LB_GETCURSEL, 0, 0);
    const int iRow = lRow >= 0 ? static_cast<int>(lRow) : 0;
    TReaderSession& s = g_oApp.m_oSession;
    // An empty list gives row 0 against a count of 0 and ends here, before m_oQuery is asked for a
    // verse.
    if (iRow >= g_oSearch.m_oQuery.row_count() || s.m_blShuttingDown ||
        !jump_to(s, g_oSearch.m_oQuery.verse_of_row(iRow))) {
        return;
    }
    // This can come back into search() through search_follow_position() and replace the rows, so
    // no row index may be used after it.
    show_page(g_oApp.m_hMainWnd, s.m_pNavigator);
    note_jump(g_oApp.m_hMainWnd);
}

// In the input line the arrows and the page keys choose a row.
LRESULT CALLBACK input_proc(HWND hInput, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN &&
        (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT)) {
        // The list moves its selection while the focus stays in the input line; the edit's own
        // procedure never sees the key, so the caret stays put.
        return SendDlgItemMessageW(GetParent(hInput), IDC_SEARCH_RESULTS, message, wParam, lParam);
    }
    return CallWindowProcW(g_oSearch.m_pfnInputProc, hInput, message, wParam, lParam);
}

INT_PTR CALLBACK search_dialog_proc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            HWND hScope = GetDlgItem(hDlg, IDC_SEARCH_SCOPE);
            // search() casts the box's index to TSearchScope, so these entries must stand in the
            // order of that enumeration.
            for (const wchar_t* cszScope :
                 {L"Ganze \u00dcbersetzung", L"Dieser Abschnitt", L"Dieses Buch"}) {
                SendMessageW(hScope, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tr(cszScope)));
            }
            SendMessageW(hScope, CB_SETCURSEL, kWholeText, 0);
            HWND hInput = GetDlgItem(hDlg, IDC_SEARCH_INPUT);
            g_oSearch.m_pfnInputProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(hInput, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(input_proc)));
            // Set here and not from CreateDialogParamW's result, which arrives only after this
            // message has been handled.
            g_oSearch.m_hDlg = hDlg;
            open_shown_text(hDlg);
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_SEARCH_INPUT:
                    if (HIWORD(wParam) == EN_CHANGE) {
                        search(hDlg);
                    }
                    return TRUE;
                case IDC_SEARCH_SCOPE:
                    if (HIWORD(wParam) == CBN_SELCHANGE) {
                        search(hDlg);
                    }
                    return TRUE;
                case IDC_SEARCH_EXACT:
                case IDC_SEARCH_IN_NOTES:
                    search(hDlg);
                    return TRUE;
                case IDC_SEARCH_RESULTS:
                    if (HIWORD(wParam) == LBN_DBLCLK) {
                        go_to_chosen_row(hDlg);
                    }
                    return TRUE;
                case IDOK:  // Return
                    go_to_chosen_row(hDlg);
                    return TRUE;
                case IDCANCEL:  // Escape, the close box
                    DestroyWindow(hDlg);
                    return TRUE;
                default:
                    return FALSE;
            }
        case WM_DESTROY:
            // From here on the follow functions leave the window alone and open_search_dialog()
            // creates a new one. m_pfnInputProc stays set, because the input line is destroyed
            // after its parent and still receives messages through input_proc().
            g_oSearch.m_hDlg = nullptr;
            g_oSearch.m_oQuery.open(nullptr);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void open_search_dialog(HWND hwndMain) {
    if (g_oSearch.m_hDlg == nullptr) {
        CreateDialogParamW(g_oApp.m_hInstance, MAKEINTRESOURCEW(resource_for(IDD_SEARCH)), hwndMain,
                           search_dialog_proc, 0);
    }
    // WM_INITDIALOG has filled this in during creation; it is still null when the dialog could not
    // be created.
    HWND hDlg = g_oSearch.m_hDlg;
    if (hDlg == nullptr) {
        return;
    }
    ShowWindow(hDlg, SW_SHOW);
    SetActiveWindow(hDlg);
    HWND hInput = GetDlgItem(hDlg, IDC_SEARCH_INPUT);
    SetFocus(hInput);
    // Selects the whole line, so that typing replaces the last query.
    SendMessageW(hInput, EM_SETSEL, 0, -1);
}

void search_follow_text() {
    // A closed dialog misses nothing, since WM_INITDIALOG opens whatever text is shown by then.
    if (g_oSearch.m_hDlg != nullptr) {
        open_shown_text(g_oSearch.m_hDlg);
    }
}

void search_follow_position() {
    const TNavigator* nav = g_oApp.m_oSession.m_pNavigator;
    HWND hDlg = g_oSearch.m_hDlg;
    if (hDlg == nullptr || nav == nullptr) {
        return;
    }
    const LRESULT lScope = SendDlgItemMessageW(hDlg, IDC_SEARCH_SCOPE, CB_GETCURSEL, 0, 0);
    // show_page() calls this for each page it composes, so a search runs only when the border of
    // the scope is crossed: with the scope on the book, a move to the next chapter of the same
    // book keeps the rows.
    if ((lScope == kThisPart && static_cast<ulong32>(nav->part()) != g_oSearch.m_dwSearchedPart) ||
        (lScope == kThisBook && nav->absolute_book() != g_oSearch.m_dwSearchedBook)) {
        search(hDlg);
    }
}

// IsDialogMessageW gives the modeless dialog its Tab, Return and Escape handling. After true the
// message loop must not translate or dispatch the message again.
bool search_dialog_message(MSG* pMsg) {
    return g_oSearch.m_hDlg != nullptr && IsDialogMessageW(g_oSearch.m_hDlg, pMsg);
}
