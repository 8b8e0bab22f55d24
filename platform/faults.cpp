// Fault injection counters. Everything is atomic so that services called from several
// threads can count without a lock; arming and disarming happen from the test's thread.
#include "faults.h"

#include <atomic>

namespace platform {
namespace {

// Off until a test arms something, so that should_fail() is a single relaxed load in
// normal runs.
std::atomic<bool> g_counting{false};
std::atomic<unsigned> g_calls[kFaultKinds];
std::atomic<unsigned> g_failAt[kFaultKinds];  // 0 = disarmed
std::atomic<bool> g_fired{false};

int index_of(Fault kind) {
    return static_cast<int>(kind);
}

void clear_counters() {
    for (auto& calls : g_calls) {
        calls.store(0, std::memory_order_relaxed);
    }
    g_fired.store(false, std::memory_order_relaxed);
}

}  // namespace

void fail_nth(Fault kind, unsigned n) {
    clear_counters();
    g_failAt[index_of(kind)].store(n, std::memory_order_relaxed);
    g_counting.store(true, std::memory_order_release);
}

void reset_faults() {
    g_counting.store(false, std::memory_order_release);
    for (auto& failAt : g_failAt) {
        failAt.store(0, std::memory_order_relaxed);
    }
    clear_counters();
}

unsigned fault_calls(Fault kind) {
    return g_calls[index_of(kind)].load(std::memory_order_relaxed);
}

void count_faults() {
    for (auto& failAt : g_failAt) {
        failAt.store(0, std::memory_order_relaxed);
    }
    clear_counters();
    g_counting.store(true, std::memory_order_release);
}

bool fault_fired() {
    return g_fired.load(std::memory_order_relaxed);
}

bool should_fail(Fault kind) {
    if (!g_counting.load(std::memory_order_relaxed)) {
        return false;
    }
    const int i = index_of(kind);
    // The counter only grows, so the armed call number is reached exactly once and the
    // calls after it succeed again.
    const unsigned call = g_calls[i].fetch_add(1, std::memory_order_relaxed) + 1;
    const unsigned failAt = g_failAt[i].load(std::memory_order_relaxed);
    if (failAt == 0 || call != failAt) {
        return false;
    }
    g_fired.store(true, std::memory_order_relaxed);
    return true;
}

}  // namespace platform
