// The file name of a .qrw text, apart from the readers: a program that only installs what
// another process packed needs it alone.
#include "sources/read.h"

namespace qrn::sources {

std::string wide_path(const std::string& path) {
    const std::size_t n = path.size();
    return n > 4 && path.compare(n - 4, 4, ".qrn") == 0 ? path.substr(0, n - 4) + ".qrw" : path;
}

}  // namespace qrn::sources
