// What a typed query finds in one text, through the same search engine as the command line's
// (library qrnview): a query that reads as a reference ("John 3,16", "Ps 23") first gives a
// row that goes there; then one row per verse of the scope that holds every word and phrase.
// The front end puts the rows, the count and a refusal into words.
#ifndef QRN_READER_SEARCHQUERY_H
#define QRN_READER_SEARCHQUERY_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QRNDLL.h"
#include "view/search.h"

namespace qrn {
class OpenText;
struct QrnView;
namespace extras {
class AttachedExtras;
class HeadingWords;
}  // namespace extras
}  // namespace qrn

// Where a query looks: the whole text, or the part or book of a position.
enum TSearchScope { kWholeText = 0, kThisPart = 1, kThisBook = 2 };

// The verses [first, end) of eScope around the position (dwPart, dwAbsBook); the whole text
// when the part or book is not one of v's.
std::pair<ulong32, ulong32> scope_range(const qrn::QrnView& v, TSearchScope eScope, ulong32 dwPart,
                                        ulong32 dwAbsBook);

class TSearchQuery {
  public:
    TSearchQuery();
    ~TSearchQuery();

    // Opens the text file at cszPath for searching (nothing else reads it); false, with no
    // rows, when it cannot be read.
    bool open(const char* cszPath);
    bool is_open() const { return m_pText != nullptr; }
    // Whether the open text's strings are UTF-8 (a .qrw text); else Windows-1252.
    bool is_utf8() const;

    // Finds what strTyped (UTF-8, without spaces around it) names within eScope of the
    // position (dwPart, dwAbsBook), ignoring accents unless blExact (case is ignored either
    // way). In a text that holds extras, Strong's numbers ("H430", "strong:G26") find the
    // verses of those numbers, words are found in headings as in verses, and blInNotes
    // searches the footnotes' words instead.
    void set_query(const std::string& strTyped, TSearchScope eScope, ulong32 dwPart,
                   ulong32 dwAbsBook, bool blExact = false, bool blInNotes = false);
    // Whether the open text holds extras (headings, notes, Strong's numbers).
    bool has_extras() const { return m_pExtras != nullptr; }

    // The verses found, the row that goes to a reference aside.
    int hit_count() const { return static_cast<int>(m_aHits.size()); }
    const std::vector<ulong32>& hits() const { return m_aHits; }
    // Whether row 0 goes to a typed reference.
    bool has_reference_row() const { return m_blReference; }
    int row_count() const { return hit_count() + (m_blReference ? 1 : 0); }
    // The absolute verse a row leads to (0 for a row that is not there).
    ulong32 verse_of_row(int iRow) const;
    // Why the search refused the query (kNone when it did not, or when the query named a
    // reference), and the word (UTF-8) that refusal names.
    qrn::WordSearch::Refusal refusal() const { return m_eRefusal; }
    const std::string& refused_word() const { return m_strRefused; }

    // Where an absolute verse stands: its book's name as the text holds it (see is_utf8()),
    // its chapter and verse counted from 1. False past the text or with no text open.
    bool place(ulong32 dwVerse, std::string_view& svBook, ulong32& dwChapter,
               ulong32& dwVerseNo) const;
    // The start of a verse in UTF-8, at least nRoom bytes of it if the verse has them (one
    // piece of the verse at most); blMore says that the verse goes on past it. False when
    // the verse cannot be read.
    bool verse_start(ulong32 dwVerse, std::size_t nRoom, std::string& strOut, bool& blMore) const;

  private:
    std::unique_ptr<qrn::OpenText> m_pText;
    std::unique_ptr<qrn::extras::AttachedExtras> m_pExtras;
    std::unique_ptr<qrn::extras::HeadingWords> m_pHeadings;  // gathered at the first query
    std::vector<ulong32> m_aHits;
    qrn::WordSearch::Refusal m_eRefusal = qrn::WordSearch::Refusal::kNone;
    std::string m_strRefused;
    bool m_blReference = false;
    ulong32 m_dwReference = 0;
};

#endif
