/*
 * Shows the user's marks on the page's verses and lets a menu change them. Showing a page fills
 * the shared g_oPage: the caller records the verses through shown_page_verses(), then
 * page_marks_shown() reads their marks and asks for a repaint. The subclassed pane paints its text
 * first and paint_signs() draws highlights, signs and tool tips over it. Menu choices go through
 * verse_command() to change_marks(), which alters the store and reads the page's marks again, so
 * the vectors in g_oPage may be replaced during any command.
 */
#include "versemarks.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <commctrl.h>

#include "appstate.h"
#include "dialogcommand.h"
#include "language.h"
#include "markswindow.h"
#include "namedialog.h"
#include "qrnimp.h"
#include "reader/markslist.h"
#include "reader/page.h"
#include "reader/readermarks.h"
#include "resource.h"
#include "userdata.h"
#include "userwords.h"

using qrn::marks::Colour;
using qrn::marks::MarksStore;
using qrn::marks::VerseKey;
using qrn::marks::VerseMarks;

namespace {

// The page as shown: its verses, their keys and marks, and the pane's own window procedure.
struct TPageMarks {
    HWND hEdit = nullptr;
    WNDPROC pfnEdit = nullptr;
    // Filled from outside; read_page_marks() must run after each refill, because aMarks and aKeys
    // are matched to the verses by index alone.
    std::vector<TPageVerse> aVerses;
    std::vector<VerseKey> aKeys;     // per verse; an empty book: it cannot be marked
    std::vector<VerseMarks> aMarks;  // per verse
    bool blKeysMade = false;         // aKeys belong to aVerses
    bool blAnyMarks = false;
    int iMenuVerse = -1;   // the verse an open verse menu acts on
    HWND hTips = nullptr;  // the notes as the tool tips of their signs
    // The tools now registered with hTips, the index being the tool's id.
    std::vector<std::pair<RECT, std::wstring>> aTips;
};

TPageMarks g_oPage;

// The light highlight colours, as the Linux reader paints them (0xRRGGBB).
const COLORREF kHighlights[] = {RGB(0xff, 0xf5, 0x9d), RGB(0xc5, 0xe8, 0xb7),
                                RGB(0xbf, 0xdc, 0xff), RGB(0xff, 0xc9, 0xde),
                                RGB(0xff, 0xd8, 0xa8), RGB(0xdc, 0xcb, 0xff)};
// Indexed by the colour's value, with 0 for no highlight. kHighlights has no entry for that, so
// its index is one lower.
const wchar_t* const kColourNames[] = {L"Keine", L"Gelb",   L"Gr\u00fcn", L"Blau",
                                       L"Rosa",  L"Orange", L"Violett"};

IQuirnTextData* shown_text() {
    const TReaderSession& s = g_oApp.m_oSession;
    return s.m_blTextReadable ? s.m_pText : nullptr;
}

// The keys of the page's verses (with how many verses of the store's numbering each holds),
// made at the first need: a reader whose user has no marks reads no numbering for its page.
void make_keys(std::vector<int>& aHeld) {
    TPageMarks& o = g_oPage;
    IQuirnTextData* pText = shown_text();
    o.aKeys.assign(o.aVerses.size(), VerseKey());
    aHeld.assign(o.aVerses.size(), 1);
    for (std::size_t i = 0; pText != nullptr && i < o.aVerses.size(); ++i) {
        if (!verse_key(pText, o.aVerses[i].m_dwAbsVerse, o.aKeys[i], &aHeld[i])) {
            // An empty key is the sign for the menu and verse_command() that this verse cannot be
            // marked; the rest of the page keeps its keys.
            o.aKeys[i] = VerseKey();
        }
    }
    o.blKeysMade = true;
}

void read_page_marks() {
    TPageMarks& o = g_oPage;
    // Everything is reset before the first return, so that aMarks has one entry per verse even
    // without a store. open_verse_menu() relies on that when it indexes aMarks.
    o.aMarks.assign(o.aVerses.size(), VerseMarks());
    o.blAnyMarks = false;
    o.blKeysMade = false;
    MarksStore* pStore = shown_text() != nullptr ? user_marks(false) : nullptr;
    if (pStore == nullptr) {
        return;
    }
    std::vector<int> aHeld;
    make_keys(aHeld);
    VerseKey first, last;
    std::vector<VerseMarks> aRead;
    // One read covers the whole page, from the first key to the last, and marks_of_keys() then
    // deals the result out to the verses. If the span or the read fails, the page simply shows no
    // marks.
    if (pStore == nullptr || !key_span(o.aKeys, first, last, &aHeld) ||
        !pStore->marks_in_range(first, last, aRead)) {
        return;
    }
    o.aMarks = marks_of_keys(o.aKeys, aRead, &aHeld);
    for (const VerseMarks& m : o.aMarks) {
        o.blAnyMarks = o.blAnyMarks || !m.empty();
    }
}

// A note's text with the pane's line ends (without_cr() gives it back as the store keeps it).
std::wstring with_crlf(const std::wstring& strText) {
    std::wstring strOut;
    for (const wchar_t c : strText) {
        // Expects text without '\r', as without_cr() leaves it; a "\r\n" coming in would get a
        // second '\r'.
        if (c == L'\n') {
            strOut += L'\r';
        }
        strOut += c;
    }
    return strOut;
}

// The page offsets of verse i: its reference line [iStart, iHeadingEnd), then its text up to
// iEnd.
struct TBlock {
    int iStart, iHeadingEnd, iEnd;
};

TBlock block_of(const std::wstring& strPage, std::size_t i) {
    const std::vector<TPageVerse>& a = g_oPage.aVerses;
    const int iStart = a[i].m_iStart;
    // The two characters before the next verse, the width of a "\r\n", are left out: if that verse
    // starts at 120, this one ends at 118. The last verse runs to the end of the page.
    const int iEnd = i + 1 < a.size() ? a[i + 1].m_iStart - 2 : static_cast<int>(strPage.size());
    std::size_t uBreak = strPage.find(L"\r\n", static_cast<std::size_t>(iStart));
    // Held to iEnd, so that a verse without a line break of its own does not take the next verse's
    // text as its heading.
    const int iHeadingEnd =
        uBreak == std::wstring::npos ? iEnd : std::min(iEnd, static_cast<int>(uBreak));
    return {iStart, iHeadingEnd, iEnd};
}

POINT position_of(HWND hEdit, int iChar) {
    const LRESULT l = SendMessageW(hEdit, EM_POSFROMCHAR, static_cast<WPARAM>(iChar), 0);
    // The coordinates are signed 16-bit values. A character scrolled out above the pane has a
    // negative y, which the cast to short preserves: 0xFFF0 becomes -16, not 65520.
    return {static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
}

void draw_bookmark(HDC hdc, int x, int y, int h) {
    // A ribbon 7 pixels wide with a notch cut into its foot: for y = 0 and h = 16 the lower
    // corners are at 14 and the notch at 11.
    const POINT aRibbon[] = {
        {x, y + 2}, {x + 7, y + 2}, {x + 7, y + h - 2}, {x + 3, y + h - 5}, {x, y + h - 2}};
    HBRUSH hBrush = CreateSolidBrush(RGB(0xc0, 0x30, 0x30));
    HGDIOBJ hOldBrush = SelectObject(hdc, hBrush);
    HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    Polygon(hdc, aRibbon, 5);
    // The old objects go back first, since a brush still selected into a device context must not
    // be deleted.
    SelectObject(hdc, hOldPen);
    SelectObject(hdc, hOldBrush);
    DeleteObject(hBrush);
}

void draw_note(HDC hdc, int x, int y, int h) {
    HGDIOBJ hOldBrush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    Rectangle(hdc, x, y + 2, x + 9, y + h - 2);
    // The lines of writing on the sheet: for y = 0 and h = 16 they lie at 5, 8 and 11.
    for (int yLine = y + 5; yLine < y + h - 4; yLine += 3) {
        MoveToEx(hdc, x + 2, yLine, nullptr);
        LineTo(hdc, x + 7, yLine);
    }
    SelectObject(hdc, hOldPen);
    SelectObject(hdc, hOldBrush);
}

bool same_tips(const std::vector<std::pair<RECT, std::wstring>>& a,
               const std::vector<std::pair<RECT, std::wstring>>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!EqualRect(&a[i].first, &b[i].first) || a[i].second != b[i].second) {
            return false;
        }
    }
    return true;
}

// Each note sign's tool tip is its note; the tips follow the signs as the page changes.
void set_tips(HWND hEdit, std::vector<std::pair<RECT, std::wstring>> aTips) {
    TPageMarks& o = g_oPage;
    if (o.hTips == nullptr && !aTips.empty()) {
        // The common controls are loaded at the first note shown, not at every start.
        if (HMODULE hControls = LoadLibraryW(L"comctl32.dll")) {
            using TInit = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
            const INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
            if (auto fnInit = reinterpret_cast<TInit>(
                    reinterpret_cast<void*>(GetProcAddress(hControls, "InitCommonControlsEx")))) {
                fnInit(&icc);
            }
        }
        o.hTips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hEdit,
                                  nullptr, g_oApp.m_hInstance, nullptr);
        // A maximum width also makes the tool tip break lines; without it the line ends in a note
        // would not be followed.
        SendMessageW(o.hTips, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    // paint_signs() comes here on every paint and during a mouse drag, so unchanged tips are left
    // alone instead of being deleted and added again.
    if (o.hTips == nullptr || same_tips(aTips, o.aTips)) {
        return;
    }
    TTTOOLINFOW ti = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = hEdit;
    // The old tools must go while o.aTips still holds them, as its size tells which ids are
    // registered.
    for (std::size_t i = 0; i < o.aTips.size(); ++i) {
        ti.uId = i;
        SendMessageW(o.hTips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    o.aTips = std::move(aTips);
    for (std::size_t i = 0; i < o.aTips.size(); ++i) {
        // With this flag the tool tip control watches the pane's mouse messages itself, so
        // pane_proc() need not relay them. The rectangle is in the pane's client coordinates.
        ti.uFlags = TTF_SUBCLASS;
        ti.uId = i;
        ti.rect = o.aTips[i].first;
        ti.lpszText = o.aTips[i].second.data();
        SendMessageW(o.hTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

// Over what the pane painted: each highlight behind its verse's lines (the colour ANDed into
// the white page, so the letters stay), the signs after the reference.
void paint_signs(HWND hEdit) {
    TPageMarks& o = g_oPage;
    std::vector<std::pair<RECT, std::wstring>> aTips;
    if (!o.blAnyMarks) {
        // The empty list still goes to set_tips(), which then removes the tips left from a page
        // that had notes.
        set_tips(hEdit, std::move(aTips));
        return;
    }
    const std::wstring strPage = window_words(hEdit);
    // The pane's own WM_PAINT has already validated the update region by now, so a BeginPaint()
    // here would clip everything away; GetDC() gives the whole client area.
    HDC hdc = GetDC(hEdit);
    HGDIOBJ hOldFont =
        SelectObject(hdc, reinterpret_cast<HFONT>(SendMessageW(hEdit, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm;
    GetTextMetricsW(hdc, &tm);
    const int h = tm.tmHeight;
    RECT rFormat;
    SendMessageW(hEdit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rFormat));
    // Both sizes are checked because the pane can paint after aVerses was refilled for a new page
    // and before aMarks was read for it. For the same reason a start beyond the pane's text is
    // skipped below; substr() would throw on it.
    for (std::size_t i = 0; i < o.aVerses.size() && i < o.aMarks.size(); ++i) {
        const VerseMarks& m = o.aMarks[i];
        if (m.empty()) {
            continue;
        }
        const TBlock b = block_of(strPage, i);
        if (b.iStart >= static_cast<int>(strPage.size())) {
            continue;
        }
        const POINT pHeading = position_of(hEdit, b.iStart);
        if (m.highlight != Colour::None) {
            HBRUSH hBrush = CreateSolidBrush(kHighlights[static_cast<int>(m.highlight) - 1]);
            HGDIOBJ hOld = SelectObject(hdc, hBrush);
            const LRESULT lFirst = SendMessageW(hEdit, EM_LINEFROMCHAR, b.iStart, 0);
            // The last character of the block, not the position after it, decides the last line.
            // An empty block stays on its first line.
            const LRESULT lLast =
                SendMessageW(hEdit, EM_LINEFROMCHAR, std::max(b.iStart, b.iEnd - 1), 0);
            for (LRESULT l = lFirst; l <= lLast; ++l) {
                const LRESULT lChar = SendMessageW(hEdit, EM_LINEINDEX, l, 0);
                const int y = position_of(hEdit, static_cast<int>(lChar)).y;
                // A line partly cut off at the top still gets its colour, hence the allowance of
                // one line height.
                if (y >= rFormat.top - h && y < rFormat.bottom) {
                    // White ANDed with 0xFFF59D gives that colour and black stays black. Doing it
                    // twice with the same colour changes nothing, which matters because the signs
                    // are often drawn again over pixels that were not erased.
                    PatBlt(hdc, rFormat.left, y, rFormat.right - rFormat.left, h, 0x00A000C9);
                }
            }
            SelectObject(hdc, hOld);
            DeleteObject(hBrush);
        }
        SIZE oExtent = {};
        const std::wstring strHeading = strPage.substr(
            static_cast<std::size_t>(b.iStart), static_cast<std::size_t>(b.iHeadingEnd - b.iStart));
        GetTextExtentPoint32W(hdc, strHeading.c_str(), static_cast<int>(strHeading.size()),
                              &oExtent);
        // The signs begin one average character width after the heading. With the heading at 4, a
        // width of 90 and an average of 7, the bookmark is at 101 and the note at 112, the 11
        // being the ribbon's 7 pixels and a gap of 4.
        int x = pHeading.x + oExtent.cx + tm.tmAveCharWidth;
        if (m.bookmark) {
            draw_bookmark(hdc, x, pHeading.y, h);
            x += 11;
        }
        if (!m.note.empty()) {
            draw_note(hdc, x, pHeading.y, h);
            // The tip's rectangle is as wide as the sheet that draw_note() draws, so the two
            // widths have to change together.
            aTips.push_back({{x, pHeading.y, x + 9, pHeading.y + h}, with_crlf(utf16_of(m.note))});
        }
    }
    SelectObject(hdc, hOldFont);
    ReleaseDC(hEdit, hdc);
    set_tips(hEdit, std::move(aTips));
}

// The verse the menu acts on: the one under the point (client coordinates of the pane), or,
// from the keyboard, the one at the caret; -1 for none.
int verse_at_point(HWND hEdit, LPARAM lScreen) {
    DWORD dwStart = 0;
    SendMessageW(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), 0);
    int iChar = static_cast<int>(dwStart);
    // WM_CONTEXTMENU carries -1 when it comes from the keyboard, and verse_command() passes -1
    // when no menu named a verse. Otherwise the value is a screen position.
    if (lScreen != -1) {
        POINT p = {static_cast<short>(LOWORD(lScreen)), static_cast<short>(HIWORD(lScreen))};
        ScreenToClient(hEdit, &p);
        const LRESULT l = SendMessageW(hEdit, EM_CHARFROMPOS, 0, MAKELPARAM(p.x, p.y));
        iChar = static_cast<int>(LOWORD(l));
    }
    return verse_at_offset(g_oPage.aVerses, iChar);
}

void open_verse_menu(HWND hEdit, LPARAM lScreen) {
    TPageMarks& o = g_oPage;
    const int iVerse = verse_at_point(hEdit, lScreen);
    if (iVerse < 0 || shown_text() == nullptr) {
        return;
    }
    if (!o.blKeysMade) {
        std::vector<int> aHeld;
        make_keys(aHeld);
    }
    // Without a key the items that change marks are greyed, but copying the verse stays possible.
    const bool blKeyed = !o.aKeys[static_cast<std::size_t>(iVerse)].book.empty();
    const VerseMarks& m = o.aMarks[static_cast<std::size_t>(iVerse)];
    const UINT uKeyed = MF_STRING | (blKeyed ? MF_ENABLED : MF_GRAYED);
    HMENU hMenu = CreatePopupMenu();
    HMENU hColours = CreatePopupMenu();
    AppendMenuW(hMenu, uKeyed, IDM_VERSE_BOOKMARK,
                tr(m.bookmark ? L"Lesezeichen entfernen" : L"Lesezeichen setzen"));
    AppendMenuW(hMenu, uKeyed, IDM_VERSE_LABELS, tr(L"Etiketten..."));
    for (int i = 1; i <= qrn::marks::kColourCount + 1; ++i) {
        // With six colours i runs from 1 to 7, and 7 % 7 = 0 puts the entry that clears the
        // highlight at the end.
        const int iColour = i % (qrn::marks::kColourCount + 1);  // "Keine" last
        AppendMenuW(hColours,
                    MF_STRING | (static_cast<int>(m.highlight) == iColour ? MF_CHECKED : 0),
                    IDM_VERSE_COLOUR + iColour, tr(kColourNames[iColour]));
    }
    AppendMenuW(hMenu, (blKeyed ? MF_ENABLED : MF_GRAYED) | MF_POPUP,
                reinterpret_cast<UINT_PTR>(hColours), tr(L"Markieren"));
    AppendMenuW(hMenu, uKeyed, IDM_VERSE_NOTE, tr(L"Notiz..."));
    AppendMenuW(hMenu, MF_STRING, IDM_VERSE_COPY, tr(L"Vers mit Angabe kopieren"));
    DWORD dwStart = 0;
    DWORD dwEnd = 0;
    SendMessageW(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart),
                 reinterpret_cast<LPARAM>(&dwEnd));
    AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(hMenu, MF_STRING | (dwEnd > dwStart ? MF_ENABLED : MF_GRAYED), IDM_PANE_COPY,
                tr(L"&Kopieren"));
    AppendMenuW(hMenu, MF_STRING, IDM_PANE_SELECT_ALL, tr(L"Alles ausw\u00e4hlen"));
    POINT p = {static_cast<short>(LOWORD(lScreen)), static_cast<short>(HIWORD(lScreen))};
    if (lScreen == -1) {
        p = position_of(hEdit, static_cast<int>(dwStart));
        ClientToScreen(hEdit, &p);
    }
    // The clicked verse need not be the one at the caret, so verse_command() reads it from here.
    // TPM_RETURNCMD hands the id back instead of posting it; a posted command would arrive after
    // iMenuVerse is -1 again.
    o.iMenuVerse = iVerse;
    const UINT uId =
        static_cast<UINT>(TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, p.x,
                                         p.y, 0, g_oApp.m_hMainWnd, nullptr));
    // This destroys hColours as well, since it was appended as a submenu.
    DestroyMenu(hMenu);
    if (uId == IDM_PANE_COPY) {
        SendMessageW(hEdit, WM_COPY, 0, 0);
    } else if (uId == IDM_PANE_SELECT_ALL) {
        SendMessageW(hEdit, EM_SETSEL, 0, -1);
    } else if (uId != 0) {
        verse_command(g_oApp.m_hMainWnd, uId);
    }
    o.iMenuVerse = -1;
}

LRESULT CALLBACK pane_proc(HWND hEdit, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CONTEXTMENU:
            // Not passed on, or the edit control would open its own context menu too.
            open_verse_menu(hEdit, lParam);
            return 0;
        case WM_PAINT: {
            const LRESULT lResult =
                CallWindowProcW(g_oPage.pfnEdit, hEdit, message, wParam, lParam);
            paint_signs(hEdit);
            return lResult;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_KEYDOWN:
        case EM_SETSEL: {
            // The pane paints a changed selection at once, past WM_PAINT: the signs are drawn
            // again over it.
            const LRESULT lResult =
                CallWindowProcW(g_oPage.pfnEdit, hEdit, message, wParam, lParam);
            // A mouse move changes the selection only while the left button is held, so other
            // moves cost no redraw.
            if (g_oPage.blAnyMarks && (message != WM_MOUSEMOVE || (wParam & MK_LBUTTON) != 0)) {
                paint_signs(hEdit);
            }
            return lResult;
        }
        default:
            return CallWindowProcW(g_oPage.pfnEdit, hEdit, message, wParam, lParam);
    }
}

// The change made on the store (made now if it is not there yet), then shown on the page.
template <typename TChange>
void change_marks(HWND hOwner, TChange fnChange) {
    MarksStore* pStore = user_marks(true);
    if (pStore == nullptr) {
        return;  // the reason was shown when the store did not open
    }
    if (!fnChange(*pStore)) {
        refused_change_box(hOwner, *pStore);
    }
    // Done after a refused change too, so that the page and the marks window show what the store
    // really holds.
    refresh_page_marks();
    refresh_marks_window();
}

struct TNoteParams {
    std::wstring strHeading;
    std::wstring strNote;
};

INT_PTR CALLBACK note_dlg_proc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The parameters live on edit_note()'s stack; the pointer stays valid because the dialog
        // is modal.
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        const TNoteParams* p = reinterpret_cast<const TNoteParams*>(lParam);
        SetDlgItemTextW(hDlg, IDC_NOTE_HEADING, p->strHeading.c_str());
        SetDlgItemTextW(hDlg, IDC_NOTE_TEXT, p->strNote.c_str());
        return TRUE;
    }
    // The field is read before dialog_command() gets the command, because edit_note() takes
    // strNote as soon as the dialog has ended.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        reinterpret_cast<TNoteParams*>(GetWindowLongPtrW(hDlg, DWLP_USER))->strNote =
            window_words(GetDlgItem(hDlg, IDC_NOTE_TEXT));
    }
    return message == WM_COMMAND ? dialog_command(hDlg, LOWORD(wParam)) : FALSE;
}

std::string without_cr(const std::wstring& strText) {
    std::wstring strOut;
    for (const wchar_t c : strText) {
        if (c != L'\r') {
            strOut += c;
        }
    }
    return utf8_of(strOut);
}

void edit_note(HWND hwnd, IQuirnTextData* pText, ulong32 dwVerse, const VerseKey& key,
               const std::string& strOld) {
    TNoteParams oParams{text_words(pText, verse_heading(pText, dwVerse, reference_style()).c_str()),
                        with_crlf(utf16_of(strOld))};
    // Any result but 1, a dialog that could not be created included, leaves the note as it was.
    if (DialogBoxParamW(g_oApp.m_hInstance, MAKEINTRESOURCEW(resource_for(IDD_NOTE)), hwnd,
                        note_dlg_proc, reinterpret_cast<LPARAM>(&oParams)) != 1) {
        return;
    }
    const std::string strNew = without_cr(oParams.strNote);
    if (strNew != strOld) {
        change_marks(hwnd, [&](MarksStore& s) { return s.set_note(key, strNew); });
    }
}

void copy_quoted(HWND hwnd, IQuirnTextData* pText, ulong32 dwVerse) {
    const std::wstring strText =
        text_words(pText, quoted_verse(pText, dwVerse, reference_style()).c_str());
    // The terminating null is counted, as CF_UNICODETEXT requires it: "abc" takes 8 bytes.
    const SIZE_T uBytes = (strText.size() + 1) * sizeof(wchar_t);
    HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, uBytes);
    void* pBlock = hBlock != nullptr ? GlobalLock(hBlock) : nullptr;
    if (pBlock == nullptr) {
        if (hBlock != nullptr) {
            GlobalFree(hBlock);
        }
        return;
    }
    std::memcpy(pBlock, strText.c_str(), uBytes);
    GlobalUnlock(hBlock);
    if (!OpenClipboard(hwnd)) {
        GlobalFree(hBlock);
        return;
    }
    EmptyClipboard();
    // Once this succeeds the system owns the block, so it is not freed here; the earlier exits
    // free it themselves.
    SetClipboardData(CF_UNICODETEXT, hBlock);
    CloseClipboard();
}

}  // namespace

MarksStore* user_marks(bool blCreate) {
    return reader_marks(blCreate, [](const TReport& oReport) {
        std::wstring strText = utf16_of(oReport.m_strText);
        // The German wording is the key for tr(); the marks are filled in only after translation,
        // since the finished sentence would not be found.
        const std::wstring strGerman = strText;
        strText = tr(strGerman.c_str());
        for (std::size_t i = oReport.m_aArguments.size(); i > 0; --i) {
            const std::wstring strMark = L"%" + std::to_wstring(i);
            const std::size_t uAt = strText.find(strMark);
            if (uAt != std::wstring::npos) {
                strText.replace(uAt, strMark.size(),
                                utf16_of(oReport.m_aArguments[i - 1].m_strText));
            }
        }
        const std::wstring strCaption = utf16_of(oReport.m_strCaption);
        MessageBoxW(g_oApp.m_hMainWnd, strText.c_str(), tr(strCaption.c_str()),
                    MB_OK | MB_ICONERROR);
        return TReportAnswer::Ok;
    });
}

void refused_change_box(HWND hOwner, const MarksStore& oStore) {
    user_box(hOwner,
             fill_in(L"Die \u00c4nderung wurde nicht gespeichert: %1", {utf16_of(oStore.error())}),
             L"Lesezeichen und Notizen", MB_OK | MB_ICONERROR);
}

void attach_user_marks(HWND hEdit) {
    g_oPage.hEdit = hEdit;
    // Call this once per pane: a second call would store pane_proc() as the procedure to forward
    // to, and it would then call itself without end.
    g_oPage.pfnEdit = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pane_proc)));
}

std::vector<TPageVerse>& shown_page_verses() {
    return g_oPage.aVerses;
}

void page_marks_shown(HWND hEdit) {
    const bool blHadMarks = g_oPage.blAnyMarks;
    read_page_marks();
    // Marks that were there before count too, or their signs would remain. The background must be
    // erased because highlights are ANDed: blue over an old yellow would give 0xBFD49D.
    if (blHadMarks || g_oPage.blAnyMarks) {
        InvalidateRect(hEdit, nullptr, TRUE);
    }
}

void refresh_page_marks() {
    if (g_oPage.hEdit != nullptr) {
        page_marks_shown(g_oPage.hEdit);
    }
}

bool verse_command(HWND hwnd, unsigned uId) {
    const bool blColour =
        uId >= IDM_VERSE_COLOUR && uId <= IDM_VERSE_COLOUR + qrn::marks::kColourCount;
    if (uId != IDM_VERSE_BOOKMARK && uId != IDM_VERSE_LABELS && uId != IDM_VERSE_NOTE &&
        uId != IDM_VERSE_COPY && !blColour) {
        return false;
    }
    TPageMarks& o = g_oPage;
    IQuirnTextData* pText = shown_text();
    const int iVerse = o.iMenuVerse >= 0 ? o.iMenuVerse : verse_at_point(o.hEdit, -1);
    if (!o.blKeysMade) {
        std::vector<int> aHeld;
        make_keys(aHeld);
    }
    if (pText == nullptr || iVerse < 0 || static_cast<std::size_t>(iVerse) >= o.aKeys.size()) {
        // The id is one of this menu's, so it counts as handled even when there is no verse to act
        // on.
        return true;
    }
    const std::size_t i = static_cast<std::size_t>(iVerse);
    // Key and marks are copied, not referenced: change_marks() refreshes the page, which reassigns
    // aKeys and aMarks while the lambdas below may still need them.
    const VerseKey key = o.aKeys[i];
    const VerseMarks marks = o.aMarks[i];
    const ulong32 dwVerse = o.aVerses[i].m_dwAbsVerse;
    if (uId == IDM_VERSE_COPY) {
        copy_quoted(hwnd, pText, dwVerse);
        return true;
    }
    if (key.book.empty()) {
        return true;  // a verse without a key cannot be marked
    }
    if (uId == IDM_VERSE_BOOKMARK) {
        change_marks(hwnd, [&](MarksStore& s) {
            return marks.bookmark ? s.remove_bookmark(key) : s.set_bookmark(key);
        });
    } else if (uId == IDM_VERSE_LABELS) {
        // The bookmark's labels (a verse without a bookmark gets one with them).
        std::vector<std::string> aAll;
        if (MarksStore* pStore = user_marks(false)) {
            pStore->labels(aAll);
        }
        std::vector<std::string> aChosen = marks.labels;
        // Confirming the same labels on an existing bookmark writes nothing. Without a bookmark
        // even an empty choice is stored, since confirming is what sets it.
        if (choose_labels(
                hwnd, text_words(pText, verse_heading(pText, dwVerse, reference_style()).c_str()),
                aAll, aChosen) &&
            !(marks.bookmark && aChosen == marks.labels)) {
            change_marks(hwnd, [&](MarksStore& s) { return s.set_labels(key, aChosen); });
        }
    } else if (blColour) {
        change_marks(hwnd, [&](MarksStore& s) {
            return s.set_highlight(key, static_cast<Colour>(uId - IDM_VERSE_COLOUR));
        });
    } else {
        edit_note(hwnd, pText, dwVerse, key, marks.note);
    }
    return true;
}
