// A whole .qrn file read from bytes in memory into a checked, read-only view.
//
// parse_qrn() walks the sections front to back, expands the four index lists into absolute
// entries and, unless told to leave them, decodes every word code once. Every departure from
// the format it meets is kept as a finding with the file offset where it lies. It is safe on
// any input: every length field is checked against the bytes that are left before anything is
// sized by it, and the number of findings kept is bounded.
//
// Findings are of three kinds, following the one rule of docs/format.md for what opens:
// faults of the layout (the reader and the library refuse such a file, and so does every
// command), faults of the codes of a verse (the text opens; decoding stops at that verse), and
// departures the reader accepts (a string count that does not match the strings, a first
// index entry other than 0, more words than codes can name): the text opens and reads as the
// store reads it.
//
// Leaving the codes (Codes::kLater) makes opening a large text cost a fraction of the full
// walk. Every verse still lies within the word data, but its codes may name words past the
// dictionary or be cut off at its end: whoever decodes a verse of such a view checks it on the
// way (verse_fault() says what is wrong with one).
//
// The accessors of a view are meaningful only when it is sound(); a damaged file gives a
// view with whatever could be read before the damage.
#ifndef QRN_VIEW_QRNVIEW_H
#define QRN_VIEW_QRNVIEW_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/qrnformat.h"
#include "format/wideformat.h"

namespace qrn {

struct Finding {
    enum Kind {
        kLayout,    // the file does not open
        kCode,      // a verse's codes are damaged: decoding stops there
        kAccepted,  // a departure the reader accepts: a warning
    };
    std::uint64_t offset = 0;  // file offset of the faulty field or byte
    std::string message;       // one line, e.g. "verse index: entry 0 is 3, must be 0"
    Kind kind = kLayout;

    bool fault() const { return kind != kAccepted; }
};

// Strings stored back to back, each followed by a zero byte, as a string list of the file
// holds them: kept as the offset of each, a quarter of the memory of string_views, which
// matters for a dictionary of many thousand words.
class StringList {
  public:
    std::size_t size() const { return m_starts.empty() ? 0 : m_starts.size() - 1; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const {
        return {m_chars + m_starts[i], m_starts[i + 1] - m_starts[i] - 1};
    }
    // The characters, and size() + 1 offsets into them: string i starts at starts()[i] and
    // its zero byte is at starts()[i + 1] - 1.
    const char* chars() const { return m_chars; }
    const std::uint32_t* starts() const { return m_starts.data(); }

    class const_iterator {
      public:
        const_iterator(const StringList* list, std::size_t i) : m_list(list), m_i(i) {}
        std::string_view operator*() const { return (*m_list)[m_i]; }
        const_iterator& operator++() {
            ++m_i;
            return *this;
        }
        bool operator!=(const const_iterator& other) const { return m_i != other.m_i; }

      private:
        const StringList* m_list;
        std::size_t m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Bytes that may be read from chars(), at least up to the zero of the last string.
    std::size_t readable() const { return m_readable; }

    // Filled by the parser: the characters, then the start of each string and the end.
    void reset(const char* chars, std::size_t readable, std::size_t reserve) {
        m_chars = chars;
        m_readable = readable;
        m_owned.clear();
        m_starts.clear();
        m_starts.reserve(reserve + 1);
    }
    void push_start(std::uint32_t start) { m_starts.push_back(start); }
    void reserve(std::size_t strings) { m_starts.reserve(strings + 1); }
    // Makes the list `count` strings long by adding empty strings after the last one, on a
    // copy of the characters of `size` bytes: a list whose header counts more strings than
    // it holds reads the missing ones as empty, as the store does.
    void pad_to(std::size_t count, std::size_t size);
    // Makes the list read its characters from `chars`, which it keeps (a dictionary that the
    // file stores deflated).
    void own(std::vector<char> chars) {
        m_inflated = std::move(chars);
        m_chars = m_inflated.data();
        m_readable = m_inflated.size();
    }

  private:
    const char* m_chars = nullptr;
    std::size_t m_readable = 0;
    std::string m_owned;           // the characters and the padding, for a padded list only
    std::vector<char> m_inflated;  // the characters inflated, for a deflated list only
    std::vector<std::uint32_t> m_starts;
};

// A section of a .qrw file, as its table lists it.
struct WideSection {
    std::uint32_t id = 0;      // wide::section_id("META")
    std::uint32_t offset = 0;  // within the file
    std::uint32_t size = 0;
};

// The view of a .qrn file, or of a .qrw file (wide): the same lists, with UTF-8 strings, the
// words' spacing in their terminators and the codes of format/wideformat.h.
struct QrnView {
    std::string_view bytes;             // the whole file (not owned)
    bool wide = false;                  // a .qrw file
    std::vector<WideSection> sections;  // of a .qrw file, in the order of its table

    std::vector<std::string_view> misc;  // name, copyright, extras
    StringList words;                    // the dictionary, by word number
    std::uint32_t words_bytes = 0;       // size of the dictionary's characters
    std::vector<std::string_view> book_names;
    std::vector<std::string_view> part_names;

    // Absolute index entries, each list with its closing entry (size count + 1):
    std::vector<std::uint32_t> verse_start;    // V + 1 byte offsets into word_data
    std::vector<std::uint32_t> chapter_start;  // K + 1 absolute verse numbers
    std::vector<std::uint32_t> book_start;     // B + 1 absolute chapter numbers
    std::vector<std::uint32_t> part_start;     // P + 1 absolute book numbers

    std::uint64_t word_data_offset = 0;  // where the word data starts in the file
    std::string_view word_data;          // every code of every verse
    bool codes_checked = false;          // every code was decoded and checked
    std::uint64_t code_count = 0;        // running words (codes), when codes_checked
    std::uint32_t longest_verse = 0;     // bytes of codes of the longest verse

    // The first max_findings faults and the first max_findings accepted departures, each
    // in file order.
    std::vector<Finding> findings;
    std::uint64_t layout_faults = 0;  // all of each kind, also those not kept
    std::uint64_t code_faults = 0;
    std::uint64_t accepted = 0;

    std::uint64_t finding_count() const { return layout_faults + code_faults + accepted; }
    // Nothing departs from the format.
    bool sound() const { return finding_count() == 0; }
    // The reader and the library open the file (its verses may still be damaged).
    bool opens() const { return layout_faults == 0; }
    // The first finding that keeps the file from opening; null when it opens.
    const Finding* first_layout_fault() const;

    std::uint32_t verse_count() const { return count(verse_start); }
    std::uint32_t chapter_count() const { return count(chapter_start); }
    std::uint32_t book_count() const { return count(book_start); }
    std::uint32_t part_count() const { return count(part_start); }
    std::string_view name() const { return misc.empty() ? format::kNoName : misc[0]; }
    std::string_view copyright() const { return misc.size() < 2 ? format::kNoCopyright : misc[1]; }

    // The bytes of the section `id` of a .qrw file that opens; false when it has none (a
    // section that lies outside the file keeps the file from opening, so what is found lies
    // within it).
    bool find_section(std::uint32_t id, std::string_view& out) const;
    // Whether the text runs right to left (a .qrw file that says "direction=rtl").
    bool right_to_left() const;
    // The text's language tag (a .qrw file's "language=he"); empty when the file names none
    // or names it in no form of a tag.
    std::string_view language() const;

    // The item containing an absolute verse / chapter / book, of views that open. A verse
    // before the first chapter (a first index entry above 0) counts to the first chapter.
    std::uint32_t chapter_of_verse(std::uint32_t verse) const;
    std::uint32_t book_of_chapter(std::uint32_t chapter) const;
    std::uint32_t part_of_book(std::uint32_t book) const;

  private:
    static std::uint32_t count(const std::vector<std::uint32_t>& list) {
        return list.empty() ? 0 : static_cast<std::uint32_t>(list.size() - 1);
    }
};

enum class Codes {
    kCheck,  // decode every code of the word data and report each fault
    kLater,  // leave the codes to whoever decodes a verse (see verse_fault())
};

// Reads bytes as a .qrn file. Never throws for bad input (only std::bad_alloc when memory
// runs out for a file whose lengths all check out).
QrnView parse_qrn(std::string_view bytes, std::size_t max_findings = 100,
                  Codes codes = Codes::kCheck);

// The layout of a .qrn file alone: whether it opens (by the one rule parse_qrn() follows),
// its counts and the names of the text, its books and its parts, without the words of the
// dictionary (only its header and last byte are read: `words` stays empty, `words_bytes` is
// its size) and without the codes (as with Codes::kLater). Departures the reader accepts in
// the dictionary (a string count that does not match, more words than codes can name) are
// not reported. Of a file mapped page by page (Pages::kWhenRead) it touches the first pages,
// the dictionary's last byte and the index lists: some 40 kilobytes of a Bible of 1.4 MB.
QrnView parse_qrn_layout(std::string_view bytes, std::size_t max_findings = 1);

// The first fault of the codes of one verse (v < verse_count()), as parse_qrn() reports it;
// false when the verse is sound.
bool verse_fault(const QrnView& view, std::uint32_t v, Finding& fault);

// A .qrw file read as parse_qrn() reads a .qrn file (docs/format.md, "The .qrw format"); a
// view with `wide` set.
QrnView parse_qrw(std::string_view bytes, std::size_t max_findings = 100,
                  Codes codes = Codes::kCheck);
// Its layout alone, as parse_qrn_layout(): the dictionary is checked as parse_qrw() checks it
// (inflated when it is deflated), but its words are not kept (`words` stays empty), and the
// codes are left.
QrnView parse_qrw_layout(std::string_view bytes, std::size_t max_findings = 1);
// parse_qrw() for bytes that start with the magic of .qrw, else parse_qrn().
QrnView parse_text(std::string_view bytes, std::size_t max_findings = 100,
                   Codes codes = Codes::kCheck);
QrnView parse_text_layout(std::string_view bytes, std::size_t max_findings = 1);

// Walks the codes [p, end) of a verse of view in the code form of its format (see
// format::walk_codes()).
template <typename Visit>
inline format::CodeWalk walk_view_codes(const QrnView& view, const unsigned char* p,
                                        const unsigned char* end, Visit&& visit) {
    return view.wide ? wide::walk_codes(p, end, visit) : format::walk_codes(p, end, visit);
}

// Hands each fault of the codes of verse v to fault(offset, message), which returns false to
// stop; returns the number of codes walked.
std::uint64_t verse_faults(const QrnView& view, std::uint32_t v,
                           const std::function<bool(std::uint64_t, std::string)>& fault);

// "offset 52 (0x34): message"
std::string describe(const Finding& finding);

}  // namespace qrn

#endif
