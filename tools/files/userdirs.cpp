#include "files/userdirs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace qrn::files {

bool make_private_directories(const std::string& dir, std::string& error) {
    if (dir.empty()) {
        error = "no directory given";
        return false;
    }
    // Each prefix in turn, from the root down: "/a/b/c" makes "/a", "/a/b", "/a/b/c".
    for (std::size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
        const std::string prefix = dir.substr(0, end);
        if (!prefix.empty() && prefix.back() != '/' && ::mkdir(prefix.c_str(), 0700) != 0) {
            // Made by someone else meanwhile, or there already (where mkdir may also say
            // that it is not allowed): all that matters is that it is a directory.
            struct stat st {};
            const int code = errno;
            if (::stat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                error = prefix + ": " + std::strerror(code == EEXIST ? ENOTDIR : code);
                return false;
            }
        }
        if (end == std::string::npos) {
            return true;
        }
    }
}

}  // namespace qrn::files
