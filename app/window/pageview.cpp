#include "window/pageview.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>

#include "state/appstate.h"
#include "window/mainwindow.h"
#include "window/parallelview.h"
#include "navigat.h"
#include "qrnimp.h"
#include "search/searchdialog.h"
#include "window/textpane.h"
#include "state/versereference.h"
#include "usermarks/pagemarks.h"

namespace {

// A page never needs more than this, whatever the pane's size.
constexpr long long kMaxPageSize = 1 << 20;

// The characters of a page as they are composed: one block of the page's size, filled from
// its start and always a terminated string. Without the block (no memory) nothing fits.
class TPageText {
  public:
    explicit TPageText(int iSize)
        : m_pBlock(new (std::nothrow) char[static_cast<std::size_t>(iSize)]),
          m_iRoom(m_pBlock ? iSize - 1 : -1) {
        if (m_pBlock) {
            m_pBlock[0] = '\0';
        }
    }

    // Appends cszText when it fits with a byte to spare (see add_to_page).
    bool add(const char* cszText) {
        return add_to_page(cszText, m_pBlock.get(), m_iRoom, m_iUsed) != 0;
    }
    // Appends the text of oAt's verse of pText as far as it fits: a verse that does not fit
    // stays up to its last whole word. False when pText decoded nothing.
    bool add_verse_text(IQuirnTextData* pText, const TNavigator& oAt) {
        char* szEnd = m_pBlock.get() + m_iUsed;
        const int iFilled = pText->fill_buffer(static_cast<ulong32>(m_iRoom), szEnd, &oAt, 1);
        // Whatever was written and terminated stays.
        const int n = std::min(static_cast<int>(strnlen(szEnd, static_cast<std::size_t>(m_iRoom))),
                               m_iRoom - 1);
        szEnd[n] = '\0';
        m_iUsed += n;
        m_iRoom -= n;
        return iFilled != 0;
    }

    int room() const { return m_iRoom; }
    int used() const { return m_iUsed; }
    const char* text() const { return m_pBlock ? m_pBlock.get() : ""; }

  private:
    std::unique_ptr<char[]> m_pBlock;
    int m_iRoom;
    int m_iUsed = 0;
};

// How one text sets one verse on the page: its reference (verse_reference()), on a
// line of its own, then its text as far as it fits. False when the page is full or the text
// gave nothing: then no more verses follow.
bool add_verse(TPageText& oPage, IQuirnTextData* pText, const TNavigator& oAt) {
    if (!oPage.add(
            pText->book_name(static_cast<ulong32>(oAt.part()), static_cast<ulong32>(oAt.book())))) {
        return false;
    }
    const std::string strHeading = reference_place(static_cast<unsigned long>(oAt.chapter()) + 1,
                                                   static_cast<unsigned long>(oAt.vers()) + 1) +
                                   "\r\n";
    if (!oPage.add(strHeading.c_str()) || oPage.room() == 0) {
        return false;
    }
    return oPage.add_verse_text(pText, oAt);
}

// Sets the block of one verse (the verse at oAt) on the page; false when no more fit.
using TVerseSetter = std::function<bool(TPageText& oPage, const TNavigator& oAt)>;

// Which verses fill the page: oStart's verse and those after it, one block each, the blocks
// set off by CR LF, until the page is full or the text ends. How a block looks is
// setVerse's business. iFirstBlockEnd becomes the page offset where the second block
// begins; a page of one block leaves it as it was.
void fill_page(TPageText& oPage, const TNavigator& oStart, const TVerseSetter& setVerse,
               int& iFirstBlockEnd) {
    TNavigator oAt(oStart);
    bool blFirst = true;
    while (oPage.room() > 0) {
        if (!setVerse(oPage, oAt) || !oAt.next() || !oPage.add("\r\n")) {
            break;
        }
        if (blFirst) {
            blFirst = false;
            iFirstBlockEnd = oPage.used();
        }
    }
}

// Brings the part box and the book list in line with nav. False when nav stands in another
// part: the book list is then rebuilt, which composes the page itself.
bool selectors_follow(TMainWindow* hwnd, TNavigator* nav) {
    TAppState& a = g_App;
    QComboBox* pCombo = a.m_hPartCombo;
    // Only when the combo box has that part, so that the inner call finds it selected and
    // composes.
    const int iPart = static_cast<int>(nav->absolute_part());
    if (pCombo->currentIndex() != iPart && iPart >= 0 && iPart < pCombo->count()) {
        {
            const QSignalBlocker oBlock(pCombo);
            pCombo->setCurrentIndex(iPart);
        }
        fill_book_list(hwnd, nav);
        return false;
    }
    const QSignalBlocker oBlock(a.m_hBookList);
    a.m_hBookList->setCurrentRow(nav->book());
    return true;
}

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

    a.m_iPrevFirstBlockEnd = a.m_iFirstBlockEnd;
    if (!selectors_follow(hwnd, nav)) {
        return;
    }

    if (show_parallel_page(*nav)) {
        const QSignalBlocker oBlock(a.m_hScrollBar);
        a.m_hScrollBar->setValue(static_cast<int>(nav->absolute_vers()));
        return;
    }

    {
        TPageText oPage(static_cast<int>(llSize));
        IQuirnTextData* pText = a.m_pText;
        // Where each verse stands, in page offsets, for the user's marks on it.
        std::vector<TPageVerse> aVerses;
        fill_page(
            oPage, *nav,
            [pText, &aVerses](TPageText& oOn, const TNavigator& oAt) {
                const int iStart = oOn.used();
                const bool blWhole = add_verse(oOn, pText, oAt);
                if (oOn.used() > iStart) {
                    aVerses.push_back({oAt.absolute_vers(), iStart, oOn.used()});
                }
                return blWhole;
            },
            a.m_iFirstBlockEnd);
        pPane->set_page_text(oPage.text());
        for (TPageVerse& v : aVerses) {
            v.iStart = pPane->doc_position(v.iStart);
            v.iEnd = pPane->doc_position(v.iEnd);
        }
        TPageMarks::of(pPane)->set_page(pText, std::move(aVerses));
    }

    {
        const QSignalBlocker oBlock(a.m_hScrollBar);
        a.m_hScrollBar->setValue(static_cast<int>(nav->absolute_vers()));
    }

    // Where the last visible line ends. A page shorter than the pane ends on its own last
    // line, so the end of the page stands for it.
    const int k = pPane->line_index(a.m_iLines - 1);
    a.m_iLastVisibleEnd = k < 0 ? pPane->page_length() : k + pPane->line_length(k);

    if (TSearchDialog* pSearch = hwnd->search_dialog()) {
        pSearch->follow_position();
    }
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
