/*
 * Turns what a caller names, a path or a bare module name, into a ModuleInfo. read_module() is
 * where a .conf becomes one; modules_in() runs it over a library's mods.d/, and by_name() runs
 * modules_in() over module_libraries(). find_module() asks first what the path is and turns to
 * names when nothing is there, while names_module() gives a quicker yes or no along similar lines.
 * Paths are kept as given for opening files and pass through utf8_for_display() for messages.
 */
#include "sword/locate.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "charset/cp1252.h"
#include "files/lookup.h"
#include "files/paths.h"
#include "files/read.h"

namespace qrn::sword {
namespace {

bool ends_with(const std::string& s, std::string_view suffix) {
    // The size test comes first because the subtraction would wrap round for a string shorter than
    // suffix.
    return s.size() >= suffix.size() &&
           same_key(std::string_view(s).substr(s.size() - suffix.size()), suffix);
}

// Works on the text of the path alone. "lib/mods.d/kjv.conf" gives "lib/mods.d", "lib/" gives ".",
// "/usr" gives "/". Going up repeatedly ends at "/" or ".", which is what the loop in
// find_module() stops on.
std::string parent_of(std::string path) {
    while (path.size() > 1 && files::is_separator(path.back())) {
        path.pop_back();
    }
    const std::size_t slash = files::last_separator(path);
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// "./modules/kjv" under "/usr/share/sword" gives "/usr/share/sword/modules/kjv". A rel that starts
// with '/' is returned without dir, and a dir of "/" gets no second slash.
std::string joined(const std::string& dir, std::string rel) {
    while (rel.compare(0, 2, "./") == 0) {
        rel.erase(0, 2);
    }
    if (!rel.empty() && rel[0] == '/') {
        return rel;
    }
    return dir == "/" ? "/" + rel : dir + "/" + rel;
}

// The files of a module's data directory that tell it is one.
bool has_module_data(const std::string& dir) {
    for (const char* file :
         {"ot.bzs", "nt.bzs", "ot.czs", "nt.czs", "ot.vzs", "nt.vzs", "ot.vss", "nt.vss"}) {
        // One of the files is enough, so a directory with only an "nt" file counts too.
        if (files::kind(dir + "/" + file) == files::Kind::kFile) {
            return true;
        }
    }
    return false;
}

bool is_library(const std::string& dir) {
    return files::kind(dir + "/mods.d") == files::Kind::kDirectory;
}

// A module of a library found by its name or its .conf's file name, case ignored.
bool by_name(const std::string& name, ModuleInfo& info) {
    // The first match wins, so a module in an earlier library hides one of the same name in a
    // later one. Passing nullptr means that a .conf that does not read is passed over silently.
    for (const std::string& root : module_libraries()) {
        for (ModuleInfo& m : modules_in(root, nullptr)) {
            // modules_in() builds conf_path as directory, "/" and file name, so there is a
            // separator to find. "kjv" then matches either a section "[KJV]" or a file "KJV.conf".
            const std::string file = m.conf_path.substr(files::last_separator(m.conf_path) + 1);
            if (same_key(m.name, name) || same_key(file, name + ".conf")) {
                info = std::move(m);
                return true;
            }
        }
    }
    return false;
}

std::string names_of(const std::vector<ModuleInfo>& modules) {
    std::string s;
    for (const ModuleInfo& m : modules) {
        s += (s.empty() ? "" : ", ") + m.name;
    }
    return s;
}

}  // namespace

const char* kind_name(Kind kind) {
    switch (kind) {
        case Kind::kBible:
            return "Bible";
        case Kind::kCommentary:
            return "commentary";
        case Kind::kLexicon:
            return "lexicon";
        case Kind::kOther:
            break;
    }
    return "other";
}

std::string copyright_line(const Conf& conf) {
    std::string copyright = conf.get("ShortCopyright");
    // get() gives "" for a missing key and for an empty value alike, so both fall through to the
    // next key.
    if (copyright.empty()) {
        copyright = conf.get("Copyright");
    }
    if (copyright.empty()) {
        copyright = conf.get("CopyrightHolder");
    }
    const std::string licence = conf.get("DistributionLicense");
    if (copyright.empty()) {
        return licence;
    }
    // When both say "Public Domain" it is written once.
    if (!licence.empty() && !same_key(copyright, licence)) {
        copyright += "; " + licence;
    }
    return copyright;
}

Kind kind_of_driver(const std::string& driver) {
    // Whole names are compared, so each variant with a "4" has its own place in the lists. A
    // driver in none of them is kOther, not an error.
    for (const char* d : {"zText", "zText4", "RawText", "RawText4"}) {
        if (same_key(driver, d)) {
            return Kind::kBible;
        }
    }
    for (const char* d : {"zCom", "zCom4", "RawCom", "RawCom4", "RawFiles", "HREFCom"}) {
        if (same_key(driver, d)) {
            return Kind::kCommentary;
        }
    }
    for (const char* d : {"zLD", "RawLD", "RawLD4"}) {
        if (same_key(driver, d)) {
            return Kind::kLexicon;
        }
    }
    return Kind::kOther;
}

std::vector<std::string> module_libraries() {
    std::vector<std::string> candidates;
    if (const char* path = std::getenv("SWORD_PATH"); path && *path) {
        std::string_view all = path;
        // "/a::/b" gives "/a" (0 to 2), an empty piece at 3 that is skipped, and "/b" (4 to 6); at
        // is then 7, past the size of 6, and the loop ends.
        for (std::size_t at = 0; at <= all.size();) {
            std::size_t end = all.find(':', at);
            if (end == std::string_view::npos) {
                end = all.size();
            }
            if (end > at) {
                candidates.emplace_back(all.substr(at, end - at));
            }
            at = end + 1;
        }
    }
    // A HOME that is unset or not an absolute path adds no candidate.
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        candidates.push_back(std::string(home) + "/.sword");
    }
    candidates.push_back("/usr/share/sword");
    std::vector<std::string> roots;
    for (const std::string& c : candidates) {
        if (!is_library(c)) {
            continue;
        }
        // files::same_file() decides, not the text of the paths. The first spelling found stays
        // and keeps its place in the search order.
        const bool seen = std::any_of(roots.begin(), roots.end(),
                                      [&](const std::string& r) { return files::same_file(r, c); });
        if (!seen) {
            roots.push_back(c);
        }
    }
    return roots;
}

bool read_module(const std::string& conf_path, const std::string& root, ModuleInfo& info,
                 std::string& error) {
    const std::string shown = utf8_for_display(conf_path);
    files::MappedFile file;
    std::string why;
    switch (file.open(conf_path, kMaxConfBytes, files::Pages::kAll, why)) {
        case files::MappedFile::Opened::kOpen:
            break;
        case files::MappedFile::Opened::kFailed:
            error = utf8_for_display(why);
            return false;
        case files::MappedFile::Opened::kTooLarge:
            error = shown + ": larger than " + std::to_string(kMaxConfBytes >> 10) +
                    " KiB; no .conf is so large";
            return false;
    }
    // Cleared only once the file is open: after a failed open the caller's info is as it was,
    // after a later failure it may be partly filled.
    info = ModuleInfo{};
    // Conf owns its strings, so info stays valid when file is unmapped on return. The message in
    // why has no path yet and gets it here.
    if (!parse_conf(file.bytes(), info.conf, why)) {
        error = shown + ": " + why;
        return false;
    }
    info.name = info.conf.name;
    info.conf_path = conf_path;
    info.driver = info.conf.get("ModDrv");
    info.kind = kind_of_driver(info.driver);
    const std::string data = info.conf.get("DataPath");
    if (data.empty()) {
        error = shown + ": no DataPath: the .conf does not say where the module's files are";
        return false;
    }
    // A plain text search: ".." anywhere in the value refuses the module.
    if (data.find("..") != std::string::npos) {
        error = shown + ": the DataPath '" + utf8_for_display(data) + "' leaves the library";
        return false;
    }
    info.data_path = joined(root, data);
    // Trailing separators go so that the path names the directory itself; a lone "/" is left.
    while (info.data_path.size() > 1 && files::is_separator(info.data_path.back())) {
        info.data_path.pop_back();
    }
    return true;
}

std::vector<ModuleInfo> modules_in(const std::string& root, std::vector<std::string>* problems) {
    std::vector<ModuleInfo> modules;
    const std::string dir = root + "/mods.d";
    for (const std::string& file : files::files_in(dir, ".conf")) {
        ModuleInfo info;
        std::string error;
        if (same_key(file, "globals.conf")) {
            continue;  // the library's settings, no module
        }
        // One .conf that does not read does not stop the others; problems may be null when the
        // caller has no use for the messages.
        if (read_module(dir + "/" + file, root, info, error)) {
            modules.push_back(std::move(info));
        } else if (problems) {
            problems->push_back(error);
        }
    }
    // Sorted without regard to case, so "abc" comes before "KJV". Names that differ only in case
    // come in no fixed order. The casts are needed because std::tolower() is undefined for
    // negative values.
    std::sort(modules.begin(), modules.end(), [](const ModuleInfo& a, const ModuleInfo& b) {
        return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(),
                                            b.name.end(), [](char x, char y) {
                                                return std::tolower(static_cast<unsigned char>(x)) <
                                                       std::tolower(static_cast<unsigned char>(y));
                                            });
    });
    return modules;
}

bool names_module(const std::string& what) {
    switch (files::kind(what)) {
        case files::Kind::kFile:
            // Only the ending is looked at, the file is not read: true here does not promise that
            // find_module() will succeed.
            return ends_with(what, ".conf");
        case files::Kind::kDirectory:
            return is_library(what) || has_module_data(what);
        case files::Kind::kOther:
            return false;
        case files::Kind::kNone:
            break;
    }
    // A bare name is looked up only when the path is known to be absent; a kind of kNone alone
    // does not settle that.
    if (what.empty() || what.find_first_of(files::kPathSeparators) != std::string::npos ||
        files::presence(what) != files::Presence::kAbsent) {
        return false;
    }
    ModuleInfo info;
    return by_name(what, info);
}

bool find_module(const std::string& what, ModuleInfo& info, std::string& error) {
    const std::string shown = utf8_for_display(what);
    const files::Kind kind = files::kind(what);
    // A file is read whatever its ending. For "lib/mods.d/kjv.conf" the two steps up give "lib" as
    // the root.
    if (kind == files::Kind::kFile) {
        // A .conf in a library's mods.d/ names its DataPath from the library; one kept
        // elsewhere from its own directory's parent, as mods.d/ would be.
        return read_module(what, parent_of(parent_of(what)), info, error);
    }
    if (kind == files::Kind::kDirectory && is_library(what)) {
        std::vector<std::string> problems;
        std::vector<ModuleInfo> modules = modules_in(what, &problems);
        // A library with a single readable module stands for that module. A .conf that failed to
        // read is in problems and is not counted.
        if (modules.size() == 1) {
            info = std::move(modules[0]);
            return true;
        }
        error = shown + (modules.empty() ? ": a library without modules"
                                         : ": a library of " + std::to_string(modules.size()) +
                                               " modules (" + utf8_for_display(names_of(modules)) +
                                               "): name one, or its .conf");
        if (modules.empty() && !problems.empty()) {
            error += " (" + problems[0] + ")";
        }
        return false;
    }
    if (kind == files::Kind::kDirectory) {
        // A module's data directory: the library it lies in has the .conf that names it.
        for (std::string dir = parent_of(what); dir != "/" && dir != "."; dir = parent_of(dir)) {
            // The climb goes on past directories that are no library, and past libraries in which
            // no module has this data path.
            if (!is_library(dir)) {
                continue;
            }
            for (ModuleInfo& m : modules_in(dir, nullptr)) {
                if (files::same_file(m.data_path, what)) {
                    info = std::move(m);
                    return true;
                }
            }
        }
        error = shown +
                ": no .conf of a library above this directory names it as a module's "
                "data; name the module's .conf";
        return false;
    }
    // Something with a separator in it was meant as a path, so it is not tried as a name.
    if (kind == files::Kind::kNone &&
        what.find_first_of(files::kPathSeparators) == std::string::npos && by_name(what, info)) {
        return true;
    }
    std::string places;
    for (const std::string& root : module_libraries()) {
        places += (places.empty() ? "" : ", ") + root;
    }
    error = shown + ": no such file, nor a module of that name" +
            (places.empty() ? std::string(" (no library of modules found)")
                            : " in " + utf8_for_display(places));
    return false;
}

}  // namespace qrn::sword
