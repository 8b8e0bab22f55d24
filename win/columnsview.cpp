#include "columnsview.h"

#include <algorithm>
#include <string>
#include <vector>

#include "appstate.h"
#include "language.h"
#include "navigat.h"
#include "pageview.h"
#include "qrnimp.h"
#include "quirnlist.h"
#include "reader/columns.h"
#include "reader/commands.h"
#include "reader/widetext.h"
#include "resource.h"
#include "settings.h"
#include "wide.h"

namespace {

constexpr int kPad = 3;  // pixels around a cell's text
constexpr UINT kCellFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;
// A page never takes more of a verse than this, whatever the pane's size.
constexpr std::size_t kMaxCellChars = 1 << 16;

struct TColumnsRow {
    std::wstring m_strHeading;
    std::vector<std::wstring> m_aCells;
    int m_iHeadingHeight = 0;
    int m_iHeight = 0;  // the heading and the highest cell
};

struct TColumnsState {
    HWND m_hPane = nullptr;  // made when the first parallel text is chosen
    HFONT m_hBold = nullptr;
    std::vector<std::wstring> m_aNames;
    std::vector<bool> m_aRightToLeft;
    int m_iNamesHeight = 0;
    std::vector<TColumnsRow> m_aRows;
};

TColumnsState g_oColumns;

bool view_active() {
    const TReaderSession& s = g_oApp.m_oSession;
    return g_oColumns.m_hPane != nullptr && !s.m_aParallelTexts.empty() && s.m_blTextReadable &&
           !s.m_blShuttingDown;
}

// Shows the columns or the text pane, whichever holds the page, the focus going along.
void show_active_pane() {
    HWND hPane = g_oColumns.m_hPane;
    HWND hText = g_oApp.m_hTextEdit;
    if (hPane == nullptr || hText == nullptr) {
        return;
    }
    const bool blColumns = view_active();
    const HWND hFocus = GetFocus();
    const bool blFocus = hFocus == hPane || hFocus == hText;
    ShowWindow(hPane, blColumns ? SW_SHOW : SW_HIDE);
    ShowWindow(hText, blColumns ? SW_HIDE : SW_SHOW);
    if (blFocus) {
        SetFocus(blColumns ? hPane : hText);
    }
}

HFONT pane_font() {
    const auto hFont = reinterpret_cast<HFONT>(SendMessageW(g_oApp.m_hTextEdit, WM_GETFONT, 0, 0));
    return hFont != nullptr ? hFont : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

int column_width(const RECT& r, std::size_t uColumns) {
    return std::max(1,
                    static_cast<int>((r.right - r.left) / static_cast<LONG>(uColumns)) - 2 * kPad);
}

int text_height(HDC hdc, const std::wstring& strText, int iWidth) {
    RECT r = {0, 0, iWidth, 0};
    DrawTextW(hdc, strText.c_str(), static_cast<int>(strText.size()), &r,
              kCellFormat | DT_CALCRECT);
    return r.bottom - r.top;
}

void paint(HWND hPane) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hPane, &ps);
    RECT rClient;
    GetClientRect(hPane, &rClient);
    FillRect(hdc, &rClient, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const TColumnsState& o = g_oColumns;
    const std::size_t uColumns = std::max<std::size_t>(1, o.m_aNames.size());
    const int iColumn = (rClient.right - rClient.left) / static_cast<int>(uColumns);
    SetBkMode(hdc, TRANSPARENT);
    HGDIOBJ hOld = SelectObject(hdc, o.m_hBold != nullptr ? o.m_hBold : pane_font());
    int y = kPad;
    for (std::size_t t = 0; t < o.m_aNames.size(); ++t) {
        RECT r = {static_cast<int>(t) * iColumn + kPad, y, static_cast<int>(t + 1) * iColumn - kPad,
                  y + o.m_iNamesHeight};
        DrawTextW(hdc, o.m_aNames[t].c_str(), -1, &r,
                  DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    y += o.m_iNamesHeight + kPad;
    SelectObject(hdc, pane_font());
    for (const TColumnsRow& row : o.m_aRows) {
        RECT rHeading = {kPad, y, rClient.right - kPad, y + row.m_iHeadingHeight};
        DrawTextW(hdc, row.m_strHeading.c_str(), -1, &rHeading, kCellFormat);
        for (std::size_t t = 0; t < row.m_aCells.size(); ++t) {
            RECT r = {static_cast<int>(t) * iColumn + kPad, y + row.m_iHeadingHeight,
                      static_cast<int>(t + 1) * iColumn - kPad, y + row.m_iHeight};
            const UINT uAlign = t < o.m_aRightToLeft.size() && o.m_aRightToLeft[t] ? DT_RIGHT : 0;
            DrawTextW(hdc, row.m_aCells[t].c_str(), static_cast<int>(row.m_aCells[t].size()), &r,
                      kCellFormat | uAlign);
        }
        y += row.m_iHeight + kPad;
    }
    SelectObject(hdc, hOld);
    EndPaint(hPane, &ps);
}

// The keys that move the text pane's page by a verse at its edges move this page by a verse
// at once (it has no caret to move first); the wheel steps one verse per notch.
LRESULT CALLBACK pane_proc(HWND hPane, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hMain = GetParent(hPane);
    switch (message) {
        case WM_PAINT:
            paint(hPane);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
            SetFocus(hPane);
            return 0;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_UP:
                case VK_LEFT:
                case VK_PRIOR:
                    on_vscroll(hMain, nullptr, SB_LINEUP, 0);
                    return 0;
                case VK_DOWN:
                case VK_RIGHT:
                case VK_NEXT:
                    on_vscroll(hMain, nullptr, SB_LINEDOWN, 0);
                    return 0;
                default:
                    break;
            }
            break;
        case WM_MOUSEWHEEL: {
            const int iNotches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            for (int i = 0; i < std::abs(iNotches); ++i) {
                on_vscroll(hMain, nullptr, iNotches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
            }
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(hPane, message, wParam, lParam);
}

void make_pane(HWND hwnd) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = pane_proc;
    wc.hInstance = g_oApp.m_hInstance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = L"QuirnColumns";
    RegisterClassW(&wc);
    g_oColumns.m_hPane = CreateWindowExW(
        0, L"QuirnColumns", L"", WS_CHILD | WS_BORDER | WS_TABSTOP, 0, 0, 0, 0, hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_COLUMNS)), g_oApp.m_hInstance, nullptr);
    LOGFONTW lf = {};
    if (GetObjectW(pane_font(), sizeof lf, &lf) != 0) {
        lf.lfWeight = FW_BOLD;
        g_oColumns.m_hBold = CreateFontIndirectW(&lf);
    }
    columns_follow(hwnd);
}

// Shows aTexts beside the shown text and composes the page; an empty list ends the view.
void set_parallel_texts(HWND hwnd, const std::vector<int>& aTexts) {
    TReaderSession& s = g_oApp.m_oSession;
    if (s.m_blShuttingDown) {
        return;
    }
    if (choose_parallel_texts(s, aTexts) && g_oColumns.m_hPane == nullptr) {
        make_pane(hwnd);
    }
    show_page(hwnd, s.m_pNavigator);
    show_active_pane();
}

}  // namespace

bool show_columns_page(HWND, const TNavigator& oAt) {
    TColumnsState& o = g_oColumns;
    if (!view_active()) {
        show_active_pane();
        return false;
    }
    TReaderSession& s = g_oApp.m_oSession;
    std::vector<TColumnText> aColumns = column_texts(s, s.m_aParallelTexts);
    RECT rClient;
    GetClientRect(o.m_hPane, &rClient);
    const int iWidth = column_width(rClient, aColumns.size());
    HDC hdc = GetDC(o.m_hPane);
    HGDIOBJ hOld = SelectObject(hdc, pane_font());
    TEXTMETRICW tm;
    GetTextMetricsW(hdc, &tm);
    o.m_iNamesHeight = tm.tmHeight;
    o.m_aNames.clear();
    o.m_aRightToLeft.clear();
    for (const TColumnText& c : aColumns) {
        const IQuirnTextData* pText = s.m_pList->data(static_cast<unsigned>(c.m_iIndex));
        o.m_aNames.push_back(widen(pText->name()));
        o.m_aRightToLeft.push_back(text_right_to_left(pText));
    }

    // One row per verse of the page while the pane has room, the first always.
    const ulong32 dwFirst = oAt.absolute_vers();
    const ulong32 dwEnd = std::min(s.m_pText->absolute_vers_count(),
                                   dwFirst + static_cast<ulong32>(std::max(1, g_oApp.m_iLines)));
    const std::size_t uRoom = std::min<std::size_t>(
        kMaxCellChars,
        static_cast<std::size_t>(std::max(1, g_oApp.m_iLines) * std::max(1, g_oApp.m_iLineChars)));
    const int iBottom = rClient.bottom - kPad;
    int y = kPad + o.m_iNamesHeight + kPad;
    std::wstring strPage;  // the page as text: the window's text, for whoever reads it
    o.m_aRows.clear();
    for (const qrn::AlignedRow& row : rows_of(aColumns, dwFirst, dwEnd)) {
        if (y >= iBottom && !o.m_aRows.empty()) {
            break;
        }
        TColumnsRow oRow;
        const TRowHeadPlace oHead = row_head_place(aColumns, row);
        oRow.m_strHeading = from_utf8(row_heading(s, aColumns, oHead, reference_style()));
        oRow.m_iHeadingHeight = text_height(hdc, oRow.m_strHeading, rClient.right - 2 * kPad);
        strPage += oRow.m_strHeading + L"\r\n";
        int iCells = 0;
        for (std::size_t t = 0; t < aColumns.size(); ++t) {
            oRow.m_aCells.push_back(from_utf8(
                cell_text(s, aColumns[t], row.cells[t], oHead, reference_style(), uRoom)));
            iCells = std::max(iCells, text_height(hdc, oRow.m_aCells.back(), iWidth));
            strPage += o.m_aNames[t] + L": " + oRow.m_aCells.back() + L"\r\n";
        }
        oRow.m_iHeight = oRow.m_iHeadingHeight + iCells;
        if (y + oRow.m_iHeight > iBottom && !o.m_aRows.empty()) {
            break;
        }
        y += oRow.m_iHeight + kPad;
        o.m_aRows.push_back(std::move(oRow));
    }
    SelectObject(hdc, hOld);
    ReleaseDC(o.m_hPane, hdc);
    SetWindowTextW(o.m_hPane, strPage.c_str());
    InvalidateRect(o.m_hPane, nullptr, FALSE);
    show_active_pane();
    return true;
}

void columns_follow(HWND hwnd) {
    HWND hPane = g_oColumns.m_hPane;
    if (hPane == nullptr) {
        return;
    }
    RECT r;
    GetWindowRect(g_oApp.m_hTextEdit, &r);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
    MoveWindow(hPane, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void parallel_menu_opens(HWND, HMENU hPopup) {
    if (GetMenuItemID(hPopup, 0) != IDM_PARALLEL_NONE) {
        return;
    }
    while (GetMenuItemCount(hPopup) > 1) {
        DeleteMenu(hPopup, 1, MF_BYPOSITION);
    }
    const TReaderSession& s = g_oApp.m_oSession;
    const std::vector<int>& aChosen = s.m_aParallelTexts;
    CheckMenuItem(hPopup, IDM_PARALLEL_NONE, MF_BYCOMMAND | (aChosen.empty() ? MF_CHECKED : 0));
    AppendMenuW(hPopup, MF_SEPARATOR, 0, nullptr);
    int iChosen = 0;
    for (const int i : aChosen) {
        iChosen += i != s.m_iCurrent ? 1 : 0;
    }
    // The ids end at IDM_PARALLEL_LAST: further texts get no item.
    const int iCount = std::min(s.m_iNavigatorCount, IDM_PARALLEL_LAST - IDM_PARALLEL_FIRST + 1);
    for (int i = 0; i < iCount; ++i) {
        if (i == s.m_iCurrent) {
            continue;
        }
        const bool blChecked = std::find(aChosen.begin(), aChosen.end(), i) != aChosen.end();
        const UINT uFlags = MF_STRING | (blChecked ? MF_CHECKED : 0) |
                            (blChecked || iChosen < kMaxParallelTexts ? 0 : MF_GRAYED);
        AppendMenuW(hPopup, uFlags, static_cast<UINT_PTR>(IDM_PARALLEL_FIRST + i),
                    widen(s.m_pList->data(static_cast<unsigned>(i))->name()).c_str());
    }
}

bool on_parallel_command(HWND hwnd, unsigned uId) {
    if (uId == IDM_PARALLEL_NONE) {
        set_parallel_texts(hwnd, {});
        return true;
    }
    if (uId < IDM_PARALLEL_FIRST || uId > IDM_PARALLEL_LAST) {
        return false;
    }
    const TReaderSession& s = g_oApp.m_oSession;
    const int iText = static_cast<int>(uId) - IDM_PARALLEL_FIRST;
    if (iText >= s.m_iNavigatorCount || iText == s.m_iCurrent) {
        return true;
    }
    // The text chosen joins the others, or leaves them when it was among them.
    std::vector<int> aNew;
    bool blWasChosen = false;
    for (const int j : s.m_aParallelTexts) {
        blWasChosen = blWasChosen || j == iText;
        if (j != iText && j != s.m_iCurrent) {
            aNew.push_back(j);
        }
    }
    if (!blWasChosen) {
        aNew.push_back(iText);
    }
    set_parallel_texts(hwnd, aNew);
    return true;
}

void restore_parallel_texts(HWND hwnd) {
    const std::vector<int> aTexts = stored_parallel_texts(g_oApp.m_oSession);
    if (!aTexts.empty()) {
        set_parallel_texts(hwnd, aTexts);
    }
}

void end_parallel_view() {
    choose_parallel_texts(g_oApp.m_oSession, {});
    if (g_oColumns.m_hBold != nullptr) {
        DeleteObject(g_oColumns.m_hBold);
        g_oColumns.m_hBold = nullptr;
    }
}
