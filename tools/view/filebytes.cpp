#include "view/filebytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "format/qrnformat.h"

namespace qrn {
namespace {

class Fd {
  public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

}  // namespace

bool read_fully(int fd, char* to, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, to, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        to += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

FileBytes::~FileBytes() {
    if (m_mapped) {
        ::munmap(const_cast<char*>(m_data), m_size);
    }
}

bool FileBytes::open(const std::string& path, std::string& error, Pages pages) {
    // Without blocking, as a FIFO would wait for a writer; only a regular file is read.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0) {
        error = path + ": " + (errno == ENOENT ? "no such file" : std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": not a regular file";
        return false;
    }
    // No .qrn text is larger than its 32-bit offsets reach: a larger (perhaps sparse) file
    // is refused before anything of it is mapped or read.
    if (static_cast<std::uint64_t>(st.st_size) > format::kMaxFileSize) {
        error = path + ": larger than 4 GiB, more than a .qrn text can be";
        return false;
    }
    m_size = static_cast<std::size_t>(st.st_size);
    if (m_size == 0) {
        return true;
    }
    const int populate = pages == Pages::kAll ? MAP_POPULATE : 0;
    void* map = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | populate, fd.get(), 0);
    if (map != MAP_FAILED) {
        m_data = static_cast<const char*>(map);
        m_mapped = true;
        return true;
    }
    m_copy.resize(m_size);
    if (!read_fully(fd.get(), m_copy.data(), m_size)) {
        error = path + ": read error";
        return false;
    }
    m_data = m_copy.data();
    return true;
}

}  // namespace qrn
