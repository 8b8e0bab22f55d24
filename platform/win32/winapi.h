// The text store on the real Windows API: <windows.h> gives the kernel services under the
// names the store calls; this adds the few the store takes from its own platform layer
// elsewhere. The store's sources include this file under the name of the stand-in
// (platform/winapi.h), which never meets <windows.h> in one file.
#ifndef QRN_PLATFORM_WINAPI_H
#define QRN_PLATFORM_WINAPI_H

#include "wintypes.h"

// The file position of a handle from OpenFile, or HFILE_ERROR.
long _ltell(HFILE hFile);
// The size of the open file in bytes, or -1 for a bad handle.
long long GetOpenFileSize(HFILE hFile);
// The system caches reads itself: the switch is accepted and changes nothing.
void SetReadAheadWindow(BOOL blOn);

// The store's reports go through a replaceable handler. Default: a real message box.
typedef int (*MessageBoxHandler)(HWND hOwner, const char* cszText, const char* cszCaption,
                                 UINT uType);
// Installs a handler (NULL restores the message box) and returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler pHandler);
// Shows a report through the installed handler.
int ShowReportBox(HWND hOwner, const char* cszText, const char* cszCaption, UINT uType);
// The store calls MessageBoxA for its reports: they go to the handler.
#undef MessageBoxA
#define MessageBoxA ShowReportBox

// The services a test can make fail (platform/faults.h): the store calls them through these,
// which count each call and fail the one armed, as the stand-in does, and otherwise call the
// system's. Costs one relaxed atomic load per call when no test arms anything.
HFILE FaultyOpenFile(LPCSTR cszFileName, LPOFSTRUCT pOf, UINT uStyle);
HFILE Faulty_lopen(LPCSTR cszPathName, int iReadWrite);
LONG Faulty_llseek(HFILE hFile, LONG lOffset, int iOrigin);
long Faulty_hread(HFILE hFile, LPVOID pBuffer, long lBytes);
HGLOBAL FaultyGlobalAlloc(UINT uFlags, SIZE_T uBytes);
LPVOID FaultyGlobalLock(HGLOBAL hMem);
HGLOBAL FaultyGlobalFree(HGLOBAL hMem);
HLOCAL FaultyLocalAlloc(UINT uFlags, SIZE_T uBytes);
HLOCAL FaultyLocalFree(HLOCAL hMem);
#ifndef QRN_PLATFORM_SYSTEM_CALLS
#define OpenFile FaultyOpenFile
#define _lopen Faulty_lopen
#define _llseek Faulty_llseek
#define _hread Faulty_hread
#define GlobalAlloc FaultyGlobalAlloc
#define GlobalLock FaultyGlobalLock
#define GlobalFree FaultyGlobalFree
#define LocalAlloc FaultyLocalAlloc
#define LocalFree FaultyLocalFree
#endif

#endif
