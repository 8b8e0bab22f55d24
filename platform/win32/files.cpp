// What the store asks of an open file beyond the Windows API.
#define QRN_PLATFORM_SYSTEM_CALLS
#include "winapi.h"

long _ltell(HFILE hFile) {
    return _llseek(hFile, 0, FILE_CURRENT);
}

long long GetOpenFileSize(HFILE hFile) {
    LARGE_INTEGER size;
    const HANDLE hHandle = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(hFile));
    if (hFile == HFILE_ERROR || !GetFileSizeEx(hHandle, &size)) {
        return -1;
    }
    return size.QuadPart;
}

void SetReadAheadWindow(BOOL) {}
