// Read-only files behind small integer handles.
//
// The text store reads a file as "seek, read a few hundred bytes" at nearby positions, so
// each handle keeps a read-ahead window: a read that lies inside the window is a memcpy,
// anything else costs one pread. Results are those of a plain pread at the file position,
// except that bytes already in the window may still be served after the file shrank.
// The file is deliberately not mapped: a mapped file that shrinks raises SIGBUS.
#include "winapi.h"

#include "faults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kWindowBytes = 64 * 1024;
std::atomic<bool> g_readAhead{true};

// A handle is kHandleBase + (generation << kSlotBits | slot). The base keeps handles away
// from 0 and from the descriptors 0-2; the generation changes every time a slot is reused,
// so a handle that was closed does not reach the next file opened in its slot.
constexpr unsigned kSlotBits = 12;
constexpr unsigned kMaxSlots = 1u << kSlotBits;
constexpr unsigned kGenerationLimit = 1u << 18;  // keeps every handle a positive int
constexpr int kHandleBase = 0x100;

struct OpenedFile {
    explicit OpenedFile(int descriptor, std::unique_ptr<char[]> buffer)
        : fd(descriptor), window(std::move(buffer)) {}
    ~OpenedFile() { ::close(fd); }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    std::mutex mutex;  // guards everything below
    const int fd;
    long long position = 0;
    std::unique_ptr<char[]> window;
    long long windowStart = 0;
    std::size_t windowBytes = 0;
};

struct Slot {
    unsigned generation = 0;
    std::shared_ptr<OpenedFile> file;  // null when the slot is free
};

// The table hands out shared references so that a read on one handle does not hold the
// table lock, and a handle closed by another thread mid-read stays alive until that read
// returns. Mutex and slots are constant-initialised: code that runs before any dynamic
// initialisation (the shared library's load hook) finds a working table, and nothing is left
// on the heap when the library is unloaded.
std::mutex g_tableMutex;
std::size_t g_slotsUsed = 0;  // slots handed out so far; the rest were never used

// At exit only the slots handed out are destroyed: walking the whole table would touch
// memory that a short-lived program never used, a page fault for every page of it.
class SlotTable {
  public:
    constexpr SlotTable() : m_slots{} {}
    ~SlotTable() {
        for (std::size_t i = 0; i < g_slotsUsed; ++i) {
            m_slots[i].~Slot();
        }
    }
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;
    Slot& operator[](std::size_t i) { return m_slots[i]; }

  private:
    union {
        Slot m_slots[kMaxSlots];
    };
};
SlotTable g_slots;

std::shared_ptr<OpenedFile> find_file(HFILE hFile) {
    if (hFile < kHandleBase) {
        return nullptr;
    }
    const unsigned value = static_cast<unsigned>(hFile - kHandleBase);
    const unsigned slot = value & (kMaxSlots - 1);
    const unsigned generation = value >> kSlotBits;
    std::lock_guard<std::mutex> lock(g_tableMutex);
    if (slot >= g_slotsUsed || g_slots[slot].generation != generation) {
        return nullptr;
    }
    return g_slots[slot].file;
}

HFILE add_file(std::shared_ptr<OpenedFile> file) {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    std::size_t slot = 0;
    while (slot < g_slotsUsed && g_slots[slot].file) {
        ++slot;
    }
    if (slot == g_slotsUsed) {
        if (slot == kMaxSlots) {
            return HFILE_ERROR;
        }
        ++g_slotsUsed;
    }
    Slot& entry = g_slots[slot];
    entry.generation = entry.generation + 1 < kGenerationLimit ? entry.generation + 1 : 1;
    entry.file = std::move(file);
    return kHandleBase + static_cast<int>(entry.generation << kSlotBits | slot);
}

// Reads up to `count` bytes at `offset`, retrying interrupted and partial reads so that only
// the end of the file makes the result short. Returns -1 on a read error.
long long read_at(int fd, char* buffer, std::size_t count, long long offset) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, buffer + done, count - done, offset + done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(done);
}

void fill_ofstruct(OFSTRUCT* pOf, const char* cszFileName, int error) {
    if (pOf == nullptr) {
        return;
    }
    pOf->cBytes = static_cast<unsigned char>(sizeof(OFSTRUCT));
    pOf->fFixedDisk = 1;
    pOf->nErrCode = static_cast<unsigned short>(error);
    pOf->Reserved1 = 0;
    pOf->Reserved2 = 0;
    pOf->szPathName[0] = '\0';
    if (cszFileName != nullptr) {
        std::strncat(pOf->szPathName, cszFileName, sizeof(pOf->szPathName) - 1);
    }
}

int open_for_reading(const char* cszFileName, UINT uStyle, std::shared_ptr<OpenedFile>* file) {
    // Only reading is offered; the sharing bits mean nothing here and are accepted.
    constexpr UINT kShareBits = 0x0070;
    if (cszFileName == nullptr || (uStyle & ~kShareBits) != OF_READ) {
        return EINVAL;
    }
    // Without blocking: opening a FIFO for reading would wait for a writer. Only regular
    // files are taken, so nothing is ever read from one.
    int fd;
    do {
        fd = ::open(cszFileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return errno;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    // open(2) happily opens a directory, a FIFO or a device for reading; none is a text.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    }
    std::unique_ptr<char[]> window(new (std::nothrow) char[kWindowBytes]);
    OpenedFile* opened = window ? new (std::nothrow) OpenedFile(fd, std::move(window)) : nullptr;
    if (opened == nullptr) {
        ::close(fd);
        return ENOMEM;
    }
    *file = std::shared_ptr<OpenedFile>(opened);
    return 0;
}

}  // namespace

namespace {

// Opens and enters the file into the table; the handle, or HFILE_ERROR with *pError set.
HFILE open_handle(const char* cszFileName, UINT uStyle, int* pError) {
    if (platform::should_fail(platform::Fault::Open)) {
        *pError = EIO;
        return HFILE_ERROR;
    }
    std::shared_ptr<OpenedFile> file;
    *pError = open_for_reading(cszFileName, uStyle, &file);
    if (*pError != 0) {
        return HFILE_ERROR;
    }
    const HFILE handle = add_file(std::move(file));  // on failure the file closes here
    if (handle == HFILE_ERROR) {
        *pError = EMFILE;
    }
    return handle;
}

}  // namespace

HFILE OpenFile(const char* cszFileName, OFSTRUCT* pOf, UINT uStyle) {
    int error = 0;
    HFILE handle = HFILE_ERROR;
    if (cszFileName != nullptr && std::strlen(cszFileName) >= OFS_MAXPATHNAME) {
        error = ENAMETOOLONG;
    } else {
        handle = open_handle(cszFileName, uStyle, &error);
    }
    fill_ofstruct(pOf, cszFileName, error);
    return handle;
}

HFILE _lopen(const char* cszPathName, int iReadWrite) {
    int error = 0;
    return open_handle(cszPathName, static_cast<UINT>(iReadWrite), &error);
}

long _llseek(HFILE hFile, long lOffset, int iOrigin) {
    if (platform::should_fail(platform::Fault::Seek)) {
        return HFILE_ERROR;
    }
    const std::shared_ptr<OpenedFile> file = find_file(hFile);
    if (!file) {
        return HFILE_ERROR;
    }
    std::lock_guard<std::mutex> lock(file->mutex);
    long long base;
    switch (iOrigin) {
        case FILE_BEGIN:
            base = 0;
            break;
        case FILE_CURRENT:
            base = file->position;
            break;
        case FILE_END: {
            struct stat st;
            if (::fstat(file->fd, &st) != 0) {
                return HFILE_ERROR;
            }
            base = st.st_size;
            break;
        }
        default:
            return HFILE_ERROR;
    }
    long long target;
    if (__builtin_add_overflow(base, static_cast<long long>(lOffset), &target) || target < 0 ||
        target > LONG_MAX) {
        return HFILE_ERROR;
    }
    file->position = target;
    return static_cast<long>(target);
}

long _hread(HFILE hFile, void* pBuffer, long lCount) {
    if (platform::should_fail(platform::Fault::Read)) {
        return HFILE_ERROR;
    }
    const std::shared_ptr<OpenedFile> file = find_file(hFile);
    if (!file || lCount < 0) {
        return HFILE_ERROR;
    }
    if (lCount == 0) {
        return 0;
    }
    if (pBuffer == nullptr) {
        return HFILE_ERROR;
    }
    char* out = static_cast<char*>(pBuffer);
    const std::size_t count = static_cast<std::size_t>(lCount);
    std::lock_guard<std::mutex> lock(file->mutex);
    const long long position = file->position;

    long long got;
    const bool readAhead = g_readAhead.load(std::memory_order_relaxed);
    const bool inWindow =
        readAhead && position >= file->windowStart &&
        static_cast<unsigned long long>(position - file->windowStart) <= file->windowBytes &&
        count <= file->windowBytes - (position - file->windowStart);
    if (inWindow) {
        std::memcpy(out, file->window.get() + (position - file->windowStart), count);
        got = lCount;
    } else if (count > kWindowBytes || !readAhead) {
        got = read_at(file->fd, out, count, position);
    } else {
        got = read_at(file->fd, file->window.get(), kWindowBytes, position);
        if (got < 0) {
            file->windowBytes = 0;
        } else {
            file->windowStart = position;
            file->windowBytes = static_cast<std::size_t>(got);
            got = std::min<long long>(got, lCount);
            std::memcpy(out, file->window.get(), static_cast<std::size_t>(got));
        }
    }
    if (got < 0) {
        return HFILE_ERROR;
    }
    file->position = position + got;
    return static_cast<long>(got);
}

long _ltell(HFILE hFile) {
    const std::shared_ptr<OpenedFile> file = find_file(hFile);
    if (!file) {
        return HFILE_ERROR;
    }
    std::lock_guard<std::mutex> lock(file->mutex);
    return static_cast<long>(file->position);
}

void SetReadAheadWindow(BOOL blOn) {
    g_readAhead.store(blOn != FALSE, std::memory_order_relaxed);
}

HFILE _lclose(HFILE hFile) {
    std::shared_ptr<OpenedFile> file = find_file(hFile);
    if (!file) {
        return HFILE_ERROR;
    }
    {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        Slot& entry = g_slots[static_cast<unsigned>(hFile - kHandleBase) & (kMaxSlots - 1)];
        // Another thread may have closed the handle since find_file.
        if (entry.file != file) {
            return HFILE_ERROR;
        }
        entry.file.reset();
    }
    return 0;
}

long long GetOpenFileSize(HFILE hFile) {
    const std::shared_ptr<OpenedFile> file = find_file(hFile);
    if (!file) {
        return -1;
    }
    struct stat st;
    if (::fstat(file->fd, &st) != 0) {
        return -1;
    }
    return st.st_size;
}
