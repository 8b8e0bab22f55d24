// The services a test can make fail, over the system's: each call is counted and the armed
// one fails (platform/faults.h), and blocks not yet freed are counted for the leak checks.
#define QRN_PLATFORM_SYSTEM_CALLS
#include "winapi.h"

#include <atomic>

#include "faults.h"

namespace {

std::atomic<long> g_liveAllocations{0};

// A block handed out is counted.
template <typename THandle>
THandle counted_alloc(THandle hMem) {
    if (hMem != nullptr) {
        g_liveAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    return hMem;
}

// So is one freed: the free functions return NULL when they freed it.
template <typename THandle>
THandle counted_free(THandle hMem, THandle hResult) {
    if (hMem != nullptr && hResult == nullptr) {
        g_liveAllocations.fetch_sub(1, std::memory_order_relaxed);
    }
    return hResult;
}

}  // namespace

HFILE FaultyOpenFile(LPCSTR cszFileName, LPOFSTRUCT pOf, UINT uStyle) {
    if (platform::should_fail(platform::Fault::Open)) {
        SetLastError(ERROR_GEN_FAILURE);
        return HFILE_ERROR;
    }
    return OpenFile(cszFileName, pOf, uStyle);
}

HFILE Faulty_lopen(LPCSTR cszPathName, int iReadWrite) {
    if (platform::should_fail(platform::Fault::Open)) {
        SetLastError(ERROR_GEN_FAILURE);
        return HFILE_ERROR;
    }
    return _lopen(cszPathName, iReadWrite);
}

LONG Faulty_llseek(HFILE hFile, LONG lOffset, int iOrigin) {
    if (platform::should_fail(platform::Fault::Seek)) {
        return HFILE_ERROR;
    }
    return _llseek(hFile, lOffset, iOrigin);
}

long Faulty_hread(HFILE hFile, LPVOID pBuffer, long lBytes) {
    if (platform::should_fail(platform::Fault::Read)) {
        return HFILE_ERROR;
    }
    return _hread(hFile, pBuffer, lBytes);
}

HGLOBAL FaultyGlobalAlloc(UINT uFlags, SIZE_T uBytes) {
    if (platform::should_fail(platform::Fault::Alloc)) {
        return nullptr;
    }
    return counted_alloc(GlobalAlloc(uFlags, uBytes));
}

LPVOID FaultyGlobalLock(HGLOBAL hMem) {
    if (platform::should_fail(platform::Fault::Lock)) {
        return nullptr;
    }
    return GlobalLock(hMem);
}

HGLOBAL FaultyGlobalFree(HGLOBAL hMem) {
    return counted_free(hMem, GlobalFree(hMem));
}

HLOCAL FaultyLocalAlloc(UINT uFlags, SIZE_T uBytes) {
    if (platform::should_fail(platform::Fault::Alloc)) {
        return nullptr;
    }
    return counted_alloc(LocalAlloc(uFlags, uBytes));
}

HLOCAL FaultyLocalFree(HLOCAL hMem) {
    return counted_free(hMem, LocalFree(hMem));
}

long platform::live_allocations() {
    return g_liveAllocations.load(std::memory_order_relaxed);
}
