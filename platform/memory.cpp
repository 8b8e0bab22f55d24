// Global and local memory over malloc.
//
// A global block is one allocation: a header followed by the data. The handle of a moveable
// block is the address of its header, never that of the data, so only GlobalLock yields the
// data; the handle of a fixed block is the address of its data, as on the original platform.
// A moveable block starts with a guard of the header's size, so that a handle of either kind
// can be told by the header just before it: a fixed block's, or the guard's zeros. Blocks
// never move; the lock count is kept so that unbalanced lock/unlock pairs are visible to
// callers.
#include "winapi.h"

#include "faults.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<long> g_liveAllocations{0};

constexpr std::uint32_t kLiveMagic = 0x4b4c4247;   // a live block
constexpr std::uint32_t kFreedMagic = 0x44454146;  // written just before the block is freed

// Aligned like max_align_t so that the data following the header is aligned for any type.
struct alignas(alignof(std::max_align_t)) BlockHeader {
    std::uint32_t magic;
    UINT flags;
    std::size_t bytes;
    std::atomic<unsigned> locks;
};

void* data_of(BlockHeader* header) {
    return reinterpret_cast<char*>(header) + sizeof(BlockHeader);
}

bool is_fixed(UINT flags) {
    return (flags & GMEM_MOVEABLE) == 0;
}

// The address malloc gave for the block of `header`.
void* allocation_of(BlockHeader* header) {
    return is_fixed(header->flags) ? static_cast<void*>(header) : static_cast<void*>(header - 1);
}

// The header behind a handle, or NULL for a handle that is obviously not one of ours. This
// catches NULL, misaligned values and most stray pointers to readable memory; it cannot
// protect against pointers to unmapped memory, nor to memory just before which is unmapped.
BlockHeader* header_of(HGLOBAL hMem) {
    if (hMem == nullptr || reinterpret_cast<std::uintptr_t>(hMem) % alignof(BlockHeader) != 0 ||
        reinterpret_cast<std::uintptr_t>(hMem) < sizeof(BlockHeader)) {
        return nullptr;
    }
    BlockHeader* before = static_cast<BlockHeader*>(hMem) - 1;
    if (before->magic == kLiveMagic) {
        return is_fixed(before->flags) ? before : nullptr;
    }
    BlockHeader* header = static_cast<BlockHeader*>(hMem);
    return header->magic == kLiveMagic && !is_fixed(header->flags) ? header : nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, std::size_t dwBytes) {
    if (platform::should_fail(platform::Fault::Alloc)) {
        return nullptr;
    }
    // No object may be larger than PTRDIFF_MAX; refusing here also keeps the size of header
    // plus data from wrapping around.
    if (dwBytes > static_cast<std::size_t>(PTRDIFF_MAX) - 2 * sizeof(BlockHeader)) {
        return nullptr;
    }
    const std::size_t guard = is_fixed(uFlags) ? 0 : sizeof(BlockHeader);
    void* memory = std::malloc(guard + sizeof(BlockHeader) + dwBytes);
    if (memory == nullptr) {
        return nullptr;
    }
    std::memset(memory, 0, guard);
    BlockHeader* header = new (static_cast<char*>(memory) + guard) BlockHeader;
    header->magic = kLiveMagic;
    header->flags = uFlags;
    header->bytes = dwBytes;
    header->locks.store(0, std::memory_order_relaxed);
    if (uFlags & GMEM_ZEROINIT) {
        std::memset(data_of(header), 0, dwBytes);
    }
    g_liveAllocations.fetch_add(1, std::memory_order_relaxed);
    return is_fixed(uFlags) ? data_of(header) : static_cast<void*>(header);
}

void* GlobalLock(HGLOBAL hMem) {
    if (platform::should_fail(platform::Fault::Lock)) {
        return nullptr;
    }
    BlockHeader* header = header_of(hMem);
    // A moveable block of zero bytes has no memory to lock; a fixed one is just an empty
    // buffer and yields an address (that must not be read).
    if (header == nullptr || (header->bytes == 0 && (header->flags & GMEM_MOVEABLE))) {
        return nullptr;
    }
    header->locks.fetch_add(1, std::memory_order_relaxed);
    return data_of(header);
}

BOOL GlobalUnlock(HGLOBAL hMem) {
    BlockHeader* header = header_of(hMem);
    if (header == nullptr) {
        return FALSE;
    }
    unsigned locks = header->locks.load(std::memory_order_relaxed);
    do {
        if (locks == 0) {
            return FALSE;  // not locked: nothing to release
        }
    } while (!header->locks.compare_exchange_weak(locks, locks - 1, std::memory_order_relaxed));
    return locks > 1 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
    if (hMem == nullptr) {
        return nullptr;
    }
    BlockHeader* header = header_of(hMem);
    if (header == nullptr) {
        return hMem;
    }
    // A stale handle used after this point sees a wrong magic as long as the memory has not
    // been handed out again.
    header->magic = kFreedMagic;
    void* const memory = allocation_of(header);
    header->~BlockHeader();
    std::free(memory);
    g_liveAllocations.fetch_sub(1, std::memory_order_relaxed);
    return nullptr;
}

std::size_t GlobalSize(HGLOBAL hMem) {
    BlockHeader* header = header_of(hMem);
    return header == nullptr ? 0 : header->bytes;
}

HLOCAL LocalAlloc(UINT uFlags, std::size_t uBytes) {
    (void)uFlags;  // every local block is fixed: the handle is the address
    if (platform::should_fail(platform::Fault::Alloc)) {
        return nullptr;
    }
    if (uBytes > static_cast<std::size_t>(PTRDIFF_MAX)) {
        return nullptr;
    }
    // malloc(0) may return NULL; a zero-byte block still needs a distinct address.
    void* p = std::malloc(uBytes == 0 ? 1 : uBytes);
    if (p != nullptr) {
        g_liveAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    return p;
}

HLOCAL LocalFree(HLOCAL hMem) {
    if (hMem != nullptr) {
        std::free(hMem);
        g_liveAllocations.fetch_sub(1, std::memory_order_relaxed);
    }
    return nullptr;
}

long platform::live_allocations() {
    return g_liveAllocations.load(std::memory_order_relaxed);
}
