// The entry of the shared library qrn32: one process-wide text list for the directory of the
// library file, made when the library is loaded and destroyed when it is unloaded.
#include <atomic>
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

#ifdef _WIN32

// The client's handler takes the owner as a plain pointer, the platform's as an HWND.
namespace {

std::atomic<TReportHandler> g_pClientHandler{nullptr};

int forward_report(HWND hOwner, const char* cszText, const char* cszCaption, UINT uType) {
    const TReportHandler pHandler = g_pClientHandler.load(std::memory_order_acquire);
    return pHandler != nullptr ? pHandler(hOwner, cszText, cszCaption, uType) : IDOK;
}

}  // namespace

// Null (the message box) until a client installs a handler.
extern "C" TReportHandler set_report_handler(TReportHandler pHandler) {
    const TReportHandler pPrevious = g_pClientHandler.exchange(pHandler, std::memory_order_acq_rel);
    SetMessageBoxHandler(pHandler != nullptr ? forward_report : nullptr);
    return pPrevious;
}

#else

extern "C" TReportHandler set_report_handler(TReportHandler pHandler) {
    return SetMessageBoxHandler(pHandler);
}

#endif

// An exception must not leave the loader's call (it would end the client), so a failed
// attach is caught here: its report has been shown, the library stays loaded and
// quirn_list() answers null (the Failed state).
namespace {

void attach_library(void* hinstDll) {
    try {
        run_entry(hinstDll, DLL_PROCESS_ATTACH);
    } catch (EExceptError* pError) {
        delete pError;
    } catch (EDllInitError* pError) {
        delete pError;
    } catch (...) {
    }
}

void detach_library(void* hinstDll) {
    try {
        run_entry(hinstDll, DLL_PROCESS_DETACH);
    } catch (...) {
    }
}

}  // namespace

#ifdef _WIN32

// Windows calls this with the DLL's module handle, from which the list finds the DLL's file
// and so the directory to list (an address inside the DLL names no module there).
extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDll, DWORD fdwReason, LPVOID) {
    if (fdwReason == DLL_PROCESS_ATTACH) {
        attach_library(hinstDll);
    } else if (fdwReason == DLL_PROCESS_DETACH) {
        detach_library(hinstDll);
    }
    return TRUE;
}

#else

// The dynamic loader runs these when the library is loaded and unloaded. The instance handed
// to the entry is an address inside this library, from which the platform finds the library
// file and so the directory to list.
namespace {

__attribute__((constructor)) void load_library() {
    attach_library(reinterpret_cast<void*>(&g_pQuirnList));
}

__attribute__((destructor)) void unload_library() {
    detach_library(reinterpret_cast<void*>(&g_pQuirnList));
}

}  // namespace

#endif
