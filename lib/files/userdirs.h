// The user's directories, and those made for the user's own files (texts, marks, settings):
// private from the start, as the files kept there.
#ifndef QRN_FILES_USERDIRS_H
#define QRN_FILES_USERDIRS_H

#include <string>

namespace qrn::files {

// Makes `dir` and every missing directory above it with mode 0700, as the XDG base
// directories ask; directories that exist are left as they are. True when `dir` is a
// directory afterwards; false with "dir: why" otherwise.
bool make_private_directories(const std::string& dir, std::string& error);

// The base directories of the user's data and configuration, as the XDG base directories
// define them: $XDG_DATA_HOME when it is an absolute path (a relative one is invalid and
// ignored), else $HOME/.local/share when HOME is set; $XDG_CONFIG_HOME when absolute, else
// $HOME/.config when HOME is absolute. "" when there is none. Neither need exist.
// Another system gives its own places for them (on Windows the user's application data).
std::string data_home();
std::string config_home();

// Makes `path` an empty file of mode 0600 unless something has that name already (a link
// included), which is left as it is. What fails shows at the next use of `path`.
void create_private_file(const std::string& path);

// Gives the file `path` the mode 0600 as far as it may be given (a copy set aside of what was
// private).
void make_private(const std::string& path);

}  // namespace qrn::files

#endif
