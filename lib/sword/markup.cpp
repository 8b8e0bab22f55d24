/*
 * Turns a module entry, in whichever markup it is written, into OSIS with balanced elements, or
 * into plain text, and collects the references it holds. append_as_osis() sends the entry to
 * osis(), which keeps its tags, or to mapped(), which translates a few and drops the others. Both
 * cut it at each '<', send the text between through append_text() and let Open record what must
 * still be closed. plain_text() and osis_references() walk the entry on their own and share only
 * the tag parser. Tag and Open hold views into the entry, so it must stay unchanged during a call.
 */
#include "sword/markup.h"

#include <array>
#include <vector>

namespace qrn::sword {
namespace {

bool is_name_start(char c) {
    // Any byte from 0x80 up is accepted, so names in UTF-8 pass without being decoded.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool is_name_char(char c) {
    return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The name without its prefix: "osis:div" gives "div", and "div" stays as it is.
std::string_view local(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// A tag as written: <name attr="v" ...>, </name>, <name/>.
struct Tag {
    std::string_view name;
    bool end = false, empty = false;
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    // Prefixes on the written name are ignored and the first match wins. An absent attribute and
    // an empty one both give an empty view. The value is as written, with its references not
    // decoded.
    std::string_view attribute(std::string_view n) const {
        for (const auto& [k, v] : attributes) {
            if (local(k) == n) {
                return v;
            }
        }
        return {};
    }
};

// Parses the tag at s[at] == '<'; returns its length, 0 when it is no well-formed tag.
std::size_t parse_tag(std::string_view s, std::size_t at, Tag& tag) {
    // One Tag is used again for tag after tag, so it is emptied first. When 0 is returned it may
    // hold the part read so far, and a caller should not rely on it.
    tag.name = {};
    tag.end = tag.empty = false;
    tag.attributes.clear();
    std::size_t i = at + 1;
    if (i < s.size() && s[i] == '/') {
        tag.end = true;
        ++i;
    }
    const std::size_t name_start = i;
    if (i >= s.size() || !is_name_start(s[i])) {
        return 0;
    }
    while (i < s.size() && is_name_char(s[i])) {
        ++i;
    }
    tag.name = s.substr(name_start, i - name_start);
    for (;;) {
        // Remembers where the white space began, so that the test below can require some before an
        // attribute: <a b="1"c="2"> is no tag.
        const std::size_t before = i;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) {
            ++i;
        }
        if (i >= s.size()) {
            return 0;
        }
        if (s[i] == '>') {
            // The length counts both brackets: <w a="b"> gives 9.
            return i + 1 - at;
        }
        if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '>' && !tag.end) {
            tag.empty = true;
            return i + 2 - at;
        }
        // An end tag may have white space before its '>' but no attributes, and no "/>" either.
        if (tag.end || before == i || !is_name_start(s[i])) {
            return 0;
        }
        const std::size_t key_start = i;
        while (i < s.size() && is_name_char(s[i])) {
            ++i;
        }
        const std::string_view key = s.substr(key_start, i - key_start);
        while (i < s.size() && s[i] == ' ') {
            ++i;
        }
        if (i >= s.size() || s[i] != '=') {
            return 0;
        }
        ++i;
        while (i < s.size() && s[i] == ' ') {
            ++i;
        }
        if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) {
            return 0;
        }
        const char quote = s[i++];
        const std::size_t close = s.find(quote, i);
        if (close == std::string_view::npos) {
            return 0;
        }
        const std::string_view value = s.substr(i, close - i);
        // XML allows no '<' in a value. Refusing it also keeps a forgotten closing quote from
        // swallowing the tags up to the next quote.
        if (value.find('<') != std::string_view::npos) {
            return 0;
        }
        tag.attributes.emplace_back(key, value);
        i = close + 1;
    }
}

// The length of a character or entity reference XML knows at s[at] == '&', else 0.
std::size_t xml_reference(std::string_view s, std::size_t at) {
    const std::size_t semi = s.find(';', at);
    // The limit keeps a '&' in running text from being paired with a semicolon much further on.
    if (semi == std::string_view::npos || semi - at > 10) {
        return 0;
    }
    const std::string_view ref = s.substr(at + 1, semi - at - 1);
    if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos") {
        return semi + 1 - at;
    }
    if (ref.size() >= 2 && ref[0] == '#') {
        // XML knows only the lower-case 'x'; decode_reference() below takes 'X' as well.
        const bool hex = ref[1] == 'x';
        std::uint32_t v = 0;
        std::size_t digits = 0;
        for (char c : ref.substr(hex ? 2 : 1)) {
            const int d = (c >= '0' && c <= '9')          ? c - '0'
                          : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                          : -1;
            // Six digits at most, leading zeros counted, which also keeps v far from overflowing.
            if (d < 0 || ++digits > 6) {
                return 0;
            }
            v = v * (hex ? 16 : 10) + std::uint32_t(d);
        }
        // Characters XML allows.
        if (digits > 0 && (v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF) ||
                           (v >= 0xE000 && v <= 0xFFFD) || (v >= 0x10000 && v <= 0x10FFFF))) {
            return semi + 1 - at;
        }
    }
    return 0;
}

// Whether a byte of text is copied as it is.
bool plain_byte(char c) {
    // Built once, on first use. Bytes from 0x80 up are plain, so UTF-8 passes through untouched,
    // and so is '>', which may stand in character data.
    static const auto table = [] {
        std::array<bool, 256> t{};
        for (int b = 0x20; b < 256; ++b) {
            t[std::size_t(b)] = b != '&' && b != '<' && b != 0x7F;
        }
        return t;
    }();
    return table[static_cast<unsigned char>(c)];
}

// Text as XML character data: references kept, a stray '&' or '<' escaped, control
// characters and line breaks made spaces. `html` takes &nbsp; as the no-break space.
void append_text(std::string_view text, bool html, std::string& out, bool& mended) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The run of bytes that stay as they are, in one piece.
        std::size_t end = i;
        while (end < text.size() && plain_byte(text[end])) {
            ++end;
        }
        if (end > i) {
            out.append(text.substr(i, end - i));
            // The byte at i is now one that is not plain, and is handled below in the same round;
            // at the end of the text there is none.
            i = end;
            if (i == text.size()) {
                break;
            }
        }
        const char c = text[i];
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '&') {
            // A reference is copied whole, so "&amp;" does not become "&amp;amp;". The step is n -
            // 1 because the loop adds one.
            if (const std::size_t n = xml_reference(text, i)) {
                out.append(text.substr(i, n));
                i += n - 1;
            } else if (html && text.compare(i, 6, "&nbsp;") == 0) {
                out += "\xC2\xA0";
                i += 5;
            } else {
                out += "&amp;";
                // Only strict input counts this as a repair. With html set, "&eacute;" becomes
                // "&amp;eacute;" and the flag stays as it was.
                mended |= !html;
            }
        } else if (c == '<') {
            out += "&lt;";
            mended = true;
        } else if (u < 0x20 || u == 0x7F) {
            out += ' ';
        } else {
            out += c;
        }
    }
}

// Whether a tag may be copied as written: no attribute twice, no value that XML refuses.
bool sound_tag(const Tag& tag) {
    for (std::size_t i = 0; i < tag.attributes.size(); ++i) {
        const std::string_view value = tag.attributes[i].second;
        for (std::size_t at = value.find('&'); at != std::string_view::npos;
             at = value.find('&', at + 1)) {
            // The reference must start at this '&' and be one that XML knows, so a value such as
            // "a&b" makes the tag unsound.
            if (xml_reference(value, at) == 0) {
                return false;
            }
        }
        for (const char c : value) {
            // Tabs and line breaks in a value count too. append_tag() then writes them as spaces,
            // which does not set mended.
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
        }
        for (std::size_t k = 0; k < i; ++k) {
            if (tag.attributes[k].first == tag.attributes[i].first) {
                return false;
            }
        }
    }
    return true;
}

// The attributes of a tag written again (duplicates left out, values mended).
void append_tag(const Tag& tag, std::string& out, bool& mended) {
    out += '<';
    out.append(tag.name);
    for (std::size_t i = 0; i < tag.attributes.size(); ++i) {
        bool twice = false;
        // Only earlier attributes are compared, so the first of a repeated name is kept. Names are
        // compared with their prefixes.
        for (std::size_t k = 0; k < i; ++k) {
            twice |= tag.attributes[k].first == tag.attributes[i].first;
        }
        if (twice) {
            mended = true;
            continue;
        }
        out += ' ';
        out.append(tag.attributes[i].first);
        out += "=\"";
        std::string value;
        append_text(tag.attributes[i].second, false, value, mended);
        // The value is always written between double quotes, though it may have stood between
        // single ones, so a '"' inside it must be escaped.
        for (const char c : value) {
            if (c == '"') {
                out += "&quot;";
            } else {
                out += c;
            }
        }
        out += '"';
    }
    out += tag.empty ? "/>" : ">";
}

// The elements opened and not yet closed, which the output closes in their order.
class Open {
  public:
    void start(std::string_view name) { m_names.emplace_back(name); }
    // Closes name and those opened inside it; false when it is not open.
    bool end(std::string_view name, std::string& out) {
        // Searches from the innermost outwards. With note and then hi open, ending note writes
        // "</hi></note>"; ending a name that is not open writes nothing and leaves the list alone.
        for (std::size_t k = m_names.size(); k-- > 0;) {
            if (m_names[k] == name) {
                while (m_names.size() > k) {
                    close_top(out);
                }
                return true;
            }
        }
        return false;
    }
    // Lets osis() tell proper nesting, which needs no repair, from an end that forces others
    // closed.
    bool closes_top(std::string_view name) const {
        return !m_names.empty() && m_names.back() == name;
    }
    void close_all(std::string& out) {
        while (!m_names.empty()) {
            close_top(out);
        }
    }
    bool empty() const { return m_names.empty(); }

  private:
    void close_top(std::string& out) {
        out += "</";
        out.append(m_names.back());
        out += '>';
        m_names.pop_back();
    }

    std::vector<std::string_view> m_names;  // into the entry, or literals
};

// Skips a comment, a processing instruction or a declaration at s[at] == '<'; returns its
// length, 0 for anything else.
std::size_t skip_special(std::string_view s, std::size_t at) {
    if (at + 1 >= s.size() || (s[at + 1] != '!' && s[at + 1] != '?')) {
        return 0;
    }
    const auto to = [&](std::string_view close) -> std::size_t {
        const std::size_t end = s.find(close, at);
        // Without its closing mark the construct runs to the end of the entry, so the caller skips
        // all that is left.
        return end == std::string_view::npos ? s.size() - at : end + close.size() - at;
    };
    // Tested before "<!", because a comment may hold a '>' that does not end it.
    if (s.compare(at, 4, "<!--") == 0) {
        return to("-->");
    }
    if (s.compare(at, 2, "<?") == 0) {
        return to("?>");
    }
    if (s.compare(at, 2, "<!") == 0) {
        return to(">");
    }
    return 0;
}

// A division's start milestone whose end is not in the same entry: the reader would leave
// out everything after it (an introduction's matter) up to an end that never comes. A
// paragraph's start is kept: the reader marks a paragraph there and leaves nothing out.
bool unpaired_start(const Tag& tag, std::string_view entry) {
    if (local(tag.name) != "div" || !tag.empty || tag.attribute("type") == "x-p" ||
        tag.attribute("type") == "paragraph") {
        return false;
    }
    const std::string_view id = tag.attribute("sID");
    if (id.empty()) {
        return false;
    }
    // A text search of the whole entry, with either kind of quote: sID="x1" is paired when
    // eID="x1" or eID='x1' stands anywhere in it.
    for (const char* quote : {"\"", "'"}) {
        const std::string end = std::string("eID=") + quote + std::string(id) + quote;
        if (entry.find(end) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

void osis(std::string_view s, std::string& out, bool& mended) {
    Open open;
    Tag tag;
    std::size_t text_start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '<') {
            continue;
        }
        // The text before a '<' is written first, whatever the '<' turns out to be, so the output
        // keeps the order of the entry.
        append_text(s.substr(text_start, i - text_start), false, out, mended);
        if (const std::size_t n = skip_special(s, i)) {
            i += n - 1;
            text_start = i + 1;
            continue;
        }
        const std::size_t n = parse_tag(s, i, tag);
        if (n == 0) {
            // Only the '<' is taken as text. The scan goes on right behind it, so a real tag later
            // in the same stretch is still found.
            out += "&lt;";
            mended = true;
            text_start = i + 1;
            continue;
        }
        // i now stands on the tag's last character and the loop's ++i moves past it; text_start is
        // the character after.
        i += n - 1;
        text_start = i + 1;
        const std::string_view name = local(tag.name);
        // The reader gives books, chapters and verses itself.
        if (name == "chapter" || name == "verse" || name == "osis" || name == "osisText" ||
            name == "header" ||
            (name == "div" &&
             (tag.attribute("type") == "book" || tag.attribute("type") == "bookGroup")) ||
            unpaired_start(tag, s)) {
            // A space in place of the dropped tag keeps the words on either side of it apart. What
            // stands between a dropped start and its end is kept.
            out += ' ';
            continue;
        }
        if (tag.end) {
            // Three cases: the end of the innermost element is normal, the end of an outer one
            // closes those inside it and counts as a repair, and an end with nothing to close is
            // dropped.
            if (open.closes_top(tag.name)) {
                open.end(tag.name, out);
            } else if (open.end(tag.name, out)) {
                mended = true;
            } else if (name != "div") {
                mended = true;  // the end of a book's div dropped above is no fault
            }
            continue;
        }
        if (sound_tag(tag)) {
            // i was moved to the tag's last character, so its '<' is at i + 1 - n: for a tag of 5
            // at 10, i is 14 and the copy starts at 10.
            out.append(s.substr(i + 1 - n, n));
        } else {
            append_tag(tag, out, mended);
        }
        // An empty element has no end to wait for; recording it would add a second one.
        if (!tag.empty) {
            open.start(tag.name);
        }
    }
    append_text(s.substr(text_start), false, out, mended);
    // Has to come before close_all(), which empties the list.
    mended |= !open.empty();
    open.close_all(out);
}

// ThML and GBF: notes, headings and line breaks as OSIS, any other markup dropped.
void mapped(std::string_view s, bool gbf, std::string& out, bool& mended) {
    Open open;
    Tag tag;
    std::size_t text_start = 0;
    // Writes and records a start together, so that an end or close_all() finds it. The names
    // passed in are literals, which outlive open.
    const auto emit_start = [&](std::string_view name) {
        out += '<';
        out.append(name);
        out += '>';
        open.start(name);
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '<') {
            continue;
        }
        // The slice holds no '<', so the one thing here that can set mended is a stray '&' in GBF.
        append_text(s.substr(text_start, i - text_start), !gbf, out, mended);
        if (const std::size_t n = skip_special(s, i)) {
            i += n - 1;
            text_start = i + 1;
            continue;
        }
        const std::size_t close = s.find('>', i);
        // With no '>' ahead this '<' can only be text. Unlike in osis(), it does not count as a
        // repair.
        if (close == std::string_view::npos) {
            out += "&lt;";
            text_start = i + 1;
            continue;
        }
        text_start = close + 1;
        const std::string_view inside = s.substr(i + 1, close - i - 1);
        i = close;
        if (gbf) {
            // <RF>note<Rf>, <TS>heading<Ts>, <CM> <CL> paragraph and line ends.
            const std::string_view code = inside.substr(0, 2);
            // Case tells start from end, "RF" from "Rf". Only the first two characters count, so
            // whatever follows them in the brackets is ignored.
            if (code == "RF") {
                emit_start("note");
            } else if (code == "Rf") {
                open.end("note", out);
            } else if (code == "TS") {
                emit_start("title");
            } else if (code == "Ts") {
                open.end("title", out);
            } else if (code == "CM" || code == "CL" || code == "Pp") {
                out += "<lb/>";
            }
            continue;
        }
        // i is already at close, so the position of '<' is worked out again: with '<' at 4 and '>'
        // at 9, inside has 4 characters and 9 - 4 - 1 gives 4.
        if (parse_tag(s, close - inside.size() - 1, tag) == 0) {
            continue;  // markup that is no tag: dropped
        }
        const std::string_view name = local(tag.name);
        const bool heading = name == "h1" || name == "h2" || name == "h3" || name == "h4" ||
                             (name == "div" && tag.attribute("class") == "sechead");
        if (name == "note") {
            // An empty note or heading writes nothing: it has no text, and a start would stay open
            // until the end of the entry.
            tag.end ? void(open.end("note", out)) : tag.empty ? void() : emit_start("note");
        } else if (heading) {
            tag.end ? void(open.end("title", out)) : tag.empty ? void() : emit_start("title");
        } else if (name == "br" || name == "p") {
            // Start and end alike, so <p>a</p> has a break on both sides.
            out += "<lb/>";
        } else if (name == "div" && tag.end) {
            // An end tag carries no class, so a heading's </div> looks like any other. It closes a
            // title if one is open and otherwise does nothing.
            open.end("title", out);
        }
    }
    append_text(s.substr(text_start), !gbf, out, mended);
    open.close_all(out);
}

}  // namespace

// Appends to out and only ever sets mended, never clears it, so one flag can gather the result of
// many entries.
void append_as_osis(std::string_view entry, Markup markup, std::string& out, bool& mended) {
    switch (markup) {
        case Markup::kOsis:
            osis(entry, out, mended);
            return;
        case Markup::kThml:
        case Markup::kTei:
            mapped(entry, false, out, mended);
            return;
        case Markup::kGbf:
            mapped(entry, true, out, mended);
            return;
        case Markup::kPlain: {
            bool markup_in_plain_text = false;  // is no fault: plain text may hold '<' and '&'
            append_text(entry, false, out, markup_in_plain_text);
            return;
        }
    }
}

namespace {

// The character of a reference (&amp;, &#233;, &#x2019;), appended as UTF-8; false for
// anything else.
bool decode_reference(std::string_view ref, std::string& out) {
    if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos" ||
        ref == "nbsp") {
        out += ref == "amp"    ? "&"
               : ref == "lt"   ? "<"
               : ref == "gt"   ? ">"
               : ref == "quot" ? "\""
               : ref == "apos" ? "'"
                               : "\xC2\xA0";
        return true;
    }
    if (ref.size() < 2 || ref[0] != '#') {
        return false;
    }
    const bool hex = ref[1] == 'x' || ref[1] == 'X';
    std::uint32_t v = 0;
    for (char c : ref.substr(hex ? 2 : 1)) {
        const int d = (c >= '0' && c <= '9')          ? c - '0'
                      : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
                      : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                      : -1;
        // Testing v before it grows keeps it within 32 bits: at most 0x10FFFF * 16 + 15 is reached
        // before the next digit is refused.
        if (d < 0 || v > 0x10FFFF) {
            return false;
        }
        v = v * (hex ? 16 : 10) + std::uint32_t(d);
    }
    // Zero also covers a reference without digits, such as "&#x;". The range 0xD800 to 0xDFFF
    // holds surrogates, which UTF-8 may not encode.
    if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
        return false;
    }
    if (v < 0x80) {
        out += char(v);
    } else if (v < 0x800) {
        // &#233; is 0xE9: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
        out += char(0xC0 | (v >> 6));
        out += char(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        out += char(0xE0 | (v >> 12));
        out += char(0x80 | ((v >> 6) & 0x3F));
        out += char(0x80 | (v & 0x3F));
    } else {
        out += char(0xF0 | (v >> 18));
        out += char(0x80 | ((v >> 12) & 0x3F));
        out += char(0x80 | ((v >> 6) & 0x3F));
        out += char(0x80 | (v & 0x3F));
    }
    return true;
}

}  // namespace

// White space and breaks are not written when met but noted, and emit() writes them before the
// next piece of text. Runs therefore shrink to one character and none is left at either end:
// "<p>a</p> <p>b</p>" gives "a\nb".
std::string plain_text(std::string_view s) {
    std::string out;
    bool space = false, line = false;
    const auto mark = [&](bool new_line) {
        if (new_line) {
            // While out is empty nothing is noted, which drops white space and breaks at the
            // start.
            line = !out.empty();
        } else {
            space = !out.empty();
        }
    };
    const auto emit = [&](std::string_view piece) {
        // A line break wins over a space noted beside it, and writing either clears both.
        if (line) {
            out += '\n';
        } else if (space) {
            out += ' ';
        }
        line = space = false;
        out.append(piece);
    };
    Tag tag;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '<') {
            const std::size_t close = s.find('>', i);
            if (close == std::string_view::npos) {
                // A '<' that nothing closes is kept as text, and reading goes on with the
                // character after it.
                emit("<");
                continue;
            }
            std::string_view name;
            if (parse_tag(s, i, tag) != 0) {
                name = local(tag.name);
            } else if (close > i + 1) {
                // GBF's <CM>, <RF> and other markup that is no XML tag
                name = s.substr(i + 1, std::min<std::size_t>(2, close - i - 1));
            }
            // Compared without prefix and with case. Most names break the line at their start and
            // at their end, a div only at its end.
            const bool breaks = name == "lb" || name == "br" || name == "p" || name == "CM" ||
                                name == "CL" || name == "l" || name == "item" ||
                                name == "entryFree" || name == "def" || name == "title" ||
                                (tag.end && (name == "div" || name == "title"));
            if (breaks) {
                mark(true);  // inline markup (<hi>, <w>, <ref>) joins what it holds
            }
            i = close;
            continue;
        }
        if (c == '&') {
            const std::size_t semi = s.find(';', i);
            std::string decoded;
            // The longest reference in range, "&#x10FFFF;", has its semicolon 9 characters on,
            // within the limit. A '&' that starts no reference falls through and is written as it
            // is.
            if (semi != std::string_view::npos && semi - i <= 10 &&
                decode_reference(s.substr(i + 1, semi - i - 1), decoded)) {
                // Goes through emit() as text, so a decoded space or no-break space is kept and
                // not merged with the white space around it.
                emit(decoded);
                i = semi;
                continue;
            }
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            mark(false);
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            continue;
        }
        emit(std::string_view(&s[i], 1));
    }
    return out;
}

std::vector<std::string> osis_references(std::string_view s) {
    std::vector<std::string> refs;
    Tag tag;
    // Going on from at + 1 looks inside the tag just read, but finds nothing there: parse_tag()
    // accepts no '<' within a tag.
    for (std::size_t at = s.find('<'); at != std::string_view::npos; at = s.find('<', at + 1)) {
        if (parse_tag(s, at, tag) == 0 || tag.end) {
            continue;
        }
        const std::string_view name = local(tag.name);
        if (name == "ref" || name == "reference") {
            const std::string_view ref = tag.attribute("osisRef");
            // Each value is kept as written, in the order of the entry and with repeats; a tag
            // without osisRef, or with an empty one, gives nothing.
            if (!ref.empty()) {
                refs.emplace_back(ref);
            }
        }
    }
    return refs;
}

}  // namespace qrn::sword
