#include "versify/align.h"

#include <algorithm>

#include "books/canon.h"

namespace qrn {

NumberedText::NumberedText(const std::vector<std::string>& codes,
                           std::vector<std::uint32_t> book_start,
                           std::vector<std::uint32_t> chapter_start,
                           std::optional<Numbering> numbering,
                           const std::function<bool(std::uint32_t)>& holds_text,
                           const VerseMap& map)
    : m_map(&map),
      m_by_canonical(canon_size(), kNoBook),
      m_book_start(std::move(book_start)),
      m_chapter_start(std::move(chapter_start)) {
    // Entries past the end of the list they index are read as its end, so that a layout
    // whose counts do not add up cannot lead outside it.
    const std::uint32_t chapter_count =
        m_chapter_start.empty() ? 0 : std::uint32_t(m_chapter_start.size() - 1);
    for (std::uint32_t& start : m_book_start) {
        start = std::min(start, chapter_count);
    }
    for (std::uint32_t& start : m_chapter_start) {
        start = std::min(start, m_chapter_start.back());
    }
    const std::size_t books = m_book_start.empty() ? 0 : m_book_start.size() - 1;
    m_books.resize(books);
    for (std::size_t b = 0; b < books && b < codes.size(); ++b) {
        if (const BookInfo* info = codes[b].empty() ? nullptr : book_by_code(codes[b])) {
            const std::uint32_t canonical = std::uint32_t(canonical_index(*info));
            if (m_by_canonical[canonical] == kNoBook) {
                m_by_canonical[canonical] = std::uint32_t(b);
                m_books[b].canonical = canonical;
            }
        }
    }
    recognise(numbering, holds_text);
}

std::uint32_t NumberedText::chapters(std::uint32_t book) const {
    return m_book_start[book + 1] > m_book_start[book] ? m_book_start[book + 1] - m_book_start[book]
                                                       : 0;
}

std::uint32_t NumberedText::verses(std::uint32_t chapter) const {
    return m_chapter_start[chapter + 1] > m_chapter_start[chapter]
               ? m_chapter_start[chapter + 1] - m_chapter_start[chapter]
               : 0;
}

// Each book takes the numbering of the verses it holds that only one numbering has (Joel 4:1
// is German, Joel 2:32 English, Psalm 3:9 German). Only verses a text holds count, not those
// it lacks: a text of a few verses per chapter lacks most of them whatever its numbering. A
// book without such verses, or with as many of each, takes the numbering most of the text's
// verses of that kind give, and English when there are none: German editions differ among
// themselves in a few New Testament places, which is why the decision is taken per book.
// An empty verse does not count: a text may keep the place of a verse that it holds
// elsewhere (an empty Revelation 12:18 beside an English 13:1).
void NumberedText::recognise(std::optional<Numbering> given,
                             const std::function<bool(std::uint32_t)>& holds_text) {
    if (given) {
        m_numbering = *given;
        for (Book& book : m_books) {
            book.numbering = *given;
        }
        return;
    }
    std::vector<std::uint32_t> english(m_books.size()), german(m_books.size());
    std::uint32_t all_english = 0, all_german = 0;
    for (const VerseMap::Probe& probe : m_map->probes()) {
        const std::uint32_t book = m_by_canonical[probe.book];
        const std::optional<std::uint32_t> verse =
            book == kNoBook ? std::nullopt : locate(probe.book, probe.place);
        if (verse && (!holds_text || holds_text(*verse))) {
            ++(probe.only_in == Numbering::kGerman ? german : english)[book];
            ++(probe.only_in == Numbering::kGerman ? all_german : all_english);
        }
    }
    m_numbering = all_german > all_english ? Numbering::kGerman : Numbering::kEnglish;
    for (std::size_t b = 0; b < m_books.size(); ++b) {
        m_books[b].numbering = german[b] > english[b]   ? Numbering::kGerman
                               : english[b] > german[b] ? Numbering::kEnglish
                                                        : m_numbering;
    }
}

std::optional<std::uint32_t> NumberedText::locate(std::uint32_t canonical_book,
                                                  ChapterVerse place) const {
    const std::uint32_t book =
        canonical_book < m_by_canonical.size() ? m_by_canonical[canonical_book] : kNoBook;
    if (book == kNoBook || place.chapter == 0 || place.chapter > chapters(book)) {
        return std::nullopt;
    }
    const std::uint32_t chapter = m_book_start[book] + place.chapter - 1;
    if (place.verse == 0 || place.verse > verses(chapter)) {
        return std::nullopt;
    }
    return m_chapter_start[chapter] + place.verse - 1;
}

bool NumberedText::key(std::uint32_t verse, VerseKey& key) const {
    if (verse >= verse_count()) {
        return false;
    }
    // The last chapter that starts at or before the verse, and the last book that starts at
    // or before that chapter.
    const auto c = std::upper_bound(m_chapter_start.begin(), m_chapter_start.end() - 1, verse);
    const std::uint32_t chapter =
        c == m_chapter_start.begin() ? 0 : std::uint32_t(c - m_chapter_start.begin() - 1);
    if (m_books.empty() || verse < m_chapter_start[chapter]) {
        return false;
    }
    const auto b = std::upper_bound(m_book_start.begin(), m_book_start.end() - 1, chapter);
    if (b == m_book_start.begin()) {
        return false;
    }
    const std::uint32_t book = std::uint32_t(b - m_book_start.begin() - 1);
    if (chapter >= m_book_start[book + 1] || m_books[book].canonical == kNoBook) {
        return false;
    }
    key.book = m_books[book].canonical;
    key.place = m_map->convert(
        key.book, {chapter - m_book_start[book] + 1, verse - m_chapter_start[chapter] + 1},
        m_books[book].numbering, Numbering::kEnglish);
    return true;
}

VerseRun NumberedText::find(const VerseKey& wanted) const {
    const std::uint32_t book =
        wanted.book < m_by_canonical.size() ? m_by_canonical[wanted.book] : kNoBook;
    if (book == kNoBook) {
        return {};
    }
    const ChapterVerse own =
        m_map->convert(wanted.book, wanted.place, Numbering::kEnglish, m_books[book].numbering);
    const std::optional<std::uint32_t> first = locate(wanted.book, own);
    VerseKey found;
    if (!first || !key(*first, found) || found != wanted) {
        return {};
    }
    VerseRun run{*first, 1};
    while (key(run.first + run.count, found) && found == wanted) {
        ++run.count;
    }
    return run;
}

std::vector<AlignedRow> align_rows(const std::vector<const NumberedText*>& texts,
                                   std::uint32_t first, std::uint32_t end) {
    std::vector<AlignedRow> rows;
    if (texts.empty()) {
        return rows;
    }
    end = std::min(end, texts[0]->verse_count());
    for (std::uint32_t v = first; v < end; ++v) {
        VerseKey key;
        const bool keyed = texts[0]->key(v, key);
        if (keyed && !rows.empty() && rows.back().keyed && rows.back().key == key) {
            ++rows.back().cells[0].count;
            continue;
        }
        AlignedRow row;
        row.key = key;
        row.keyed = keyed;
        row.cells.resize(texts.size());
        row.cells[0] = {v, 1};
        for (std::size_t t = 1; keyed && t < texts.size(); ++t) {
            row.cells[t] = texts[t]->find(key);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace qrn
