// qrn list [DIR]
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "charset/cp1252.h"
#include "commands.h"
#include "output.h"
#include "textfind.h"
#include "winapi.h"

namespace qrn::cli {
namespace {

// The characters of UTF-8 text.
std::size_t chars_of(const std::string& utf8) {
    std::size_t chars = 0;
    for (unsigned char c : utf8) {
        chars += (c & 0xC0) != 0x80;
    }
    return chars;
}

// Pads UTF-8 text to a width in characters.
std::string pad(const std::string& utf8, std::size_t width) {
    const std::size_t chars = chars_of(utf8);
    return utf8 + std::string(chars < width ? width - chars : 0, ' ');
}

}  // namespace

int run_list(const Command& self, const std::vector<std::string>& args) {
    std::vector<std::string> operands;
    for (const std::string& a : args) {
        if (a.size() > 1 && a[0] == '-' && a != "--") {
            return usage_error(self, "unknown option '" + a + "'");
        }
        if (a != "--") {
            operands.push_back(a);
        }
    }
    if (operands.size() > 1) {
        return usage_error(self, "too many arguments");
    }
    const std::string dir = operands.empty() ? program_directory() : operands[0];
    if (dir.empty()) {
        return input_error(self, "the directory of this program is unknown; name a DIR");
    }
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return input_error(self, dir + ": no such directory");
    }
    std::vector<std::string> files;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((dir + "/*.qrn").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                files.push_back(entry.cFileName);
            }
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    if (files.empty()) {
        std::fprintf(stderr, "qrn: list: no .qrn texts in %s\n", dir.c_str());
        return kExitNotFound;
    }
    std::sort(files.begin(), files.end());
    std::size_t file_width = 4, name_width = 4;
    struct Row {
        std::string file, name, parts, books, verses, size;
    };
    std::vector<Row> rows;
    for (const std::string& file : files) {
        FileBytes bytes;
        std::string error;
        Row row{utf8_for_display(file), "", "-", "-", "-", "-"};
        if (!bytes.open(dir + "/" + file, error)) {
            row.name = "(unreadable)";
        } else {
            const QrnView view = parse_qrn(bytes.bytes(), 1);
            row.size = std::to_string(bytes.bytes().size());
            if (!view.opens()) {
                row.name = "(not readable; see 'qrn check')";
            } else {
                row.name = cp1252_to_display(view.name());
                row.parts = std::to_string(view.part_count());
                row.books = std::to_string(view.book_count());
                row.verses = std::to_string(view.verse_count());
            }
        }
        file_width = std::max(file_width, chars_of(row.file));
        name_width = std::max(name_width, chars_of(row.name));
        rows.push_back(row);
    }
    Output out;
    char line[128];
    auto print = [&](const Row& r) {
        out.append(pad(r.file, file_width) + "  " + pad(r.name, name_width));
        std::snprintf(line, sizeof line, "  %5s  %5s  %7s  %10s\n", r.parts.c_str(),
                      r.books.c_str(), r.verses.c_str(), r.size.c_str());
        out.append(line);
    };
    print(Row{"FILE", "NAME", "PARTS", "BOOKS", "VERSES", "SIZE"});
    for (const Row& r : rows) {
        print(r);
    }
    return out.finish(self, kExitOk);
}

}  // namespace qrn::cli
