#include "textfind.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "charset/cp1252.h"
#include "files/lookup.h"
#include "files/paths.h"
#include "files/read.h"
#include "format/qrnformat.h"
#include "format/wideformat.h"
#include "textdirs/textdirs.h"
#include "view/fold.h"

namespace qrn::cli {
namespace {

// TEXT is a path when it says so by its form alone, never because a file of that name lies in
// the working directory: a file "kjv" there must not stand in for the installed text.
bool has_text_extension(const std::string& file) {
    return file.size() > 4 && (file.compare(file.size() - 4, 4, ".qrn") == 0 ||
                               file.compare(file.size() - 4, 4, wide::kExtension) == 0);
}

bool is_path(const std::string& text) {
    return text.find_first_of(files::kPathSeparators) != std::string::npos ||
           has_text_extension(text);
}

}  // namespace

// Cuts the last four characters whatever they are, so pass only names known to end in ".qrn".
std::string file_stem(const std::string& file) {
    return file.size() > 4 ? file.substr(0, file.size() - 4) : file;
}

std::vector<std::string> qrn_files(const std::string& dir) {
    std::vector<std::string> files = files::files_in(dir, ".qrn");
    const std::vector<std::string> wide_files = files::files_in(dir, wide::kExtension);
    files.insert(files.end(), wide_files.begin(), wide_files.end());
    std::sort(files.begin(), files.end());
    return files;
}

std::string text_label(const std::string& path) {
    const std::string file = path.substr(files::last_separator(path) + 1);
    return has_text_extension(file) ? file_stem(file) : file;
}

std::string program_directory() {
    const std::string dir = files::program_path();
    const std::size_t slash = files::last_separator(dir);
    return slash == std::string::npos ? "" : dir.substr(0, std::max<std::size_t>(slash, 1));
}

std::string text_name(const std::string& path) {
    constexpr std::size_t kLongestName = 4096;  // what is read of a longer one
    std::string start;
    std::uint64_t size = 0;
    if (!files::read_start(path, 8 + kLongestName, start, size) || start.size() < 8) {
        return "";
    }
    if (wide::has_magic(start)) {
        // The name is wherever the table of sections puts it.
        FileBytes bytes;
        std::string error;
        if (!bytes.open(path, error, Pages::kWhenRead)) {
            return "";
        }
        const QrnView view = parse_qrw_layout(bytes.bytes());
        return view.opens() ? display_string(view, view.name().substr(0, kLongestName)) : "";
    }
    const std::uint32_t count = format::read_u32(start.data()),
                        len = format::read_u32(start.data() + 4);
    if (count == 0 || len == 0 || len > size - 8) {
        return "";
    }
    const std::size_t shown = std::min<std::size_t>(len, kLongestName);
    if (start.size() < 8 + shown) {
        return "";  // cut short meanwhile
    }
    return cp1252_to_display(start.substr(8, shown).c_str());
}

bool find_text(const std::string& text, std::string& path, std::string& error) {
    if (is_path(text)) {
        path = text;
        return true;
    }
    const std::vector<std::string> dirs = text_directories(program_directory());
    if (dirs.empty()) {
        error = "no text named '" + text + "': the directory of this program is unknown";
        return false;
    }
    const std::string wanted = fold_name(text);
    struct Candidate {
        std::string path, file, name;
        std::size_t dir;  // index in dirs
    };
    std::vector<Candidate> exact, prefix;
    std::set<std::string> earlier;  // the names of the texts of the directories before
    for (std::size_t d = 0; d < dirs.size(); ++d) {
        const std::string& dir = dirs[d];
        std::vector<std::string> names_here;
        for (const std::string& file : qrn_files(dir)) {
            Candidate c{dir + "/" + file, file, "", d};
            c.name = text_name(c.path);
            if (earlier.count(c.name) != 0) {
                continue;  // listed already from a directory before
            }
            names_here.push_back(c.name);
            // Either the file name or the name stored inside the text may match. An empty folded
            // argument matches nothing; without that test it would be a prefix of every key.
            const std::string keys[] = {fold_name(file_stem(c.file)), fold_name(c.name)};
            bool is_exact = false, is_prefix = false;
            for (const std::string& key : keys) {
                is_exact = is_exact || (!wanted.empty() && key == wanted);
                is_prefix =
                    is_prefix || (!wanted.empty() && key.compare(0, wanted.size(), wanted) == 0);
            }
            if (is_exact) {
                exact.push_back(c);
            } else if (is_prefix) {
                prefix.push_back(c);
            }
        }
        // Added only after the whole directory is done, so two texts of one directory with the
        // same name both stay candidates and are reported as ambiguous.
        earlier.insert(names_here.begin(), names_here.end());
    }
    // An exact match in an earlier directory hides those of later ones: "kjv" means the
    // kjv.qrn installed with the reader even when the user has a kjv.qrn of their own, which
    // its name or its path still reaches.
    const std::size_t first_dir = exact.empty() ? 0 : exact[0].dir;
    exact.erase(std::remove_if(exact.begin(), exact.end(),
                               [first_dir](const Candidate& c) { return c.dir != first_dir; }),
                exact.end());
    // Prefixes count only when nothing matches exactly: with kjv.qrn and kjv-old.qrn installed,
    // "kjv" opens the first, while "kj" is ambiguous. Prefix matches from different directories
    // compete equally.
    const std::vector<Candidate>& found = exact.empty() ? prefix : exact;
    if (found.size() == 1) {
        path = found[0].path;
        return true;
    }
    if (found.empty()) {
        error = "no text named '" + text + "' in " + directories_for_message(dirs) +
                " ('qrn list' shows them)";
        return false;
    }
    std::vector<std::string> names;
    for (const Candidate& c : found) {
        // The full path tells apart files of the same name in different directories.
        names.push_back(utf8_for_display(c.path) + " (" + c.name + ")");
    }
    error = "'" + text + "' could be ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        error += (i ? ", " : "") + names[i];
    }
    return false;
}

std::string display_string(const QrnView& view, std::string_view s) {
    return view.wide ? utf8_for_display(s) : cp1252_to_display(s);
}

bool open_text(const std::string& text, OpenText& out, std::string& error, Codes codes) {
    std::string path;
    // When the lookup fails, out is left untouched and error holds the message of find_text().
    return find_text(text, path, error) && out.open(path, error, codes);
}

}  // namespace qrn::cli
