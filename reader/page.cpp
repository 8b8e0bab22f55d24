/*
 * Composes a page in one fixed block. fill_page() walks the verses from a start and hands each to
 * a setter; add_verse() does such a setter's work, the reference line first and then the decoded
 * text. The writing ends in TPageText, where used and free characters add up to the block's size
 * less one. A step that returns false ends the page, and what was written before it stays.
 */
#include "reader/page.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "navigat.h"
#include "qrnimp.h"
#include "qrntext.h"

// One byte is set aside for the terminator. Without a block the room is -1, for which
// add_to_page() refuses even an empty text.
TPageText::TPageText(int iSize)
    : m_pBlock(iSize > 0 ? new (std::nothrow) char[static_cast<std::size_t>(iSize)] : nullptr),
      m_iRoom(m_pBlock ? iSize - 1 : -1) {
    if (m_pBlock) {
        m_pBlock[0] = '\0';
    }
}

void TPageText::truncate(int iUsed) {
    if (m_pBlock && iUsed >= 0 && iUsed < m_iUsed) {
        m_iRoom += m_iUsed - iUsed;
        m_iUsed = iUsed;
        m_pBlock[iUsed] = '\0';
    }
}

// Needs room of at least 1, as a successful add() leaves it. At most room - 1 characters are kept,
// so that room remains afterwards as well.
bool TPageText::add_verse_text(IQuirnTextData* pText, const TNavigator& oAt) {
    char* szEnd = m_pBlock.get() + m_iUsed;
    const int iFilled = pText->fill_buffer(static_cast<ulong32>(m_iRoom), szEnd, &oAt, 1);
    // Whatever was written and terminated stays.
    const int n =
        std::min(static_cast<int>(strnlen(szEnd, static_cast<std::size_t>(m_iRoom))), m_iRoom - 1);
    szEnd[n] = '\0';
    m_iUsed += n;
    m_iRoom -= n;
    return iFilled != 0;
}

bool add_verse_line(TPageText& oPage, IQuirnTextData* pText, const TNavigator& oAt,
                    TReferenceStyle eStyle) {
    if (!oPage.add(
            pText->book_name(static_cast<ulong32>(oAt.part()), static_cast<ulong32>(oAt.book())))) {
        return false;
    }
    // The navigator counts chapters and verses from 0: its chapter 2, verse 15 is passed on as 3
    // and 16.
    const std::string strHeading =
        reference_place(static_cast<unsigned long>(oAt.chapter()) + 1,
                        static_cast<unsigned long>(oAt.vers()) + 1, eStyle) +
        "\r\n";
    return oPage.add(strHeading.c_str()) && oPage.room() != 0;
}

bool add_verse(TPageText& oPage, IQuirnTextData* pText, const TNavigator& oAt,
               TReferenceStyle eStyle) {
    return add_verse_line(oPage, pText, oAt, eStyle) && oPage.add_verse_text(pText, oAt);
}

std::string verse_heading(IQuirnTextData* pText, const TNavigator& oAt, TReferenceStyle eStyle) {
    const char* cszBook =
        pText->book_name(static_cast<ulong32>(oAt.part()), static_cast<ulong32>(oAt.book()));
    return verse_reference(cszBook != nullptr ? cszBook : "",
                           static_cast<unsigned long>(oAt.chapter()) + 1,
                           static_cast<unsigned long>(oAt.vers()) + 1, eStyle);
}

std::string verse_heading(IQuirnTextData* pText, ulong32 dwAbsVerse, TReferenceStyle eStyle) {
    if (pText == nullptr) {
        return {};
    }
    TNavigator oAt(pText);
    if (!oAt.set_absolute_vers(dwAbsVerse)) {
        return {};
    }
    return verse_heading(pText, oAt, eStyle);
}

void fill_page(TPageText& oPage, const TNavigator& oStart, const TVerseSetter& setVerse,
               int& iFirstBlockEnd) {
    TNavigator oAt(oStart);
    bool blFirst = true;
    while (oPage.room() > 0) {
        // The order matters: the line break is added only once a next verse exists, so the text's
        // last verse gets none after it.
        if (!setVerse(oPage, oAt) || !oAt.next() || !oPage.add("\r\n")) {
            break;
        }
        if (blFirst) {
            blFirst = false;
            iFirstBlockEnd = oPage.used();
        }
    }
}

int add_to_page(const char* cszText, char* szPage, int& iRoom, int& iUsed) {
    if (cszText == nullptr) {
        return 0;
    }
    const std::size_t uLength = std::strlen(cszText);
    // The text must be shorter than the room: an empty block of 10 has room 9, so 8 characters fit
    // and 9 do not.
    if (iRoom < 0 || uLength >= static_cast<std::size_t>(iRoom)) {
        return 0;
    }
    std::memcpy(szPage + iUsed, cszText, uLength + 1);
    iRoom -= static_cast<int>(uLength);
    iUsed += static_cast<int>(uLength);
    return 1;
}
