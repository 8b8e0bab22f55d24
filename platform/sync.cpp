// Critical sections as recursive mutexes, and thread ids from the kernel.
#include "winapi.h"

#include <mutex>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::recursive_mutex* mutex_of(CRITICAL_SECTION* pCs) {
    return static_cast<std::recursive_mutex*>(pCs->pImpl);
}

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* pCs) {
    pCs->pImpl = new std::recursive_mutex;
}

void EnterCriticalSection(CRITICAL_SECTION* pCs) {
    mutex_of(pCs)->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* pCs) {
    mutex_of(pCs)->unlock();
}

void DeleteCriticalSection(CRITICAL_SECTION* pCs) {
    delete mutex_of(pCs);
    pCs->pImpl = nullptr;
}

DWORD GetCurrentThreadId() {
    // The kernel's thread id: unique among live threads, stable for a thread's lifetime and
    // the same number debuggers and /proc show. Not cached, so a forked child gets its own.
    return static_cast<DWORD>(::syscall(SYS_gettid));
}
