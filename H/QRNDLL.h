// Export macro, the basic integer type of the text store's interface and the entry points
// of the shared library qrn32.
#ifndef QRN_QRNDLL_H
#define QRN_QRNDLL_H

#include <cstdint>

// Counts, absolute numbers and sizes are 32-bit unsigned on every platform; their arithmetic
// wraps like it (0 - 1 is 4294967295).
typedef std::uint32_t ulong32;

// The shared library is built with hidden visibility: only what carries QRNEXPORT is
// exported. Members of an exported class that are no part of the library's interface (the
// private helpers) carry QRNHIDDEN. Static builds of the store and clients see the same
// declarations. On Windows the DLL's module-definition file (cmake/windows/qrn32.def) names
// the same exports.
#ifdef _WIN32
#define QRNEXPORT
#define QRNHIDDEN
#else
#define QRNEXPORT __attribute__((visibility("default")))
#define QRNHIDDEN __attribute__((visibility("hidden")))
#endif

class IQuirnList;

// Reasons the library entry is called with (<windows.h> has them as macros of these values).
#ifndef DLL_PROCESS_ATTACH
constexpr ulong32 DLL_PROCESS_DETACH = 0;
constexpr ulong32 DLL_PROCESS_ATTACH = 1;
constexpr ulong32 DLL_THREAD_ATTACH = 2;
constexpr ulong32 DLL_THREAD_DETACH = 3;
#endif

// Thrown (as a pointer to a heap object) out of the library entry when the list object
// itself cannot be allocated. It never reaches a client: the library's load hook catches it.
class EDllInitError {};

extern "C" {
// The list of the texts beside the library file; null before the library is attached, after
// it is detached, and when the attach failed. The library owns the list.
QRNEXPORT IQuirnList* quirn_list();
// The library entry: attach (1) builds the list for the directory of the module that holds
// the address hinstDll, detach (0) destroys it; thread attach and detach do nothing. Returns
// 1 whenever it returns. The library calls it itself when it is loaded and unloaded; clients
// do not call it.
QRNEXPORT int DllEntryPoint(void* hinstDll, ulong32 fdwReason, void* pReserved);

// Where the library's reports go: a function that is shown the text, the caption and the
// style flags of each report and returns 1 (OK). By default a report is written to stderr as
// one line "caption: text". A client may install its own handler (null restores the
// default); the previous one is returned. Reports of the attach itself are made while the
// library is being loaded, before a client can install anything, and so go to stderr.
typedef int (*TReportHandler)(void* hOwner, const char* cszText, const char* cszCaption,
                              unsigned int uType);
QRNEXPORT TReportHandler set_report_handler(TReportHandler pHandler);
}

#endif
