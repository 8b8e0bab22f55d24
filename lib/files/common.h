// Pieces the system's implementations of the file services share (posix.cpp, windows.cpp);
// no part of the interface.
#ifndef QRN_FILES_COMMON_H
#define QRN_FILES_COMMON_H

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/paths.h"

namespace qrn::files::detail {

inline std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Whether `name` ends in `suffix`, ASCII case ignored whatever the locale.
inline bool ends_in(std::string_view name, std::string_view suffix) {
    const auto fold = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return name.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), name.end() - suffix.size(),
                      [&](char a, char b) { return fold(a) == fold(b); });
}

// The directory part of `path` with its final separator, or "".
inline std::string directory_of(const std::string& path) {
    const std::size_t slash = last_separator(path);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace qrn::files::detail

#endif
