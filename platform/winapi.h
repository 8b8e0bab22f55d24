// Small stand-in for the kernel services the text store calls: files, moveable memory,
// critical sections, directory search, module file names and message boxes.
// Implemented over POSIX. Every call that can fail can be made to fail on purpose
// (see platform/faults.h) so that each failure path of the store can be tested for real.
#ifndef QRN_PLATFORM_WINAPI_H
#define QRN_PLATFORM_WINAPI_H

#include <cstddef>
#include <cstdint>

#include "wintypes.h"

// ---- Files ---------------------------------------------------------------------------------

// Handles are small numbers from a table of our own: never 0 (which the store uses for
// "closed") and never a raw descriptor that could alias stdin/stdout.
#define HFILE_ERROR ((HFILE)-1)

constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_SHARE_DENY_NONE = 0x0040;

constexpr int FILE_BEGIN = 0;
constexpr int FILE_CURRENT = 1;
constexpr int FILE_END = 2;

// Opens a file for reading. Returns a handle or HFILE_ERROR. Fills pOf (cBytes, nErrCode with
// the errno of a failure, szPathName with as much of the path as fits). As on the original
// platform, a path of OFS_MAXPATHNAME (128) characters or more is refused (ENAMETOOLONG).
HFILE OpenFile(const char* cszFileName, OFSTRUCT* pOf, UINT uStyle);
// Opens a file for reading (iReadWrite = OF_READ, sharing bits allowed) whatever the length of
// its path. Returns a handle or HFILE_ERROR.
HFILE _lopen(const char* cszPathName, int iReadWrite);
// Moves the file position. Returns the new position or HFILE_ERROR (bad handle, bad origin,
// negative result). Seeking past the end is allowed; a later read there returns 0 bytes.
long _llseek(HFILE hFile, long lOffset, int iOrigin);
// Reads up to lCount bytes at the file position and advances it. Returns the bytes read
// (short at the end of the file) or HFILE_ERROR (bad handle, read error).
long _hread(HFILE hFile, void* pBuffer, long lCount);
// The file position, or HFILE_ERROR for a bad handle. Unlike a seek it cannot be made to fail
// on purpose: asking where a valid handle stands does not touch the file.
long _ltell(HFILE hFile);
// Switches the read-ahead window of every handle on (the default) or off. With the window
// off every read is one pread: benchmarks use it to measure what the window saves.
void SetReadAheadWindow(BOOL blOn);
// Closes the handle. Returns 0 or HFILE_ERROR for a bad handle.
HFILE _lclose(HFILE hFile);
// The current size of the open file in bytes, or -1 for a bad handle.
long long GetOpenFileSize(HFILE hFile);

// ---- Moveable memory -------------------------------------------------------------------------

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DISCARDABLE = 0x0100;

// A block and its handle. A moveable block of zero bytes can be allocated but not locked. The
// handle of a moveable block is not the address of its data (GlobalLock gives that); that of
// a fixed block is, as on the original platform.
HGLOBAL GlobalAlloc(UINT uFlags, std::size_t dwBytes);
// The address of the block, or NULL (bad handle, block of zero bytes, injected fault).
void* GlobalLock(HGLOBAL hMem);
// Returns TRUE while the block stays locked, FALSE when the last lock was released.
BOOL GlobalUnlock(HGLOBAL hMem);
// Returns NULL on success, the handle itself on failure.
HGLOBAL GlobalFree(HGLOBAL hMem);
std::size_t GlobalSize(HGLOBAL hMem);

constexpr UINT LMEM_FIXED = 0x0000;
// Fixed local memory: the handle is the address.
HLOCAL LocalAlloc(UINT uFlags, std::size_t uBytes);
HLOCAL LocalFree(HLOCAL hMem);

// ---- Critical sections ---------------------------------------------------------------------

void InitializeCriticalSection(CRITICAL_SECTION* pCs);
void EnterCriticalSection(CRITICAL_SECTION* pCs);
void LeaveCriticalSection(CRITICAL_SECTION* pCs);
void DeleteCriticalSection(CRITICAL_SECTION* pCs);
DWORD GetCurrentThreadId();

// ---- Directory search ----------------------------------------------------------------------

#define MAX_PATH 260
#define INVALID_HANDLE_VALUE ((HANDLE)(std::intptr_t)-1)

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    char cFileName[MAX_PATH];
};

// The pattern is a directory followed by a file-name pattern with '*' and '?' ("dir/*.qrn").
// Matching ignores case. As on the original platform, whose short names keep three letters
// of an extension, a pattern ending in a three-letter extension also matches names whose
// extension begins with it ("*.qrn" matches "x.qrnx"). Entries come in case-insensitive name
// order. Hidden = name starting with '.'; system = neither a regular file nor a directory
// (after following links).
// Entries whose name does not fit cFileName are skipped. Returns INVALID_HANDLE_VALUE when
// nothing matches or the directory cannot be read.
HANDLE FindFirstFileA(const char* cszPattern, WIN32_FIND_DATAA* pData);
BOOL FindNextFileA(HANDLE hFind, WIN32_FIND_DATAA* pData);
BOOL FindClose(HANDLE hFind);

// ---- Modules -------------------------------------------------------------------------------

// NULL = the running program; otherwise any address inside a loaded library. Writes the
// absolute path with links resolved. Returns its length, or 0 on failure. When the buffer is
// too small it gets the first dwSize characters, unterminated as on the original platform,
// and the result is dwSize.
DWORD GetModuleFileNameA(HINSTANCE hModule, char* szFileName, DWORD dwSize);

// ---- Message boxes -------------------------------------------------------------------------

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr int IDOK = 1;

typedef int (*MessageBoxHandler)(HWND hOwner, const char* cszText, const char* cszCaption,
                                 UINT uType);
// Shows a message box through the installed handler. The default handler writes
// "caption: text" and a line feed to stderr and returns IDOK.
int MessageBoxA(HWND hOwner, const char* cszText, const char* cszCaption, UINT uType);
// Installs a handler (NULL restores the default) and returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler pHandler);

#endif
