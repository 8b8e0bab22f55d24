// The file services of the libraries on Windows: files mapped with MapViewOfFile or read,
// files replaced whole through MoveFileEx, the user's directories in %APPDATA%, and what a
// path names (the allocator gives freed memory back itself). The same interface as posix.cpp; paths
// are split on '\' as well as '/'.
#include <windows.h>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "files/common.h"
#include "files/lookup.h"
#include "files/memory.h"
#include "files/paths.h"
#include "files/read.h"
#include "files/replace.h"
#include "files/userdirs.h"

namespace qrn::files {
namespace {

class Fd {
  public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::_close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

// The C library's read takes at most an unsigned int at a time.
constexpr std::size_t kLargestRead = 1u << 30;

bool read_fully(int fd, char* to, std::size_t size) {
    while (size > 0) {
        const int n = ::_read(fd, to, static_cast<unsigned>(std::min(size, kLargestRead)));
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
    struct _stat64 st {};
    if (::_fstat64(fd, &st) != 0) {
        return errno;
    }
    if ((st.st_mode & _S_IFMT) == _S_IFDIR) {
        return EISDIR;
    }
    char buffer[1 << 16];
    for (;;) {
        const int n = ::_read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            return 0;
        } else {
            // A pipe whose writer has gone ends so.
            return errno == EPIPE ? 0 : errno;
        }
    }
}

using detail::directory_of;
using detail::ends_in;
using detail::environment;

// The errno that stands for a failure the system reports by its own code.
int errno_of(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        default:
            return EIO;
    }
}

// The attributes of `path`, or INVALID_FILE_ATTRIBUTES.
DWORD attributes_of(const std::string& path) {
    return ::GetFileAttributesA(path.c_str());
}

bool is_directory(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Opens a regular file for reading, binary; -1 with errno set otherwise (ENOENT, EACCES, or
// EISDIR for a directory).
int open_regular(const std::string& path) {
    if (is_directory(attributes_of(path))) {
        errno = EISDIR;
        return -1;
    }
    return ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

bool is_regular(int fd, std::uint64_t& size) {
    struct _stat64 st {};
    if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
        return false;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

}  // namespace

// ---- Mapped and read files ----------------------------------------------------------------

MappedFile::~MappedFile() {
    if (m_mapped) {
        ::UnmapViewOfFile(m_data);
    }
}

MappedFile::Opened MappedFile::open(const std::string& path, std::uint64_t largest, Pages,
                                    std::string& error) {
    const Fd fd(open_regular(path));
    if (fd.get() < 0) {
        error = path + ": " +
                (errno == ENOENT   ? std::string("no such file")
                 : errno == EISDIR ? std::string("not a regular file")
                                   : std::string(std::strerror(errno)));
        return Opened::kFailed;
    }
    std::uint64_t size = 0;
    if (!is_regular(fd.get(), size)) {
        error = path + ": not a regular file";
        return Opened::kFailed;
    }
    if (size > largest) {
        return Opened::kTooLarge;
    }
    m_size = static_cast<std::size_t>(size);
    if (m_size == 0) {
        return Opened::kOpen;
    }
    // While the view exists the file cannot be cut short: no read past its end.
    const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd.get()));
    const HANDLE mapping = ::CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping != nullptr) {
        const void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, m_size);
        ::CloseHandle(mapping);  // the view keeps the mapping
        if (view != nullptr) {
            m_data = static_cast<const char*>(view);
            m_mapped = true;
            return Opened::kOpen;
        }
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
    const Fd fd(open_regular(path));
    if (fd.get() < 0 || !is_regular(fd.get(), size)) {
        return false;
    }
    bytes.resize(count);
    std::size_t got = 0;
    while (got < count) {
        const int n = ::_read(fd.get(), bytes.data() + got,
                              static_cast<unsigned>(std::min(count - got, kLargestRead)));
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
    int failure = 0;
    if (is_directory(attributes_of(path))) {
        failure = EISDIR;
    } else {
        const Fd fd(::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
        failure = fd.get() < 0 ? errno : read_to_end(fd.get(), bytes);
    }
    if (failure != 0) {
        error = path + ": " + std::strerror(failure);
    }
    return failure == 0;
}

bool read_standard_input(std::string& bytes, std::string& error) {
    ::_setmode(0, _O_BINARY);
    const int failure = read_to_end(0, bytes);
    if (failure != 0) {
        error = std::string("standard input: ") + std::strerror(failure);
    }
    return failure == 0;
}

// ---- Replacing files ----------------------------------------------------------------------

namespace {

bool failed(std::string& error, const std::string& path, const char* what, int code) {
    error = path + ": " + what + ": " + std::strerror(code);
    return false;
}

// Makes the temporary file beside target, exclusively.
int create_temporary(const std::string& target, std::string& temporary) {
    const std::string dir = directory_of(target);
    const std::string base = target.substr(dir.size());
    for (unsigned attempt = 0;; ++attempt) {
        temporary = dir + "." + base + "." + std::to_string(process_id()) + "." +
                    std::to_string(attempt) + ".tmp";
        const int fd =
            ::_open(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST || attempt >= 100) {
            return fd;
        }
    }
}

bool write_all(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const int n = ::_write(fd, p, static_cast<unsigned>(std::min(left, kLargestRead)));
        if (n < 0) {
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Renames, replacing what has the name; the rename reaches the disk before it returns.
int move_replacing(const std::string& from, const std::string& to) {
    return ::MoveFileExA(from.c_str(), to.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : errno_of(::GetLastError());
}

bool replace(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string& target = path;
    if (target.empty() || is_separator(target.back())) {
        error = path + ": not a file name";
        return false;
    }
    std::string temporary;
    const int fd = create_temporary(target, temporary);
    if (fd < 0) {
        return failed(error, path, "cannot be written", errno);
    }
    int code = 0;
    if (!write_all(fd, bytes) || ::_commit(fd) != 0) {
        code = errno;
    }
    if (::_close(fd) != 0 && code == 0) {
        code = errno;
    }
    if (code == 0) {
        code = move_replacing(temporary, target);
    }
    if (code != 0) {
        ::_unlink(temporary.c_str());
        return failed(error, path, "cannot be written", code);
    }
    return true;
}

}  // namespace

// Windows' links are no part of what the programs make or follow here: a path names itself.
std::string link_target(const std::string& path) {
    return path;
}

bool replace_file(const std::string& path, std::string_view bytes, NewMode, std::string& error) {
    try {
        return replace(path, bytes, error);
    } catch (const std::bad_alloc&) {
        error = path + ": out of memory";
        return false;
    }
}

// A file has no mode to keep here; what the user may read follows the directory's rights.
bool take_mode_of(const std::string&, const std::string&, NewMode, std::string&) {
    return true;
}

std::error_code rename_file(const std::string& from, const std::string& to) {
    return std::error_code(move_replacing(from, to), std::generic_category());
}

std::error_code move_new(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails where a file has the name.
    const int failure = ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)
                            ? 0
                            : errno_of(::GetLastError());
    return std::error_code(failure, std::generic_category());
}

void remove_file(const std::string& path) {
    ::_unlink(path.c_str());
}

unsigned long process_id() {
    return static_cast<unsigned long>(::GetCurrentProcessId());
}

// ---- The user's directories ---------------------------------------------------------------

bool make_private_directories(const std::string& dir, std::string& error) {
    if (dir.empty()) {
        error = "no directory given";
        return false;
    }
    // A drive ("C:\") or a share ("\\server\share\") is where the making begins.
    std::size_t from = 1;
    if (dir.size() >= 2 && dir[1] == ':') {
        from = 3;
    } else if (dir.size() >= 2 && is_separator(dir[0]) && is_separator(dir[1])) {
        const std::size_t server = dir.find_first_of(kPathSeparators, 2);
        from = server == std::string::npos ? dir.size() : server + 1;
        const std::size_t share = dir.find_first_of(kPathSeparators, from);
        from = share == std::string::npos ? dir.size() : share + 1;
    }
    for (std::size_t end = dir.find_first_of(kPathSeparators, from);;
         end = dir.find_first_of(kPathSeparators, end + 1)) {
        const std::string prefix = dir.substr(0, end);
        if (!prefix.empty() && !is_separator(prefix.back()) && ::_mkdir(prefix.c_str()) != 0) {
            const int code = errno;
            if (!is_directory(attributes_of(prefix))) {
                error = prefix + ": " + std::strerror(code == EEXIST ? ENOTDIR : code);
                return false;
            }
        }
        if (end == std::string::npos) {
            return true;
        }
    }
}

// The user's texts, marks and settings live in the roaming application data.
std::string data_home() {
    return environment("APPDATA");
}

std::string config_home() {
    return environment("APPDATA");
}

void create_private_file(const std::string& path) {
    const int made =
        ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (made >= 0) {
        ::_close(made);
    }
}

void make_private(const std::string&) {}

// ---- What a path names --------------------------------------------------------------------

Presence presence(const std::string& path) {
    if (attributes_of(path) != INVALID_FILE_ATTRIBUTES) {
        return Presence::kPresent;
    }
    const DWORD code = ::GetLastError();
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? Presence::kAbsent
                                                                        : Presence::kUnknown;
}

Kind kind(const std::string& path) {
    const DWORD attributes = attributes_of(path);
    return attributes == INVALID_FILE_ATTRIBUTES     ? Kind::kNone
           : (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::kDirectory
           : (attributes & FILE_ATTRIBUTE_DEVICE)    ? Kind::kOther
                                                     : Kind::kFile;
}

namespace {

// The volume and the file's index on it, which name one file however the path is spelt
// (the C library's st_ino is always 0 here).
bool identity_of(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE handle =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
    ::CloseHandle(handle);
    return known;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    return !a.empty() && !b.empty() && identity_of(a, ia) && identity_of(b, ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

std::vector<std::string> files_in(const std::string& dir, std::string_view suffix) {
    std::vector<std::string> names;
    if (dir.empty()) {
        return names;
    }
    const std::string pattern = dir + (is_separator(dir.back()) ? "*" : "\\*");
    WIN32_FIND_DATAA entry;
    const HANDLE search = ::FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        // The whole name decides: the search's own patterns would let "x.qrnx" pass as "*.qrn".
        const std::string_view name = entry.cFileName;
        if (ends_in(name, suffix) && !(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            names.emplace_back(name);
        }
    } while (::FindNextFileA(search, &entry));
    const bool complete = ::GetLastError() == ERROR_NO_MORE_FILES;
    ::FindClose(search);
    if (!complete) {
        names.clear();  // a directory read in part is not read
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string program_path() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD n =
            ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            return "";
        }
        // A name that fills the buffer may have been cut (and is then not terminated).
        if (n < buffer.size()) {
            return std::string(buffer.data(), n);
        }
        if (buffer.size() > (1u << 16)) {
            return "";
        }
        buffer.resize(buffer.size() * 2);
    }
}

void release_free_memory() {}

}  // namespace qrn::files
