// Module file names: the program from /proc/self/exe, a library from the dynamic linker or,
// when the linker knows it by a relative name, from the process's own map of its files.
#include "winapi.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <dlfcn.h>

namespace {

// The absolute path of the file mapped at `address`, from /proc/self/maps, in a malloc'ed
// string, or NULL. The dynamic linker keeps the name a library was loaded by; a relative
// one ("./libqrn32.so") means nothing once the working directory has changed.
char* mapped_file(const void* address) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> maps(std::fopen("/proc/self/maps", "re"),
                                                               std::fclose);
    if (!maps) {
        return nullptr;
    }
    const auto wanted = reinterpret_cast<std::uintptr_t>(address);
    char line[4096 + 256];
    while (std::fgets(line, sizeof line, maps.get()) != nullptr) {
        std::uintptr_t low = 0, high = 0;
        int path_at = 0;
        // start-end perms offset dev inode path
        if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %*s %*s %*s %*s %n", &low, &high,
                        &path_at) < 2 ||
            wanted < low || wanted >= high || path_at == 0 || line[path_at] != '/') {
            continue;
        }
        line[std::strcspn(line, "\n")] = '\0';
        return ::realpath(line + path_at, nullptr);
    }
    return nullptr;
}

// The absolute, link-free path of the module containing `address` (NULL = the program), in
// a malloc'ed string, or NULL.
char* module_path(const void* address) {
    const char* name = "/proc/self/exe";
    Dl_info info;
    if (address != nullptr) {
        if (::dladdr(address, &info) == 0) {
            return nullptr;
        }
        // The dynamic linker names a module as it was loaded: the main program as it was
        // started (often relative or empty), a library as dlopen() was given it. A relative
        // name is looked up where the module lies in memory.
        if (info.dli_fname == nullptr || info.dli_fname[0] != '/') {
            return mapped_file(info.dli_fbase);
        }
        name = info.dli_fname;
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
        // Too small: as much as fits, without a terminator, and the buffer size as the result.
        std::memcpy(szFileName, path, dwSize);
        result = dwSize;
    }
    std::free(path);
    return result;
}
