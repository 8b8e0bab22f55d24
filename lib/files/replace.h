// Files of the user's written whole or not at all, with the mode of the file they replace.
#ifndef QRN_FILES_REPLACE_H
#define QRN_FILES_REPLACE_H

#include <string>
#include <string_view>
#include <system_error>

namespace qrn::files {

// The mode a file gets when there is none to replace.
enum class NewMode {
    FromUmask,  // as a plain open(O_CREAT, 0666) under the process's umask: packed texts
    Private,    // 0600: the user's marks and settings, and exports of them
};

// Writes `bytes` into `path` through a temporary file beside it (made exclusively, never
// through a link put there), synced, given the owner and mode of the file it replaces (or
// `mode` when there is none), renamed into place, and its directory synced: `path` is whole
// or as it was before. A `path` that is a symbolic link is written where it points and stays
// a link. The owner is kept where the process may keep it. False with one line naming
// `path` (never the temporary file) and what failed.
bool replace_file(const std::string& path, std::string_view bytes, NewMode mode,
                  std::string& error);

// For a file written by other means that is about to be renamed onto `target`: gives `fresh`
// the owner and mode of `target`, or `mode` when there is no target (FromUmask leaves the mode
// `fresh` was made with). False with one line when the mode cannot be set.
bool take_mode_of(const std::string& fresh, const std::string& target, NewMode mode,
                  std::string& error);

// Gives the file `from` the name `to` in one step, replacing the file `to` names, if any.
std::error_code rename_file(const std::string& from, const std::string& to);

// Gives the file `from` the name `to` unless something has that name already, which is never
// replaced (std::errc::file_exists): by a hard link, which fails where a file has appeared,
// else (a file system without them) by a rename after a look. Once it worked, `from` is gone.
std::error_code move_new(const std::string& from, const std::string& to);

// Removes the file `path`, if there is one: a temporary file given up.
void remove_file(const std::string& path);

// The number of this process, which tells its temporary files from those of others.
unsigned long process_id();

// `path` with its symbolic links followed as far as they lead to a file or to nothing yet;
// `path` itself when it is no link or the links go round in a circle.
std::string link_target(const std::string& path);

}  // namespace qrn::files

#endif
