/*
 * Wraps malloc and free behind a countdown that can make one allocation return null.
 */
#include "reader/memory.h"

#include <atomic>
#include <cstdlib>

namespace {

// The allocation that fails, counted down; 0: none is armed.
std::atomic<unsigned> g_uFailIn{0};

// Armed with 3, calls see 3, 2 and 1; the third fails and leaves 0. The exchange lets no two
// threads take the same count.
bool should_fail() {
    unsigned uLeft = g_uFailIn.load(std::memory_order_relaxed);
    while (uLeft != 0) {
        if (g_uFailIn.compare_exchange_weak(uLeft, uLeft - 1, std::memory_order_relaxed)) {
            return uLeft == 1;
        }
    }
    return false;
}

}  // namespace

void* reader_alloc(std::size_t uSize) {
    return should_fail() ? nullptr : std::malloc(uSize == 0 ? 1 : uSize);
}

void reader_free(void* pBlock) {
    std::free(pBlock);
}

void fail_reader_alloc(unsigned n) {
    g_uFailIn.store(n, std::memory_order_relaxed);
}
