// Directories made for the user's own files (texts, marks, settings): private from the start.
#ifndef QRN_FILES_USERDIRS_H
#define QRN_FILES_USERDIRS_H

#include <string>

namespace qrn::files {

// Makes `dir` and every missing directory above it with mode 0700, as the XDG base
// directories ask; directories that exist are left as they are. True when `dir` is a
// directory afterwards; false with "dir: why" otherwise.
bool make_private_directories(const std::string& dir, std::string& error);

}  // namespace qrn::files

#endif
