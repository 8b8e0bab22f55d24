/*
 * Opens a text with its extras, runs a typed query over it and answers by row and by verse. open
 * must succeed before set_query finds anything; each call of set_query first discards the previous
 * result. A query passes up to three stages: it is tried as a reference, then searched in the
 * extras or in the verses, and after a verse search the matches in headings are joined in. The
 * rows are derived from the stored hits, shifted by one when a reference was recognised.
 */
#include "reader/searchquery.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "extras/attached.h"
#include "extrasfind/find.h"
#include "view/opentext.h"
#include "view/reference.h"

// The start tables are chained: a part gives its first book, that book its first chapter, that
// chapter its first verse. The end is the start of the next part or book, so the tables need a
// closing entry after the last one.
std::pair<ulong32, ulong32> scope_range(const qrn::QrnView& v, TSearchScope eScope, ulong32 dwPart,
                                        ulong32 dwAbsBook) {
    if (eScope == kThisPart && dwPart < v.part_count()) {
        return {v.chapter_start[v.book_start[v.part_start[dwPart]]],
                v.chapter_start[v.book_start[v.part_start[dwPart + 1]]]};
    }
    if (eScope == kThisBook && dwAbsBook < v.book_count()) {
        return {v.chapter_start[v.book_start[dwAbsBook]],
                v.chapter_start[v.book_start[dwAbsBook + 1]]};
    }
    return {0, v.verse_count()};
}

// Constructor and destructor are defined here because the header only declares the classes its
// unique_ptr members own; destroying them needs the full types.
TSearchQuery::TSearchQuery() = default;

TSearchQuery::~TSearchQuery() = default;

bool TSearchQuery::open(const char* cszPath) {
    m_aHits.clear();
    m_blReference = false;
    m_pText = std::make_unique<qrn::OpenText>();
    std::string strError;
    m_pExtras.reset();
    // The headings belong to the text opened before, so they are dropped and gathered anew at a
    // later query.
    m_pHeadings.reset();
    if (cszPath == nullptr || !m_pText->open(cszPath, strError)) {
        m_pText.reset();
        return false;
    }
    // Extras that cannot be read are searched as none.
    m_pExtras = std::make_unique<qrn::extras::AttachedExtras>();
    // Failing to open and finding no extras end alike, with a null m_pExtras, which is what
    // has_extras and set_query test.
    if (!m_pExtras->open(cszPath, m_pText->view(), strError) || !m_pExtras->found()) {
        m_pExtras.reset();
    }
    return true;
}

void TSearchQuery::set_query(const std::string& strTyped, TSearchScope eScope, ulong32 dwPart,
                             ulong32 dwAbsBook, bool blExact, bool blInNotes) {
    m_aHits.clear();
    m_blReference = false;
    m_eRefusal = qrn::WordSearch::Refusal::kNone;
    m_strRefused.clear();
    if (m_pText == nullptr) {
        return;
    }
    const qrn::QrnView& v = m_pText->view();
    std::string strError;
    qrn::VerseRange oRange;
    // An empty range does not count as a reference. Only the first verse is kept, as the row leads
    // to one place even when a range was typed.
    if (!strTyped.empty() && qrn::parse_range(*m_pText, strTyped, oRange, strError) &&
        oRange.first < oRange.end) {
        m_blReference = true;
        m_dwReference = oRange.first;
    }
    const std::pair<ulong32, ulong32> oScope = scope_range(v, eScope, dwPart, dwAbsBook);
    qrn::WordSearch oSearch;
    const std::vector<std::string> aPhrases = qrn::split_query(strTyped);
    const auto eLetters =
        blExact ? qrn::WordSearch::Letters::kExact : qrn::WordSearch::Letters::kLoose;
    // Strong's numbers go to the extras even without blInNotes. This path ends the query, so
    // neither verse text nor headings are added to its hits.
    if (m_pExtras != nullptr && !aPhrases.empty() &&
        (blInNotes || qrn::extras::all_strongs(aPhrases))) {
        // Damaged extras end the search there; what was found before stays.
        qrn::extras::find_in_extras(m_pExtras->view(), aPhrases, blInNotes, oScope.first,
                                    oScope.second, SIZE_MAX, m_aHits, strError);
        return;
    }
    if (!aPhrases.empty() && oSearch.prepare(v, aPhrases, strError, eLetters)) {
        // A damaged verse ends the search there; what was found before it stays.
        m_aHits = oSearch.run(oScope.first, oScope.second);
    } else if (!aPhrases.empty() && !m_blReference) {
        m_eRefusal = oSearch.refusal();
        m_strRefused = oSearch.refused_word();
    }
    // The headings are found as the verses' text is.
    if (m_pExtras == nullptr || m_eRefusal != qrn::WordSearch::Refusal::kNone || aPhrases.empty()) {
        return;
    }
    if (m_pHeadings == nullptr) {
        m_pHeadings = std::make_unique<qrn::extras::HeadingWords>();
        m_pHeadings->build(m_pExtras->view(), strError);
    }
    std::vector<std::uint32_t> aHeaded;
    m_pHeadings->find(aPhrases, oScope.first, oScope.second, aHeaded);
    if (!aHeaded.empty()) {
        std::vector<ulong32> aBoth;
        // set_union relies on both lists being in ascending order; a verse matching in its text
        // and in its heading then gives one row, not two.
        std::set_union(m_aHits.begin(), m_aHits.end(), aHeaded.begin(), aHeaded.end(),
                       std::back_inserter(aBoth));
        m_aHits = std::move(aBoth);
    }
}

ulong32 TSearchQuery::verse_of_row(int iRow) const {
    if (m_blReference) {
        if (iRow == 0) {
            return m_dwReference;
        }
        // With a reference row, row 1 is hit 0. A negative row only gets smaller here and fails
        // the range test below.
        --iRow;
    }
    return iRow >= 0 && iRow < hit_count() ? m_aHits[static_cast<std::size_t>(iRow)] : 0;
}

bool TSearchQuery::is_utf8() const {
    return m_pText != nullptr && m_pText->view().wide;
}

bool TSearchQuery::place(ulong32 dwVerse, std::string_view& svBook, ulong32& dwChapter,
                         ulong32& dwVerseNo) const {
    if (m_pText == nullptr || dwVerse >= m_pText->view().verse_count()) {
        return false;
    }
    const qrn::QrnView& v = m_pText->view();
    const ulong32 dwAbsChapter = v.chapter_of_verse(dwVerse);
    const ulong32 dwBook = v.book_of_chapter(dwAbsChapter);
    svBook = v.book_names[dwBook];
    // Absolute numbers become numbers within the book: if the book starts at chapter 50, absolute
    // chapter 52 is its chapter 3. The verse is counted from its chapter's start in the same way.
    dwChapter = dwAbsChapter - v.book_start[dwBook] + 1;
    dwVerseNo = dwVerse - v.chapter_start[dwAbsChapter] + 1;
    return true;
}

bool TSearchQuery::verse_start(ulong32 dwVerse, std::size_t nRoom, std::string& strOut,
                               bool& blMore) const {
    strOut.clear();
    blMore = false;
    if (m_pText == nullptr || dwVerse >= m_pText->view().verse_count()) {
        return false;
    }
    // One piece of the verse is enough for the start a row shows; a long verse stops there.
    strOut.resize(std::max(m_pText->piece_room(), nRoom));
    qrn::OpenText::VerseCursor oCursor = m_pText->start_verse(dwVerse);
    const char* pEnd = m_pText->write_verse(oCursor, strOut.data(), strOut.data() + strOut.size());
    if (pEnd == nullptr) {
        strOut.clear();
        return false;
    }
    strOut.resize(static_cast<std::size_t>(pEnd - strOut.data()));
    blMore = oCursor.next < oCursor.end;
    return true;
}
