#include "files/replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace qrn::files {
namespace {

constexpr int kMaxLinks = 32;

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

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

}  // namespace qrn::files
