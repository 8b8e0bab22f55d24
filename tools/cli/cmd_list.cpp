// qrn list [--names] [DIR], qrn list --sword
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "charset/cp1252.h"
#include "commands.h"
#include "files/lookup.h"
#include "options.h"
#include "output.h"
#include "sword/locate.h"
#include "textdirs/textdirs.h"
#include "textfind.h"
#include "view/fold.h"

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

struct Row {
    std::string file, name, parts, books, verses, size;
    bool sound = false;  // the text opens
};

// One row of the table: `shown` in the FILE column, the figures of the text at `path`. Only
// the layout is read, what decides whether the text opens, not its dictionary nor its codes:
// a list of many texts costs what their number does, not their size.
Row describe(const std::string& shown, const std::string& path) {
    Row row{utf8_for_display(shown), "", "-", "-", "-", "-"};
    FileBytes bytes;
    std::string error;
    if (!bytes.open(path, error, Pages::kWhenRead)) {
        row.name = "(unreadable)";
        return row;
    }
    const QrnView view = parse_text_layout(bytes.bytes());
    row.size = std::to_string(bytes.bytes().size());
    if (!view.opens()) {
        row.name = "(not readable; see 'qrn check')";
        return row;
    }
    row.sound = true;
    row.name = view.wide ? utf8_for_display(view.name()) : cp1252_to_display(view.name());
    row.parts = std::to_string(view.part_count());
    row.books = std::to_string(view.book_count());
    row.verses = std::to_string(view.verse_count());
    return row;
}

// The modules of the SWORD libraries: name, kind, description and the .conf, one a line.
int list_modules(const Command& self) {
    Output out;
    std::size_t count = 0;
    for (const std::string& root : sword::module_libraries()) {
        std::vector<std::string> problems;
        for (const sword::ModuleInfo& m : sword::modules_in(root, &problems)) {
            std::string description = m.conf.get("Description");
            for (char& c : description) {
                c = c == '\n' ? ' ' : c;
            }
            out.append(utf8_for_display(m.name) + "\t" + sword::kind_name(m.kind) + "\t" +
                       utf8_for_display(description) + "\t" + utf8_for_display(m.conf_path) + "\n");
            ++count;
        }
        for (const std::string& problem : problems) {
            std::fprintf(stderr, "qrn: %s: %s\n", self.name, utf8_for_display(problem).c_str());
        }
    }
    if (count == 0) {
        std::fprintf(stderr,
                     "qrn: list: no SWORD modules in $SWORD_PATH, ~/.sword or /usr/share/sword\n");
        return out.finish(self, kExitNotFound);
    }
    return out.finish(self, kExitOk);
}

}  // namespace

int run_list(const Command& self, const std::vector<std::string>& args) {
    bool names_only = false, modules = false;
    Options options;
    options.flag("names", 0, names_only).flag("sword", 0, modules);
    std::vector<std::string> operands;
    if (const std::optional<int> done = options.parse(self, args, operands)) {
        return *done;
    }
    if (operands.size() > 1) {
        return usage_error(self, "too many arguments");
    }
    if (modules) {
        if (names_only || !operands.empty()) {
            return usage_error(self, "--sword takes neither --names nor DIR");
        }
        return list_modules(self);
    }
    // Without DIR: beside the program, then the user's own texts (which may well be missing).
    const std::vector<std::string> dirs =
        operands.empty() ? text_directories(program_directory()) : operands;
    if (dirs.empty()) {
        return input_error(self, "the directory of this program is unknown; name a DIR");
    }
    if (files::kind(dirs[0]) != files::Kind::kDirectory) {
        return input_error(self, dirs[0] + ": no such directory");
    }
    std::vector<Row> rows;
    std::vector<std::string> stems;
    std::set<std::string> earlier;        // the names of the texts of the directories before
    std::set<std::string> earlier_stems;  // their file names without .qrn, folded
    for (const std::string& dir : dirs) {
        std::vector<std::string> names_here, stems_here;
        for (const std::string& file : qrn_files(dir)) {
            // Beyond the first directory a file is shown with its path.
            Row row = describe(dir == dirs[0] ? file : dir + "/" + file, dir + "/" + file);
            if (row.sound) {
                if (earlier.count(row.name) != 0) {
                    continue;  // listed already from a directory before
                }
                names_here.push_back(row.name);
            }
            rows.push_back(row);
            // What names this text: its file name without .qrn, unless a text of a directory
            // before has that file name (then the plain name means that one), and its path.
            const std::string stem = file_stem(file);
            const bool hidden = earlier_stems.count(fold_name(stem)) != 0;
            stems.push_back(hidden ? dir + "/" + file : stem);
            stems_here.push_back(fold_name(stem));
        }
        earlier.insert(names_here.begin(), names_here.end());
        earlier_stems.insert(stems_here.begin(), stems_here.end());
    }
    if (rows.empty()) {
        std::fprintf(stderr, "qrn: list: no .qrn texts in %s\n",
                     directories_for_message(dirs).c_str());
        return kExitNotFound;
    }
    Output out;
    if (names_only) {
        for (const std::string& stem : stems) {
            // Shown without control characters, as in the table (the shell's completion
            // prints these to the terminal).
            out.append(utf8_for_display(stem) + "\n");
        }
        return out.finish(self, kExitOk);
    }
    std::size_t file_width = 4, name_width = 4;
    for (const Row& r : rows) {
        file_width = std::max(file_width, chars_of(r.file));
        name_width = std::max(name_width, chars_of(r.name));
    }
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
