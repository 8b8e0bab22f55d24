/*
 * Copies a document chunk by chunk through a byte-level state machine that keeps a stack of open
 * elements and rewrites only end tags and backslash markers. mend() hands on other stretches as
 * they are, while bytes that may need rewriting wait in m_held until end_tag() or marker()
 * decides, using close() to settle the stack. State, stack and held bytes outlive a call, so a tag
 * split between chunks is taken up where it stopped, and finish() must come last. Rewrites that
 * change a length are queued in m_edits, which source_place() uses up in order to turn columns
 * back.
 */
#include "sources/osismend.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "sources/xml.h"

namespace qrn::sources {
namespace {

// The longest element name and end tag followed; beyond them the document goes on as it is.
constexpr std::size_t kLongestName = 256;
constexpr std::size_t kLongestEndTag = 1024;

// Elements that may run across others in the files met: one left open where the element that
// holds it ends is closed there, and its end tag that closes nothing is left out.
bool may_run_across(std::string_view name) {
    return is_one_of(local_name(name), {"list", "item", "l", "lg", "p", "q", "divineName",
                                        "transChange", "hi", "seg", "foreign", "name"});
}

// USFM's character markers as OSIS elements.
struct MarkerElement {
    // Stored without its backslash, '+' or '*', as marker() strips those before comparing.
    const char* marker;
    const char* element;
    // Begins with its own space when not empty, since it is pasted straight after the element's
    // name.
    const char* attributes;
};
// Each element here is also one that may_run_across() accepts; otherwise close() would refuse a
// closing marker with nothing open, and it would stay in the text.
constexpr MarkerElement kMarkers[] = {
    {"nd", "divineName", ""},
    {"wj", "q", " who=\"Jesus\""},
    {"add", "transChange", " type=\"added\""},
};

// Bytes from 0x80 up pass without decoding, so names in UTF-8 are followed whole.
bool is_name_start(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool is_name_char(unsigned char c) {
    return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The bytes that end a run of plain text.
const std::array<bool, 256>& text_stops() {
    static const std::array<bool, 256> stops = [] {
        std::array<bool, 256> t{};
        // A line break stops the run too, because mend() must see each one to count lines.
        t['<'] = t['\\'] = t['\n'] = true;
        return t;
    }();
    return stops;
}

// The first byte that ends a run of plain text in b from i on, or b.size(): eight bytes at a
// time while none of them is one.
std::size_t text_end(std::string_view b, std::size_t i) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    // Nonzero when some byte of v equals c. The xor turns such a byte into 0, and taking 1 from it
    // borrows into its high bit: 0x3C ^ 0x3C = 0, then 0xFF & ~0 & 0x80 = 0x80. A borrow can also
    // flag a 0x01 byte next above a match, so the result tells that there is a match, not where;
    // the loop below finds the place.
    const auto holds = [](std::uint64_t v, unsigned char c) {
        const std::uint64_t x = v ^ (kOnes * c);
        return (x - kOnes) & ~x & kHighs;
    };
    for (; i + 8 <= b.size(); i += 8) {
        std::uint64_t v;
        std::memcpy(&v, b.data() + i, 8);
        if (holds(v, '<') | holds(v, '\\') | holds(v, '\n')) {
            break;
        }
    }
    const auto& stops = text_stops();
    while (i < b.size() && !stops[static_cast<unsigned char>(b[i])]) {
        ++i;
    }
    return i;
}

// Characters (as the parser counts columns), not bytes.
std::uint32_t characters(std::string_view s) {
    // Counts every byte but UTF-8's continuation bytes (10xxxxxx): C3 A9 is one character. One
    // split between two chunks is therefore counted once, at its first byte.
    return std::uint32_t(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// Counts on from the last place counted, so i must not lie before it, and m_counted must lie
// within these bytes: calls go forward only.
Place OsisMender::here(std::string_view bytes, std::size_t i) {
    const std::size_t from = std::size_t(m_counted - m_in);
    m_column += characters(bytes.substr(from, i - from));
    m_counted = m_in + i;
    return {m_line, m_column + 1};
}

// All output passes through here, which keeps m_out the mended offset of the next byte; edits and
// the misfit's range rely on it.
void OsisMender::emit(std::string_view s, std::string& out) {
    out.append(s);
    m_out += s.size();
}

void OsisMender::replace_held(const std::string& with, std::string& out) {
    const std::int64_t delta = std::int64_t(with.size()) - std::int64_t(m_held.size());
    if (delta != 0) {
        // The edit takes effect just after the replacement. Reading '\nd ' (4 bytes) as a
        // divineName start tag (12 bytes) gives a delta of 8; a replacement of equal length moves
        // nothing and is not recorded.
        m_edits.push_back({m_held_place.line, m_out + with.size(), delta});
    }
    emit(with, out);
    m_held.clear();
}

Place OsisMender::held_place() {
    // Columns start at 1, so 0 can mean "not yet counted". m_held_index refers to m_chunk, so the
    // count must be made before that chunk is left.
    if (m_held_place.column == 0) {
        m_held_place = here(m_chunk, m_held_index);
    }
    return m_held_place;
}

void OsisMender::note(const std::string& what) {
    // The count rises even when no notes are kept. One held tag may count several times, as each
    // element closed early has a note of its own.
    if (++m_mends <= kNotedMends && m_places.notes()) {
        m_places.notes()->push_back(m_places.where(held_place()) + "mended: " + what);
    }
}

// Both refusals come before the stack or the output is touched, so on false the caller still has
// everything as it was. With verse, list, item open and a verse end tag held, k is 1, list and
// item may both be closed, and the output is the end tags of item, list and verse, in that order.
bool OsisMender::close(const std::string& name, const std::string& end,
                       const std::string& as_written, std::string& out) {
    std::size_t k = m_open.size();
    while (k > 0 && m_open[k - 1].name != name) {
        --k;
    }
    if (k == 0) {
        if (!may_run_across(name)) {
            return false;
        }
        note(as_written + " closes no <" + name + "> open: left out");
        replace_held("", out);
        return true;
    }
    for (std::size_t j = k; j < m_open.size(); ++j) {
        if (!may_run_across(m_open[j].name)) {
            return false;
        }
    }
    std::string with;
    while (m_open.size() > k) {
        // A reference into the stack: its name and line must be used before the pop below.
        const Open& inner = m_open.back();
        note("<" + inner.name + "> of line " + std::to_string(inner.line) + " left open at " +
             as_written + ": closed there");
        with += "</" + inner.name + ">";
        m_open.pop_back();
    }
    m_open.pop_back();
    // Differs only for a marker; end_tag() passes the held text for both.
    if (end != as_written) {
        note(as_written + " read as " + end);
    }
    // end may be m_held itself, so the joined string has to be a new one, made before
    // replace_held() clears m_held.
    replace_held(with + end, out);
    return true;
}

void OsisMender::end_tag(std::string& out) {
    m_state = State::kText;
    // Cannot fail: mend() calls this only once the held bytes end in '>'.
    const std::size_t name_end = m_held.find_first_of(" \t\r>", 2);
    const std::string_view written(m_held.data() + 2, name_end - 2);
    if (!m_open.empty() && m_open.back().name == written) {  // the usual case
        m_open.pop_back();
        emit(m_held, out);
        m_held.clear();
        return;
    }
    const std::string name(written);
    if (!close(name, m_held, m_held, out)) {
        // Only the first misfit is kept. The stack stays as it is, and the range is taken before
        // emit() moves m_out past the tag.
        if (m_misfit.empty() && !m_open.empty()) {
            m_misfit = m_held + " while <" + m_open.back().name + "> of line " +
                       std::to_string(m_open.back().line) + " is open";
            m_misfit_at = m_out;
            m_misfit_end = m_out + m_held.size();
        }
        emit(m_held, out);  // for the parser to refuse
        m_held.clear();
    }
}

void OsisMender::marker(std::string& out) {
    m_state = State::kText;
    // For '\+nd*' (5 bytes) start is 2 and the name is the 5 - 2 - 1 = 2 bytes 'nd'.
    const std::size_t start = m_held[1] == '+' ? 2 : 1;
    const std::string_view name(m_held.data() + start, m_held.size() - start - 1);
    for (const MarkerElement& m : kMarkers) {
        if (name != m.marker) {
            continue;
        }
        // The space that ends an opening marker is dropped from the note, and also from the text,
        // since replace_held() replaces all that is held.
        const std::string written =
            m_held.back() == ' ' ? m_held.substr(0, m_held.size() - 1) : m_held;
        if (m_held.back() == '*') {
            if (close(m.element, std::string("</") + m.element + ">", written, out)) {
                return;
            }
            break;
        }
        // Too deep to open another element: the marker stays in the text as written and the stack
        // does not grow.
        if (m_open.size() > std::size_t(kMaxDepth)) {
            break;
        }
        note("USFM's " + written + " in the text read as <" + m.element + ">");
        m_open.push_back({m.element, m_held_place.line});
        replace_held(std::string("<") + m.element + m.attributes + ">", out);
        return;
    }
    emit(m_held, out);
    m_held.clear();
}

// On false neither i nor any member has changed, so mend() can start over from the '<' by holding
// it. On true nothing has been copied yet: the bytes stay in mend()'s current run.
bool OsisMender::tag_in_place(std::string_view b, std::size_t& i) {
    // Most tags lie whole in the bytes at hand and need no mending: they are followed where
    // they lie, without being held.
    if (i + 1 >= b.size()) {
        return false;
    }
    if (b[i + 1] == '/') {
        // The end of the open element: "</" its name, white space, ">".
        if (m_open.empty()) {
            return false;
        }
        const std::string& open = m_open.back().name;
        std::size_t j = i + 2 + open.size();
        if (j >= b.size() || b.compare(i + 2, open.size(), open) != 0) {
            return false;
        }
        while (j < b.size() && (b[j] == ' ' || b[j] == '\t' || b[j] == '\r')) {
            ++j;
        }
        // The name must end here: with list open, an end tag of 'listen' has 'e' at j and is not
        // taken for it.
        if (j == b.size() || b[j] != '>') {
            return false;
        }
        m_open.pop_back();
        i = j + 1;
        return true;
    }
    if (!is_name_start(static_cast<unsigned char>(b[i + 1]))) {
        return false;
    }
    std::size_t name_end = i + 1;
    while (name_end < b.size() && is_name_char(static_cast<unsigned char>(b[name_end]))) {
        ++name_end;
    }
    // A name that reaches the end of the chunk may go on in the next one, so it is left to the
    // states that read byte by byte.
    if (name_end == b.size() || name_end - i - 1 > kLongestName) {
        return false;
    }
    m_name.assign(b.data() + i + 1, name_end - i - 1);
    m_name_line = m_line;
    m_previous = 0;
    m_state = State::kTagBody;
    i = name_end;
    return true;
}

// There is no way back from kVerbatim: the stack is no longer followed, and later chunks are
// copied unchanged.
void OsisMender::give_up(std::string& out) {
    emit(m_held, out);
    m_held.clear();
    m_state = State::kVerbatim;
}

void OsisMender::mend(std::string_view b, std::string& out) {
    std::size_t run = 0;  // the start of bytes handed on as they are
    // Bytes from run up to i have been followed but not handed on; they go out in one piece.
    const auto pass = [&](std::size_t to) {
        emit(b.substr(run, to - run), out);
        run = to;
    };
    // The column of what is held is counted only when a note needs it.
    m_chunk = b;
    // What lies before goes out first, so that m_out is the held bytes' own offset. run then skips
    // the held byte, which would otherwise be sent twice.
    const auto hold = [&](std::size_t i) {
        pass(i);
        m_held_place = {m_line, 0};
        m_held_index = i;
        m_held.assign(1, b[i]);
        run = i + 1;
    };
    std::size_t i = 0;
    while (i < b.size() && m_state != State::kVerbatim) {
        const char c = b[i];
        // kLess and kMarker have a byte held that must go out before the break. They fall through
        // to the switch, which emits it and returns to kText without moving i, and the break is
        // counted on the next round.
        if (c == '\n' && m_state != State::kLess && m_state != State::kMarker) {
            if (m_state == State::kEndTag) {
                give_up(out);
                break;
            }
            ++m_line;
            m_column = 0;
            m_counted = m_in + i + 1;
            // Neither '--' nor '[CDATA[' contains a line break, so this is some other declaration.
            if (m_state == State::kBang) {
                m_state = State::kDeclaration;
            }
            ++i;
            continue;
        }
        switch (m_state) {
            case State::kText:
                i = text_end(b, i);
                if (i < b.size() && b[i] != '\n') {
                    if (b[i] == '<' && tag_in_place(b, i)) {
                        break;
                    }
                    m_state = b[i] == '<' ? State::kLess : State::kMarker;
                    hold(i++);
                }
                break;
            case State::kLess:
                if (c == '/') {
                    m_held += c;
                    run = ++i;
                    m_state = State::kEndTag;
                    break;
                }
                // Only an end tag may need rewriting, so the '<' goes out now and the rest is
                // followed in place, with run already standing at i.
                emit(m_held, out);
                m_held.clear();
                if (c == '!' || c == '?') {
                    // m_name is borrowed to collect what follows '<!' until kBang can tell which
                    // kind it is.
                    m_name.clear();
                    m_match = 0;
                    m_state = c == '!' ? State::kBang : State::kPi;
                    ++i;
                } else if (is_name_start(static_cast<unsigned char>(c))) {
                    m_name.assign(1, c);
                    m_name_line = m_held_place.line;
                    m_previous = 0;
                    m_state = State::kStartName;
                    ++i;
                } else {
                    // i stays, so that a '<' or backslash here is read afresh as a start of its
                    // own.
                    m_state = State::kText;
                }
                break;
            case State::kStartName:
                if (!is_name_char(static_cast<unsigned char>(c))) {
                    m_state = State::kTagBody;
                } else if (m_name.size() < kLongestName) {
                    m_name += c;
                    ++i;
                } else {
                    pass(i);
                    give_up(out);
                }
                break;
            case State::kTagBody:
                // Attributes' names and the blanks between them, at once.
                if (c != '"' && c != '\'' && c != '>') {
                    while (i < b.size() && b[i] != '"' && b[i] != '\'' && b[i] != '>' &&
                           b[i] != '\n') {
                        m_previous = b[i++];
                    }
                    break;
                }
                if (c == '"' || c == '\'') {
                    m_quote = c;
                    m_state = State::kQuote;
                } else if (c == '>') {
                    m_state = State::kText;
                    // A slash just before '>' marks an empty element, which is not pushed. A value
                    // ending in a slash does not count, as its closing quote becomes m_previous.
                    if (m_previous != '/') {
                        if (m_open.size() > std::size_t(kMaxDepth)) {
                            pass(i + 1);
                            give_up(out);
                            break;
                        }
                        m_open.push_back({m_name, m_name_line});
                    }
                }
                m_previous = c;
                ++i;
                break;
            case State::kQuote: {
                // Most of a tagged Bible's bytes are attribute values: found at once.
                const std::size_t quote = std::min(b.find(m_quote, i), b.size());
                // Searched only up to the quote, so a short value does not cost a scan of the
                // whole chunk. '>' and '<' inside values are passed over.
                const std::size_t line_end = b.substr(0, quote).find('\n', i);
                i = std::min(quote, line_end);
                if (i < b.size() && b[i] == m_quote) {
                    m_state = State::kTagBody;
                    m_previous = m_quote;
                    ++i;
                }
                break;
            }
            case State::kEndTag:
                m_held += c;
                run = ++i;
                if (c == '>') {
                    end_tag(out);
                } else if (m_held.size() > kLongestEndTag) {
                    give_up(out);
                }
                break;
            case State::kMarker:
                // The '+' may only follow the backslash directly, and letters are taken only while
                // fewer than 8 bytes are held, which bounds what a marker can hold back.
                if ((c == '+' && m_held.size() == 1) ||
                    (c >= 'a' && c <= 'z' && m_held.size() < 8)) {
                    m_held += c;
                    run = ++i;
                } else if ((c == ' ' || c == '*') && m_held.size() > 1 && m_held.back() != '+') {
                    m_held += c;
                    run = ++i;
                    marker(out);
                } else {
                    // Not a marker's form, as with the digit in '\q1': the held bytes stay text,
                    // and c is looked at again in kText.
                    emit(m_held, out);
                    m_held.clear();
                    m_state = State::kText;
                }
                break;
            case State::kBang: {
                m_name += c;
                ++i;
                const std::string_view comment = "--", cdata = "[CDATA[";
                // Grows a byte at a time while it is still a prefix of either: '-' waits for more,
                // while the 'D' of DOCTYPE fits neither and makes it a declaration.
                if (m_name == comment) {
                    m_state = State::kComment;
                } else if (m_name == cdata) {
                    m_state = State::kCdata;
                } else if (comment.substr(0, m_name.size()) != m_name &&
                           cdata.substr(0, m_name.size()) != m_name) {
                    m_state = c == '>' ? State::kText : State::kDeclaration;
                }
                break;
            }
            case State::kComment:
            case State::kCdata:
            case State::kPi: {
                // "-->", "]]>", "?>"
                const char repeated = m_state == State::kComment ? '-'
                                      : m_state == State::kCdata ? ']'
                                                                 : '?';
                const int needed = m_state == State::kPi ? 1 : 2;
                // At least, not exactly: ']]]>' ends a CDATA section with m_match at 3. The dashes
                // that open a comment are not counted, so they cannot help to close it.
                if (c == '>' && m_match >= needed) {
                    m_state = State::kText;
                }
                m_match = c == repeated ? m_match + 1 : 0;
                ++i;
                break;
            }
            case State::kDeclaration:
                m_state = c == '>' ? State::kText : m_state;
                ++i;
                break;
            case State::kVerbatim:
                break;
        }
    }
    pass(b.size());
    if (!m_held.empty()) {
        held_place();  // while its line's characters before it are at hand
    }
    // Must come before m_in moves on: here() subtracts m_in from m_counted, which would wrap
    // around if the rest of this chunk were uncounted.
    here(b, b.size());
    m_in += b.size();
}

void OsisMender::finish(std::string& out) {
    // A tag or marker cut off by the document's end goes out as it was written.
    emit(m_held, out);
    m_held.clear();
    // With 130 mends counted, 100 were noted singly and this line reports 30.
    if (m_mends > kNotedMends && m_places.notes()) {
        m_places.notes()->push_back(m_places.where(Place{}) + "mended " +
                                    std::to_string(m_mends - kNotedMends) +
                                    " more places like these");
    }
}

std::string OsisMender::explain(std::uint64_t offset) const {
    return !m_misfit.empty() && offset >= m_misfit_at && offset < m_misfit_end ? ": " + m_misfit
                                                                               : "";
}

// Edits lie in the queue in document order and are dropped once passed, so an earlier place can no
// longer be worked out. After '\nd LORD\nd*' at the start of a line the deltas are 8 and 9: mended
// column 30 becomes 30 - 17 = 13.
Place OsisMender::source_place(Place mended, std::uint64_t offset) {
    while (!m_edits.empty() &&
           (m_edits.front().line < mended.line ||
            (m_edits.front().line == mended.line && m_edits.front().from <= offset))) {
        const Edit e = m_edits.front();
        m_edits.pop_front();
        if (e.line == mended.line) {
            // Shifts add up within one line only; edits of lines already left behind are dropped
            // without being added.
            if (m_sum_line != e.line) {
                m_sum_line = e.line;
                m_sum = 0;
            }
            m_sum += e.delta;
        }
    }
    // The sum is kept between calls, so later places on the same line are still moved back when no
    // new edit is due.
    if (m_sum_line == mended.line) {
        mended.column =
            std::uint32_t(std::max<std::int64_t>(1, std::int64_t(mended.column) - m_sum));
    }
    return mended;
}

}  // namespace qrn::sources
