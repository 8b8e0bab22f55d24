// The plain types of the platform layer that the text store's classes hold as members. The
// library's installed headers include this and nothing of the services in winapi.h, which
// the library keeps to itself.
#ifndef QRN_PLATFORM_WINTYPES_H
#define QRN_PLATFORM_WINTYPES_H

#include <cstdint>

typedef std::uint32_t DWORD;
typedef int BOOL;
typedef unsigned int UINT;
typedef int HFILE;
typedef void* HANDLE;
typedef void* HGLOBAL;
typedef void* HLOCAL;
typedef void* HINSTANCE;
typedef void* HWND;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define OFS_MAXPATHNAME 128
struct OFSTRUCT {
    unsigned char cBytes;
    unsigned char fFixedDisk;
    unsigned short nErrCode;
    unsigned short Reserved1;
    unsigned short Reserved2;
    char szPathName[OFS_MAXPATHNAME];
};

// A recursive lock: a thread may enter a section it already holds.
struct CRITICAL_SECTION {
    void* pImpl;
};

#endif
