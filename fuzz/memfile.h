// Fuzz inputs as files: the text store opens texts by path, so each input is written to an
// anonymous in-memory file and opened through /proc/self/fd.
#ifndef QRN_FUZZ_MEMFILE_H
#define QRN_FUZZ_MEMFILE_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

class MemFile {
  public:
    MemFile(const std::uint8_t* data, std::size_t size) {
        m_fd = memfd_create("qrn-fuzz", MFD_CLOEXEC);
        if (m_fd < 0) {
            return;
        }
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(m_fd, data + done, size - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    ~MemFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    MemFile(const MemFile&) = delete;
    MemFile& operator=(const MemFile&) = delete;

    bool ok() const { return m_fd >= 0; }
    const char* path() const { return m_path.c_str(); }

  private:
    int m_fd = -1;
    std::string m_path;
};

#endif
