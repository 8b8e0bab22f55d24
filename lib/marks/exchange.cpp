/*
 * Turns a set of verse marks into JSON or CSV text and reads either form back. read_marks() drops
 * a byte-order mark, looks at the first character that is not blank and hands the text to
 * read_json() or read_csv(). Both fill one VerseMarks at a time and append it to the set once it
 * has passed its checks; the first fault ends the reading with a message that says where it is.
 * They share read_key(), the colour and label checks and the time format. A time of 0 stands for
 * no time known and is written as an empty string.
 */
#include "marks/exchange.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <vector>

#include "books/canon.h"
#include "versify/englishverses.h"

namespace qrn::marks {
namespace {

using Json = nlohmann::ordered_json;

// Compared exactly, case included, when JSON is read, so files already written stop being readable
// if this text changes.
const char kFormatName[] = "quirn marks";

// The CSV columns, in the order written. Reading finds them by name; "reference" is for
// people and is not read.
const char* const kColumns[] = {
    "book",         "chapter",   "verse", "reference",        "bookmark",
    "labels",       "highlight", "note",  "bookmark created", "highlight modified",
    "note modified"};
// Indexes kColumns, the column positions in read_csv() and the fields in write_csv(), so all of
// them must keep this order. A new column goes before kColumnCount and needs its place in kColumns
// and in the fields written; a missing string there would not stop the build.
enum Column {
    kBook,
    kChapter,
    kVerse,
    kReference,
    kBookmarkColumn,
    kLabels,
    kHighlightColumn,
    kNoteColumn,
    kBookmarkCreated,
    kHighlightModified,
    kNoteModified,
    kColumnCount
};

// Spreadsheets change the case of what they hold: book codes and colours are read in any.
std::string upper_ascii(std::string text) {
    // Only the ASCII letters change. The bytes of other UTF-8 characters lie outside this range
    // and pass through as they are, whatever the locale.
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The colour names are stored in lower case and compared exactly, so "Yellow" has to become
// "yellow" first. An unknown name leaves colour as it was.
bool colour_in_any_case(const std::string& name, Colour& colour) {
    return colour_from_name(lower_ascii(name), colour);
}

// A key of a book of the canon, its code in any case (made upper), that names a verse the
// English numbering has.
bool read_key(VerseKey& key) {
    // The key keeps its upper-case code even when the check fails, which the messages of the
    // callers then show. valid_key() goes first, so the verse lookup is asked only about a known
    // book and numbers in range.
    key.book = upper_ascii(key.book);
    return valid_key(key) && english_has_verse(key.book, key.chapter, key.verse);
}

// ---- JSON ---------------------------------------------------------------------------------

Json mark_json(const VerseMarks& m) {
    // A part that the mark lacks gets no field at all, which JsonReader::object() reads back as
    // absent. The fields come out in the order they are added here, since Json is the ordered
    // kind.
    Json j = {{"book", m.key.book}, {"chapter", m.key.chapter}, {"verse", m.key.verse}};
    if (m.bookmark) {
        j["bookmark"] = {{"labels", m.labels}, {"created", iso_time(m.bookmark_created)}};
    }
    if (m.highlight != Colour::None) {
        j["highlight"] = {{"colour", colour_name(m.highlight)},
                          {"modified", iso_time(m.highlight_modified)}};
    }
    if (!m.note.empty()) {
        j["note"] = {{"text", m.note}, {"modified", iso_time(m.note_modified)}};
    }
    return j;
}

// Reads the field `name` of object `j` for the mark at `where`. Each returns false with a
// message naming the field.
class JsonReader {
  public:
    explicit JsonReader(std::string& error) : m_error(error) {}

    // Returns false so that a caller can report and give up in one statement: return fail(...).
    bool fail(const std::string& where, const std::string& what) {
        m_error = where + ": " + what;
        return false;
    }
    bool number(const Json& j, const char* name, const std::string& where, int& out) {
        const auto it = j.find(name);
        // A number with a fraction part, even 3.0, is not an integer here and is refused. The
        // range is tested on the JSON value itself, before the conversion to int, so a huge number
        // cannot wrap into the range.
        if (it == j.end() || !it->is_number_integer() || *it < 1 || *it > kMaxNumber) {
            return fail(where + "." + name,
                        "expected a number from 1 to " + std::to_string(kMaxNumber));
        }
        out = it->get<int>();
        return true;
    }
    bool text(const Json& j, const char* name, const std::string& where, std::string& out,
              bool required) {
        const auto it = j.find(name);
        // A missing optional field succeeds and leaves out untouched. A null is not the same as
        // missing here: it fails as not being a string.
        if (it == j.end() && !required) {
            return true;
        }
        if (it == j.end() || !it->is_string()) {
            return fail(where + "." + name, "expected a string");
        }
        out = it->get<std::string>();
        return true;
    }
    bool time(const Json& j, const char* name, const std::string& where, std::int64_t& out) {
        std::string s;
        // A missing field leaves s empty, which parses as 0, so only a text that is there and
        // malformed is an error. Where the field is no string, text() has already set its message
        // and the && keeps the second one from replacing it.
        return text(j, name, where, s, false) &&
               (parse_iso_time(s, out) ||
                fail(where + "." + name, "expected a time like 2026-12-16T14:30:05Z"));
    }
    bool object(const Json& j, const char* name, const std::string& where, const Json*& out) {
        const auto it = j.find(name);
        // Cleared first because the caller uses one pointer for several parts: without this a
        // missing "highlight" would be read from the bookmark before it.
        out = nullptr;
        // Absent and null both mean that the mark has no such part, which is a success with out
        // left null.
        if (it == j.end() || it->is_null()) {
            return true;
        }
        if (!it->is_object()) {
            return fail(where + "." + name, "expected an object");
        }
        out = &*it;
        return true;
    }
    bool labels(const Json& j, const std::string& where, std::vector<std::string>& out) {
        // Here where is already the full path of the list, unlike in the methods above, which add
        // the field name to it.
        if (!j.is_array()) {
            return fail(where, "expected a list of label names");
        }
        for (const Json& name : j) {
            // The type test must come before get_ref(), which throws on a value that is not a
            // string.
            if (!name.is_string() || !valid_label(name.get_ref<const std::string&>())) {
                return fail(where, "a label name is a non-empty line of text");
            }
            out.push_back(name.get<std::string>());
        }
        return true;
    }

  private:
    // Refers to the caller's string, so a reader must not outlive it.
    std::string& m_error;
};

// Reads the key first, then the three optional parts. On failure m may be half filled; read_json()
// appends it only after success.
bool read_json_mark(const Json& j, const std::string& where, JsonReader& r, VerseMarks& m) {
    if (!j.is_object()) {
        return r.fail(where, "expected an object");
    }
    if (!r.text(j, "book", where, m.key.book, true) ||
        !r.number(j, "chapter", where, m.key.chapter) ||
        !r.number(j, "verse", where, m.key.verse)) {
        return false;
    }
    if (!read_key(m.key)) {
        // number() has already confirmed both numbers, so an invalid key can only come from the
        // book code, and a valid one only from a verse the English numbering lacks.
        return valid_key(m.key)
                   ? r.fail(where, "not a verse of the English numbering: " + key_text(m.key))
                   : r.fail(where + ".book", "not a book code: " + quote(m.key.book));
    }
    const Json* part = nullptr;
    if (!r.object(j, "bookmark", where, part)) {
        return false;
    }
    // The presence of the object makes the bookmark: an empty one, {}, gives a bookmark without
    // labels and with time 0.
    if (part) {
        m.bookmark = true;
        const auto labels = part->find("labels");
        if ((labels != part->end() && !r.labels(*labels, where + ".bookmark.labels", m.labels)) ||
            !r.time(*part, "created", where + ".bookmark", m.bookmark_created)) {
            return false;
        }
    }
    if (!r.object(j, "highlight", where, part)) {
        return false;
    }
    if (part) {
        std::string colour;
        // A highlight must name its colour, while its time may be missing. The same holds below
        // for the text and the time of a note.
        if (!r.text(*part, "colour", where + ".highlight", colour, true) ||
            !r.time(*part, "modified", where + ".highlight", m.highlight_modified)) {
            return false;
        }
        if (!colour_in_any_case(colour, m.highlight)) {
            return r.fail(where + ".highlight.colour",
                          "not a colour: " + quote(colour) +
                              " (yellow, green, blue, pink, orange or violet)");
        }
    }
    if (!r.object(j, "note", where, part)) {
        return false;
    }
    if (part && (!r.text(*part, "text", where + ".note", m.note, true) ||
                 !r.time(*part, "modified", where + ".note", m.note_modified))) {
        return false;
    }
    return true;
}

bool read_json(std::string_view bytes, MarksSet& out, std::string& error) {
    Json doc;
    // Only the parsing needs the try: further on, each value has its type tested before it is
    // converted. The parser also refuses strings that are not UTF-8, so notes from JSON get no
    // check of their own.
    try {
        doc = Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, ...": without the tag.
        std::string what = e.what();
        const std::size_t tag = what.find("] ");
        error = tag == std::string::npos ? what : what.substr(tag + 2);
        return false;
    }
    JsonReader r(error);
    if (!doc.is_object()) {
        return r.fail("the file", "expected a JSON object");
    }
    const auto format = doc.find("format");
    // Format and version are settled before anything else is looked at, so a file of a later
    // version is reported as such and not as a list of odd fields.
    if (format == doc.end() || *format != kFormatName) {
        return r.fail("format", std::string("expected \"") + kFormatName + "\"");
    }
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || *version < 1) {
        return r.fail("version", "expected a number");
    }
    if (*version > kExchangeVersion) {
        return r.fail("version", "written by a newer version of the program (" + version->dump() +
                                     "; this one reads up to " + std::to_string(kExchangeVersion) +
                                     ")");
    }
    // The set's own list of labels may be missing; the list of marks further down may not, though
    // it may be empty.
    const auto labels = doc.find("labels");
    if (labels != doc.end() && !r.labels(*labels, "labels", out.labels)) {
        return false;
    }
    const auto marks = doc.find("marks");
    if (marks == doc.end() || !marks->is_array()) {
        return r.fail("marks", "expected a list");
    }
    out.verses.reserve(marks->size());
    for (std::size_t i = 0; i < marks->size(); ++i) {
        VerseMarks m;
        // The index in the path counts from 0, so a fault in the third mark is reported under
        // "marks[2]".
        if (!read_json_mark((*marks)[i], "marks[" + std::to_string(i) + "]", r, m)) {
            return false;
        }
        out.verses.push_back(std::move(m));
    }
    return true;
}

// ---- CSV ----------------------------------------------------------------------------------

void csv_field(std::string& out, const std::string& field) {
    // A field is quoted only where it holds a comma, a quote or a line break. For example, say
    // "hi" is written as "say ""hi""", and a note without these characters stays as it is.
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

// Splits CSV text into rows of fields (RFC 4180: quoted fields may hold commas, quotes as
// "" and line breaks; lines end in CRLF or LF). False with a message naming the line.
bool split_csv(std::string_view text, std::vector<std::vector<std::string>>& rows,
               std::string& error) {
    std::size_t line = 1;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        std::vector<std::string> row;
        // Kept apart from line, which moves on through line breaks inside quotes. A quote left
        // open runs to the end of the text, and the row's first line is the more useful place to
        // name.
        const std::size_t row_line = line;
        for (;;) {
            std::string field;
            if (i < n && text[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= n) {
                        error =
                            "line " + std::to_string(row_line) + ": a quoted field is not closed";
                        return false;
                    }
                    if (text[i] == '"') {
                        // Two quotes in a row stand for one in the field; a single one closes it.
                        // The bound test comes first, as the closing quote may be the last
                        // character of the text.
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Adds 1 for a line break inside the quotes, since the count at the end of a
                    // row covers only the break that ends it.
                    line += text[i] == '\n';
                    field += text[i++];
                }
                // After a closing quote only a comma, a line end or the end of the text may
                // follow, so "a"b is an error and not the field ab.
                if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                    error = "line " + std::to_string(line) + ": text after a closing quote";
                    return false;
                }
            } else {
                while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                    if (text[i] == '"') {
                        error = "line " + std::to_string(line) + ": a quote inside a field";
                        return false;
                    }
                    field += text[i++];
                }
            }
            row.push_back(std::move(field));
            // Going round again after a comma yields a field even where nothing follows: "a,"
            // gives two fields, the second empty.
            if (i < n && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        // CRLF is taken in two steps. A CR with other text after it falls through to the error
        // below, while a CR as the very last character is accepted.
        if (i < n && text[i] == '\r') {
            ++i;
        }
        if (i < n && text[i] == '\n') {
            ++i;
        } else if (i < n) {
            error = "line " + std::to_string(line) + ": a line break that is not CRLF or LF";
            return false;
        }
        ++line;
        if (!(row.size() == 1 && row[0].empty())) {  // blank lines are skipped
            rows.push_back(std::move(row));
        }
    }
    return true;
}

// The first row that is not blank is the header; each later one becomes a mark. Only out.verses is
// filled, as the CSV form has no list of labels apart from the bookmarks.
bool read_csv(std::string_view text, MarksSet& out, std::string& error) {
    std::vector<std::vector<std::string>> rows;
    if (!split_csv(text, rows, error)) {
        return false;
    }
    int at[kColumnCount];
    // -1 marks a column the header does not have; cell() then gives an empty string for it.
    std::fill(std::begin(at), std::end(at), -1);
    if (!rows.empty()) {
        for (std::size_t c = 0; c < rows[0].size(); ++c) {
            for (int k = 0; k < kColumnCount; ++k) {
                // Names must match exactly, columns may stand in any order and unknown ones are
                // ignored. Where a name occurs twice, the last one counts.
                if (rows[0][c] == kColumns[k]) {
                    at[k] = static_cast<int>(c);
                }
            }
        }
    }
    // An empty text ends here too, and so does any text that is neither form, hence the wording of
    // the message.
    if (at[kBook] < 0 || at[kChapter] < 0 || at[kVerse] < 0) {
        error = "not a file of marks: neither JSON nor CSV with columns book, chapter and verse";
        return false;
    }
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        // The header counts as row 1. Blank lines are already gone and a quoted field may span
        // lines, so this can differ from the line in the text.
        const std::string where = "row " + std::to_string(r + 1);
        auto cell = [&row, &at](int column) -> std::string {
            // A row may be shorter than the header; the cells it lacks read as empty.
            const int c = at[column];
            return c >= 0 && static_cast<std::size_t>(c) < row.size() ? row[c] : std::string();
        };
        auto number = [&](int column, int& value) {
            const std::string s = cell(column);
            value = 0;
            // At most three digits get through, so std::stoi() can neither throw nor overflow.
            // "007" reads as 7, while "+7", "7.0" and "1000" are refused.
            if (s.empty() || s.size() > 3 ||
                s.find_first_not_of("0123456789") != std::string::npos) {
                return false;
            }
            value = std::stoi(s);
            return value >= 1 && value <= kMaxNumber;
        };
        auto time = [&](int column, std::int64_t& value) {
            if (parse_iso_time(cell(column), value)) {
                return true;
            }
            error = where + ": " + kColumns[column] + ": expected a time like 2026-12-16T14:30:05Z";
            return false;
        };
        VerseMarks m;
        m.key.book = cell(kBook);
        // read_key() runs only when both numbers are good. If valid_key() holds in the message
        // below, the fault must therefore be the English numbering; the cells are quoted afresh to
        // show what the file really says.
        if (!number(kChapter, m.key.chapter) || !number(kVerse, m.key.verse) || !read_key(m.key)) {
            error = where + ": not a verse" +
                    (valid_key(m.key) ? " of the English numbering" : std::string()) + ": " +
                    quote(cell(kBook)) + ", " + quote(cell(kChapter)) + ", " + quote(cell(kVerse));
            return false;
        }
        // Any case is taken, so "YES" is a bookmark. Other words are refused rather than read as
        // no bookmark.
        const std::string bookmark = lower_ascii(cell(kBookmarkColumn));
        if (bookmark != "" && bookmark != "yes") {
            error = where + ": bookmark: expected \"yes\" or nothing";
            return false;
        }
        m.bookmark = bookmark == "yes";
        const std::string labels = cell(kLabels);
        // Labels count only with a bookmark; without one the cell is not even checked. "a\nb"
        // gives "a" with from moving to 2, then "b" with from moving to 4, past the end. One line
        // break at the end is harmless, but an empty line between labels is refused.
        for (std::size_t from = 0; m.bookmark && from < labels.size();) {
            const std::size_t end = std::min(labels.find('\n', from), labels.size());
            std::string name = labels.substr(from, end - from);
            // Line breaks within the cell may be CRLF; a CR left on the name would make
            // valid_label() refuse it as a control character.
            if (!name.empty() && name.back() == '\r') {
                name.pop_back();
            }
            if (!valid_label(name)) {
                error = where + ": labels: a label name is a non-empty line of text";
                return false;
            }
            m.labels.push_back(std::move(name));
            from = end + 1;
        }
        const std::string colour = cell(kHighlightColumn);
        if (!colour.empty() && !colour_in_any_case(colour, m.highlight)) {
            error = where + ": highlight: not a colour: " + quote(colour);
            return false;
        }
        m.note = cell(kNoteColumn);
        // All three times are checked even where the mark has no such part; an empty cell gives 0.
        if (!time(kBookmarkCreated, m.bookmark_created) ||
            !time(kHighlightModified, m.highlight_modified) ||
            !time(kNoteModified, m.note_modified)) {
            return false;
        }
        // split_csv() copies bytes without looking at their encoding, so the note has to be
        // checked here.
        if (!valid_utf8(m.note)) {
            error = where + ": note: not UTF-8 text";
            return false;
        }
        out.verses.push_back(std::move(m));
    }
    return true;
}

}  // namespace

std::string iso_time(std::int64_t seconds) {
    if (seconds == 0) {
        return "";
    }
    // gmtime_r() gives UTC, which the Z at the end promises, and fills a local struct instead of a
    // shared one.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (!gmtime_r(&t, &utc)) {
        return "";
    }
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

bool parse_iso_time(std::string_view text, std::int64_t& seconds) {
    seconds = 0;
    if (text.empty()) {
        return true;
    }
    // Exactly "YYYY-MM-DDTHH:MM:SSZ".
    static const char kPattern[] = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != sizeof kPattern - 1) {
        return false;
    }
    // In the pattern d stands for a digit and any other character for itself. After this loop
    // num() can subtract '0' without testing anything.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) {
            return false;
        }
    }
    auto num = [&text](std::size_t at, std::size_t len) {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) {
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    std::tm utc{};
    // std::tm counts years from 1900 and months from 0: "2026-12" gives 126 and 11. The limits
    // below are in these terms, so 70 is the year 1970, and second 60 is let through for leap
    // seconds.
    utc.tm_year = num(0, 4) - 1900;
    utc.tm_mon = num(5, 2) - 1;
    utc.tm_mday = num(8, 2);
    utc.tm_hour = num(11, 2);
    utc.tm_min = num(14, 2);
    utc.tm_sec = num(17, 2);
    if (utc.tm_mon > 11 || utc.tm_mday < 1 || utc.tm_mday > 31 || utc.tm_hour > 23 ||
        utc.tm_min > 59 || utc.tm_sec > 60 || utc.tm_year < 70) {
        return false;
    }
    // timegm() reads the fields as UTC, where mktime() would apply the local time zone. The first
    // second of 1970 gives 0 and is refused, since 0 already means no time.
    seconds = static_cast<std::int64_t>(timegm(&utc));
    return seconds > 0;
}

std::string write_json(const MarksSet& set) {
    Json marks = Json::array();
    for (const VerseMarks& m : set.verses) {
        marks.push_back(mark_json(m));
    }
    const Json doc = {{"format", kFormatName},
                      {"version", kExchangeVersion},
                      {"numbering", "English"},
                      {"labels", set.labels},
                      {"marks", std::move(marks)}};
    // Indents with one tab per level and leaves characters beyond ASCII unescaped. With the
    // replace handler, bytes that are not UTF-8 become U+FFFD; by default dump() would throw on
    // them.
    return doc.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

std::string write_csv(const MarksSet& set) {
    std::string out;
    for (int c = 0; c < kColumnCount; ++c) {
        out += c ? "," : "";
        out += kColumns[c];
    }
    out += "\r\n";
    for (const VerseMarks& m : set.verses) {
        // Serves only the reference column. A code the canon does not know is written there as it
        // stands.
        const BookInfo* book = book_by_code(m.key.book);
        std::string labels;
        for (const std::string& name : m.labels) {
            labels += (labels.empty() ? "" : "\n") + name;
        }
        const std::string place = std::to_string(m.key.chapter) + ":" + std::to_string(m.key.verse);
        // In the order of Column. The times are blanked where their part is absent, so a leftover
        // time does not appear beside an empty cell.
        const std::string fields[kColumnCount] = {
            m.key.book,
            std::to_string(m.key.chapter),
            std::to_string(m.key.verse),
            (book ? std::string(book->english) : m.key.book) + " " + place,
            m.bookmark ? "yes" : "",
            labels,
            colour_name(m.highlight),
            m.note,
            m.bookmark ? iso_time(m.bookmark_created) : "",
            m.highlight != Colour::None ? iso_time(m.highlight_modified) : "",
            m.note.empty() ? "" : iso_time(m.note_modified)};
        for (int c = 0; c < kColumnCount; ++c) {
            out += c ? "," : "";
            csv_field(out, fields[c]);
        }
        out += "\r\n";
    }
    return out;
}

bool read_marks(std::string_view bytes, MarksSet& out, std::string& error) {
    out = MarksSet{};
    // Left in place, the mark would hide the "{" of JSON or become part of the first column name,
    // which would then match nothing.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {  // a byte-order mark, as spreadsheets write
        bytes.remove_prefix(3);
    }
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    // Text that does not begin with "{" goes to the CSV reader, a JSON list or an empty file among
    // it, and fails there for want of the columns.
    const bool ok = first != std::string_view::npos && bytes[first] == '{'
                        ? read_json(bytes, out, error)
                        : read_csv(bytes, out, error);
    // The readers append as they go, so the marks read before the fault are thrown away: a caller
    // gets the whole file or an empty set.
    if (!ok) {
        out = MarksSet{};
    }
    return ok;
}

bool is_csv_name(std::string_view path) {
    constexpr std::string_view kSuffix = ".csv";
    if (path.size() < kSuffix.size()) {
        return false;
    }
    const std::string_view end = path.substr(path.size() - kSuffix.size());
    for (std::size_t i = 0; i < kSuffix.size(); ++i) {
        // std::tolower() is undefined for negative values, which a plain char may hold, hence the
        // cast. "Marks.CSV" passes, and so does ".csv" alone.
        if (std::tolower(static_cast<unsigned char>(end[i])) != kSuffix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace qrn::marks
