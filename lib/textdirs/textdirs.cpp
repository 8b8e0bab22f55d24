/*
 * Works out where installed texts live and what file name each gets there. The other functions
 * build on user_text_directory(), whose empty string means that there is no such place:
 * install_path() turns it into an error, text_directories() leaves it out. No result is kept
 * between calls, and only install_path() creates a directory.
 */
#include "textdirs/textdirs.h"

#include <strings.h>

#include <cstring>

#include "charset/cp1252.h"
#include "files/lookup.h"
#include "files/paths.h"
#include "files/userdirs.h"

namespace qrn::cli {

std::string user_text_directory() {
    const std::string data_home = files::data_home();
    return data_home.empty() ? "" : data_home + "/quirn";
}

std::string installed_file_name(const std::string& source) {
    std::string name = source;
    // Stops at one character, so a source of "/" is not cut to nothing here.
    while (name.size() > 1 && files::is_separator(name.back())) {
        name.pop_back();
    }
    name = name.substr(files::last_separator(name) + 1);
    // The suffixes of the forms a source comes in go, however many there are and in any
    // case; otherwise one extension. A dot at the very start is no extension: ".hidden" stays.
    static const char* const kSourceSuffixes[] = {".gz",   ".zip", ".xml",    ".osis",
                                                  ".tsv",  ".txt", ".usfm",   ".sfm",
                                                  ".usfx", ".usx", ".zefania"};
    bool dropped = false;
    // Another pass follows whenever a suffix went, because the list is tried in a fixed order:
    // "a.gz.txt" loses ".txt" in the first pass and ".gz" only in the second.
    for (bool again = true; again;) {
        again = false;
        for (const char* suffix : kSourceSuffixes) {
            const std::size_t n = std::strlen(suffix);
            // The strict comparison keeps a name that is nothing but a suffix: ".zip" stays whole.
            if (name.size() > n && strncasecmp(name.c_str() + name.size() - n, suffix, n) == 0) {
                name.resize(name.size() - n);
                dropped = again = true;
            }
        }
    }
    const std::size_t dot = name.find_last_of('.');
    // Skipped once a known suffix has gone, so that "luther.2017.txt" keeps its ".2017", while a
    // bare "luther.2017" becomes "luther".
    if (!dropped && dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    return (name.empty() || name == "." || name == ".." ? std::string("text") : name) + ".qrn";
}

bool install_path(const std::string& source, std::string& out, std::string& error) {
    const std::string dir = user_text_directory();
    if (dir.empty()) {
        error = "no directory for the user's texts: neither XDG_DATA_HOME nor HOME is set";
        return false;
    }
    if (!files::make_private_directories(dir, error)) {
        return false;
    }
    // Set only on success; both failures above leave out as the caller had it.
    out = dir + "/" + installed_file_name(source);
    return true;
}

std::vector<std::string> text_directories(const std::string& program_dir) {
    // An unknown program directory ("") is searched nowhere, never as the working directory.
    std::vector<std::string> dirs;
    if (!program_dir.empty()) {
        dirs.push_back(program_dir);
    }
    const std::string user = user_text_directory();
    // Keeps a program that runs from the user's own directory from having its texts listed twice.
    if (!user.empty() && !files::same_file(user, program_dir)) {
        dirs.push_back(user);
    }
    return dirs;
}

std::string directories_for_message(const std::vector<std::string>& dirs) {
    std::string where;
    for (const std::string& dir : dirs) {
        where += (where.empty() ? "" : " or ") + utf8_for_display(dir);
    }
    return where;
}

}  // namespace qrn::cli
