// The bytes of a whole file, mapped read-only into memory (or read, where mapping fails).
#ifndef QRN_VIEW_FILEBYTES_H
#define QRN_VIEW_FILEBYTES_H

#include <string>
#include <string_view>

#include "files/read.h"

namespace qrn {

using files::Pages;

class FileBytes {
  public:
    // False with "PATH: reason" when the file cannot be read, is not a regular file or is
    // larger than any text. Never waits: a FIFO is refused, not opened for reading.
    bool open(const std::string& path, std::string& error, Pages pages = Pages::kAll);
    std::string_view bytes() const { return m_file.bytes(); }

  private:
    files::MappedFile m_file;
};

}  // namespace qrn

#endif
