/*
 * Notes the start of each verse's block while a page is being filled, then finds the verse at an
 * offset by binary search, which relies on the starts ascending.
 */
#include "reader/pageverses.h"

#include <algorithm>

#include "navigat.h"

TVerseSetter recording_setter(const TVerseSetter& setVerse, std::vector<TPageVerse>& aVerses) {
    // Holds aVerses by reference, so the list must outlive the returned setter.
    return [setVerse, &aVerses](TPageText& oPage, const TNavigator& oAt) {
        const int iStart = oPage.used();
        const bool blSet = setVerse(oPage, oAt);
        if (oPage.used() > iStart) {
            aVerses.push_back({iStart, oAt.absolute_vers()});
        }
        return blSet;
    };
}

int verse_at_offset(const std::vector<TPageVerse>& aVerses, int iOffset) {
    const auto it = std::upper_bound(aVerses.begin(), aVerses.end(), iOffset,
                                     [](int i, const TPageVerse& o) { return i < o.m_iStart; });
    // Starts 0, 40, 90: offset 40 gives 2 - 1 = 1.
    return it == aVerses.begin() ? -1 : static_cast<int>(it - aVerses.begin()) - 1;
}
