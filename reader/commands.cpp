/*
 * Applies the window's commands to the session by moving the shown text's navigator, keeping its
 * history and trading text locks. A jump follows one pattern: the position is read, the navigator
 * moves, then record_jump() stores the old place with the new one, so it has to be called after
 * the move. Steps along the history move the navigator without recording a jump. Changes of text
 * go through the session's lock calls and hold_parallel_texts(), so that locks are taken and given
 * back in pairs.
 */
#include "reader/commands.h"

#include <algorithm>

#include "navigat.h"
#include "qrnimp.h"
#include "reader/columns.h"
#include "reader/history.h"
#include "reader/session.h"

bool apply_scroll(IQuirnTextData* pText, TNavigator* nav, int iCode, int iPos) {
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
            // The cast would turn a negative position into a huge verse number.
            if (iPos >= 0) {
                nav->set_absolute_vers(static_cast<ulong32>(iPos));
            }
            break;
        case SB_TOP:
            nav->set_absolute_vers(0);
            break;
        case SB_BOTTOM:
            nav->set_absolute_vers(pText->absolute_vers_count() - 1);
            break;
        default:
            return false;
    }
    return true;
}

TStepSelection verse_step_selection(int iDirection, bool blMoved, int iStart, int iEnd,
                                    int iFirstBlockEnd, int iPrevFirstBlockEnd,
                                    int iLastVisibleEnd) {
    // With nothing moved the offsets still hold; only the caret's end follows the direction.
    if (!blMoved) {
        // At the first or last verse the page stays as it was, and so does the selection.
        return iDirection == 0 ? TStepSelection{iEnd, iStart} : TStepSelection{iStart, iEnd};
    }
    const int E = iLastVisibleEnd;
    if (iDirection == 0) {
        // The verse put in front pushes the old characters on by the new first block.
        const int F = iFirstBlockEnd;
        // With a selection of 10..20, a new first block of 30 and a visible end of 45, the ends
        // move to 40 and 50. The second is cut to 44, giving anchor 44 and caret 40. If both ends
        // lie past the visible end, the selection shrinks to nothing at 44.
        int s = iStart + F;
        int e = iEnd + F;
        if (s >= E) {
            s = std::max(0, E - 1);
        }
        if (e >= E) {
            e = std::max(0, E - 1);
        }
        return {e, s};
    }
    // The old first block has gone: the old characters stand that much earlier.
    const int P = iPrevFirstBlockEnd;
    // With 10..20 and an old first block of 15 this gives 0..5; a selection wholly inside that
    // block ends up empty at 0.
    return {std::max(0, iStart - P), std::max(0, iEnd - P)};
}

bool is_other_text(const TReaderSession& oSession, int iIndex) {
    return iIndex != oSession.m_iCurrent && iIndex >= 0 && iIndex < oSession.m_iNavigatorCount;
}

bool switch_text(TReaderSession& oSession, int iIndex, const std::function<void(int)>& fnPlace) {
    // unlock_text() is given no index, so it runs before m_iCurrent changes. iIndex is not checked
    // here; is_other_text() does that for the caller.
    oSession.unlock_text();
    oSession.m_iCurrent = iIndex;
    oSession.lock_text(iIndex);
    // Calling an empty std::function would throw.
    if (fnPlace) {
        fnPlace(iIndex);
    }
    return oSession.check_readable();
}

void release_texts(TReaderSession& oSession) {
    oSession.unlock_text();
    // The unlocking goes through the session's text list, so this has to run while the list the
    // locks were taken in is still there.
    hold_parallel_texts(oSession, oSession.m_aParallelTexts, {});
}

bool choose_parallel_texts(TReaderSession& oSession, const std::vector<int>& aTexts) {
    hold_parallel_texts(oSession, oSession.m_aParallelTexts,
                        parallel_choice(aTexts, oSession.m_iNavigatorCount));
    return !oSession.m_aParallelTexts.empty();
}

void record_jump(TReaderSession& oSession, ulong32 dwFrom) {
    // A text without a history is left alone; the jump itself still stands.
    if (THistory* pHistory = oSession.shown_history()) {
        pHistory->record(dwFrom, oSession.m_pNavigator->absolute_vers());
    }
}

bool jump_to(TReaderSession& oSession, ulong32 dwVerse) {
    if (!oSession.m_blTextReadable) {
        return false;
    }
    TNavigator* nav = oSession.m_pNavigator;
    const ulong32 dwFrom = nav->absolute_vers();
    // A refused verse returns before record_jump(), so the history holds no jump that did not
    // happen.
    if (!nav->set_absolute_vers(dwVerse)) {
        return false;
    }
    record_jump(oSession, dwFrom);
    return true;
}

namespace {

// Whether the shown text can be read and has a way back (forward).
bool has_step(const TReaderSession& oSession, bool blBack) {
    // An unreadable text counts as having no history, which makes the menu's state and the step
    // itself agree, as both ask here.
    const THistory* pHistory = oSession.m_blTextReadable ? oSession.shown_history() : nullptr;
    return pHistory != nullptr && (blBack ? pHistory->can_back() : pHistory->can_forward());
}

bool history_step(TReaderSession& oSession, bool blBack) {
    if (!has_step(oSession, blBack)) {
        return false;
    }
    THistory* pHistory = oSession.shown_history();
    TNavigator* nav = oSession.m_pNavigator;
    const ulong32 dwHere = nav->absolute_vers();
    // The history is given the place being left and answers with the one to go to.
    nav->set_absolute_vers(blBack ? pHistory->back(dwHere) : pHistory->forward(dwHere));
    return true;
}

}  // namespace

bool can_go_back(const TReaderSession& oSession) {
    return has_step(oSession, true);
}

bool can_go_forward(const TReaderSession& oSession) {
    return has_step(oSession, false);
}

bool go_back(TReaderSession& oSession) {
    return history_step(oSession, true);
}

bool go_forward(TReaderSession& oSession) {
    return history_step(oSession, false);
}

namespace {

// The first verse of the book iBook of the navigator's part, a jump from dwFrom.
void to_book(TReaderSession& oSession, ulong32 dwFrom, int iBook) {
    TNavigator* nav = oSession.m_pNavigator;
    // Set from the outside in, since a chapter counts within its book and a verse within its
    // chapter.
    nav->set_book(iBook);
    nav->set_chapter(0);
    nav->set_vers(0);
    record_jump(oSession, dwFrom);
}

}  // namespace

void select_part(TReaderSession& oSession, int iPart) {
    // Read before set_part() moves the navigator; to_book() could no longer tell where the jump
    // began, which is why it is handed dwFrom.
    const ulong32 dwFrom = oSession.m_pNavigator->absolute_vers();
    oSession.m_pNavigator->set_part(iPart);
    to_book(oSession, dwFrom, 0);
}

void select_book(TReaderSession& oSession, int iBook) {
    to_book(oSession, oSession.m_pNavigator->absolute_vers(), iBook);
}
