#include "window/pageview.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>

#include "window/mainwindow.h"
#include "window/parallelview.h"
#include "window/studyplace.h"
#include "navigat.h"
#include "qrnimp.h"
#include "reader/commands.h"
#include "reader/page.h"
#include "reader/pageextras.h"
#include "reader/paragraphs.h"
#include "search/searchdialog.h"
#include "window/pageextrasview.h"
#include "window/textpane.h"
#include "state/language.h"
#include "usermarks/pagemarks.h"
#include "reader/widetext.h"

namespace {

// Brings the part box and the book list in line with nav. False when nav stands in another
// part: the book list is then rebuilt, which composes the page itself.
bool selectors_follow(TMainWindow* hwnd, TNavigator* nav) {
    TAppState& a = hwnd->state();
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

// The lines of a page that follow the interface: each verse's reference line and the
// headings, at their document positions.
std::vector<int> interface_lines(const TTextPane& oPane, const std::vector<TPageVerse>& aVerses,
                                 const TPageExtras& oExtras) {
    std::vector<int> aLines;
    for (const TPageVerse& v : aVerses) {
        aLines.push_back(v.iStart);
    }
    for (const TPageRange& h : oExtras.aHeadings) {
        aLines.push_back(oPane.doc_position(h.iStart));
    }
    return aLines;
}

}  // namespace

void show_page(TMainWindow* hwnd, TNavigator* nav) {
    if (hwnd == nullptr || nav == nullptr || hwnd->state().m_blShuttingDown) {
        return;
    }
    TAppState& a = hwnd->state();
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
    study_pane_follow(hwnd, *nav);

    if (show_parallel_page(hwnd, *nav)) {
        const QSignalBlocker oBlock(a.m_hScrollBar);
        a.m_hScrollBar->setValue(static_cast<int>(nav->absolute_vers()));
        return;
    }

    {
        TPageText oPage(static_cast<int>(llSize));
        IQuirnTextData* pText = a.m_pText;
        const TReferenceStyle eStyle = reference_style();
        // Where each verse stands, in page offsets, for the user's marks on it.
        std::vector<TPageVerse> aVerses;
        // What the text holds beside its verses, when it holds anything.
        const qrn::extras::ExtrasView* pExtras = hwnd->text_extras(pText);
        TPageExtras oExtras;
        qrn::extras::VerseExtras oVerseExtras;
        std::string strError;
        if (hwnd->paragraphs() && pExtras != nullptr && hwnd->text_has_breaks(pText)) {
            std::vector<TPageVerseSpan> aSpans;
            fill_paragraph_page(
                oPage, pText, *nav, eStyle,
                [&](ulong32 dwVerse, qrn::extras::VerseExtras& x) {
                    return pExtras->verse(static_cast<std::uint32_t>(dwVerse), x, strError) &&
                           !x.empty();
                },
                aSpans, oExtras, a.m_iFirstBlockEnd);
            for (const TPageVerseSpan& o : aSpans) {
                aVerses.push_back({o.dwVerse, o.iStart, o.iEnd});
            }
        } else {
            fill_page(
                oPage, *nav,
                [&](TPageText& oOn, const TNavigator& oAt) {
                    const int iStart = oOn.used();
                    const bool blWhole =
                        pExtras != nullptr &&
                                pExtras->verse(static_cast<std::uint32_t>(oAt.absolute_vers()),
                                               oVerseExtras, strError) &&
                                !oVerseExtras.empty()
                            ? add_verse_with_extras(oOn, pText, oAt, eStyle, oVerseExtras, oExtras)
                            : add_verse(oOn, pText, oAt, eStyle);
                    if (oOn.used() > iStart) {
                        aVerses.push_back({oAt.absolute_vers(), iStart, oOn.used()});
                    }
                    return blWhole;
                },
                a.m_iFirstBlockEnd);
        }
        pPane->set_page_text(oPage.text(), text_is_utf8(pText));
        pPane->set_text_direction(text_right_to_left(pText));
        pPane->set_text_language(text_language(pText));
        for (TPageVerse& v : aVerses) {
            v.iStart = pPane->doc_position(v.iStart);
            v.iEnd = pPane->doc_position(v.iEnd);
        }
        if (text_right_to_left(pText)) {
            pPane->set_interface_lines(interface_lines(*pPane, aVerses, oExtras));
        }
        TPageMarks::of(pPane)->set_page(pText, std::move(aVerses));
        TPageExtrasView::of(pPane)->set_page(pText, std::move(oExtras), hwnd->red_letters());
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
    TAppState& a = hwnd->state();
    if (a.m_blShuttingDown || !a.m_blTextReadable) {
        return;
    }
    TNavigator* nav = a.m_pNavigator;
    if (!apply_scroll(a.m_pText, nav, iCode, iPos)) {
        return;
    }
    show_page(hwnd, nav);
}

void on_verse_step(TMainWindow* hwnd, int iDirection, int iStart, int iEnd) {
    TAppState& a = hwnd->state();
    if (a.m_blShuttingDown || !a.m_blTextReadable || (iDirection != 0 && iDirection != 1)) {
        return;
    }
    TNavigator* nav = a.m_pNavigator;
    TTextPane* pPane = a.m_hTextEdit;
    const int iMoved = iDirection == 0 ? nav->prev() : nav->next();
    show_page(hwnd, nav);
    const TStepSelection oSel =
        verse_step_selection(iDirection, iMoved != 0, iStart, iEnd, a.m_iFirstBlockEnd,
                             a.m_iPrevFirstBlockEnd, a.m_iLastVisibleEnd);
    pPane->set_sel(oSel.m_iAnchor, oSel.m_iCaret);
}
