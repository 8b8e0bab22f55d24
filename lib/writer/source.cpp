/*
 * Turns the tab-separated source of a text into a SourceText and stops at the first fault with a
 * one-line message. Both ways in, from bytes in memory and from a plain or gzip file, cut the
 * input at LF and hand the lines in order to one SourceParser, then call finish() to catch a
 * source that ended too early. The parser moves from metadata through the header to verses, and
 * each verse passes VerseOrder before it is stored. validate_source() runs a stored text through
 * VerseOrder again, so texts that never were a file meet the same order rule.
 */
#include "writer/source.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "books/canon.h"
#include "charset/cp1252.h"
#include "writer/guard.h"

namespace qrn {
namespace {

constexpr std::string_view kHeader = "part\tbook\tchapter\tverse\ttext";
// The header of a source that gives each book's canonical code in a sixth column.
constexpr std::string_view kHeaderWithCodes = "part\tbook\tchapter\tverse\ttext\tcode";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A positive decimal of at most nine digits.
bool parse_number(std::string_view s, std::uint32_t& value) {
    // Nine digits give at most 999999999, which fits 32 bits, so the sum below can't overflow and
    // adding 1 to a parsed chapter or verse can't wrap later. Leading zeros pass: "007" gives 7.
    // value is set only on success.
    if (s.empty() || s.size() > 9) {
        return false;
    }
    std::uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + std::uint32_t(c - '0');
    }
    value = v;
    return true;
}

// A field of the source in quotes, shown safely on a terminal.
std::string quoted(std::string_view s) {
    return "'" + utf8_for_display(s) + "'";
}

}  // namespace

std::string verse_reference(const SourceVerse& v) {
    return utf8_for_display(v.book) + " " + std::to_string(v.chapter) + ":" +
           std::to_string(v.verse);
}

std::string source_location(const SourceText& text, std::uint32_t line) {
    std::string s = text.source_name;
    if (line != 0) {
        s += ":" + std::to_string(line);
    }
    return s + ": ";
}

namespace {

// Checks that each verse follows the one before it in a well-formed text (see
// validate_source()), verse by verse, so that a source is checked as it is read.
class VerseOrder {
  public:
    explicit VerseOrder(VerseOrderRule rule = VerseOrderRule::Strict) : m_rule(rule) {}
    // Whether v may follow prev (nullptr for the first verse); false with a message.
    bool add(const SourceText& text, const SourceVerse& v, const SourceVerse* prev,
             std::string& error);

  private:
    VerseOrderRule m_rule;
    // Line of the last verse of every part and book seen so far.
    std::unordered_map<std::string, std::uint32_t> m_part_end, m_book_end;
};

// prev has to be the verse that passed just before v: each call looks only at this pair and at the
// two maps, and the maps gain an entry only where a part or book ends.
bool VerseOrder::add(const SourceText& text, const SourceVerse& v, const SourceVerse* prev,
                     std::string& error) {
    auto fail = [&](const std::string& what) {
        error = source_location(text, v.line) + what;
        return false;
    };
    if (v.part.empty()) {
        return fail("empty part name");
    }
    if (v.book.empty()) {
        return fail("empty book name");
    }
    const bool new_part = !prev || v.part != prev->part;
    const bool new_book = new_part || v.book != prev->book;
    // The part and book before end here: neither may come back.
    if (new_part && prev) {
        m_part_end[prev->part] = prev->line;
    }
    // Stored before the search below, so a book that runs on into another part is caught: Psalms
    // at the end of part A and again at the start of part B is found with its line in A.
    if (new_book && prev) {
        m_book_end[prev->book] = prev->line;
    }
    if (new_part) {
        auto it = m_part_end.find(v.part);
        if (it != m_part_end.end()) {
            return fail("part " + quoted(v.part) + " appears again; it ended at line " +
                        std::to_string(it->second) + " and a part's verses must be contiguous");
        }
    }
    if (new_book) {
        auto it = m_book_end.find(v.book);
        if (it != m_book_end.end()) {
            return fail("book " + quoted(v.book) + " appears again; it ended at line " +
                        std::to_string(it->second) + " and a book's verses must be contiguous");
        }
        const bool strict = m_rule == VerseOrderRule::Strict;
        if (v.chapter != 1 || (v.verse != 1 && strict)) {
            return fail(verse_reference(v) + ": book " + quoted(v.book) +
                        " must start with chapter 1" + (strict ? ", verse 1" : ""));
        }
    } else if (m_rule == VerseOrderRule::WithinChapter) {
        // After chapter 5 a verse of 5 or 6 may come; its number may repeat or go back, since
        // prev->verse is not looked at.
        if (v.verse == 0 || (v.chapter != prev->chapter && v.chapter != prev->chapter + 1)) {
            return fail(verse_reference(v) + " follows " + verse_reference(*prev) + "; expected " +
                        "a verse of chapter " + std::to_string(prev->chapter) + " or " +
                        std::to_string(prev->chapter + 1));
        }
    } else {
        // After 1:31 just 1:32 and 2:1 pass. How long a chapter should be isn't known here, so a
        // chapter may end after any verse, but a gap or a repeat is refused.
        const bool next_verse = v.chapter == prev->chapter && v.verse == prev->verse + 1;
        const bool next_chapter = v.chapter == prev->chapter + 1 && v.verse == 1;
        if (!next_verse && !next_chapter) {
            return fail(verse_reference(v) + " follows " + verse_reference(*prev) + "; expected " +
                        verse_reference({v.part, v.book, prev->chapter, prev->verse + 1, "", 0}) +
                        " or " + verse_reference({v.part, v.book, prev->chapter + 1, 1, "", 0}));
        }
    }
    return true;
}

// Parses a source line by line (each without its line end), checking every line as it
// comes.
class SourceParser {
  public:
    SourceParser(SourceText& text, std::string_view display_name,
                 VerseOrderRule rule = VerseOrderRule::Strict)
        : m_text(text), m_order(rule), m_any_order(rule == VerseOrderRule::WithinChapter) {
        m_text = SourceText{};
        m_text.source_name = std::string(display_name);
    }
    bool add_line(std::string_view line, std::string& error);
    // After the last line.
    bool finish(std::string& error);

  private:
    // Names the current line, so add_line() has to count a line before it checks it.
    bool fail(const std::string& what, std::string& error) const {
        error = source_location(m_text, m_line) + what;
        return false;
    }
    bool add_metadata(std::string_view line, std::string& error);
    bool add_verse(std::string_view line, std::string& error);
    bool add_code(std::string_view code, bool new_book, std::string& error);

    SourceText& m_text;
    std::uint32_t m_line = 0;
    bool m_seen_header = false;
    std::size_t m_columns = 5;
    std::set<const BookInfo*> m_coded;  // the books given a code so far
    VerseOrder m_order;
    // With verses in any order: the bytes of each verse of the current chapter so far, a
    // verse given several times counted whole.
    bool m_any_order;
    std::unordered_map<std::uint32_t, std::size_t> m_chapter_bytes;
};

bool SourceParser::add_line(std::string_view line, std::string& error) {
    // Before the first line is counted m_line is 0, so a mark is skipped there and nowhere else. A
    // first line shorter than the mark just doesn't match.
    if (m_line == 0 && line.substr(0, kBom.size()) == kBom) {
        line.remove_prefix(kBom.size());
    }
    ++m_line;
    // One CR goes before the checks below; otherwise the header of a CR LF file would not match
    // and the last field of each verse would keep the CR.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // Past the header a line is a verse even if it starts with '#'.
    if (m_seen_header) {
        return add_verse(line, error);
    }
    if (!line.empty() && line[0] == '#') {
        return add_metadata(line, error);
    }
    if (line != kHeader && line != kHeaderWithCodes) {
        return fail(
            "expected the header line 'part<TAB>book<TAB>chapter<TAB>verse<TAB>text', "
            "optionally followed by '<TAB>code'",
            error);
    }
    m_columns = line == kHeader ? 5 : 6;
    if (m_text.name_line == 0) {
        return fail("no '# name<TAB>...' line before the header", error);
    }
    if (m_text.copyright_line == 0) {
        return fail("no '# copyright<TAB>...' line before the header", error);
    }
    if (m_text.name.empty()) {
        error = source_location(m_text, m_text.name_line) + "the name is empty";
        return false;
    }
    m_seen_header = true;
    return true;
}

bool SourceParser::add_metadata(std::string_view line, std::string& error) {
    std::size_t tab = line.find('\t');
    // '#' and a space fill the first two places, so the tab is at 2 at the earliest and `tab - 2`
    // below can't wrap. In "# name", a tab and "X" the tab is at 6 and the key is the 4 bytes from
    // 2; the value runs to the end of the line, further tabs included.
    if (line.size() < 2 || line[1] != ' ' || tab == std::string_view::npos) {
        return fail("malformed metadata line; expected '# KEY<TAB>VALUE'", error);
    }
    std::string_view key = line.substr(2, tab - 2);
    std::string_view value = line.substr(tab + 1);
    std::string* field = nullptr;
    std::uint32_t* field_line = nullptr;
    if (key == "name") {
        field = &m_text.name;
        field_line = &m_text.name_line;
    } else if (key == "copyright") {
        field = &m_text.copyright;
        field_line = &m_text.copyright_line;
    } else {
        return fail("unknown metadata key " + quoted(key) + "; the keys are 'name' and 'copyright'",
                    error);
    }
    // Goes by the line number, not the value, so a repeated key is caught even if its first value
    // was empty.
    if (*field_line != 0) {
        return fail("second " + quoted(key) + " line (the first is line " +
                        std::to_string(*field_line) + ")",
                    error);
    }
    *field = std::string(value);
    *field_line = m_line;
    return true;
}

bool SourceParser::add_verse(std::string_view line, std::string& error) {
    // This also refuses a blank line at the end of the source; the LF that ends the last verse
    // makes no such line, since neither reader hands on an empty rest.
    if (line.empty()) {
        return fail("empty line; expected part, book, chapter, verse and text", error);
    }
    std::string_view field[6];
    std::size_t count = 0, start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        if (count < m_columns) {
            field[count] = line.substr(
                start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        }
        ++count;
        if (tab == std::string_view::npos) {
            break;
        }
        // After a tab at the very end, start equals the line's length: the next search finds
        // nothing and the field is empty. This is how an empty verse text comes in.
        start = tab + 1;
    }
    if (count != m_columns) {
        return fail("line has " + std::to_string(count) + (count == 1 ? " field" : " fields") +
                        "; expected " + std::to_string(m_columns) +
                        " separated by tabs: part, book, chapter, verse, text" +
                        (m_columns == 6 ? ", code" : ""),
                    error);
    }
    SourceVerse v;
    if (!parse_number(field[2], v.chapter)) {
        return fail("chapter " + quoted(field[2]) + " is not a number", error);
    }
    if (!parse_number(field[3], v.verse)) {
        return fail("verse " + quoted(field[3]) + " is not a number", error);
    }
    v.part = std::string(field[0]);
    v.book = std::string(field[1]);
    v.line = m_line;
    // Points into the vector, so it may be used only until push_back() below, which can move the
    // verses.
    const SourceVerse* prev = m_text.verses.empty() ? nullptr : &m_text.verses.back();
    if (!m_order.add(m_text, v, prev, error)) {
        return false;
    }
    const bool new_book = !prev || v.part != prev->part || v.book != prev->book;
    if (m_columns == 6 && !add_code(field[5], new_book, error)) {
        return false;
    }
    if (m_any_order) {
        if (new_book || v.chapter != prev->chapter) {
            m_chapter_bytes.clear();
        }
        std::size_t& bytes = m_chapter_bytes[v.verse];
        // The extra byte for each line makes repeats of an empty text count as well: a verse given
        // twice with 10 bytes stands at 22.
        bytes += field[4].size() + 1;
        if (bytes > kMaxVerseSourceBytes) {
            return fail(verse_reference(v) + ": the verse is longer than " +
                            std::to_string(kMaxVerseSourceBytes) + " bytes",
                        error);
        }
    }
    v.text = std::string(field[4]);
    m_text.verses.push_back(std::move(v));
    return true;
}

// A book's code comes with each of its verses: empty (the writer takes the code from the
// book's name) or a canonical code, the same on every line of the book and given to no
// other book.
bool SourceParser::add_code(std::string_view code, bool new_book, std::string& error) {
    const BookInfo* book = code.empty() ? nullptr : book_by_code(code);
    if (!code.empty() && book == nullptr) {
        return fail("code " + quoted(code) + " is no book code such as GEN or MAT", error);
    }
    const std::string canonical = book != nullptr ? book->code : "";
    if (new_book) {
        // Books without a code stay out of the set, so more than one may lack it.
        if (book != nullptr && !m_coded.insert(book).second) {
            return fail("code " + canonical + " is given to an earlier book too", error);
        }
        // One entry per book, empty ones too, so that a book's index fits this list as well. A
        // source with five columns never gets here and leaves the list empty.
        m_text.book_codes.push_back(canonical);
    } else if (canonical != m_text.book_codes.back()) {
        return fail("code " + quoted(code) + " differs from the code " +
                        quoted(m_text.book_codes.back()) + " of the book's first verse",
                    error);
    }
    return true;
}

bool SourceParser::finish(std::string& error) {
    if (!m_seen_header) {
        return fail("the file ends before the header line", error);
    }
    if (m_text.verses.empty()) {
        error = source_location(m_text, 0) + "the text has no verses";
        return false;
    }
    return true;
}

}  // namespace

static bool parse_source_impl(std::string_view bytes, std::string_view display_name,
                              SourceText& text, std::string& error) {
    SourceParser parser(text, display_name);
    std::size_t pos = 0;
    // After a final LF pos equals the size, so no empty line follows it; without one, pos steps
    // past the size, which ends the loop too.
    while (pos < bytes.size()) {
        const std::size_t nl = bytes.find('\n', pos);
        const std::size_t end = nl == std::string_view::npos ? bytes.size() : nl;
        if (!parser.add_line(bytes.substr(pos, end - pos), error)) {
            return false;
        }
        pos = end + 1;
    }
    return parser.finish(error);
}

bool parse_source(std::string_view bytes, std::string_view display_name, SourceText& text,
                  std::string& error) {
    return detail::guarded(error,
                           [&] { return parse_source_impl(bytes, display_name, text, error); });
}

static bool read_source_file_impl(const std::string& path, SourceText& text, std::string& error,
                                  std::size_t max_bytes, VerseOrderRule rule) {
    // gzopen() can fail without setting errno when memory runs out; cleared first, a value found
    // afterwards can't be left over from an earlier call.
    errno = 0;
    // zlib reads a file without a gzip header as it is, so plain and compressed files take the
    // same path. The pointer closes the file on each return.
    std::unique_ptr<gzFile_s, int (*)(gzFile)> f(gzopen(path.c_str(), "rb"), gzclose_r);
    if (!f) {
        error = path + ": cannot open: " + (errno ? std::strerror(errno) : "out of memory");
        return false;
    }
    // zlib takes a new buffer size only before the first read.
    gzbuffer(f.get(), 1 << 18);
    // Lines are handed on as the chunks come in; `pending` holds a line not yet ended.
    SourceParser parser(text, path, rule);
    std::string pending;
    std::vector<char> chunk(std::size_t(1) << 20);
    std::size_t total = 0;
    for (;;) {
        const int n = gzread(f.get(), chunk.data(), unsigned(chunk.size()));
        if (n < 0) {
            int code = 0;
            const char* msg = gzerror(f.get(), &code);
            error = path +
                    ": cannot read: " + (code == Z_ERRNO ? std::strerror(errno) : std::string(msg));
            return false;
        }
        if (n == 0) {
            break;
        }
        total += std::size_t(n);
        // Tested on each chunk before its lines are parsed, so a small file that inflates
        // enormously is stopped at most one chunk past the limit.
        if (total > max_bytes) {
            error = path + ": more than " + std::to_string(max_bytes >> 20) +
                    " MiB once decompressed; no source may be larger";
            return false;
        }
        std::string_view bytes(chunk.data(), std::size_t(n));
        for (std::size_t nl; (nl = bytes.find('\n')) != std::string_view::npos;) {
            bool added;
            // A line that lies whole in the chunk is parsed without a copy. If one chunk ends in
            // "Gene" and the next starts with "sis", the parts are joined in pending first,
            // because gzread() overwrites the chunk.
            if (pending.empty()) {
                added = parser.add_line(bytes.substr(0, nl), error);
            } else {
                pending.append(bytes.substr(0, nl));
                added = parser.add_line(pending, error);
                pending.clear();
            }
            if (!added) {
                return false;
            }
            bytes.remove_prefix(nl + 1);
        }
        pending.append(bytes);
    }
    // A compressed file that ends inside its stream reads like a shorter file.
    int code = Z_OK;
    gzerror(f.get(), &code);
    // Asked before the last line is parsed, so a cut file is reported as such and not as a
    // malformed line.
    if (code == Z_BUF_ERROR) {
        error = path + ": cannot read: the compressed data ends early (truncated file?)";
        return false;
    }
    if (!pending.empty() && !parser.add_line(pending, error)) {
        return false;
    }
    return parser.finish(error);
}

bool read_source_file(const std::string& path, SourceText& text, std::string& error,
                      std::size_t max_bytes, VerseOrderRule rule) {
    return detail::guarded(
        error, [&] { return read_source_file_impl(path, text, error, max_bytes, rule); });
}

static bool validate_source_impl(const SourceText& text, std::string& error) {
    if (text.name.empty()) {
        error = source_location(text, text.name_line) + "the name is empty";
        return false;
    }
    if (text.verses.empty()) {
        error = source_location(text, 0) + "the text has no verses";
        return false;
    }
    // Strict, whatever rule the text was read with: a text read WithinChapter has to be put in
    // order before it passes.
    VerseOrder order;
    const SourceVerse* prev = nullptr;
    for (const SourceVerse& v : text.verses) {
        if (!order.add(text, v, prev, error)) {
            return false;
        }
        prev = &v;
    }
    return true;
}

bool validate_source(const SourceText& text, std::string& error) {
    return detail::guarded(error, [&] { return validate_source_impl(text, error); });
}

}  // namespace qrn
