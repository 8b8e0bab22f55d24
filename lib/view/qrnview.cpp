#include "view/qrnview.h"
#include "view/findings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace qrn {
namespace {

class Parser : public ViewParser {
  public:
    Parser(std::string_view bytes, std::size_t max_findings, Codes codes, Words words,
           QrnView& view)
        : ViewParser(bytes, max_findings, codes, words, view) {}

    void run();

  private:
    std::size_t left() const { return m_size - m_pos; }
    std::uint32_t u32_at(std::size_t at) const { return format::read_u32(m_data + at); }
    bool read_u32(const char* what, std::uint32_t& value);
    // Whether a list may count no strings: the misc list (the text is then "No Name") and the
    // word list (a text without words) may, the names of books and parts may not.
    enum class Empty { kAccepted, kFault };
    // Without `walk` only the header and the last byte are read: out stays empty.
    bool read_strings(const char* what, Empty empty, StringList& out,
                      std::uint32_t* chars = nullptr, bool walk = true);
    bool read_strings(const char* what, Empty empty, std::vector<std::string_view>& out);
    bool read_index(const char* what, std::uint32_t count);
    void close_index(const char* what, const char* unit, std::uint64_t list_offset,
                     std::uint32_t count, std::uint64_t total, std::vector<std::uint32_t>& out);

    std::size_t m_pos = 0;
};

bool Parser::read_u32(const char* what, std::uint32_t& value) {
    if (left() < 4) {
        fault(m_pos, std::string("file ends inside the ") + what + " (" + std::to_string(left()) +
                         " of 4 bytes)");
        return false;
    }
    value = u32_at(m_pos);
    m_pos += 4;
    return true;
}

// count, len, then len bytes of zero-terminated strings. The store loads a list whose count
// differs from the strings it holds (missing strings read as empty, extra ones are never
// named), but not one with more strings than bytes, no bytes, or no zero at its end.
bool Parser::read_strings(const char* what, Empty empty, StringList& out, std::uint32_t* chars,
                          bool walk) {
    const std::size_t header = m_pos;
    if (left() < 8) {
        fault(m_pos, std::string(what) + ": file ends inside the header (" +
                         std::to_string(left()) + " of 8 bytes)");
        return false;
    }
    const std::uint32_t count = u32_at(m_pos);
    const std::uint32_t len = u32_at(m_pos + 4);
    m_pos += 8;
    if (len > left()) {
        fault(header + 4, std::string(what) + ": length " + std::to_string(len) +
                              " runs past the end of the file (" + std::to_string(left()) +
                              " bytes left)");
        return false;
    }
    if (chars) {
        *chars = len;
    }
    const char* const begin = reinterpret_cast<const char*>(m_data + m_pos);
    // len <= bytes left: never an unchecked size
    out.reset(begin, left(), walk ? std::min(count, len) : 0);
    if (len == 0) {
        fault(header + 4, std::string(what) + ": length 0; a list needs at least one byte");
        return true;
    }
    if (count == 0) {
        const std::string message = std::string(what) + ": no strings; a list needs at least one";
        if (empty == Empty::kAccepted) {
            accept(header, message);
        } else {
            fault(header, message);
        }
    }
    if (count > len) {
        fault(header, std::string(what) + ": header says " + std::to_string(count) +
                          " strings, more than its " + std::to_string(len) + " bytes can hold");
    } else if (4 * (std::uint64_t(count) + 1) + len > 0xFFFFFFFFu) {
        fault(header,
              std::string(what) + ": too large to load (" + std::to_string(count) + " strings)");
    }
    // One pass over the characters: each string up to its zero, counting them all but keeping
    // only as many as the header says.
    const char* const end = begin + len;
    std::size_t zeros = 0;
    const char* kept_end = begin;  // just past the zero of the last string kept
    for (const char* p = begin; walk && p < end; ++zeros) {
        const char* zero = static_cast<const char*>(std::memchr(p, 0, std::size_t(end - p)));
        if (!zero) {
            break;
        }
        if (zeros < count) {
            out.push_start(static_cast<std::uint32_t>(p - begin));
            kept_end = zero + 1;
        }
        p = zero + 1;
    }
    if (zeros > 0 && count > 0) {
        out.push_start(static_cast<std::uint32_t>(kept_end - begin));
    }
    if (walk && zeros != count) {
        accept(header, std::string(what) + ": header says " + std::to_string(count) +
                           " strings, its " + std::to_string(len) + " bytes hold " +
                           std::to_string(zeros) + " terminated strings");
    }
    if (end[-1] != '\0') {
        fault(m_pos + len - 1, std::string(what) + ": the last string has no terminating zero");
    } else if (walk && zeros < count && count <= len) {
        out.pad_to(count, len);
    }
    m_pos += len;
    return true;
}

bool Parser::read_strings(const char* what, Empty empty, std::vector<std::string_view>& out) {
    StringList list;
    const std::size_t header = m_pos;
    if (!read_strings(what, empty, list)) {
        return false;
    }
    // The strings the list holds, and empty ones for those it counts but lacks.
    const std::uint32_t count = u32_at(header);
    out.clear();
    if (count > u32_at(header + 4)) {
        return true;  // a fault: more strings than bytes
    }
    out.resize(count);
    const char* const file_chars = reinterpret_cast<const char*>(m_data + header + 8);
    for (std::size_t i = 0; i < list.size() && i < count; ++i) {
        // A padded list keeps a copy of its characters: point into the file instead, where
        // the copy has them, and leave the padding's empty strings empty.
        if (!list[i].empty()) {
            out[i] = std::string_view(file_chars + (list[i].data() - list.chars()), list[i].size());
        }
    }
    return true;
}

// Skips the count bytes d0 ... d(count-1) of an index list; close_index() expands them.
bool Parser::read_index(const char* what, std::uint32_t count) {
    if (count > left()) {
        fault(m_pos, std::string(what) + ": " + std::to_string(count) +
                         " entries run past the end of the file (" + std::to_string(left()) +
                         " bytes left)");
        return false;
    }
    m_pos += count;
    return true;
}

// Expands the index list of `count` bytes at list_offset into its running sums E(0) ...
// E(count-1) and the total that closes it, checking them against that total; entries are
// clamped to the total so that a damaged view never points outside its data.
void Parser::close_index(const char* what, const char* unit, std::uint64_t list_offset,
                         std::uint32_t count, std::uint64_t total,
                         std::vector<std::uint32_t>& out) {
    const unsigned char* const d = m_data + list_offset;  // read_index() checked the count
    if (count > 0 && d[0] != 0) {
        accept(list_offset,
               std::string(what) + ": first entry is " + std::to_string(d[0]) + ", must be 0");
    }
    out.resize(std::size_t(count) + 1);
    std::uint32_t* const o = out.data();
    std::uint64_t sum = 0;
    std::uint32_t i = 0;
    for (; i < count; ++i) {
        sum += d[i];
        if (sum > total) {
            break;
        }
        o[i] = static_cast<std::uint32_t>(sum);
    }
    if (i < count) {
        fault(list_offset + i, std::string(what) + ": entry " + std::to_string(i) + " starts at " +
                                   std::to_string(sum) + ", past the " + std::to_string(total) +
                                   " " + unit + " there are");
        std::fill(o + i, o + count, static_cast<std::uint32_t>(total));
    }
    o[count] = static_cast<std::uint32_t>(total);
}

// Counts the codes of data[begin, end) and returns the highest word number among them, or
// UINT32_MAX when the last code is cut off. This runs over every byte of every text that is
// checked.
std::uint32_t scan_verse(const QrnView& view, const unsigned char* data, std::size_t begin,
                         std::size_t end, std::uint64_t& codes) {
    std::uint32_t top = 0;
    std::uint64_t n = 0;
    const format::CodeWalk walk = walk_view_codes(view, data + begin, data + end,
                                                  [&](std::uint32_t word, const unsigned char*) {
                                                      top = std::max(top, word);
                                                      ++n;
                                                      return true;
                                                  });
    codes += n;
    return walk.cut_off ? UINT32_MAX : top;
}

// Walks verse v code by code and hands each fault to `fault(offset, message)`; returns the
// number of codes, or stops at the first fault when `fault` returns false.
template <typename Fault>
std::uint64_t walk_faults(const QrnView& view, std::uint32_t v, Fault&& fault) {
    const auto* data = reinterpret_cast<const unsigned char*>(view.word_data.data());
    const std::size_t size = view.word_data.size();
    const std::size_t end = view.verse_start[v + 1];
    const std::size_t words = view.words.size();
    std::uint64_t codes = 0;
    const format::CodeWalk walk = walk_view_codes(
        view, data + view.verse_start[v], data + end,
        [&](std::uint32_t word, const unsigned char* at) {
            if (word >= words &&
                !fault(view.word_data_offset + std::uint64_t(at - data),
                       "verse " + std::to_string(v) + ": code names word " + std::to_string(word) +
                           ", the dictionary has " + std::to_string(words))) {
                return false;
            }
            ++codes;
            return true;
        });
    if (walk.cut_off) {
        fault(view.word_data_offset + std::uint64_t(walk.stop - data),
              end == size ? std::string(view.wide ? "word data ends inside a code"
                                                  : "word data ends inside a two-byte code")
                          : "verse " + std::to_string(v) +
                                (view.wide ? ": code runs into the next verse"
                                           : ": two-byte code runs into the next verse"));
    }
    return codes;
}

}  // namespace

void ViewParser::check_codes() {
    const unsigned char* data = m_data + m_view.word_data_offset;
    const std::uint32_t words = static_cast<std::uint32_t>(m_view.words.size());
    const std::uint32_t verses = m_view.verse_count();
    const std::uint32_t* starts = m_view.verse_start.data();
    std::uint64_t codes = 0;
    for (std::uint32_t v = 0; v < verses; ++v) {
        if (words > 0 && scan_verse(m_view, data, starts[v], starts[v + 1], codes) < words) {
            continue;
        }
        // Something is wrong in this verse: walk it again code by code to say what.
        codes += walk_faults(m_view, v, [this](std::uint64_t at, std::string message) {
            fault(at, std::move(message), Finding::kCode);
            return true;
        });
    }
    m_view.code_count = codes;
    m_view.codes_checked = true;
}

namespace {

void Parser::run() {
    if (m_size > std::numeric_limits<std::uint32_t>::max()) {
        fault(0, "file larger than 4 GiB");
        return;
    }
    if (!read_strings("misc list", Empty::kAccepted, m_view.misc)) {
        return;
    }
    const std::size_t words_offset = m_pos;
    if (!read_strings("word list", Empty::kAccepted, m_view.words, &m_view.words_bytes,
                      m_words == Words::kRead)) {
        return;
    }
    if (m_view.words.size() > format::kMaxWords) {
        accept(words_offset, "word list: " + std::to_string(m_view.words.size()) +
                                 " words, at most 32768 can be numbered");
    }

    struct Level {
        const char* what;
        const char* unit;
        std::uint32_t count = 0;
        std::uint64_t offset = 0;
    };
    Level verse{"verse index", "bytes of word data"}, chapter{"chapter index", "verses"},
        book{"book index", "chapters"}, part{"part index", "books"};
    for (Level* level : {&verse, &chapter}) {
        const std::size_t at = m_pos;
        if (!read_u32(level == &verse ? "verse count" : "chapter count", level->count)) {
            return;
        }
        if (level->count == 0) {
            fault(at, std::string(level->what) + ": count is 0; a text needs at least one");
        }
        level->offset = m_pos;
        if (!read_index(level->what, level->count)) {
            return;
        }
    }
    for (Level* level : {&book, &part}) {
        std::vector<std::string_view>& names =
            level == &book ? m_view.book_names : m_view.part_names;
        if (!read_strings(level == &book ? "book names" : "part names", Empty::kFault, names)) {
            return;
        }
        level->count = static_cast<std::uint32_t>(names.size());
        level->offset = m_pos;
        if (!read_index(level->what, level->count)) {
            return;
        }
    }
    m_view.word_data_offset = m_pos;
    m_view.word_data = std::string_view(reinterpret_cast<const char*>(m_data + m_pos), left());

    close_index(verse.what, verse.unit, verse.offset, verse.count, m_view.word_data.size(),
                m_view.verse_start);
    close_index(chapter.what, chapter.unit, chapter.offset, chapter.count, verse.count,
                m_view.chapter_start);
    close_index(book.what, book.unit, book.offset, book.count, chapter.count, m_view.book_start);
    close_index(part.what, part.unit, part.offset, part.count, book.count, m_view.part_start);
    std::uint32_t longest = 0;
    for (std::size_t v = 0; v + 1 < m_view.verse_start.size(); ++v) {
        longest = std::max(longest, m_view.verse_start[v + 1] - m_view.verse_start[v]);
    }
    m_view.longest_verse = longest;
    if (m_codes == Codes::kCheck) {
        check_codes();
    }
}

// The last item whose start is at or below value; the first item for a value before it.
std::uint32_t last_at_or_below(const std::vector<std::uint32_t>& starts, std::uint32_t value) {
    const auto it = std::upper_bound(starts.begin(), starts.end() - 1, value);
    return it == starts.begin() ? 0 : static_cast<std::uint32_t>(it - starts.begin()) - 1;
}

}  // namespace

QrnView parse_qrn(std::string_view bytes, std::size_t max_findings, Codes codes) {
    return parsed<Parser>(bytes, max_findings, codes, Words::kRead);
}

QrnView parse_qrn_layout(std::string_view bytes, std::size_t max_findings) {
    return parsed<Parser>(bytes, max_findings, Codes::kLater, Words::kSkip);
}

std::uint64_t verse_faults(const QrnView& view, std::uint32_t v,
                           const std::function<bool(std::uint64_t, std::string)>& fault) {
    return walk_faults(view, v, fault);
}

bool QrnView::find_section(std::uint32_t id, std::string_view& out) const {
    for (const WideSection& s : sections) {
        if (s.id == id && std::uint64_t(s.offset) + s.size <= bytes.size()) {
            out = bytes.substr(s.offset, s.size);
            return true;
        }
    }
    return false;
}

bool QrnView::right_to_left() const {
    for (std::size_t i = 2; wide && i < misc.size(); ++i) {
        if (misc[i].substr(0, 10) == "direction=") {
            return misc[i] == "direction=rtl";
        }
    }
    return false;
}

std::string_view QrnView::language() const {
    for (std::size_t i = 2; wide && i < misc.size(); ++i) {
        const std::string_view s = misc[i];
        if (s.substr(0, wide::kLanguageKey.size()) == wide::kLanguageKey) {
            const std::string_view tag = s.substr(wide::kLanguageKey.size());
            return wide::is_language_tag(tag) ? tag : std::string_view();
        }
    }
    return {};
}

QrnView parse_text(std::string_view bytes, std::size_t max_findings, Codes codes) {
    return wide::has_magic(bytes) ? parse_qrw(bytes, max_findings, codes)
                                  : parse_qrn(bytes, max_findings, codes);
}

QrnView parse_text_layout(std::string_view bytes, std::size_t max_findings) {
    return wide::has_magic(bytes) ? parse_qrw_layout(bytes, max_findings)
                                  : parse_qrn_layout(bytes, max_findings);
}

bool verse_fault(const QrnView& view, std::uint32_t v, Finding& fault) {
    bool found = false;
    walk_faults(view, v, [&](std::uint64_t at, std::string message) {
        fault = Finding{at, std::move(message), Finding::kCode};
        found = true;
        return false;
    });
    return found;
}

void StringList::pad_to(std::size_t count, std::size_t size) {
    m_owned.reserve(size + (count - this->size()));
    m_owned.assign(m_chars, size);
    m_starts.pop_back();  // the end of the last string held: a start again now
    while (m_starts.size() < count) {
        m_starts.push_back(static_cast<std::uint32_t>(m_owned.size()));
        m_owned += '\0';
    }
    m_starts.push_back(static_cast<std::uint32_t>(m_owned.size()));
    m_chars = m_owned.data();
    m_readable = m_owned.size();
}

const Finding* QrnView::first_layout_fault() const {
    for (const Finding& finding : findings) {
        if (finding.kind == Finding::kLayout) {
            return &finding;
        }
    }
    return nullptr;
}

std::uint32_t QrnView::chapter_of_verse(std::uint32_t verse) const {
    return last_at_or_below(chapter_start, verse);
}

std::uint32_t QrnView::book_of_chapter(std::uint32_t chapter) const {
    return last_at_or_below(book_start, chapter);
}

std::uint32_t QrnView::part_of_book(std::uint32_t book) const {
    return last_at_or_below(part_start, book);
}

std::string describe(const Finding& finding) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(finding.offset));
    return "offset " + std::to_string(finding.offset) + " (" + hex + "): " + finding.message;
}

}  // namespace qrn
