/*
 * Builds a whole .qrn file in memory from a source file and puts it in place with one rename. Data
 * passes from the source reader through build_qrn() to the atomic writer, and the first step that
 * fails ends the run with its own message. The writer creates, fills, syncs and closes a temporary
 * file in that order before it renames it. Both public functions wrap an _impl function in
 * guarded(), so exceptions too come back as false.
 */
#include "writer/pack.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "writer/guard.h"

namespace qrn {
static bool write_file_atomically_impl(const std::string& path, std::string_view bytes,
                                       std::string& error) {
    // The temporary file sits beside path so that the rename stays within one file system.
    const std::size_t slash = path.rfind('/');
    // The slash stays in dir, so the same concatenation serves both cases: for process 42,
    // "out/a.qrn" gives "out/.a.qrn.42.0.tmp" and "a.qrn" gives ".a.qrn.42.0.tmp".
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) {
        error = path + ": not a file name";
        return false;
    }
    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name that exists, so another file is never overwritten. Only that case
    // tries the next number, up to 100.
    for (unsigned attempt = 0; fd < 0; ++attempt) {
        temp = dir + "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) +
               ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 100)) {
            error = path + ": cannot create " + temp + ": " + std::strerror(errno);
            return false;
        }
    }
    // Cleans up first, so that nothing stays behind even if building the message throws.
    auto give_up = [&](const char* what) {
        // close() and unlink() may change errno, so the cause is kept first.
        const int saved = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temp.c_str());
        error = path + ": " + what + " (" + temp + "): " + std::strerror(saved);
        return false;
    };
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return give_up("cannot write the temporary file");
        }
        // write() may take fewer bytes than asked; the loop goes on with the rest.
        p += n;
        left -= std::size_t(n);
    }
    if (::fsync(fd) != 0) {
        return give_up("cannot write the temporary file");
    }
    const int closed = ::close(fd);
    // Cleared before the result is checked, or give_up() would close the same descriptor twice.
    fd = -1;
    if (closed != 0) {
        return give_up("cannot write the temporary file");
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        return give_up("cannot rename the temporary file to it");
    }
    return true;
}

bool write_file_atomically(const std::string& path, std::string_view bytes, std::string& error) {
    return detail::guarded(error, [&] { return write_file_atomically_impl(path, bytes, error); });
}

static bool pack_file_impl(const std::string& source_path, const std::string& out_path,
                           std::string& error, BuildStats* stats,
                           std::optional<Numbering> numbering) {
    SourceText text;
    if (!read_source_file(source_path, text, error)) {
        return false;
    }
    text.numbering = numbering;
    std::string bytes;
    if (!build_qrn(text, bytes, error, stats)) {
        return false;
    }
    return write_file_atomically(out_path, bytes, error);
}

bool pack_file(const std::string& source_path, const std::string& out_path, std::string& error,
               BuildStats* stats, std::optional<Numbering> numbering) {
    return detail::guarded(
        error, [&] { return pack_file_impl(source_path, out_path, error, stats, numbering); });
}

}  // namespace qrn
