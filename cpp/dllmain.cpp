// The entry of the shared library qrn32: one process-wide text list for the directory of the
// library file, made when the library is loaded and destroyed when it is unloaded.
#include <new>

#include "QRNDLL.h"
#include "b_except.h"
#include "quirnlist.h"
#include "winapi.h"

namespace {

// The process-wide list: null until an attach has made it, and again after the detach or
// when the attach failed.
TQuirnList* g_pQuirnList = nullptr;

// The entry's work. The load hooks call this, not the exported name, so that a function of
// the same name in a client cannot stand in for it.
int run_entry(void* hinstDll, ulong32 fdwReason) {
    switch (fdwReason) {
        case DLL_PROCESS_ATTACH:
            // A report from a text file leaves through here as the store's EExceptError*.
            g_pQuirnList = new (std::nothrow) TQuirnList(static_cast<HINSTANCE>(hinstDll));
            if (g_pQuirnList == nullptr) {
                EDllInitError* pError = new (std::nothrow) EDllInitError;
                if (pError != nullptr) {
                    MessageBoxA(nullptr, "Cant create Quirn list in DllEntryPoint()",
                                "Error in module dllmain", MB_ICONERROR);
                }
                throw pError;
            }
            break;
        case DLL_PROCESS_DETACH:
            if (g_pQuirnList != nullptr) {
                delete g_pQuirnList;
                g_pQuirnList = nullptr;
            }
            break;
        default:  // thread attach and detach
            break;
    }
    return 1;
}

}  // namespace

extern "C" int DllEntryPoint(void* hinstDll, ulong32 fdwReason, void*) {
    return run_entry(hinstDll, fdwReason);
}

extern "C" IQuirnList* quirn_list() {
    return g_pQuirnList;
}

extern "C" TReportHandler set_report_handler(TReportHandler pHandler) {
    return SetMessageBoxHandler(pHandler);
}

// The dynamic loader runs these when the library is loaded and unloaded. An exception must
// not leave them (it would end the client), so a failed attach is caught here: its report
// has been shown, the library stays loaded and quirn_list() answers null (the Failed state).
// The instance handed to the entry is an address inside this library, from which the
// platform finds the library file and so the directory to list.
namespace {

__attribute__((constructor)) void attach_library() {
    try {
        run_entry(reinterpret_cast<void*>(&g_pQuirnList), DLL_PROCESS_ATTACH);
    } catch (EExceptError* pError) {
        delete pError;
    } catch (EDllInitError* pError) {
        delete pError;
    } catch (...) {
    }
}

__attribute__((destructor)) void detach_library() {
    try {
        run_entry(reinterpret_cast<void*>(&g_pQuirnList), DLL_PROCESS_DETACH);
    } catch (...) {
    }
}

}  // namespace
