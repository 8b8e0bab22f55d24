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
    if (holds_text) {
        for (std::uint32_t v = 0; v < verse_count(); ++v) {
            if (!holds_text(v)) {
                m_empty.push_back(v);
            }
        }
    }
    recognise(numbering);
}

bool NumberedText::holds_text(std::uint32_t verse) const {
    return !std::binary_search(m_empty.begin(), m_empty.end(), verse);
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
void NumberedText::recognise(std::optional<Numbering> given) {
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
        if (verse && holds_text(*verse)) {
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
    std::uint32_t count = 0;
    return this->key(verse, key, count);
}

bool NumberedText::key(std::uint32_t verse, VerseKey& key, std::uint32_t& count) const {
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
    const ChapterVerse own{chapter - m_book_start[book] + 1, verse - m_chapter_start[chapter] + 1};
    key.place = m_map->convert(key.book, own, m_books[book].numbering, Numbering::kEnglish);
    count = m_map->held_count(key.book, own, m_books[book].numbering, Numbering::kEnglish);
    return true;
}

namespace {

// Whether the canonical verses from `first` on, `count` of them, hold `key`.
bool holds(const VerseKey& first, std::uint32_t count, const VerseKey& key) {
    return first.book == key.book && first.place.chapter == key.place.chapter &&
           key.place.verse >= first.place.verse && key.place.verse - first.place.verse < count;
}

}  // namespace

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
    std::uint32_t count = 0;
    if (!first || !key(*first, found, count) || !holds(found, count, wanted)) {
        return {};
    }
    VerseRun run{*first, 1};
    while (key(run.first + run.count, found, count) && holds(found, count, wanted)) {
        ++run.count;
    }
    return run;
}

namespace {

constexpr std::uint32_t kUnknown = 0xFFFFFFFF;

// Canonical order of keys.
std::uint64_t order(const VerseKey& key) {
    return std::uint64_t(key.book) << 40 | std::uint64_t(key.place.chapter) << 20 | key.place.verse;
}

bool same_chapter(const VerseKey& a, const VerseKey& b) {
    return a.book == b.book && a.place.chapter == b.place.chapter;
}

// Whether the canonical verses from `key` on, `count` of them, share one with the row's.
bool overlaps(const AlignedRow& row, const VerseKey& key, std::uint32_t count) {
    return same_chapter(row.key, key) && key.place.verse < row.key.place.verse + row.key_count &&
           row.key.place.verse < key.place.verse + count;
}

// Lets the row's canonical verses reach to the end of those `key` and `count` name.
void widen(AlignedRow& row, const VerseKey& key, std::uint32_t count) {
    if (same_chapter(row.key, key) &&
        key.place.verse + count > row.key.place.verse + row.key_count) {
        row.key_count = key.place.verse + count - row.key.place.verse;
    }
}

// The verses of `text` that hold one of the row's canonical verses, from the first to the
// last; the row widened to every canonical verse they hold.
VerseRun covering(const NumberedText& text, AlignedRow& row) {
    VerseRun run;
    for (std::uint32_t i = 0; i < row.key_count; ++i) {
        VerseKey key = row.key;
        key.place.verse += i;
        const VerseRun found = text.find(key);
        if (found.empty()) {
            continue;
        }
        if (run.empty()) {
            run = found;
        } else {
            const std::uint32_t end = std::max(run.first + run.count, found.first + found.count);
            run.first = std::min(run.first, found.first);
            run.count = end - run.first;
        }
    }
    VerseKey last;
    std::uint32_t count = 0;
    if (!run.empty() && text.key(run.first + run.count - 1, last, count)) {
        widen(row, last, count);
    }
    return run;
}

// A verse of another text than the first that the first lacks, to be shown in a row of its
// own.
struct Gap {
    VerseKey key;
    std::uint32_t key_count = 1;
    std::size_t text = 0;
    VerseRun run;
};

// Whether verse v of texts[t] has a key in the chapter of `chapter` that texts[0] lacks. A
// verse kept empty counts as lacked, but gives no row.
bool lacked(const std::vector<const NumberedText*>& texts, std::size_t t, std::uint32_t v,
            const VerseKey& chapter, Gap& gap) {
    gap.text = t;
    gap.run = {v, texts[t]->holds_text(v) ? 1u : 0u};
    return texts[t]->key(v, gap.key, gap.key_count) && same_chapter(gap.key, chapter) &&
           texts[0]->find(gap.key).empty();
}

// Collects in `gaps` the verses of texts[t] from `from` up to `to` that texts[0] lacks: those
// right after `from` in the chapter of the verse before it (when `from` is known), and those
// right before `to` in the chapter of `next` (when given).
void collect_gaps(const std::vector<const NumberedText*>& texts, std::size_t t, std::uint32_t from,
                  std::uint32_t to, const VerseKey* next, std::vector<Gap>& gaps) {
    Gap gap;
    std::uint32_t v = from == kUnknown ? 0 : from;
    VerseKey before;
    if (from != kUnknown && from > 0 && texts[t]->key(from - 1, before)) {
        while (v < to && lacked(texts, t, v, before, gap)) {
            if (!gap.run.empty()) {
                gaps.push_back(gap);
            }
            ++v;
        }
    }
    std::uint32_t w = to;
    while (next != nullptr && w > v && lacked(texts, t, w - 1, *next, gap)) {
        --w;
    }
    for (; w < to; ++w) {
        if (lacked(texts, t, w, *next, gap) && !gap.run.empty()) {
            gaps.push_back(gap);
        }
    }
}

// Appends the rows of the gaps in canonical order, verses that share a canonical verse in one
// row, and empties `gaps`.
void add_gap_rows(std::vector<Gap>& gaps, std::size_t texts, std::vector<AlignedRow>& rows) {
    std::stable_sort(gaps.begin(), gaps.end(),
                     [](const Gap& a, const Gap& b) { return order(a.key) < order(b.key); });
    const std::size_t first_row = rows.size();
    for (const Gap& gap : gaps) {
        AlignedRow* row = rows.size() > first_row ? &rows.back() : nullptr;
        if (row == nullptr || !overlaps(*row, gap.key, gap.key_count)) {
            rows.emplace_back();
            row = &rows.back();
            row->key = gap.key;
            row->key_count = gap.key_count;
            row->keyed = true;
            row->cells.resize(texts);
        }
        widen(*row, gap.key, gap.key_count);
        VerseRun& cell = row->cells[gap.text];
        if (cell.empty()) {
            cell = gap.run;
        } else if (gap.run.first == cell.first + cell.count) {
            ++cell.count;
        }
    }
    gaps.clear();
}

}  // namespace

std::vector<AlignedRow> align_rows(const std::vector<const NumberedText*>& texts,
                                   std::uint32_t first, std::uint32_t end) {
    std::vector<AlignedRow> rows;
    if (texts.empty()) {
        return rows;
    }
    const NumberedText& lead = *texts[0];
    end = std::min(end, lead.verse_count());
    // Per text, the end of its verses the rows hold so far.
    std::vector<std::uint32_t> shown(texts.size(), kUnknown);
    std::vector<Gap> gaps;
    VerseKey next;
    std::uint32_t next_count = 0;
    bool next_keyed = first < end && lead.key(first, next, next_count);
    for (std::uint32_t v = first; v < end;) {
        AlignedRow row;
        row.key = next;
        row.key_count = next_count;
        row.keyed = next_keyed;
        row.cells.resize(texts.size());
        row.cells[0] = {v, 1};
        next_keyed = ++v < end && lead.key(v, next, next_count);
        if (!row.keyed) {
            rows.push_back(std::move(row));
            continue;
        }
        // The other texts' verses of the row's canonical verses, and the next verse of the
        // first text while it holds one of those, until nothing more joins.
        for (;;) {
            const std::uint32_t count = row.key_count;
            for (std::size_t t = 1; t < texts.size(); ++t) {
                row.cells[t] = covering(*texts[t], row);
            }
            if (row.key_count != count) {
                continue;  // widened: again for the texts before the one that widened it
            }
            if (!next_keyed || !overlaps(row, next, next_count)) {
                break;
            }
            widen(row, next, next_count);
            ++row.cells[0].count;
            next_keyed = ++v < end && lead.key(v, next, next_count);
        }
        for (std::size_t t = 1; t < texts.size(); ++t) {
            const VerseRun cell = row.cells[t];
            if (!cell.empty() && shown[t] != cell.first) {
                collect_gaps(texts, t, shown[t], cell.first, &row.key, gaps);
            }
        }
        if (!gaps.empty()) {
            add_gap_rows(gaps, texts.size(), rows);
        }
        for (std::size_t t = 1; t < texts.size(); ++t) {
            const VerseRun cell = row.cells[t];
            if (!cell.empty()) {
                shown[t] = std::max(shown[t] == kUnknown ? 0 : shown[t], cell.first + cell.count);
            }
        }
        rows.push_back(std::move(row));
    }
    // What the other texts hold after the last row in its chapter.
    for (std::size_t t = 1; t < texts.size() && !rows.empty(); ++t) {
        if (shown[t] != kUnknown) {
            collect_gaps(texts, t, shown[t], texts[t]->verse_count(), nullptr, gaps);
        }
    }
    if (!gaps.empty()) {
        add_gap_rows(gaps, texts.size(), rows);
    }
    return rows;
}

}  // namespace qrn
