// verse_key() and find_verse() of readermarks.h, apart from the marks' store: a window that
// keys verses without keeping marks (the study pane) links no database.
#include <algorithm>

#include "books/canon.h"
#include "reader/readermarks.h"
#include "reader/textcodes.h"

bool verse_key(IQuirnTextData* pText, ulong32 dwAbsVerse, qrn::marks::VerseKey& out, int* pHeld) {
    qrn::VerseKey canonical;
    std::uint32_t uHeld = 1;
    if (pText == nullptr || !numbered_text_of(pText).key(dwAbsVerse, canonical, uHeld) ||
        canonical.book >= qrn::canon_size()) {
        return false;
    }
    if (pHeld != nullptr) {
        *pHeld = static_cast<int>(std::clamp<std::uint32_t>(uHeld, 1, qrn::marks::kMaxNumber));
    }
    out.book = qrn::canon_begin()[canonical.book].code;
    out.chapter = static_cast<int>(canonical.place.chapter);
    out.verse = static_cast<int>(canonical.place.verse);
    // A German Psalm title is verse 0 in the English numbering, which no key names.
    return qrn::marks::valid_key(out);
}

bool find_verse(IQuirnTextData* pText, const qrn::marks::VerseKey& key, ulong32& dwAbsVerse) {
    const qrn::BookInfo* pBook = qrn::book_by_code(key.book);
    if (pText == nullptr || pBook == nullptr || key.chapter < 1 || key.verse < 1) {
        return false;
    }
    qrn::VerseKey canonical;
    canonical.book = static_cast<std::uint32_t>(qrn::canonical_index(*pBook));
    canonical.place = {static_cast<std::uint32_t>(key.chapter),
                       static_cast<std::uint32_t>(key.verse)};
    const qrn::VerseRun run = numbered_text_of(pText).find(canonical);
    if (run.empty()) {
        return false;
    }
    dwAbsVerse = run.first;
    return true;
}
