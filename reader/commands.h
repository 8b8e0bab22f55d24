// The commands of the reader's window applied to a position, in the numbering of the window
// messages they stand for: the scroll bar's actions (SB_*) and the one-verse steps that the
// key hook asks for, with what becomes of the pane's selection; and the menu's commands
// (IDM_*) and the selectors' changes (CBN_SELCHANGE, LBN_SELCHANGE) applied to the session.
#ifndef QRN_READER_COMMANDS_H
#define QRN_READER_COMMANDS_H

#include <functional>
#include <vector>

#include "QRNDLL.h"

class IQuirnTextData;
class TNavigator;
struct TReaderSession;

// Scroll-bar actions in the numbering of the main window's scroll messages (<windows.h> has
// them as macros of these values).
#ifndef SB_LINEUP
enum : int {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};
#endif

// Moves nav, a position in pText, as the scroll-bar action iCode asks: a verse (LINE), a
// chapter (PAGE), to the verse iPos (THUMB; a negative one stays), to the first or the last
// verse. Returns false for an action that moves nothing and composes nothing (ENDSCROLL and
// any other code); a move the navigator refuses (before the first verse) returns true, as
// the page is composed again all the same.
bool apply_scroll(IQuirnTextData* pText, TNavigator* nav, int iCode, int iPos);

// The selection after a one-verse step, as set_sel(m_iAnchor, m_iCaret) takes it.
struct TStepSelection {
    int m_iAnchor;
    int m_iCaret;
};

// Where the selection iStart..iEnd (page offsets before the step, start <= end) stands after a
// step back (iDirection 0) or forward (1), so that it stays on the same characters:
//  - blMoved false (at the first or last verse): where it was;
//  - back: the verse put in front pushes the old characters on by iFirstBlockEnd (the new
//    page's first block); an end that would lie past iLastVisibleEnd stops before it;
//  - forward: the old first block (iPrevFirstBlockEnd) has gone, and the old characters
//    stand that much earlier, not before the page's start.
// The caret is at the end the step moves towards: the start going back, the end forward.
TStepSelection verse_step_selection(int iDirection, bool blMoved, int iStart, int iEnd,
                                    int iFirstBlockEnd, int iPrevFirstBlockEnd,
                                    int iLastVisibleEnd);

// ---- The menu's commands and the selectors, applied to the session ----
// Each moves the shown text's navigator and keeps its history; the front end composes the
// page again when one returns true and keeps the history on disk after each jump.

// A text of the menu (IDM_FIRST_TEXT + iIndex): whether it is another text of the list than
// the shown one; only then is the shown one left for it (switch_text()).
bool is_other_text(const TReaderSession& oSession, int iIndex);
// Leaves the shown text, when one is held, for text iIndex: gives the shown text's lock back
// (nothing may decode it from here on), makes iIndex the shown text and takes its lock (the
// first lock loads it), lets fnPlace put its navigator where the user left that text (it is
// given iIndex; may be empty), and decides whether it can be read there. The parallel texts
// stay held. Returns whether the new text reads (m_blTextReadable).
bool switch_text(TReaderSession& oSession, int iIndex,
                 const std::function<void(int iIndex)>& fnPlace = {});
// Gives back every lock the session holds, the shown text's and the parallel texts' (the
// window closes, or the texts are listed anew); nothing is shown or beside it afterwards.
void release_texts(TReaderSession& oSession);
// Makes the texts aTexts asks for the parallel ones (parallel_choice(), then locked as
// hold_parallel_texts() does); returns whether any stand beside the shown text.
bool choose_parallel_texts(TReaderSession& oSession, const std::vector<int>& aTexts);

// Remembers a jump of the shown text from dwFrom to where its navigator is now.
void record_jump(TReaderSession& oSession, ulong32 dwFrom);
// A jump to dwVerse (a hit of the search, a mark): false, and nothing moves, when the shown
// text cannot be read or has no such verse.
bool jump_to(TReaderSession& oSession, ulong32 dwVerse);
// IDM_BACK and IDM_FORWARD: along the shown text's history; false when there is no way
// back (forward) or the text cannot be read.
bool go_back(TReaderSession& oSession);
bool go_forward(TReaderSession& oSession);
// Whether IDM_BACK (IDM_FORWARD) would move: the menu offers it only then.
bool can_go_back(const TReaderSession& oSession);
bool can_go_forward(const TReaderSession& oSession);
// The part selector's CBN_SELCHANGE: the first verse of the part iPart, a jump.
void select_part(TReaderSession& oSession, int iPart);
// The book list's LBN_SELCHANGE: the first verse of the book iBook of the part, a jump.
void select_book(TReaderSession& oSession, int iBook);

#endif
