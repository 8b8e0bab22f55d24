#include "pagenotes.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "appstate.h"
#include "editpoint.h"
#include "language.h"
#include "mainwindow.h"
#include "navigat.h"
#include "reader/lexicon.h"
#include "reader/pageextras.h"
#include "reader/studyshelf.h"
#include "reader/widetext.h"
#include "studypane.h"
#include "textwide.h"

namespace {

// A tool tip shows this much of a lexicon's entry; the study pane shows it whole.
constexpr std::size_t kTipEntryChars = 400;
constexpr int kTipWidth = 360;

struct TPageNotes {
    TTextExtrasShelf m_oShelf;
    const qrn::extras::ExtrasView* m_pExtras = nullptr;  // the page's text's, if it has any
    IQuirnTextData* m_pText = nullptr;
    TPageExtras m_oPage;
    qrn::extras::VerseExtras m_oVerse;
    std::vector<int> m_aUnits;                 // of a UTF-8 page: each byte's offset in the pane
    std::unique_ptr<TStudyShelf> m_pLexicons;  // made at the first word's tip
    WNDPROC m_pfnEdit = nullptr;
    HWND m_hTip = nullptr;
    std::wstring m_strTip;  // what the tip shows; empty: hidden
};

TPageNotes g_oNotes;

// The page offset of the pane's character iUnit.
int page_offset(int iUnit) {
    const std::vector<int>& a = g_oNotes.m_aUnits;
    return a.empty() ? iUnit
                     : static_cast<int>(std::lower_bound(a.begin(), a.end(), iUnit) - a.begin());
}

// The pane's character under the point (client coordinates) as a page offset; -1 where the
// point lies beside the text.
int offset_at(HWND hEdit, POINT pt) {
    const int iChar = edit_char_at(hEdit, pt);
    return iChar < 0 ? -1 : page_offset(iChar);
}

const TPageNote* note_at(int iOffset) {
    return iOffset >= 0 ? g_oNotes.m_oPage.note_at(iOffset) : nullptr;
}

std::wstring tip_at(int iOffset) {
    if (iOffset < 0) {
        return {};
    }
    if (const TPageNote* pNote = note_at(iOffset)) {
        const bool blCross = pNote->oNote.kind == qrn::extras::Note::kCrossReference;
        return std::wstring(tr(blCross ? L"Querverweis" : L"Fu\u00dfnote")) + L": " +
               utf8_wide(pNote->oNote.text);
    }
    const TPageWord* pWord = g_oNotes.m_oPage.word_at(iOffset);
    if (pWord == nullptr) {
        return {};
    }
    std::wstring strTip;
    for (const std::string& strNumber : pWord->aStrongs) {
        if (g_oNotes.m_pLexicons == nullptr) {
            g_oNotes.m_pLexicons = std::make_unique<TStudyShelf>(study_directories());
        }
        std::string strEntry = lexicon_entry(*g_oNotes.m_pLexicons, strNumber);
        if (strEntry.size() > kTipEntryChars) {
            const std::size_t uBlank = strEntry.rfind(' ', kTipEntryChars);
            strEntry.resize(uBlank == std::string::npos ? kTipEntryChars : uBlank);
            strEntry += "\xe2\x80\xa6";
        }
        strTip += (strTip.empty() ? L"" : L"\r\n") + utf8_wide(strNumber) +
                  (strEntry.empty() ? L"" : L": " + utf8_wide(strEntry));
    }
    if (!pWord->strMorph.empty()) {
        std::wstring strMorph = tr(L"Morphologie: %1");
        strMorph.replace(strMorph.find(L"%1"), 2, utf8_wide(pWord->strMorph));
        strTip += L"\r\n" + strMorph;
    }
    return strTip;
}

TTTOOLINFOW tool_info(const wchar_t* cszText) {
    TTTOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = g_oApp.m_hMainWnd;
    ti.uId = 1;
    ti.lpszText = const_cast<wchar_t*>(cszText);
    return ti;
}

// The tip window, made at the first tip: the common controls are loaded only then, so that a
// start pays nothing for them.
HWND tip_window() {
    if (g_oNotes.m_hTip != nullptr) {
        return g_oNotes.m_hTip;
    }
    HMODULE hControls = LoadLibraryW(L"comctl32.dll");
    using TInit = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const auto fnInit = hControls != nullptr
                            ? reinterpret_cast<TInit>(reinterpret_cast<void*>(
                                  GetProcAddress(hControls, "InitCommonControlsEx")))
                            : nullptr;
    const INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    if (fnInit == nullptr || !fnInit(&icc)) {
        return nullptr;
    }
    g_oNotes.m_hTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                      WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                      g_oApp.m_hMainWnd, nullptr, g_oApp.m_hInstance, nullptr);
    if (g_oNotes.m_hTip != nullptr) {
        TTTOOLINFOW ti = tool_info(L"");
        SendMessageW(g_oNotes.m_hTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        SendMessageW(g_oNotes.m_hTip, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
    }
    return g_oNotes.m_hTip;
}

void hide_tip() {
    if (g_oNotes.m_hTip != nullptr && !g_oNotes.m_strTip.empty()) {
        TTTOOLINFOW ti = tool_info(L"");
        SendMessageW(g_oNotes.m_hTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    }
    g_oNotes.m_strTip.clear();
}

// Shows the tip of what lies under the point, or none.
void tip_follows(HWND hEdit, POINT pt) {
    const std::wstring strTip =
        g_oNotes.m_oPage.empty() ? std::wstring() : tip_at(offset_at(hEdit, pt));
    if (strTip == g_oNotes.m_strTip) {
        return;
    }
    hide_tip();
    HWND hTip = strTip.empty() ? nullptr : tip_window();
    if (hTip == nullptr) {
        return;
    }
    g_oNotes.m_strTip = strTip;
    TTTOOLINFOW ti = tool_info(g_oNotes.m_strTip.c_str());
    SendMessageW(hTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    POINT ptScreen = {pt.x + 12, pt.y + 20};
    ClientToScreen(hEdit, &ptScreen);
    SendMessageW(hTip, TTM_TRACKPOSITION, 0, MAKELPARAM(ptScreen.x, ptScreen.y));
    SendMessageW(hTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, hEdit, 0};
    TrackMouseEvent(&tme);
}

// A click on a cross reference goes there; on a word with a Strong's number, the study pane
// (when it is shown) looks the number up.
void follow_click(HWND hEdit, POINT pt) {
    if (g_oNotes.m_oPage.empty()) {
        return;
    }
    const int iOffset = offset_at(hEdit, pt);
    ulong32 dwVerse = 0;
    if (const TPageNote* pNote = note_at(iOffset)) {
        if (note_target_verse(g_oNotes.m_pText, pNote->oNote, dwVerse)) {
            hide_tip();
            jump_in_window(GetParent(hEdit), dwVerse);
        }
        return;
    }
    const TPageWord* pWord = iOffset >= 0 ? g_oNotes.m_oPage.word_at(iOffset) : nullptr;
    if (pWord != nullptr && !pWord->aStrongs.empty()) {
        study_look_up(pWord->aStrongs.front());
    }
}

LRESULT CALLBACK page_notes_proc(HWND hEdit, UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
        case WM_MOUSEMOVE:
            tip_follows(hEdit, pt);
            break;
        case WM_MOUSELEAVE:
            hide_tip();
            break;
        case WM_LBUTTONUP: {
            // The pane ends its selection first: a jump then gives it a new page.
            const LRESULT lResult =
                CallWindowProcW(g_oNotes.m_pfnEdit, hEdit, message, wParam, lParam);
            follow_click(hEdit, pt);
            return lResult;
        }
        default:
            break;
    }
    return CallWindowProcW(g_oNotes.m_pfnEdit, hEdit, message, wParam, lParam);
}

}  // namespace

void begin_page_extras(IQuirnTextData* pText) {
    g_oNotes.m_oPage.clear();
    g_oNotes.m_pText = pText;
    // A .qrn text's from the .qrx file beside it, a .qrw text's from its own file; the core
    // sets them in the page's characters.
    g_oNotes.m_pExtras =
        pText != nullptr
            ? g_oNotes.m_oShelf.of(text_file_name(pText), pText->absolute_vers_count())
            : nullptr;
}

bool add_page_verse(TPageText& oPage, IQuirnTextData* pText, const TNavigator& oAt,
                    TReferenceStyle eStyle) {
    std::string strError;
    const qrn::extras::ExtrasView* pExtras = g_oNotes.m_pExtras;
    qrn::extras::VerseExtras& x = g_oNotes.m_oVerse;
    return pExtras != nullptr &&
                   pExtras->verse(static_cast<std::uint32_t>(oAt.absolute_vers()), x, strError) &&
                   !x.empty()
               ? add_verse_with_extras(oPage, pText, oAt, eStyle, x, g_oNotes.m_oPage)
               : add_verse(oPage, pText, oAt, eStyle);
}

void end_page_extras(std::vector<int> aUnits) {
    g_oNotes.m_aUnits = std::move(aUnits);
    hide_tip();
}

void attach_page_notes(HWND hEdit) {
    g_oNotes.m_pfnEdit = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(page_notes_proc)));
}
