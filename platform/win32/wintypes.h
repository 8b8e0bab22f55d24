// The Windows form of the plain types the text store's classes hold as members: the real
// ones of <windows.h>, so that a client that includes <windows.h> as well sees the classes
// with the layout the library was built with (OFSTRUCT and CRITICAL_SECTION of their real
// sizes, DWORD an unsigned long, HINSTANCE and HWND types of their own).
#ifndef QRN_PLATFORM_WINTYPES_H
#define QRN_PLATFORM_WINTYPES_H

#include <windows.h>

#endif
