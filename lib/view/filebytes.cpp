#include "view/filebytes.h"

#include "format/qrnformat.h"

namespace qrn {

bool FileBytes::open(const std::string& path, std::string& error, Pages pages) {
    // No .qrn text is larger than its 32-bit offsets reach: a larger (perhaps sparse) file
    // is refused before anything of it is mapped or read.
    switch (m_file.open(path, format::kMaxFileSize, pages, error)) {
        case files::MappedFile::Opened::kOpen:
            return true;
        case files::MappedFile::Opened::kTooLarge:
            error = path + ": larger than 4 GiB, more than a .qrn text can be";
            return false;
        case files::MappedFile::Opened::kFailed:
            break;
    }
    return false;
}

}  // namespace qrn
