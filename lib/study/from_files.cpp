#include "study/from_files.h"

#include <expat.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "sources/input.h"
#include "sword/conf.h"

namespace qrn::study {
namespace {

// No dictionary comes near this once decompressed.
constexpr std::size_t kMaxBytes = std::size_t(64) << 20;
// Shared by both nested forms: xml_start() counts elements against it and shallow() counts JSON
// brackets.
constexpr int kMaxDepth = 64;

bool read_all(const std::string& path, std::string& bytes, std::string& error) {
    // The limit of 64 MiB, 67,108,864 bytes, also lets from_xml() pass the size to expat as an
    // int.
    std::size_t budget = kMaxBytes;
    bytes.clear();
    return sources::read_chunks(
        path, &budget,
        [&](std::string_view chunk) {
            bytes.append(chunk);
            return true;
        },
        error);
}

// Text with its runs of white space made one space, without it at either end.
std::string simplified(std::string_view s) {
    std::string out;
    bool space = false;
    for (const char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A space is only noted here and written before the next word, so white space at the
            // end is never written, and none is noted while out is empty: " a \n b " gives "a b".
            space = !out.empty();
        } else {
            if (space) {
                out += ' ';
            }
            space = false;
            out += c;
        }
    }
    return out;
}

// Lines joined by '\n', the empty ones left out.
std::string lines(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) {
        // Simplifying first turns line breaks inside a part into spaces, so each '\n' in the
        // result separates two parts.
        const std::string line = simplified(p);
        if (!line.empty()) {
            out += (out.empty() ? "" : "\n") + line;
        }
    }
    return out;
}

// The stable sort keeps entries of equal key in file order, which is what makes the first one
// survive. It must come before std::unique, which compares neighbours only, and both use
// compare_keys() so that they agree on what is equal.
void sort_and_merge(StudyText& out, std::vector<std::string>& warnings, const std::string& shown) {
    std::stable_sort(out.entries.begin(), out.entries.end(), [](const Entry& a, const Entry& b) {
        return sword::compare_keys(a.key, b.key) < 0;
    });
    const auto end = std::unique(
        out.entries.begin(), out.entries.end(),
        [](const Entry& a, const Entry& b) { return sword::compare_keys(a.key, b.key) == 0; });
    if (end != out.entries.end()) {
        // Counts the entries dropped, not the distinct keys: a key given three times adds 2. It
        // has to be worked out before the erase.
        warnings.push_back(shown + ": warning: " + std::to_string(out.entries.end() - end) +
                           " keys given twice; the first entry of each kept");
        out.entries.erase(end, out.entries.end());
    }
}

// ---- The Greek dictionary's XML ------------------------------------------------------------

struct XmlDictionary {
    // The four pointers are borrowed from from_xml(), which sets them before parsing; the struct
    // reaches each callback as expat's user data.
    XML_Parser parser = nullptr;
    StudyText* out = nullptr;
    std::string* error = nullptr;
    const std::string* shown = nullptr;
    int depth = 0;
    bool in_entry = false, in_prologue = false;
    // Empty between fields. Elements nested in a field leave it as it is, so their text joins the
    // field around them.
    std::string field;  // the field element being read
    std::string head, derivation, definition, kjv, see, prologue;
    std::string key;

    // Anything outside the three named fields falls to head, so a reference standing there still
    // has a place to go.
    std::string& target() {
        return field == "strongs_derivation" ? derivation
               : field == "strongs_def"      ? definition
               : field == "kjv_def"          ? kjv
                                             : head;
    }
    void stop(const std::string& what) {
        // The first message is kept, as expat may still make some callbacks after being stopped.
        // XML_FALSE makes the stop final, and XML_Parse() then reports an error.
        if (error->empty()) {
            *error = *shown + ":" + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " + what;
        }
        XML_StopParser(parser, XML_FALSE);
    }
};

// Walks expat's list of name and value pairs, which ends with a null name. A missing attribute and
// an empty one both give "".
std::string attribute(const char** a, std::string_view name) {
    for (; a && a[0]; a += 2) {
        if (name == a[0]) {
            return a[1];
        }
    }
    return {};
}

// A reference to another entry: "G25", "H1254".
std::string reference(const char** a) {
    const std::string language = attribute(a, "language");
    // Every language but HEBREW, a missing one included, counts as Greek: strongs="25" alone is
    // looked up as "G25".
    const char prefix = sword::same_key(language, "HEBREW") ? 'H' : 'G';
    const std::string key = strongs_key(std::string(1, prefix) + attribute(a, "strongs"));
    // When no key can be made, the number is shown as the file has it, so the reference is not
    // lost from the text.
    return key.empty() ? attribute(a, "strongs") : key;
}

void XMLCALL xml_start(void* data, const char* name, const char** a) {
    auto& d = *static_cast<XmlDictionary*>(data);
    if (++d.depth > kMaxDepth) {
        d.stop("elements nested too deep");
        return;
    }
    const std::string_view n = name;
    if (n == "prologue") {
        d.in_prologue = true;
    } else if (n == "entry") {
        d.in_entry = true;
        // May be empty when the number is missing or not understood; xml_end() then drops the
        // entry.
        d.key = strongs_key("G" + attribute(a, "strongs"));
        // The strings are shared by all entries, so each must start empty or it would carry over
        // text of the one before.
        d.head = d.derivation = d.definition = d.kjv = d.see = d.field = "";
    } else if (!d.in_entry) {
        return;
    } else if (n == "greek") {
        // Spare spaces from missing attributes do no harm, since lines() simplifies the whole head
        // later.
        d.head += attribute(a, "unicode") + " " + attribute(a, "translit") + " ";
    } else if (n == "pronunciation") {
        d.head += attribute(a, "strongs") + " ";
    } else if (n == "strongsref") {
        // Puts the reference into the running text where the element stands: "from " followed by a
        // strongsref to 25 reads "from G25".
        d.target() += reference(a);
    } else if (n == "see") {
        // Builds one line over several elements: "see G25", then "see G25, H157".
        d.see += (d.see.empty() ? "see " : ", ") + reference(a);
    } else if (n == "strongs_derivation" || n == "strongs_def" || n == "kjv_def") {
        d.field = std::string(n);
    } else if (n == "strongs") {
        // Naming this field lets xml_text() leave its text out: the number is already the entry's
        // key.
        d.field = "strongs";
    }
}

void XMLCALL xml_end(void* data, const char* name) {
    auto& d = *static_cast<XmlDictionary*>(data);
    --d.depth;
    const std::string_view n = name;
    if (n == "prologue") {
        d.in_prologue = false;
    } else if (n == "entry" && d.in_entry) {
        d.in_entry = false;
        if (!d.key.empty()) {
            // The order of the parts is the order of the lines shown, whatever their order in the
            // file; empty ones vanish in lines().
            d.out->entries.push_back(
                {d.key, {}, lines({d.head, d.derivation, d.definition, d.kjv, d.see}), {}});
        }
    } else if (n == d.field) {
        // Closes the field only at its own end tag, not at that of an element inside it.
        d.field.clear();
    }
}

void XMLCALL xml_text(void* data, const char* text, int len) {
    auto& d = *static_cast<XmlDictionary*>(data);
    const std::string_view t(text, std::size_t(len));
    // Expat may hand one run of text in several pieces, hence the appending. The size is tested
    // before each piece, so the last one may pass 65536.
    if (d.in_prologue && d.prologue.size() < 65536) {
        d.prologue.append(t);
    } else if (d.in_entry && !d.field.empty() && d.field != "strongs") {
        d.target().append(t);
    }
}

void XMLCALL xml_entity(void* data, const char*, int, const char*, int, const char*, const char*,
                        const char*, const char*) {
    static_cast<XmlDictionary*>(data)->stop("entity declarations are not accepted");
}

bool from_xml(const std::string& bytes, const std::string& shown, StudyText& out,
              std::string& error) {
    // The deleter frees the parser on every return below.
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr),
                                                                   XML_ParserFree);
    if (!parser) {
        error = "out of memory";
        return false;
    }
    XmlDictionary d;
    d.parser = parser.get();
    d.out = &out;
    d.error = &error;
    d.shown = &shown;
    XML_SetUserData(parser.get(), &d);
    XML_SetElementHandler(parser.get(), xml_start, xml_end);
    XML_SetCharacterDataHandler(parser.get(), xml_text);
    // The document type declares elements only; entities would be the means of an expansion,
    // and nothing outside the file is ever read.
    XML_SetEntityDeclHandler(parser.get(), xml_entity);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    // The whole document goes in one final call. A message already set by stop() says more than
    // expat's code for an aborted parse, so it is kept.
    if (XML_Parse(parser.get(), bytes.data(), int(bytes.size()), XML_TRUE) != XML_STATUS_OK &&
        error.empty()) {
        error = shown + ":" + std::to_string(XML_GetCurrentLineNumber(parser.get())) +
                ": malformed XML: " + XML_ErrorString(XML_GetErrorCode(parser.get()));
    }
    if (!error.empty()) {
        return false;
    }
    // The prologue's first line names the dictionary; it says whether it is public domain.
    const std::size_t first = d.prologue.find_first_not_of(" \t\r\n");
    // Without a line break find() gives npos, and npos less first is still longer than the rest,
    // so substr() takes everything to the end.
    const std::string line =
        first == std::string::npos
            ? std::string()
            : simplified(d.prologue.substr(first, d.prologue.find('\n', first) - first));
    out.name = line.empty() ? "Strong's Greek Dictionary" : line.substr(0, 200);
    out.copyright = d.prologue.find("Public Domain") != std::string::npos ? "Public domain" : "";
    return true;
}

// ---- The Hebrew dictionary's JSON ----------------------------------------------------------

// Whether the JSON nests no deeper than kMaxDepth (strings respected).
bool shallow(std::string_view json) {
    // Counts brackets without matching their kinds, which is left to the JSON parser. Depth 64
    // passes; a 65th open bracket is refused.
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (in_string) {
            if (c == '\\') {
                // Steps over the escaped character, so that \" does not end the string and
                // brackets after it are not miscounted.
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth) {
                return false;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

bool from_json(const std::string& bytes, const std::string& shown, StudyText& out,
               std::string& error) {
    // A JavaScript file: a comment, "var NAME = {...};", perhaps "module.exports = NAME;".
    const std::size_t open = bytes.find("{\"");
    const std::size_t close = bytes.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        error = shown + ": no JSON object of entries";
        return false;
    }
    const std::string_view json = std::string_view(bytes).substr(open, close - open + 1);
    if (!shallow(json)) {
        error = shown + ": JSON nested more than " + std::to_string(kMaxDepth) + " deep";
        return false;
    }
    // The last argument turns exceptions off, so bad input gives a discarded value, tested next.
    // The ordered type keeps the file's order, on which the choice among repeated keys rests.
    const nlohmann::ordered_json doc =
        nlohmann::ordered_json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = shown + ": malformed JSON";
        return false;
    }
    // A missing member or one that is not a string gives "", which lines() then leaves out.
    const auto field = [](const nlohmann::ordered_json& e, const char* name) -> std::string {
        const auto it = e.find(name);
        return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    for (const auto& [k, e] : doc.items()) {
        const std::string key = strongs_key(k);
        // Members that are not entries are passed over without a message; study_from_file() fails
        // if nothing is left.
        if (key.empty() || !e.is_object()) {
            continue;
        }
        out.entries.push_back(
            {key,
             {},
             lines({field(e, "lemma") + " " + field(e, "xlit") + " " + field(e, "pron"),
                    field(e, "derivation"), field(e, "strongs_def"), field(e, "kjv_def")}),
             {}});
    }
    // The comment before names the dictionary and its copyright.
    const std::string head = bytes.substr(0, open);
    std::string name, copyright;
    for (std::size_t at = 0; at < head.size();) {
        std::size_t end = head.find('\n', at);
        end = end == std::string::npos ? head.size() : end;
        std::string line = simplified(head.substr(at, end - at));
        at = end + 1;
        line.erase(0, line.find_first_not_of("/* "));
        // Lines of three characters or fewer are too short to be taken for a name.
        if (name.empty() && line.size() > 3) {
            name = line;
        }
        if (copyright.empty() && line.compare(0, 9, "Copyright") == 0) {
            copyright = line;
        }
    }
    out.name = name.empty() ? "Strong's Hebrew Dictionary" : name.substr(0, 200);
    out.copyright = copyright;
    return true;
}

// ---- Our tab-separated form of a lexicon -----------------------------------------------------

constexpr std::string_view kTsvColumns = "key\ttext";

bool is_tsv(std::string_view head) {
    // "# name\t...", "# copyright\t...", then the columns' line.
    while (head.substr(0, 2) == "# ") {
        const std::size_t end = head.find('\n');
        // A header line that does not end within head cannot be followed by the columns, so the
        // answer is no.
        if (end == std::string_view::npos) {
            return false;
        }
        head.remove_prefix(end + 1);
    }
    // The columns must fill their line: "key\ttextual" is refused, while a line break or the end
    // of head may follow.
    return head.substr(0, kTsvColumns.size()) == kTsvColumns &&
           (head.size() == kTsvColumns.size() || head[kTsvColumns.size()] == '\n' ||
            head[kTsvColumns.size()] == '\r');
}

// \n, \t and \\ in a field; false at any other backslash.
bool unescape(std::string_view field, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        // The '\0' stands for a backslash at the very end, which is refused like any unknown
        // escape.
        const char next = i + 1 < field.size() ? field[++i] : '\0';
        if (next == 'n') {
            out += '\n';
        } else if (next == 't') {
            out += '\t';
        } else if (next == '\\') {
            out += '\\';
        } else {
            return false;
        }
    }
    return true;
}

bool from_tsv(const std::string& bytes, const std::string& shown, StudyText& out,
              std::string& error) {
    // False while the header is read; the columns' line switches to entries, and without it the
    // file is refused at the end.
    bool columns = false;
    std::size_t line_number = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        end = end == std::string::npos ? bytes.size() : end;
        std::string_view line = std::string_view(bytes).substr(at, end - at);
        at = end + 1;
        ++line_number;
        // Accepts files with CRLF line ends; a '\r' left on would spoil the comparison with the
        // columns and end up in the text.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Returns false itself, so a caller can set the message and leave in one statement.
        const auto fail = [&](const std::string& what) {
            error = shown + ":" + std::to_string(line_number) + ": " + what;
            return false;
        };
        const std::size_t tab = line.find('\t');
        if (!columns) {
            if (line == kTsvColumns) {
                columns = true;
            } else if (line.substr(0, 2) == "# " && tab != std::string_view::npos) {
                // For "# name\tX" the tab is at 6, so four characters from 2 give "name". Header
                // lines with other names are checked for bad escapes and otherwise ignored.
                const std::string_view field = line.substr(2, tab - 2);
                std::string value;
                if (!unescape(line.substr(tab + 1), value)) {
                    return fail("a backslash other than \\n, \\t or \\\\");
                }
                if (field == "name") {
                    out.name = value.substr(0, 200);
                } else if (field == "copyright") {
                    out.copyright = value.substr(0, 1000);
                }
            }
            continue;
        }
        if (line.empty()) {
            continue;
        }
        Entry entry;
        // Refuses both an empty key and a line without a tab.
        if (tab == 0 || tab == std::string_view::npos) {
            return fail("expected a key, a tab and the entry's text");
        }
        if (!unescape(line.substr(tab + 1), entry.text)) {
            return fail("a backslash other than \\n, \\t or \\\\");
        }
        const std::string_view key = line.substr(0, tab);
        entry.key = strongs_key(key);
        if (entry.key.empty()) {
            // A key that is no Strong's number is kept as written, whereas the XML and JSON forms
            // drop such entries.
            entry.key = std::string(key);
        }
        out.entries.push_back(std::move(entry));
    }
    if (!columns) {
        error = shown + ": no line \"key<TAB>text\"";
        return false;
    }
    return true;
}

std::string_view after_space(std::string_view s) {
    // The last three bytes are the UTF-8 byte order mark, removed as single bytes along with white
    // space. If nothing else is there, npos is cut to the size and the result is empty.
    s.remove_prefix(std::min(s.size(), s.find_first_not_of(" \t\r\n\xEF\xBB\xBF")));
    return s;
}

}  // namespace

bool is_dictionary_file(const std::string& path) {
    std::string head, error;
    // A file that cannot be read is simply not a dictionary; the message is dropped.
    if (!sources::read_head(path, 4096, head, error)) {
        return false;
    }
    if (head.find("<strongsdictionary") != std::string::npos || is_tsv(head)) {
        return true;
    }
    // JSON (perhaps after a comment and "var NAME = ") whose first key is a Strong's number.
    const std::string_view h = after_space(head);
    // A cheap test of how the file begins, so that other text with a brace and a quote somewhere
    // in it is not taken for JSON.
    if (h.substr(0, 1) != "{" && h.substr(0, 2) != "/*" && h.substr(0, 3) != "var") {
        return false;
    }
    // For '{"H1": ...' open is 0 and close is 4, so the two characters from 2 give "H1". The
    // closing quote must lie within the head that was read.
    const std::size_t open = head.find("{\"");
    const std::size_t close = open == std::string::npos ? open : head.find('"', open + 2);
    return close != std::string::npos &&
           !strongs_key(std::string_view(head).substr(open + 2, close - open - 2)).empty();
}

bool study_from_file(const std::string& path, StudyText& out, std::vector<std::string>& warnings,
                     std::string& error) {
    // Clears what the caller had in out, even when the reading then fails.
    out = StudyText{};
    out.kind = Kind::kLexicon;
    std::string bytes;
    if (!read_all(path, bytes, error)) {
        return false;
    }
    const bool xml = bytes.find("<strongsdictionary") != std::string::npos;
    // Looks at the same 4096 bytes as is_dictionary_file(), so both judge the header alike.
    const bool tsv = !xml && is_tsv(std::string_view(bytes).substr(0, 4096));
    if (!(xml   ? from_xml(bytes, path, out, error)
          : tsv ? from_tsv(bytes, path, out, error)
                : from_json(bytes, path, out, error))) {
        return false;
    }
    if (out.entries.empty()) {
        error = path + ": no entries keyed by a Strong's number";
        return false;
    }
    sort_and_merge(out, warnings, path);
    return true;
}

// Writes what from_tsv() reads. Line breaks, tabs and backslashes are escaped as unescape()
// expects, so a line break in an entry becomes the two characters \n and each entry stays on one
// line.
std::string lexicon_as_tsv(const StudyText& text) {
    const auto field = [](std::string_view s) {
        std::string out;
        for (const char c : s) {
            out += c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\\' ? "\\\\" : std::string(1, c);
        }
        return out;
    };
    std::string out = "# name\t" + field(text.name) + "\n# copyright\t" + field(text.copyright) +
                      "\n" + std::string(kTsvColumns) + "\n";
    for (const Entry& e : text.entries) {
        out += field(e.key) + "\t" + field(e.text) + "\n";
    }
    return out;
}

}  // namespace qrn::study
