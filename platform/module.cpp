// Module file names: the program from /proc/self/exe, a library from the dynamic linker.
#include "winapi.h"

#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

namespace {

// The absolute, link-free path of the module containing `address` (NULL = the program), in
// a malloc'ed string, or NULL.
char* module_path(const void* address) {
    const char* name = "/proc/self/exe";
    Dl_info info;
    if (address != nullptr) {
        if (::dladdr(address, &info) == 0) {
            return nullptr;
        }
        // The dynamic linker names the main program as it was started (often relative or
        // empty); /proc/self/exe is the reliable name for it.
        if (info.dli_fname != nullptr && info.dli_fname[0] == '/') {
            name = info.dli_fname;
        }
    }
    return ::realpath(name, nullptr);
}

}  // namespace

DWORD GetModuleFileNameA(HINSTANCE hModule, char* szFileName, DWORD dwSize) {
    if (szFileName == nullptr || dwSize == 0) {
        return 0;
    }
    char* path = module_path(hModule);
    if (path == nullptr) {
        return 0;
    }
    const std::size_t length = std::strlen(path);
    DWORD result;
    if (length < dwSize) {
        std::memcpy(szFileName, path, length + 1);
        result = static_cast<DWORD>(length);
    } else {
        // Too small: as much as fits, terminated, and the buffer size as the result.
        std::memcpy(szFileName, path, dwSize - 1);
        szFileName[dwSize - 1] = '\0';
        result = dwSize;
    }
    std::free(path);
    return result;
}
