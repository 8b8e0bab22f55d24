// What a path names in the file system: whether anything is there, of what kind, whether two
// paths name one file, the files of a directory, and the running program's own file.
#ifndef QRN_FILES_LOOKUP_H
#define QRN_FILES_LOOKUP_H

#include <string>
#include <string_view>
#include <vector>

namespace qrn::files {

// Whether anything has the name `path`, a symbolic link not followed (a dangling link is
// there). kUnknown when it cannot be told (a directory on the way that may not be searched).
enum class Presence { kAbsent, kPresent, kUnknown };
Presence presence(const std::string& path);

// What `path` names, symbolic links followed: kNone when nothing or when it cannot be
// examined, kOther for what is neither a regular file nor a directory (a FIFO, a device).
enum class Kind { kNone, kFile, kDirectory, kOther };
Kind kind(const std::string& path);

// Whether `a` and `b` name one file or directory, however they are spelt (a link on the way, a
// doubled slash); false when either cannot be examined, "" among them.
bool same_file(const std::string& a, const std::string& b);

// The names of the entries of `dir` that end in `suffix` (ASCII case ignored) and are no
// directories, sorted by their bytes. Links are followed; an entry that cannot be examined
// (a dangling link, one removed meanwhile) is left out. None when `dir` cannot be read.
std::vector<std::string> files_in(const std::string& dir, std::string_view suffix);

// The absolute path of the running program's file, without symbolic links; "" when unknown.
std::string program_path();

}  // namespace qrn::files

#endif
