#include "window/pageview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>

#include "state/appstate.h"
#include "window/mainwindow.h"
#include "navigat.h"
#include "qrnimp.h"
#include "window/textpane.h"

namespace {

// A page never needs more than this, whatever the pane's size.
constexpr long long kMaxPageSize = 1 << 20;

}  // namespace

int add_to_page(const char* cszText, char* szPage, int& iRoom, int& iUsed) {
    if (cszText == nullptr) {
        return 0;
    }
    const std::size_t uLength = std::strlen(cszText);
    if (iRoom < 0 || uLength >= static_cast<std::size_t>(iRoom)) {
        return 0;
    }
    std::memcpy(szPage + iUsed, cszText, uLength + 1);
    iRoom -= static_cast<int>(uLength);
    iUsed += static_cast<int>(uLength);
    return 1;
}

void show_page(TMainWindow* hwnd, TNavigator* nav) {
    TAppState& a = g_App;
    if (a.m_blShuttingDown || hwnd == nullptr || nav == nullptr) {
        return;
    }
    TTextPane* pPane = a.m_hTextEdit;
    QComboBox* pCombo = a.m_hPartCombo;
    // A pane with no whole line or no whole character holds no page. (Both counts negative
    // would give a positive product, so each is tested.)
    if (a.m_iLines <= 0 || a.m_iLineChars <= 0) {
        return;
    }
    // A text that could not be loaded keeps the notice select_text put into the pane.
    if (!a.m_blTextReadable) {
        return;
    }
    const long long llSize =
        std::min(kMaxPageSize, static_cast<long long>(a.m_iLines) * a.m_iLineChars);

    TNavigator oCopy(*nav);
    a.m_iPrevFirstBlockEnd = a.m_iFirstBlockEnd;

    // Another part: rebuild the book list, which composes the page again. Only when the
    // combo box has that part, so that the inner call finds it selected and composes.
    const int iPart = static_cast<int>(nav->absolute_part());
    if (pCombo->currentIndex() != iPart && iPart >= 0 && iPart < pCombo->count()) {
        {
            const QSignalBlocker oBlock(pCombo);
            pCombo->setCurrentIndex(iPart);
        }
        fill_book_list(hwnd, nav);
        return;
    }
    {
        const QSignalBlocker oBlock(a.m_hBookList);
        a.m_hBookList->setCurrentRow(nav->book());
    }

    const int iSize = static_cast<int>(llSize);
    std::unique_ptr<char[]> pPage(new (std::nothrow) char[iSize]);
    int iRoom = pPage ? iSize - 1 : -1;
    int iUsed = 0;
    if (pPage) {
        pPage[0] = '\0';
    }
    char* szPage = pPage.get();
    IQuirnTextData* pText = a.m_pText;
    bool blFirst = true;
    while (iRoom > 0) {
        if (!add_to_page(pText->book_name(static_cast<ulong32>(oCopy.part()),
                                          static_cast<ulong32>(oCopy.book())),
                         szPage, iRoom, iUsed)) {
            break;
        }
        char szHeading[40];
        std::snprintf(szHeading, sizeof szHeading, " %d,%d\r\n", oCopy.chapter() + 1,
                      oCopy.vers() + 1);
        if (!add_to_page(szHeading, szPage, iRoom, iUsed)) {
            break;
        }
        if (iRoom == 0) {
            break;
        }
        const int iFilled =
            pText->fill_buffer(static_cast<ulong32>(iRoom), szPage + iUsed, &oCopy, 1);
        // Whatever was written and terminated stays: a verse that does not fit is shown up
        // to its last whole word.
        const int n = static_cast<int>(strnlen(szPage + iUsed, static_cast<std::size_t>(iRoom)));
        szPage[iUsed + std::min(n, iRoom - 1)] = '\0';
        iUsed += std::min(n, iRoom - 1);
        iRoom -= std::min(n, iRoom - 1);
        if (iFilled == 0) {
            break;
        }
        if (!oCopy.next()) {
            break;
        }
        if (!add_to_page("\r\n", szPage, iRoom, iUsed)) {
            break;
        }
        if (blFirst) {
            blFirst = false;
            a.m_iFirstBlockEnd = iUsed;
        }
    }
    pPane->set_page_text(szPage != nullptr ? szPage : "");
    pPage.reset();

    {
        const QSignalBlocker oBlock(a.m_hScrollBar);
        a.m_hScrollBar->setValue(static_cast<int>(nav->absolute_vers()));
    }

    // Where the last visible line ends. A page shorter than the pane ends on its own last
    // line, so the end of the page stands for it.
    const int k = pPane->line_index(a.m_iLines - 1);
    a.m_iLastVisibleEnd = k < 0 ? pPane->page_length() : k + pPane->line_length(k);
}

void on_vscroll(TMainWindow* hwnd, QScrollBar* /*pBar*/, int iCode, int iPos) {
    TAppState& a = g_App;
    if (a.m_blShuttingDown || !a.m_blTextReadable) {
        return;
    }
    TNavigator* nav = a.m_pNavigator;
    switch (iCode) {
        case SB_LINEUP:
            nav->prev();
            break;
        case SB_LINEDOWN:
            nav->next();
            break;
        case SB_PAGEUP:
            nav->set_absolute_chapter(nav->absolute_chapter() - 1);
            break;
        case SB_PAGEDOWN:
            nav->set_absolute_chapter(nav->absolute_chapter() + 1);
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            if (iPos >= 0) {
                nav->set_absolute_vers(static_cast<ulong32>(iPos));
            }
            break;
        case SB_TOP:
            nav->set_absolute_vers(0);
            break;
        case SB_BOTTOM:
            nav->set_absolute_vers(a.m_pText->absolute_vers_count() - 1);
            break;
        default:
            return;
    }
    show_page(hwnd, nav);
}

void on_verse_step(TMainWindow* hwnd, int iDirection, int iStart, int iEnd) {
    TAppState& a = g_App;
    if (a.m_blShuttingDown || !a.m_blTextReadable || (iDirection != 0 && iDirection != 1)) {
        return;
    }
    TNavigator* nav = a.m_pNavigator;
    TTextPane* pPane = a.m_hTextEdit;
    const int iMoved = iDirection == 0 ? nav->prev() : nav->next();
    show_page(hwnd, nav);
    if (!iMoved) {
        // At the first or last verse the page stays as it was, and so does the selection.
        if (iDirection == 0) {
            pPane->set_sel(iEnd, iStart);
        } else {
            pPane->set_sel(iStart, iEnd);
        }
        return;
    }
    const int E = a.m_iLastVisibleEnd;
    if (iDirection == 0) {
        // The verse put in front pushes the old characters on by the new first block.
        const int F = a.m_iFirstBlockEnd;
        int s = iStart + F;
        int e = iEnd + F;
        if (s >= E) {
            s = std::max(0, E - 1);
        }
        if (e >= E) {
            e = std::max(0, E - 1);
        }
        pPane->set_sel(e, s);
    } else {
        // The old first block has gone: the old characters stand that much earlier.
        const int P = a.m_iPrevFirstBlockEnd;
        const int s = std::max(0, iStart - P);
        const int e = std::max(0, iEnd - P);
        pPane->set_sel(s, e);
    }
}
