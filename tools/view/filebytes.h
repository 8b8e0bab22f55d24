// The bytes of a whole file, mapped read-only into memory (or read, where mapping fails).
#ifndef QRN_VIEW_FILEBYTES_H
#define QRN_VIEW_FILEBYTES_H

#include <cstddef>
#include <string>
#include <string_view>

namespace qrn {

// How much of a mapped file is brought in when it is opened: every page at once (for a whole
// read, which then takes no page faults), or each page when it is first read (for a read of a
// few parts of many files).
enum class Pages { kAll, kWhenRead };

class FileBytes {
  public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    // False with "PATH: reason" when the file cannot be read, is not a regular file or is
    // larger than any text. Never waits: a FIFO is refused, not opened for reading.
    bool open(const std::string& path, std::string& error, Pages pages = Pages::kAll);
    std::string_view bytes() const { return {m_data, m_size}; }

  private:
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_mapped = false;
    std::string m_copy;  // for a file that cannot be mapped
};

// Reads size bytes from fd, retrying after interruptions; false at an error or the end.
bool read_fully(int fd, char* to, std::size_t size);

}  // namespace qrn

#endif
