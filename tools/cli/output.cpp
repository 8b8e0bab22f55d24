/*
 * Collects output in one buffer and writes it straight to the descriptor, past stdio. The first
 * failed write stops output for good: later flushes drop what was buffered, so callers can carry
 * on until finish() turns the recorded outcome into an exit code.
 */
#include "output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace qrn::cli {
namespace {

// Whether a failed write found the reader of the pipe gone: EPIPE, SIGPIPE being ignored;
// Windows' C library says EINVAL.
bool reader_gone(int code) {
#ifdef _WIN32
    return code == EPIPE || code == EINVAL;
#else
    return code == EPIPE;
#endif
}

}  // namespace

// May replace the buffer, so pointers from an earlier call must not be used afterwards. The first
// call, say for 100 bytes, finds capacity 0 and allocates kChunk, 131072 bytes.
char* Output::room(std::size_t n) {
    if (m_used + n > m_capacity) {
        flush();
        if (n > m_capacity) {
            m_capacity = std::max(n, kChunk);
            m_buffer.reset(new char[m_capacity]);
        }
    }
    return m_buffer.get() + m_used;
}

void Output::append(std::string_view text) {
    char* at = room(text.size());
    std::memcpy(at, text.data(), text.size());
    m_used += text.size();
}

bool Output::flush() {
    const char* p = m_buffer.get();
    std::size_t left = m_used;
    // Cleared before writing, so room() has the whole buffer again even when the write fails.
    m_used = 0;
    if (stopped()) {
        return false;
    }
    std::fflush(stdout);  // anything printed through stdio goes first
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (reader_gone(errno)) {
                m_closed = true;
            } else {
                m_errno = errno;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

int Output::finish(const Command& command, int status) {
    flush();
    if (m_errno) {
        return input_error(command, std::string("write error: ") + std::strerror(m_errno));
    }
    return finish_stdout(command.name, status);
}

int finish_stdout(const char* who, int status) {
    // ferror() may report an older failure; with errno cleared, that shows as 0 and becomes EIO
    // below.
    errno = 0;
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
    if (!failed || reader_gone(errno)) {
        return status;
    }
    const char* reason = std::strerror(errno ? errno : EIO);
    if (who) {
        std::fprintf(stderr, "qrn: %s: write error: %s\n", who, reason);
    } else {
        std::fprintf(stderr, "qrn: write error: %s\n", reason);
    }
    return kExitError;
}

}  // namespace qrn::cli
