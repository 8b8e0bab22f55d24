// The file services of the libraries on POSIX systems (Linux first): mapped and read files,
// files replaced whole, the user's directories, what a path names, and the process's free
// memory. Every caller reaches the operating system through read.h, replace.h, userdirs.h,
// lookup.h and memory.h, which
// another system implements in a file of its own beside this one.
#include <dirent.h>
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "files/common.h"
#include "files/lookup.h"
#include "files/memory.h"
#include "files/read.h"
#include "files/replace.h"
#include "files/userdirs.h"

namespace qrn::files {
namespace {

constexpr int kMaxLinks = 32;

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

// Reads size bytes from fd, retrying after interruptions; false at an error or the end.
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

// Appends what fd holds up to its end; the failure's errno, or 0.
int read_to_end(int fd, std::string& bytes) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return errno;
    }
    if (S_ISDIR(st.st_mode)) {
        return EISDIR;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            return 0;
        } else if (errno != EINTR) {
            return errno;
        }
    }
}

using detail::directory_of;
using detail::ends_in;
using detail::environment;

}  // namespace

// ---- Mapped and read files ----------------------------------------------------------------

MappedFile::~MappedFile() {
    if (m_mapped) {
        ::munmap(const_cast<char*>(m_data), m_size);
    }
}

MappedFile::Opened MappedFile::open(const std::string& path, std::uint64_t largest, Pages pages,
                                    std::string& error) {
    // Without blocking, as a FIFO would wait for a writer; only a regular file is read.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0) {
        error = path + ": " + (errno == ENOENT ? "no such file" : std::strerror(errno));
        return Opened::kFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": not a regular file";
        return Opened::kFailed;
    }
    if (static_cast<std::uint64_t>(st.st_size) > largest) {
        return Opened::kTooLarge;
    }
    m_size = static_cast<std::size_t>(st.st_size);
    if (m_size == 0) {
        return Opened::kOpen;
    }
    const int populate = pages == Pages::kAll ? MAP_POPULATE : 0;
    void* map = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | populate, fd.get(), 0);
    if (map != MAP_FAILED) {
        m_data = static_cast<const char*>(map);
        m_mapped = true;
        return Opened::kOpen;
    }
    m_copy.resize(m_size);
    if (!read_fully(fd.get(), m_copy.data(), m_size)) {
        error = path + ": read error";
        return Opened::kFailed;
    }
    m_data = m_copy.data();
    return Opened::kOpen;
}

bool read_start(const std::string& path, std::size_t count, std::string& bytes,
                std::uint64_t& size) {
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    bytes.resize(count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, count - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

bool read_whole_file(const std::string& path, std::string& bytes, std::string& error) {
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int failure = fd.get() < 0 ? errno : read_to_end(fd.get(), bytes);
    if (failure != 0) {
        error = path + ": " + std::strerror(failure);
    }
    return failure == 0;
}

bool read_standard_input(std::string& bytes, std::string& error) {
    const int failure = read_to_end(STDIN_FILENO, bytes);
    if (failure != 0) {
        error = std::string("standard input: ") + std::strerror(failure);
    }
    return failure == 0;
}

// ---- Replacing files ----------------------------------------------------------------------

namespace {

// Owner first: a change of owner may clear the set-id bits that the mode then restores.
// Keeping the owner is allowed only to its owner's processes (or to root), and the group
// only to its members: what is refused is left as the process makes it.
bool copy_owner_and_mode(int fd, const struct stat& like) {
    if (fchown(fd, like.st_uid, like.st_gid) != 0) {
        (void)fchown(fd, static_cast<uid_t>(-1), like.st_gid);
    }
    return fchmod(fd, like.st_mode & 07777) == 0;
}

bool failed(std::string& error, const std::string& path, const char* what, int code) {
    error = path + ": " + what + ": " + std::strerror(code);
    return false;
}

// Makes the temporary file beside target, exclusively, so that nothing put there (a link
// least of all) is written through.
int create_temporary(const std::string& target, mode_t mode, std::string& temporary) {
    const std::string dir = directory_of(target);
    const std::string base = target.substr(dir.size());
    for (unsigned attempt = 0;; ++attempt) {
        temporary = dir + "." + base + "." + std::to_string(::getpid()) + "." +
                    std::to_string(attempt) + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST || attempt >= 100) {
            return fd;
        }
    }
}

bool write_all(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is kept across a crash only once the directory that holds it is synced. A file
// system that cannot sync a directory keeps it as it can.
void sync_directory(const std::string& target) {
    const std::string dir = directory_of(target);
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

bool replace(const std::string& path, std::string_view bytes, NewMode mode, std::string& error) {
    const std::string target = link_target(path);
    if (target.empty() || target.back() == '/') {
        error = path + ": not a file name";
        return false;
    }
    struct stat existing {};
    const bool replaces = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    // Until it has the mode it is to have, the new file is the process's alone.
    const mode_t initial = replaces || mode == NewMode::Private ? 0600 : 0666;
    std::string temporary;
    int fd = create_temporary(target, initial, temporary);
    if (fd < 0) {
        return failed(error, path, "cannot be written", errno);
    }
    int code = 0;
    const char* what = "cannot be written";
    if (replaces && !copy_owner_and_mode(fd, existing)) {
        code = errno;
        what = "cannot keep its mode";
    } else if (!write_all(fd, bytes) || ::fsync(fd) != 0) {
        code = errno;
    }
    if (::close(fd) != 0 && code == 0) {
        code = errno;
    }
    if (code == 0 && std::rename(temporary.c_str(), target.c_str()) != 0) {
        code = errno;
    }
    if (code != 0) {
        ::unlink(temporary.c_str());
        return failed(error, path, what, code);
    }
    sync_directory(target);
    return true;
}

}  // namespace

std::string link_target(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < kMaxLinks; ++depth) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
            return path;  // changed under us, or unreadable: the link itself
        }
        const std::string next(buffer.data(), static_cast<std::size_t>(n));
        current = next[0] == '/' ? next : directory_of(current) + next;
    }
    return path;
}

bool replace_file(const std::string& path, std::string_view bytes, NewMode mode,
                  std::string& error) {
    try {
        return replace(path, bytes, mode, error);
    } catch (const std::bad_alloc&) {
        error = path + ": out of memory";
        return false;
    }
}

bool take_mode_of(const std::string& fresh, const std::string& target, NewMode mode,
                  std::string& error) {
    struct stat existing {};
    const bool replaces = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (!replaces && mode == NewMode::FromUmask) {
        return true;
    }
    const int fd = ::open(fresh.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    bool ok = fd >= 0;
    if (ok) {
        ok = replaces ? copy_owner_and_mode(fd, existing) : fchmod(fd, 0600) == 0;
    }
    const int code = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    return ok || failed(error, target, "cannot keep its mode", code);
}

std::error_code rename_file(const std::string& from, const std::string& to) {
    return std::error_code(std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno,
                           std::generic_category());
}

std::error_code move_new(const std::string& from, const std::string& to) {
    int failure = ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    if (failure != 0 && failure != EEXIST && presence(to) == Presence::kAbsent) {
        // A file system without hard links.
        return rename_file(from, to);
    }
    if (failure == 0) {
        ::unlink(from.c_str());
    }
    return std::error_code(failure, std::generic_category());
}

void remove_file(const std::string& path) {
    ::unlink(path.c_str());
}

unsigned long process_id() {
    return static_cast<unsigned long>(::getpid());
}

// ---- The user's directories ---------------------------------------------------------------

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

std::string data_home() {
    const std::string data_home = environment("XDG_DATA_HOME");
    if (!data_home.empty() && data_home[0] == '/') {
        return data_home;
    }
    const std::string home = environment("HOME");
    return home.empty() ? "" : home + "/.local/share";
}

std::string config_home() {
    const std::string config_home = environment("XDG_CONFIG_HOME");
    if (!config_home.empty() && config_home[0] == '/') {
        return config_home;
    }
    const std::string home = environment("HOME");
    return !home.empty() && home[0] == '/' ? home + "/.config" : "";
}

void create_private_file(const std::string& path) {
    const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made >= 0) {
        ::close(made);
    }
}

void make_private(const std::string& path) {
    ::chmod(path.c_str(), 0600);
}

// ---- What a path names --------------------------------------------------------------------

Presence presence(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? Presence::kPresent
           : errno == ENOENT               ? Presence::kAbsent
                                           : Presence::kUnknown;
}

Kind kind(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 ? Kind::kNone
           : S_ISREG(st.st_mode)          ? Kind::kFile
           : S_ISDIR(st.st_mode)          ? Kind::kDirectory
                                          : Kind::kOther;
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::vector<std::string> files_in(const std::string& dir, std::string_view suffix) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(dir.c_str()), ::closedir);
    if (!stream) {
        return names;
    }
    const int dir_fd = ::dirfd(stream.get());
    for (;;) {
        errno = 0;
        const struct dirent* entry = ::readdir(stream.get());
        if (entry == nullptr) {
            break;
        }
        const std::string_view name = entry->d_name;
        struct stat st {};
        if (!ends_in(name, suffix) || ::fstatat(dir_fd, entry->d_name, &st, 0) != 0 ||
            S_ISDIR(st.st_mode)) {
            continue;
        }
        names.emplace_back(name);
    }
    if (errno != 0) {
        names.clear();  // a directory read in part is not read
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string program_path() {
    const std::unique_ptr<char, void (*)(void*)> path(::realpath("/proc/self/exe", nullptr),
                                                      std::free);
    return path ? path.get() : "";
}

void release_free_memory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace qrn::files
