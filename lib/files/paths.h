// What separates the directories of a path: '/' on POSIX systems, '\' as well on Windows.
#ifndef QRN_FILES_PATHS_H
#define QRN_FILES_PATHS_H

#include <cstddef>
#include <string_view>

namespace qrn::files {

#ifdef _WIN32
inline constexpr std::string_view kPathSeparators = "/\\";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif

inline bool is_separator(char c) {
    return kPathSeparators.find(c) != std::string_view::npos;
}

// The position of the last separator in `path`, or npos.
inline std::size_t last_separator(std::string_view path) {
    return path.find_last_of(kPathSeparators);
}

}  // namespace qrn::files

#endif
