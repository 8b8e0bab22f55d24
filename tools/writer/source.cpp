#include "writer/source.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "writer/guard.h"

namespace qrn {
namespace {

constexpr std::string_view kHeader = "part\tbook\tchapter\tverse\ttext";
// The UTF-8 byte order mark. Left in place, it would keep the first line from starting with '#'
// and the file would be refused.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A positive decimal of at most nine digits.
bool parse_number(std::string_view s, std::uint32_t& value) {
    // Nine digits keep the sum below within 32 bits: 999999999 fits, 9999999999 would not. Leading
    // zeros count towards the nine. A plain 0 passes here and is refused by VerseOrder::add(),
    // where numbering starts at 1 and goes up by one.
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
    // Written only on success, so a failed call leaves the caller's number as it was.
    value = v;
    return true;
}

std::string quoted(std::string_view s) {
    std::string q = "'";
    q += s;
    q += "'";
    return q;
}

}  // namespace

std::string verse_reference(const SourceVerse& v) {
    return v.book + " " + std::to_string(v.chapter) + ":" + std::to_string(v.verse);
}

std::string source_location(const SourceText& text, std::uint32_t line) {
    std::string s = text.source_name;
    if (line != 0) {
        s += ":" + std::to_string(line);
    }
    return s + ": ";
}

static bool parse_source_impl(std::string_view bytes, std::string_view display_name,
                              SourceText& text, std::string& error) {
    text = SourceText{};
    text.source_name = std::string(display_name);
    if (bytes.substr(0, kBom.size()) == kBom) {
        bytes.remove_prefix(kBom.size());
    }
    auto fail = [&](std::uint32_t line, const std::string& what) {
        error = source_location(text, line) + what;
        return false;
    };

    bool seen_header = false;
    std::uint32_t line_no = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        std::string_view line =
            bytes.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }

        if (!seen_header) {
            if (!line.empty() && line[0] == '#') {
                std::size_t tab = line.find('\t');
                if (line.size() < 2 || line[1] != ' ' || tab == std::string_view::npos) {
                    return fail(line_no, "malformed metadata line; expected '# KEY<TAB>VALUE'");
                }
                std::string_view key = line.substr(2, tab - 2);
                std::string_view value = line.substr(tab + 1);
                std::string* field = nullptr;
                std::uint32_t* field_line = nullptr;
                if (key == "name") {
                    field = &text.name;
                    field_line = &text.name_line;
                } else if (key == "copyright") {
                    field = &text.copyright;
                    field_line = &text.copyright_line;
                } else {
                    return fail(line_no, "unknown metadata key " + quoted(key) +
                                             "; the keys are 'name' and 'copyright'");
                }
                if (*field_line != 0) {
                    return fail(line_no, "second " + quoted(key) + " line (the first is line " +
                                             std::to_string(*field_line) + ")");
                }
                *field = std::string(value);
                *field_line = line_no;
                continue;
            }
            if (line != kHeader) {
                return fail(line_no,
                            "expected the header line 'part<TAB>book<TAB>chapter<TAB>verse<TAB>"
                            "text'");
            }
            if (text.name_line == 0) {
                return fail(line_no, "no '# name<TAB>...' line before the header");
            }
            if (text.copyright_line == 0) {
                return fail(line_no, "no '# copyright<TAB>...' line before the header");
            }
            seen_header = true;
            continue;
        }

        if (line.empty()) {
            return fail(line_no, "empty line; expected part, book, chapter, verse and text");
        }
        std::string_view field[5];
        std::size_t count = 0, start = 0;
        for (;;) {
            std::size_t tab = line.find('\t', start);
            if (count < 5) {
                field[count] = line.substr(
                    start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
            }
            ++count;
            if (tab == std::string_view::npos) {
                break;
            }
            start = tab + 1;
        }
        if (count != 5) {
            return fail(line_no, "line has " + std::to_string(count) +
                                     (count == 1 ? " field" : " fields") +
                                     "; expected 5 separated by tabs: part, book, chapter, "
                                     "verse, text");
        }
        SourceVerse v;
        if (!parse_number(field[2], v.chapter)) {
            return fail(line_no, "chapter " + quoted(field[2]) + " is not a number");
        }
        if (!parse_number(field[3], v.verse)) {
            return fail(line_no, "verse " + quoted(field[3]) + " is not a number");
        }
        v.part = std::string(field[0]);
        v.book = std::string(field[1]);
        v.text = std::string(field[4]);
        v.line = line_no;
        text.verses.push_back(std::move(v));
    }
    if (!seen_header) {
        return fail(line_no, "the file ends before the header line");
    }
    return validate_source(text, error);
}

bool parse_source(std::string_view bytes, std::string_view display_name, SourceText& text,
                  std::string& error) {
    return detail::guarded(error,
                           [&] { return parse_source_impl(bytes, display_name, text, error); });
}

static bool read_source_file_impl(const std::string& path, SourceText& text, std::string& error) {
    errno = 0;
    std::unique_ptr<gzFile_s, int (*)(gzFile)> f(gzopen(path.c_str(), "rb"), gzclose_r);
    if (!f) {
        error = path + ": cannot open: " + (errno ? std::strerror(errno) : "out of memory");
        return false;
    }
    gzbuffer(f.get(), 1 << 18);
    std::string bytes;
    constexpr std::size_t kChunk = 1 << 20;
    for (;;) {
        const std::size_t have = bytes.size();
        bytes.resize(have + kChunk);
        const int n = gzread(f.get(), bytes.data() + have, unsigned(kChunk));
        if (n < 0) {
            int code = 0;
            const char* msg = gzerror(f.get(), &code);
            error = path +
                    ": cannot read: " + (code == Z_ERRNO ? std::strerror(errno) : std::string(msg));
            return false;
        }
        bytes.resize(have + std::size_t(n));
        if (n == 0) {
            break;
        }
    }
    // A compressed file that ends inside its stream reads like a shorter file.
    int code = Z_OK;
    gzerror(f.get(), &code);
    if (code == Z_BUF_ERROR) {
        error = path + ": cannot read: the compressed data ends early (truncated file?)";
        return false;
    }
    f.reset();
    return parse_source(bytes, path, text, error);
}

bool read_source_file(const std::string& path, SourceText& text, std::string& error) {
    return detail::guarded(error, [&] { return read_source_file_impl(path, text, error); });
}

static bool validate_source_impl(const SourceText& text, std::string& error) {
    auto fail = [&](std::uint32_t line, const std::string& what) {
        error = source_location(text, line) + what;
        return false;
    };
    if (text.name.empty()) {
        return fail(text.name_line, "the name is empty");
    }
    if (text.verses.empty()) {
        return fail(0, "the text has no verses");
    }
    // Line of the last verse of every part and book seen so far.
    std::unordered_map<std::string, std::uint32_t> part_end, book_end;
    const SourceVerse* prev = nullptr;
    for (const SourceVerse& v : text.verses) {
        if (v.part.empty()) {
            return fail(v.line, "empty part name");
        }
        if (v.book.empty()) {
            return fail(v.line, "empty book name");
        }
        const bool new_part = !prev || v.part != prev->part;
        const bool new_book = new_part || v.book != prev->book;
        if (new_part) {
            auto it = part_end.find(v.part);
            if (it != part_end.end()) {
                return fail(v.line, "part " + quoted(v.part) + " appears again; it ended at line " +
                                        std::to_string(it->second) +
                                        " and a part's verses must be contiguous");
            }
        }
        if (new_book) {
            auto it = book_end.find(v.book);
            if (it != book_end.end()) {
                return fail(v.line, "book " + quoted(v.book) + " appears again; it ended at line " +
                                        std::to_string(it->second) +
                                        " and a book's verses must be contiguous");
            }
            if (v.chapter != 1 || v.verse != 1) {
                return fail(v.line, verse_reference(v) + ": book " + quoted(v.book) +
                                        " must start with chapter 1, verse 1");
            }
        } else {
            const bool next_verse = v.chapter == prev->chapter && v.verse == prev->verse + 1;
            const bool next_chapter = v.chapter == prev->chapter + 1 && v.verse == 1;
            if (!next_verse && !next_chapter) {
                return fail(v.line, verse_reference(v) + " follows " + verse_reference(*prev) +
                                        "; expected " + v.book + " " +
                                        std::to_string(prev->chapter) + ":" +
                                        std::to_string(prev->verse + 1) + " or " + v.book + " " +
                                        std::to_string(prev->chapter + 1) + ":1");
            }
        }
        part_end[v.part] = v.line;
        book_end[v.book] = v.line;
        prev = &v;
    }
    return true;
}

bool validate_source(const SourceText& text, std::string& error) {
    return detail::guarded(error, [&] { return validate_source_impl(text, error); });
}

}  // namespace qrn
