/*
 * Packs the extras of a text into one byte string and reads them back block by block. encode()
 * counts the uses of each string, writes the tables of strings, then cuts the verses into blocks
 * whose records and number streams are deflated apart behind an index of sizes. ExtrasView::open()
 * comes first and checks tables and index; walk_block() then inflates one block into a cache and
 * hands its records to a visitor, by which verse(), find_strong() and each() call parse_record().
 * The verses of a block share their streams of numbers, so its records are walked in order.
 */
#include "extras/codec.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <future>
#include <thread>
#include <optional>

#include "extras/strong.h"
#include "format/wideformat.h"

namespace qrn::extras {
namespace {

constexpr std::string_view kMagic = "QRX1";
// Written into the output, so a reader takes the block length from the bytes. It may not exceed
// kMaxBlockVerses, or ExtrasView::open() would refuse what encode() made.
constexpr std::uint32_t kBlockVerses = 4096;
// Bounds of the decoder: what no text needs.
constexpr std::uint32_t kMaxVerses = 10'000'000;
constexpr std::uint32_t kMaxBlockVerses = 4096;
// 64 MiB. It bounds the tables and each block, both inflated and packed, and so what one inflation
// can allocate.
constexpr std::uint32_t kMaxBlockBytes = 64u << 20;
constexpr std::uint32_t kMaxInflation = 1032;  // deflate makes no more of one byte
constexpr std::uint32_t kMaxWord = 1u << 20;
constexpr std::size_t kMaxCodeBytes = 64;  // a Strong's number's or a morphology code's

// A heading's kind byte with this bit: its words' tags follow its text.
constexpr std::uint8_t kHeadingTags = 0x80;

// The bits of a record's first byte, telling which lists follow. The lists stand in the order of
// these bits, and parse_record() refuses any bit outside 0x1F, so a new bit needs that mask
// widened too.
enum Present : std::uint8_t {
    kHeadings = 1,
    kBreaks = 2,
    kNotes = 4,
    kJesus = 8,
    kTags = 16,
};

// Writes n in groups of seven bits, lowest first, with the high bit set on each byte but the last.
// 300 becomes AC 02: its low seven bits are 0x2C, marked with 0x80, and 300 >> 7 is 2. Anything
// below 128 takes one byte, which is why places are written as differences and tables are sorted
// by use.
void put(std::string& out, std::uint64_t n) {
    while (n >= 0x80) {
        out += char((n & 0x7F) | 0x80);
        n >>= 7;
    }
    out += char(n);
}

void put_string(std::string& out, std::string_view s) {
    put(out, s.size());
    out.append(s);
}

// Reads from a piece of bytes; the first fault sticks and every later read gives 0.
class Cursor {
  public:
    Cursor(std::string_view bytes, const char* what) : m_s(bytes), m_what(what) {}
    bool failed() const { return !m_fault.empty(); }
    const std::string& fault() const { return m_fault; }
    std::size_t left() const { return m_s.size() - m_at; }
    std::size_t at() const { return m_at; }
    // Stops at the end instead of running past it, so left() cannot wrap below zero.
    void skip(std::size_t n) { m_at = std::min(m_s.size(), m_at + n); }
    // Only the first fault is kept, with the place where it arose. Moving m_at to the end makes
    // left() 0, so later reads run into their own checks, and their calls of fail() change
    // nothing.
    void fail(const std::string& what) {
        if (m_fault.empty()) {
            m_fault = std::string(m_what) + " at byte " + std::to_string(m_at) + ": " + what;
            m_at = m_s.size();
        }
    }
    std::uint32_t number(std::uint32_t max, const char* name) {
        std::uint64_t n = 0;
        // At most five bytes, shifts 0 to 28, are taken. That is up to 35 bits, so n is gathered
        // in 64 and compared with max before it is narrowed. A fifth byte that still has its high
        // bit set ends in the fault below the loop.
        for (int shift = 0; shift < 35; shift += 7) {
            if (m_at >= m_s.size()) {
                fail(std::string("cut off in ") + name);
                return 0;
            }
            const unsigned char c = static_cast<unsigned char>(m_s[m_at++]);
            n |= std::uint64_t(c & 0x7F) << shift;
            if ((c & 0x80) == 0) {
                if (n > max) {
                    fail(std::string(name) + " " + std::to_string(n) + " is more than " +
                         std::to_string(max));
                    return 0;
                }
                return std::uint32_t(n);
            }
        }
        fail(std::string(name) + " is no number");
        return 0;
    }
    // A count of items each at least min_bytes long.
    std::uint32_t count(std::uint32_t max, const char* name, std::size_t min_bytes = 1) {
        const std::uint32_t n = number(max, name);
        // Ties a count to the bytes that are really left, so that a few bytes cannot ask for a
        // huge loop or reserve(). With 10 bytes left and min_bytes 4, a count of 2 passes and 3 is
        // refused. The product is taken in 64 bits so that it cannot wrap.
        if (!failed() && std::uint64_t(n) * min_bytes > left()) {
            fail(std::string(name) + " " + std::to_string(n) + " is more than the bytes hold");
            return 0;
        }
        return n;
    }
    std::uint8_t byte(const char* name) {
        if (m_at >= m_s.size()) {
            fail(std::string("cut off in ") + name);
            return 0;
        }
        return static_cast<std::uint8_t>(m_s[m_at++]);
    }
    // The result is a view into the cursor's own bytes and lives only as long as they do.
    std::string_view bytes(std::size_t n, const char* name) {
        if (n > left()) {
            fail(std::string("cut off in ") + name);
            return {};
        }
        const std::string_view s = m_s.substr(m_at, n);
        m_at += n;
        return s;
    }
    std::string_view string(std::size_t max, const char* name) {
        // If the length is at fault, number() gives 0 and bytes() returns an empty view; the
        // caller learns of it from failed().
        return bytes(number(std::uint32_t(max), name), name);
    }

  private:
    std::string_view m_s;
    const char* m_what;
    std::size_t m_at = 0;
    std::string m_fault;
};

// The numbers of the strings of a table, most used first (those of equal use in the order of
// their bytes), from each string's uses by its number in the text; `index` receives each
// string's place in the table.
std::vector<std::uint32_t> by_use(const TextExtras& text, const std::vector<std::uint64_t>& uses,
                                  std::vector<std::uint32_t>& index) {
    // Strings without a use are left out of the table. Their entry in index stays 0, which is also
    // the place of the most used string, so index may only be asked for strings that were counted.
    std::vector<std::uint32_t> order;
    for (std::uint32_t n = 0; n < uses.size(); ++n) {
        if (uses[n] != 0) {
            order.push_back(n);
        }
    }
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return text.string(a) < text.string(b); });
    // The sort by use has to be stable: it keeps the byte order made above among equals, so the
    // same strings and uses give the same table. With uses 5, 9, 5 for the strings "b", "a", "c"
    // the order is "a", "b", "c".
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return uses[a] > uses[b]; });
    index.assign(uses.size(), 0);
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        index[order[i]] = i;
    }
    return order;
}

// The tables' places of the text's strings: of each as a Strong's number, as a morphology code.
struct TablePlaces {
    std::vector<std::uint32_t> strongs, morphs;
};

// A tag's head: its word after the last tag's, whether its length and count of numbers follow,
// whether a code does.
void put_tag_head(std::string& out, std::uint32_t& last, std::uint32_t first, std::uint32_t count,
                  std::size_t numbers, bool morph) {
    // A tag of one word with one number is the plain case and needs no further fields. If it
    // starts two words after the last tag and has a code, its head is (2 << 2) | 1 = 9, a single
    // byte. Any other length or count of numbers, zero included, sets bit 1 and writes both.
    const bool general = count != 1 || numbers != 1;
    put(out,
        (std::uint64_t(first - std::min(last, first)) << 2) | (general ? 2 : 0) | (morph ? 1 : 0));
    // The difference is counted from the last tag's first word, not from its end. Tags have to
    // come in order of their first words to be read back at the same places; min() only keeps the
    // subtraction from wrapping.
    last = first;
    if (general) {
        put(out, count);
        put(out, numbers);
    }
}

// A list of tags: its count, then each tag in `out`, its numbers' and code's indices in the
// streams.
void encode_tags(const std::vector<Tag>& tags, const TextExtras& text, const TablePlaces& places,
                 std::string& out, std::string& strong_out, std::string& morph_out) {
    put(out, tags.size());
    std::uint32_t last = 0;
    for (const Tag& t : tags) {
        put_tag_head(out, last, t.first, t.count, t.strongs.size(), !t.morph.empty());
        for (const std::string& s : t.strongs) {
            // The string has to be one that text knows and that encode() counted in its first
            // pass, since the result of find() is used as an index directly.
            put(strong_out, places.strongs[std::size_t(text.find(s))]);
        }
        if (!t.morph.empty()) {
            put(morph_out, places.morphs[std::size_t(text.find(t.morph))]);
        }
    }
}

// The same of the words' tags in their compact form.
void encode_word_tags(const std::vector<TextExtras::WordTag>& tags, const TextExtras& text,
                      const TablePlaces& places, std::string& out, std::string& strong_out,
                      std::string& morph_out) {
    put(out, tags.size());
    std::uint32_t last = 0;
    for (const TextExtras::WordTag& t : tags) {
        const std::vector<std::uint32_t>& strongs = text.list(t.strongs);
        put_tag_head(out, last, t.first, t.count, strongs.size(), t.morph != 0);
        for (const std::uint32_t n : strongs) {
            put(strong_out, places.strongs[n]);
        }
        // Number 0 stands for no morphology code here, as in the counting pass of encode(), so
        // string 0 never enters the table of codes through a word's tag.
        if (t.morph != 0) {
            put(morph_out, places.morphs[t.morph]);
        }
    }
}

// A verse's record goes to out, the indices of its Strong's numbers and morphology codes to
// streams of their own, which deflate packs better apart.
void encode_record(const TextExtras& text, std::size_t verse, const TablePlaces& places,
                   std::string& out, std::string& strong_out, std::string& morph_out) {
    // Stands in for a verse that has tags but no marks, so the code below needs no null checks.
    static const VerseExtras kNone;
    const VerseExtras& v = text.marks_of(verse) ? *text.marks_of(verse) : kNone;
    const std::vector<TextExtras::WordTag>& tags = text.tags(verse);
    // A verse with notes and tags, for example, starts with 4 | 16 = 20. parse_record() has to
    // read the lists in the very order they are written here, because heading tags and word tags
    // draw on the same two streams.
    out += char((v.headings.empty() ? 0 : kHeadings) | (v.breaks.empty() ? 0 : kBreaks) |
                (v.notes.empty() ? 0 : kNotes) | (v.jesus.empty() ? 0 : kJesus) |
                (tags.empty() ? 0 : kTags));
    if (!v.headings.empty()) {
        put(out, v.headings.size());
        for (const Heading& h : v.headings) {
            out += char(h.kind | (h.tags.empty() ? 0 : kHeadingTags));
            put_string(out, h.text);
            if (!h.tags.empty()) {
                encode_tags(h.tags, text, places, out, strong_out, morph_out);
            }
        }
    }
    std::uint32_t last = 0;
    if (!v.breaks.empty()) {
        put(out, v.breaks.size());
        for (const Break& b : v.breaks) {
            put(out, b.after - std::min(last, b.after));
            last = b.after;
            // Kind and level share a byte: the kind in the low two bits, the level in the upper
            // six, hence the limit of 63. Kind 1 at level 2 gives 1 | (2 << 2) = 9.
            out += char(b.kind | (std::min<unsigned>(b.level, 63) << 2));
        }
    }
    if (!v.notes.empty()) {
        put(out, v.notes.size());
        // Places start again from 0 in each list, since notes may lie before the last break. The
        // parser resets its own last at the same points.
        last = 0;
        for (const Note& n : v.notes) {
            put(out, n.after - std::min(last, n.after));
            last = n.after;
            out += char(n.kind);
            put_string(out, n.text);
            put(out, n.targets.size());
            for (const Target& t : n.targets) {
                put(out, t.book);
                put(out, t.chapter);
                put(out, t.verse);
                put(out, t.end_chapter);
                put(out, t.end_verse);
            }
        }
    }
    if (!v.jesus.empty()) {
        put(out, v.jesus.size());
        last = 0;
        for (const Span& s : v.jesus) {
            put(out, s.first - std::min(last, s.first));
            put(out, s.count);
            // The next start is counted from the end of this span, unlike with tags. Spans of 3
            // words at 2 and of 1 word at 7 are written as 2 3 2 1, the second 2 being 7 - 5.
            last = s.first + s.count;
        }
    }
    if (!tags.empty()) {
        encode_word_tags(tags, text, places, out, strong_out, morph_out);
    }
}

// One verse's record. With out null it is only walked, and `want` (a Strong's number's
// index) sets found when a tag holds it.
}  // namespace

// The places reached in the two number streams of a block. They move on from verse to verse, so a
// verse's numbers can only be found by walking the records before it or from places noted on such
// a walk.
struct ExtrasView::Streams {
    Cursor strongs, morphs;
};

namespace {

using Streams = ExtrasView::Streams;

// The word number `delta` after `last`, checked.
std::uint32_t next_word(Cursor& c, std::uint32_t last, std::uint32_t delta) {
    // Added in 64 bits, so a large difference cannot wrap round to a small word number. kMaxWord
    // itself is still allowed.
    if (std::uint64_t(last) + delta > kMaxWord) {
        c.fail("a word number past " + std::to_string(kMaxWord));
        return last;
    }
    return last + delta;
}

// A list of tags (encode_tags()); with out null only walked, `found` set when one holds
// `want`.
void parse_tags(Cursor& c, Streams& streams, std::size_t strong_count, std::size_t morph_count,
                const std::vector<std::string_view>* strongs,
                const std::vector<std::string_view>* morphs, std::vector<Tag>* out,
                std::uint32_t want, bool& found) {
    const std::uint32_t n = c.count(kMaxItemsPerVerse, "tags", 1);
    std::uint32_t last = 0;
    for (std::uint32_t i = 0; i < n && !c.failed(); ++i) {
        const std::uint32_t head = c.number(std::uint32_t(kMaxWord) << 2, "a tag");
        last = next_word(c, last, head >> 2);
        // The values of a plain tag, for which no further fields are written; see put_tag_head().
        std::uint32_t count = 1, numbers = 1;
        if (head & 2) {
            count = c.number(kMaxWord, "a tag's length");
            numbers = c.number(std::uint32_t(kMaxStrongsPerTag), "a tag's numbers");
        }
        Tag* tag = nullptr;
        if (out && !c.failed()) {
            out->push_back({last, count, {}, {}});
            // The pointer is used only until the next turn of the loop, before another push_back()
            // can move the tags.
            tag = &out->back();
        }
        for (std::uint32_t s = 0; s < numbers && !c.failed(); ++s) {
            const std::uint32_t index =
                streams.strongs.number(std::uint32_t(-1), "a Strong's number");
            if (streams.strongs.failed()) {
                // A fault of a stream is carried over to c, so that the loops here and the caller
                // have just one cursor to ask.
                c.fail(streams.strongs.fault());
            } else if (index >= strong_count) {
                c.fail("Strong's number " + std::to_string(index) + " is not in the table");
            } else if (tag) {
                tag->strongs.emplace_back((*strongs)[index]);
            } else if (index == want) {
                found = true;
            }
        }
        if (head & 1) {
            const std::uint32_t index =
                streams.morphs.number(std::uint32_t(-1), "a morphology code");
            if (streams.morphs.failed()) {
                c.fail(streams.morphs.fault());
            } else if (index >= morph_count) {
                c.fail("morphology code " + std::to_string(index) + " is not in the table");
            } else if (tag) {
                tag->morph = std::string((*morphs)[index]);
            }
        }
    }
}

// Walks the lists in the order encode_record() wrote them, moving both streams past the numbers of
// this verse even when out is null. There is no return at a fault: every later count then reads as
// 0, so the remaining lists fall through to the check at the end. On failure out may hold the
// items read before the fault.
bool parse_record(std::string_view record, Streams& streams, std::size_t strong_count,
                  std::size_t morph_count, const std::vector<std::string_view>* strongs,
                  const std::vector<std::string_view>* morphs, VerseExtras* out, std::uint32_t want,
                  bool& found, std::string& error) {
    Cursor c(record, "a verse's record");
    const std::uint8_t present = c.byte("its contents");
    if (present & ~0x1F) {
        c.fail("unknown contents");
    }
    if (present & kHeadings) {
        // The last argument is the least an item can take: here a kind byte and the length of an
        // empty text. Notes need 4 bytes and targets 5 by the same reckoning.
        const std::uint32_t n = c.count(kMaxItemsPerVerse, "headings", 2);
        for (std::uint32_t i = 0; i < n && !c.failed(); ++i) {
            const std::uint8_t kind = c.byte("a heading");
            const std::string_view text = c.string(kMaxTextBytes, "a heading's text");
            if ((kind & ~kHeadingTags) > Heading::kTitle) {
                c.fail("a heading of unknown kind");
            }
            Heading* heading = nullptr;
            if (out && !c.failed()) {
                out->headings.push_back(
                    {Heading::Kind(kind & ~kHeadingTags), std::string(text), {}});
                // Taken after push_back() and used only within this turn, as the next push_back()
                // may move the headings.
                heading = &out->headings.back();
            }
            // Tags are read even when heading is null, or the streams would stand at the wrong
            // numbers for the tags that follow.
            if ((kind & kHeadingTags) && !c.failed()) {
                parse_tags(c, streams, strong_count, morph_count, strongs, morphs,
                           heading ? &heading->tags : nullptr, want, found);
            }
        }
    }
    std::uint32_t last = 0;
    // Captures last by reference, so setting it to 0 before a list restarts the places of that
    // list.
    const auto word = [&](std::uint32_t delta) { return next_word(c, last, delta); };
    if (present & kBreaks) {
        const std::uint32_t n = c.count(kMaxItemsPerVerse, "breaks", 2);
        for (std::uint32_t i = 0; i < n && !c.failed(); ++i) {
            last = word(c.number(kMaxWord, "a break's place"));
            const std::uint8_t kind = c.byte("a break");
            if ((kind & 3) > Break::kStanza) {
                c.fail("a break of unknown kind");
            }
            if (out && !c.failed()) {
                out->breaks.push_back({Break::Kind(kind & 3), std::uint8_t(kind >> 2), last});
            }
        }
    }
    if (present & kNotes) {
        const std::uint32_t n = c.count(kMaxItemsPerVerse, "notes", 4);
        last = 0;
        for (std::uint32_t i = 0; i < n && !c.failed(); ++i) {
            last = word(c.number(kMaxWord, "a note's place"));
            const std::uint8_t kind = c.byte("a note");
            const std::string_view text = c.string(kMaxTextBytes, "a note's text");
            // The count of targets is stored ahead of them and read before the note is made, so a
            // note with a bad count is not added.
            const std::uint32_t targets = c.count(kMaxTargets, "targets", 5);
            if (kind > Note::kCrossReference) {
                c.fail("a note of unknown kind");
            }
            Note* note = nullptr;
            if (out && !c.failed()) {
                out->notes.push_back({Note::Kind(kind), last, std::string(text), {}});
                note = &out->notes.back();
            }
            for (std::uint32_t t = 0; t < targets && !c.failed(); ++t) {
                Target target;
                target.book = c.number(255, "a target's book");
                target.chapter = c.number(kMaxWord, "a target's chapter");
                target.verse = c.number(kMaxWord, "a target's verse");
                target.end_chapter = c.number(kMaxWord, "a target's last chapter");
                target.end_verse = c.number(kMaxWord, "a target's last verse");
                if (note && !c.failed()) {
                    note->targets.push_back(target);
                }
            }
        }
    }
    if (present & kJesus) {
        const std::uint32_t n = c.count(kMaxItemsPerVerse, "spans", 2);
        last = 0;
        for (std::uint32_t i = 0; i < n && !c.failed(); ++i) {
            const std::uint32_t first = word(c.number(kMaxWord, "a span's start"));
            last = first;
            const std::uint32_t count = c.number(kMaxWord, "a span's length");
            // Moves on to the span's end, from which the next start is counted. It also checks
            // that the end does not pass kMaxWord, before the span is stored.
            last = word(count);
            if (out && !c.failed()) {
                out->jesus.push_back({first, count});
            }
        }
    }
    if (present & kTags) {
        parse_tags(c, streams, strong_count, morph_count, strongs, morphs,
                   out ? &out->tags : nullptr, want, found);
    }
    // A record has to be used up exactly. Its length was stored separately, so left-over bytes
    // mean that the length and the contents disagree.
    if (!c.failed() && c.left() != 0) {
        c.fail(std::to_string(c.left()) + " bytes after its end");
    }
    if (c.failed()) {
        error = c.fault();
        return false;
    }
    return true;
}

}  // namespace

namespace {

std::string deflated(std::string_view raw) {
    // compressBound() gives the most that compress2() can need for this input; size then comes
    // back as the length really used, to which the string is cut.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 6);
    packed.resize(size);
    return packed;
}

// Calls work(0) ... work(n - 1) on a few threads; an exception of one is thrown here.
void side_by_side(std::size_t n, const std::function<void(std::size_t)>& work) {
    const std::size_t threads =
        std::min<std::size_t>({n, 4, std::max(1u, std::thread::hardware_concurrency())});
    // Declared before running, and therefore destroyed after it. The futures of std::async wait
    // for their threads when destroyed, so next and work outlive every thread even if get() throws
    // below.
    std::atomic<std::size_t> next{0};
    std::vector<std::future<void>> running;
    for (std::size_t t = 0; t < threads; ++t) {
        running.push_back(std::async(std::launch::async, [&] {
            // Each thread takes the next free number until none is left, so a slow block does not
            // hold up the others. The fetch and increment are one atomic step, so no number is
            // handed out twice.
            for (std::size_t i; (i = next++) < n;) {
                work(i);
            }
        }));
    }
    for (std::future<void>& r : running) {
        r.get();
    }
}

// Inflates packed into out, which must come to exactly raw_size bytes (checked to be bounded).
bool inflated(std::string_view packed, std::uint32_t raw_size, std::string& out) {
    // Allocates raw_size bytes before anything is known of the packed data, so callers first hold
    // it against the packed size times kMaxInflation.
    out.resize(raw_size);
    uLongf size = raw_size;
    return uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(packed.data()),
                      uLong(packed.size())) == Z_OK &&
           size == raw_size;
}

}  // namespace

bool holds_own_extras(const std::string& path) {
    const std::string_view suffix = wide::kExtension;
    // The comparison is by bytes, so the case of the letters matters.
    return path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string extras_path(const std::string& qrn_path) {
    std::string path = qrn_path;
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot counts as the start of a suffix only within the file's name and not as its first
    // character after a slash. "a/b.qrn" is cut to "a/b", while "a.d/b" and "a/.b" are kept whole
    // before the new suffix is added.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
        path.resize(dot);
    }
    return path + std::string(kSuffix);
}

// Adds to the totals without resetting them, so one Counts can gather many verses. Tags of
// headings count along with those of the verse's words.
void Counts::add(const VerseExtras& v) {
    for (const Heading& h : v.headings) {
        ++(h.kind == Heading::kTitle ? titles : headings);
        tagged_words += h.tags.size();
        for (const Tag& t : h.tags) {
            strongs += t.strongs.size();
            morphs += !t.morph.empty();
        }
    }
    for (const Note& n : v.notes) {
        ++(n.kind == Note::kCrossReference ? cross_references : footnotes);
    }
    jesus_verses += !v.jesus.empty();
    tagged_words += v.tags.size();
    for (const Tag& t : v.tags) {
        strongs += t.strongs.size();
        morphs += !t.morph.empty();
    }
    for (const Break& b : v.breaks) {
        // Every break that is not a paragraph counts as a line, stanzas included.
        ++(b.kind == Break::kParagraph ? paragraphs : lines);
    }
}

bool Counts::any() const {
    // strongs and morphs are not asked for, since each of them was counted from a tag that also
    // counted in tagged_words.
    return headings + titles + footnotes + cross_references + jesus_verses + tagged_words +
               paragraphs + lines !=
           0;
}

std::string encode(const TextExtras& extras) {
    // Uses are counted by the string's number in extras, separately for each role, as one string
    // could serve in both tables. This pass has to be complete before any record is written,
    // because records hold places in the sorted tables.
    std::vector<std::uint64_t> strong_uses(extras.string_count()),
        morph_uses(extras.string_count());
    const auto count = [&](const std::vector<Tag>& tags) {
        for (const Tag& t : tags) {
            for (const std::string& s : t.strongs) {
                ++strong_uses[std::size_t(extras.find(s))];
            }
            if (!t.morph.empty()) {
                ++morph_uses[std::size_t(extras.find(t.morph))];
            }
        }
    };
    for (std::size_t v = 0; v < extras.size(); ++v) {
        for (const TextExtras::WordTag& t : extras.tags(v)) {
            for (const std::uint32_t n : extras.list(t.strongs)) {
                ++strong_uses[n];
            }
            if (t.morph != 0) {
                ++morph_uses[t.morph];
            }
        }
        if (const VerseExtras* x = extras.marks_of(v)) {
            for (const Heading& h : x->headings) {
                count(h.tags);
            }
        }
    }
    TablePlaces places;
    const std::vector<std::uint32_t> strongs = by_use(extras, strong_uses, places.strongs);
    const std::vector<std::uint32_t> morphs = by_use(extras, morph_uses, places.morphs);

    std::string out(kMagic);
    put(out, extras.size());
    std::string tables;
    // ExtrasView::open() reads the two tables in this order, Strong's numbers first.
    for (const auto* table : {&strongs, &morphs}) {
        put(tables, table->size());
        for (const std::uint32_t n : *table) {
            put_string(tables, extras.string(n));
        }
    }
    const std::string packed_tables = deflated(tables);
    put(out, tables.size());
    put(out, packed_tables.size());
    out += packed_tables;
    put(out, kBlockVerses);
    // Each block: its records, then the streams of numbers, which are deflated apart (each
    // packs better so); the blocks are deflated side by side.
    struct Block {
        std::string raw;
        std::size_t records_size = 0;
        std::string packed_records, packed_streams;
    };
    std::vector<Block> blocks;
    std::string records, record, strong_stream, morph_stream;
    for (std::size_t first = 0; first < extras.size(); first += kBlockVerses) {
        records.clear();
        strong_stream.clear();
        morph_stream.clear();
        bool any = false;
        const std::size_t end = std::min(extras.size(), first + kBlockVerses);
        for (std::size_t v = first; v < end; ++v) {
            record.clear();
            const VerseExtras* marks = extras.marks_of(v);
            // A verse without extras gets an empty record, a single 0 byte for its length, so that
            // a reader can find each verse by counting records.
            if (!extras.tags(v).empty() || (marks && !marks->empty())) {
                encode_record(extras, v, places, record, strong_stream, morph_stream);
                any = true;
            }
            put(records, record.size());
            records += record;
        }
        Block& b = blocks.emplace_back();
        // A block without any extras keeps raw empty. The index gives it the sizes 0 and 0, it
        // takes no bytes of data, and the reader answers for its verses without inflating
        // anything.
        if (!any) {
            continue;
        }
        put(b.raw, records.size());
        b.raw += records;
        // Covers the length in front of the records as well: with 300 bytes of records the length
        // takes 2, and records_size is 302. This is where raw is split into its two deflated
        // parts.
        b.records_size = b.raw.size();
        put(b.raw, strong_stream.size());
        b.raw += strong_stream;
        // No length is needed for the morphology codes, as they take the rest of the block.
        b.raw += morph_stream;
    }
    // Each call touches its own element only, and the vector no longer grows, so the threads need
    // no lock.
    side_by_side(blocks.size(), [&](std::size_t i) {
        Block& b = blocks[i];
        if (!b.raw.empty()) {
            b.packed_records = deflated(std::string_view(b.raw).substr(0, b.records_size));
            b.packed_streams = deflated(std::string_view(b.raw).substr(b.records_size));
        }
    });
    std::string index, data;
    for (const Block& b : blocks) {
        if (b.raw.empty()) {
            put(index, 0);
            put(index, 0);
            continue;
        }
        const std::size_t start = data.size();
        // Tells the reader where the first deflated part ends; the second runs to the block's end.
        // These two numbers are part of the block's packed size, which is taken from start.
        put(data, b.records_size);
        put(data, b.packed_records.size());
        data += b.packed_records;
        data += b.packed_streams;
        put(index, b.raw.size());
        put(index, data.size() - start);
    }
    out += index;
    out += data;
    return out;
}

bool ExtrasView::open(std::string_view bytes, std::string& error) {
    // Only a view is kept, so the caller's bytes have to outlive this object. The caches are
    // marked empty first, since the same object may have been open on other bytes.
    m_bytes = bytes;
    m_cached = SIZE_MAX;
    m_indexed = SIZE_MAX;
    m_strongs.clear();
    m_morphs.clear();
    m_blocks.clear();
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        error = "not the extras of a text (no " + std::string(kMagic) + " at the start)";
        return false;
    }
    Cursor c(bytes.substr(kMagic.size()), "extras");
    m_verse_count = c.number(kMaxVerses, "verse count");
    const std::uint32_t tables_size = c.number(kMaxBlockBytes, "the tables' size");
    const std::uint32_t packed_size = c.number(kMaxBlockBytes, "the tables' packed size");
    const std::string_view packed = c.bytes(packed_size, "the tables");
    // The claimed size is checked before inflated() allocates it: 10 packed bytes can make at most
    // 10 * 1032 = 10320, so a larger claim is refused at once.
    if (!c.failed() && (tables_size > std::uint64_t(packed_size) * kMaxInflation ||
                        !inflated(packed, tables_size, m_tables))) {
        c.fail("the tables do not inflate to their size");
    }
    Cursor t(m_tables, "the tables");
    for (auto* table : {&m_strongs, &m_morphs}) {
        if (c.failed()) {
            break;
        }
        // An entry takes at least 2 bytes, its length and one character, because empty entries are
        // refused below. The check inside count() thus bounds the reserve().
        const std::uint32_t n = t.count(std::uint32_t(-1), "table size", 2);
        table->reserve(n);
        for (std::uint32_t i = 0; i < n && !t.failed(); ++i) {
            const std::string_view s = t.string(kMaxCodeBytes, "a table's entry");
            if (s.empty()) {
                t.fail("an empty entry of a table");
            }
            // The entries are views into m_tables and hold only while that string is left
            // unchanged.
            table->push_back(s);
        }
    }
    if (!c.failed() && !t.failed() && t.left() != 0) {
        t.fail("bytes after the tables");
    }
    // From here on c alone tells whether anything failed, in the tables or outside them.
    if (t.failed()) {
        c.fail(t.fault());
    }
    m_block_verses = c.number(kMaxBlockVerses, "verses per block");
    if (!c.failed() && m_block_verses == 0) {
        c.fail("no verses per block");
    }
    const std::uint32_t blocks =
        m_block_verses == 0 ? 0 : (m_verse_count + m_block_verses - 1) / m_block_verses;
    // Each entry of the index is two numbers of at least one byte, so this bounds the resize()
    // below by the bytes at hand.
    if (!c.failed() && std::uint64_t(blocks) * 2 > c.left()) {
        c.fail("the index of blocks is cut off");
    }
    if (!c.failed()) {
        m_blocks.resize(blocks);
    }
    std::uint64_t offset = 0;
    for (Block& b : m_blocks) {
        if (c.failed()) {
            break;
        }
        b.raw_size = c.number(kMaxBlockBytes, "a block's size");
        b.packed_size = c.number(kMaxBlockBytes, "a block's packed size");
        // Counted from the start of the blocks' data for now, as the length of the index is known
        // only once it has been read. The loop at the end adds that start.
        b.offset = std::size_t(offset);
        offset += b.packed_size;
        // Either both sizes are 0, for a block without extras, or neither is. The second test
        // keeps the inflated size within what the packed bytes can make.
        if (!c.failed() && ((b.raw_size == 0) != (b.packed_size == 0) ||
                            b.raw_size > std::uint64_t(b.packed_size) * kMaxInflation)) {
            c.fail("a block's sizes do not fit each other");
        }
    }
    // The packed sizes have to add up to exactly the bytes that are left. This places every block
    // within m_bytes, so later reads need not check the offsets again.
    if (!c.failed() && offset != c.left()) {
        c.fail("the blocks take " + std::to_string(offset) + " bytes, " + std::to_string(c.left()) +
               " are left");
    }
    if (c.failed()) {
        error = c.fault();
        // After a failure the view behaves as one of no verses: verse() gives empty extras, and
        // each() visits nothing.
        m_blocks.clear();
        m_verse_count = 0;
        return false;
    }
    // c began after the magic and now stands at the end of the index, so the sum is where the
    // first block starts in bytes.
    const std::size_t data = kMagic.size() + c.at();
    for (Block& b : m_blocks) {
        b.offset += data;
    }
    return true;
}

// Holds one inflated block at a time in m_raw. Although the method is const it replaces that
// block, so one view must not be read from two threads at once.
bool ExtrasView::inflate_block(std::size_t b, std::string& error) const {
    if (m_cached == b) {
        return true;
    }
    const Block& block = m_blocks[b];
    // Cleared before m_raw is overwritten, so that a failure halfway does not leave a broken block
    // marked as the cached one.
    m_cached = SIZE_MAX;
    Cursor c(m_bytes.substr(block.offset, block.packed_size), "an extras block");
    // The bound is block.raw_size, so the subtractions below, which give the size of the second
    // part, cannot wrap.
    const std::uint32_t records_size = c.number(block.raw_size, "the size of its records");
    const std::uint32_t packed_records = c.number(block.packed_size, "their packed size");
    const std::string_view first = c.bytes(packed_records, "its records");
    const std::string_view second = c.bytes(c.left(), "its numbers");
    std::string numbers;
    // The order counts: both sizes are held against their packed bytes before inflated() allocates
    // anything.
    if (c.failed() || records_size > std::uint64_t(first.size()) * kMaxInflation ||
        block.raw_size - records_size > std::uint64_t(second.size()) * kMaxInflation ||
        !inflated(first, records_size, m_raw) ||
        !inflated(second, block.raw_size - records_size, numbers)) {
        error = "extras: block " + std::to_string(b) + " does not inflate to its size";
        return false;
    }
    // Joined again, the two parts are the raw bytes that encode() split, which walk_block() and
    // verse() read as one piece.
    m_raw += numbers;
    m_cached = b;
    return true;
}

// Calls visit for each verse of block b that has a record, in order. A visitor has to take its
// verse's numbers from the streams, as parse_record() does, or the next verse would get them. When
// visit returns false the walk ends with true and leaves error alone, so callers note damage in a
// flag of their own.
bool ExtrasView::walk_block(
    std::size_t b, const std::function<bool(std::uint32_t, std::string_view, Streams&)>& visit,
    std::string& error) const {
    if (m_blocks[b].raw_size == 0) {
        return true;
    }
    if (!inflate_block(b, error)) {
        return false;
    }
    const std::uint32_t first = std::uint32_t(b) * m_block_verses;
    // The last block may be shorter: with 5000 verses, block 1 starts at verse 4096 and holds 904.
    const std::uint32_t count = std::min(m_block_verses, m_verse_count - first);
    Cursor parts(m_raw, "an extras block");
    const std::string_view records = parts.string(kMaxBlockBytes, "its records");
    const std::string_view strongs = parts.string(kMaxBlockBytes, "its Strong's numbers");
    const std::string_view morphs = parts.bytes(parts.left(), "its morphology codes");
    if (parts.failed()) {
        error = "extras: block " + std::to_string(b) + ": " + parts.fault();
        return false;
    }
    Cursor c(records, "an extras block");
    Streams streams{Cursor(strongs, "the Strong's numbers of a block"),
                    Cursor(morphs, "the morphology codes of a block")};
    for (std::uint32_t i = 0; i < count && !c.failed(); ++i) {
        const std::string_view record = c.string(kMaxBlockBytes, "a verse's record");
        if (!c.failed() && !record.empty() && !visit(first + i, record, streams)) {
            return true;
        }
    }
    if (!c.failed() && c.left() != 0) {
        c.fail("bytes after the last verse");
    }
    // Indices left over mean that the records and the streams do not belong together. A walk that
    // the visitor ended early does not get this far.
    if (!c.failed() && (streams.strongs.left() != 0 || streams.morphs.left() != 0)) {
        c.fail("Strong's numbers or morphology codes that no verse takes");
    }
    if (c.failed()) {
        error = "extras: block " + std::to_string(b) + ": " + c.fault();
        return false;
    }
    return true;
}

// v counts from 0, while messages count verses from 1. A verse past the last or without extras
// gives an empty out and true, so false means damage.
bool ExtrasView::verse(std::uint32_t v, VerseExtras& out, std::string& error) const {
    out = VerseExtras{};
    if (v >= m_verse_count) {
        return true;
    }
    const std::size_t b = v / m_block_verses;
    if (m_blocks[b].raw_size == 0) {
        return true;
    }
    if (m_indexed != b || m_cached != b) {
        // The block is walked once, every record checked, for where each verse's record and
        // numbers lie; the verses of a page then cost one record each.
        m_places.assign(m_block_verses, RecordPlace{});
        const std::uint32_t first = std::uint32_t(b) * m_block_verses;
        bool damaged = false;
        const bool ok = walk_block(
            b,
            [&](std::uint32_t at, std::string_view record, Streams& streams) {
                // The places in the streams are noted before parse_record() moves them on, which
                // makes them the start of this verse's numbers.
                m_places[at - first] = {record, streams.strongs.at(), streams.morphs.at()};
                bool unused = false;
                // Without the tables and out the record is only checked and nothing is copied; the
                // streams still move on to the next verse.
                if (!parse_record(record, streams, m_strongs.size(), m_morphs.size(), nullptr,
                                  nullptr, nullptr, UINT32_MAX, unused, error)) {
                    error = "extras: verse " + std::to_string(at + 1) + ": " + error;
                    damaged = true;
                    return false;
                }
                return true;
            },
            error);
        // Damage anywhere in the block fails the call, even when the verse asked for is sound.
        if (!ok || damaged) {
            m_indexed = SIZE_MAX;
            return false;
        }
        m_indexed = b;
    }
    // Verse 5000 in blocks of 4096 is in block 1, at 5000 - 4096 = 904.
    const RecordPlace& place = m_places[v - b * m_block_verses];
    if (place.record.empty()) {
        return true;
    }
    Cursor parts(m_raw, "an extras block");
    // Read only to step over the records; the Strong's numbers begin right after them.
    parts.string(kMaxBlockBytes, "its records");
    const std::string_view strongs = parts.string(kMaxBlockBytes, "its Strong's numbers");
    Streams streams{Cursor(strongs, "the Strong's numbers of a block"),
                    Cursor(parts.bytes(parts.left(), "its morphology codes"),
                           "the morphology codes of a block")};
    // Goes straight to the numbers of this verse, past those of the block's earlier verses.
    streams.strongs.skip(place.strong_at);
    streams.morphs.skip(place.morph_at);
    bool unused = false;
    if (!parse_record(place.record, streams, m_strongs.size(), m_morphs.size(), &m_strongs,
                      &m_morphs, &out, UINT32_MAX, unused, error)) {
        error = "extras: verse " + std::to_string(v + 1) + ": " + error;
        return false;
    }
    return true;
}

// Looks the number up in the table once and then compares indices only, without building any
// VerseExtras. Verses come out counted from 0, ascending and each once, and a match in a heading's
// tag counts too. A number that cannot be normalised or is in no tag gives an empty list and true.
bool ExtrasView::find_strong(std::string_view number, std::vector<std::uint32_t>& verses,
                             std::string& error) const {
    verses.clear();
    const std::optional<std::string> normal = normal_strong(number);
    if (!normal) {
        return true;
    }
    const auto it = std::find(m_strongs.begin(), m_strongs.end(), std::string_view(*normal));
    if (it == m_strongs.end()) {
        return true;
    }
    const std::uint32_t want = std::uint32_t(it - m_strongs.begin());
    bool damaged = false;
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        const bool ok = walk_block(
            b,
            [&](std::uint32_t v, std::string_view record, Streams& streams) {
                bool found = false;
                if (!parse_record(record, streams, m_strongs.size(), m_morphs.size(), nullptr,
                                  nullptr, nullptr, want, found, error)) {
                    error = "extras: verse " + std::to_string(v + 1) + ": " + error;
                    damaged = true;
                    return false;
                }
                if (found) {
                    verses.push_back(v);
                }
                return true;
            },
            error);
        if (!ok || damaged) {
            // verses may already hold the matches found before the damage.
            return false;
        }
    }
    return true;
}

// Visits only verses that have a record, in ascending order. One VerseExtras serves for all of
// them, so the visitor has to copy what it keeps beyond its call. Ending the walk early is
// success, and the blocks after that point are not checked.
bool ExtrasView::each(const std::function<bool(std::uint32_t, const VerseExtras&)>& visit,
                      std::string& error) const {
    bool stop = false, damaged = false;
    VerseExtras extras;
    for (std::size_t b = 0; b < m_blocks.size() && !stop; ++b) {
        const bool ok = walk_block(
            b,
            [&](std::uint32_t v, std::string_view record, Streams& streams) {
                extras = VerseExtras{};
                bool unused = false;
                if (!parse_record(record, streams, m_strongs.size(), m_morphs.size(), &m_strongs,
                                  &m_morphs, &extras, UINT32_MAX, unused, error)) {
                    error = "extras: verse " + std::to_string(v + 1) + ": " + error;
                    damaged = true;
                    return false;
                }
                stop = !visit(v, extras);
                return !stop;
            },
            error);
        if (!ok || damaged) {
            return false;
        }
    }
    return true;
}

// Opens the whole as a view and copies every verse into out. When the header, tables or index are
// refused out is left as it was; when a block turns out damaged it holds the verses decoded
// before.
bool decode(std::string_view bytes, TextExtras& out, std::string& error) {
    ExtrasView view;
    error.clear();
    if (!view.open(bytes, error)) {
        return false;
    }
    out = TextExtras{};
    // Done before any verse is added, so that out has its full number of verses even though each()
    // passes over those without extras.
    out.resize(view.verse_count());
    return view.each(
        [&](std::uint32_t v, const VerseExtras& extras) {
            out.add(v, extras);
            return true;
        },
        error);
}

}  // namespace qrn::extras
