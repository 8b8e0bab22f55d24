// The page as it is composed: its characters in one block, which verses fill it and how one
// text sets one verse on it. The window puts the finished page into its pane.
#ifndef QRN_READER_PAGE_H
#define QRN_READER_PAGE_H

#include <functional>
#include <memory>
#include <string>

#include "QRNDLL.h"

#include "reader/referenceplace.h"

class IQuirnTextData;
class TNavigator;

// A page never needs more than this, whatever the pane's size.
constexpr long long kMaxPageSize = 1 << 20;

// Appends cszText to the page when it fits in iRoom with a byte to spare: returns 1 and
// updates iRoom and iUsed; else returns 0 and changes nothing. A null text never fits.
int add_to_page(const char* cszText, char* szPage, int& iRoom, int& iUsed);

// The characters of a page as they are composed: one block of the page's size, filled from
// its start and always a terminated string. Without the block (no memory, no size) nothing
// fits.
class TPageText {
  public:
    explicit TPageText(int iSize);

    // Appends cszText when it fits with a byte to spare (see add_to_page).
    bool add(const char* cszText) {
        return add_to_page(cszText, m_pBlock.get(), m_iRoom, m_iUsed) != 0;
    }
    // Appends the text of oAt's verse of pText as far as it fits: a verse that does not fit
    // stays up to its last whole word. False when pText decoded nothing.
    bool add_verse_text(IQuirnTextData* pText, const TNavigator& oAt);

    // Drops what follows the first iUsed characters.
    void truncate(int iUsed);

    int room() const { return m_iRoom; }
    int used() const { return m_iUsed; }
    const char* text() const { return m_pBlock ? m_pBlock.get() : ""; }

  private:
    std::unique_ptr<char[]> m_pBlock;
    int m_iRoom;
    int m_iUsed = 0;
};

// How one text sets one verse on the page: its book's name and reference_place() in eStyle,
// on a line of its own, then its text as far as it fits. False when the page is full or the
// text gave nothing: then no more verses follow.
bool add_verse(TPageText& oPage, IQuirnTextData* pText, const TNavigator& oAt,
               TReferenceStyle eStyle);
// Its first part: the line of the book's name and the reference; false when the page is then
// full.
bool add_verse_line(TPageText& oPage, IQuirnTextData* pText, const TNavigator& oAt,
                    TReferenceStyle eStyle);

// The heading of the verse oAt stands at in pText, as the page writes it above the verse: the
// book's name and reference_place() in eStyle ("Johannes 3,16"), in the text's
// Windows-1252.
std::string verse_heading(IQuirnTextData* pText, const TNavigator& oAt, TReferenceStyle eStyle);
// The same for an absolute verse of pText; empty without the text or such a verse.
std::string verse_heading(IQuirnTextData* pText, ulong32 dwAbsVerse, TReferenceStyle eStyle);

// Sets the block of one verse (the verse at oAt) on the page; false when no more fit.
using TVerseSetter = std::function<bool(TPageText& oPage, const TNavigator& oAt)>;

// Which verses fill the page: oStart's verse and those after it, one block each, the blocks
// set off by CR LF, until the page is full or the text ends. How a block looks is
// setVerse's business. iFirstBlockEnd becomes the page offset where the second block
// begins; a page of one block leaves it as it was.
void fill_page(TPageText& oPage, const TNavigator& oStart, const TVerseSetter& setVerse,
               int& iFirstBlockEnd);

#endif
