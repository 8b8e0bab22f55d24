// A file's bytes, whole: mapped read-only into memory, or read where mapping is no way (a
// pipe, standard input).
#ifndef QRN_FILES_READ_H
#define QRN_FILES_READ_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qrn::files {

// How much of a mapped file is brought in when it is opened: every page at once (for a whole
// read, which then takes no page faults), or each page when it is first read (for a read of a
// few parts of many files).
enum class Pages { kAll, kWhenRead };

// A regular file mapped whole, read-only, for as long as the object lives. Where the file
// cannot be mapped its bytes are read into memory instead.
class MappedFile {
  public:
    enum class Opened {
        kOpen,
        kFailed,    // `error` says why
        kTooLarge,  // larger than the caller takes: nothing of it was mapped or read
    };

    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Opens `path` once. kFailed with "PATH: reason" when it cannot be read or is not a
    // regular file; never waits: a FIFO is refused, not opened for reading. A file of more
    // than `largest` bytes (perhaps sparse) is kTooLarge, `error` untouched.
    Opened open(const std::string& path, std::uint64_t largest, Pages pages, std::string& error);
    std::string_view bytes() const { return {m_data, m_size}; }

  private:
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_mapped = false;
    std::string m_copy;  // for a file that cannot be mapped
};

// Reads the first `count` bytes of the regular file `path` (fewer when it is shorter) and
// learns its size, whatever that is. False when it cannot be read or is not a regular file;
// never waits, as MappedFile::open().
bool read_start(const std::string& path, std::size_t count, std::string& bytes,
                std::uint64_t& size);

// Reads the whole of `path`, which may be a pipe: a FIFO waits for its writer. False with
// "PATH: reason" (a directory: "Is a directory").
bool read_whole_file(const std::string& path, std::string& bytes, std::string& error);

// Reads standard input to its end. False with "standard input: reason".
bool read_standard_input(std::string& bytes, std::string& error);

}  // namespace qrn::files

#endif
