#include "reader/commands.h"

#include <algorithm>

#include "navigat.h"
#include "qrnimp.h"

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
    if (!blMoved) {
        // At the first or last verse the page stays as it was, and so does the selection.
        return iDirection == 0 ? TStepSelection{iEnd, iStart} : TStepSelection{iStart, iEnd};
    }
    const int E = iLastVisibleEnd;
    if (iDirection == 0) {
        // The verse put in front pushes the old characters on by the new first block.
        const int F = iFirstBlockEnd;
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
    return {std::max(0, iStart - P), std::max(0, iEnd - P)};
}
