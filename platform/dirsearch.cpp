// Directory search: the whole directory is read, filtered and sorted when the search starts,
// so the order does not depend on the file system and later changes do not disturb a search
// under way.
#include "winapi.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace {

constexpr std::uint32_t kSearchMagic = 0x48435253;

struct Search {
    std::uint32_t magic = kSearchMagic;
    std::vector<WIN32_FIND_DATAA> entries;
    std::size_t next = 0;
};

unsigned char fold(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// '*' matches any run of characters (a leading '.' included), '?' exactly one, anything else
// itself ignoring ASCII case. Other characters, '[' and '\\' among them, have no meaning.
bool matches(const char* pattern, const char* name) {
    const char* star = nullptr;  // the last '*' seen, to backtrack to
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern != '\0' && (*pattern == '?' || fold(*pattern) == fold(*name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}

// The original platform matches a pattern against a file's short name too, which keeps the
// first three letters of a longer extension: "x.qrnx" is "X~1.QRN" there, and "*.qrn" finds it.
// So a name whose last extension is longer than three letters matches as well when its
// extension cut to three does.
bool matches_like_a_short_name(const char* pattern, const char* name) {
    if (matches(pattern, name)) {
        return true;
    }
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr || dot == name || std::strlen(dot + 1) <= 3) {
        return false;
    }
    const std::string shortened = std::string(name, dot + 4);
    return matches(pattern, shortened.c_str());
}

// Case-insensitive order, ties broken by the bytes so that the order is total.
bool name_less(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
    const char* x = a.cFileName;
    const char* y = b.cFileName;
    for (; *x != '\0' && fold(*x) == fold(*y); ++x, ++y) {
    }
    if (fold(*x) != fold(*y)) {
        return fold(*x) < fold(*y);
    }
    return std::strcmp(a.cFileName, b.cFileName) < 0;
}

DWORD attributes_of(const char* name, const struct stat& st) {
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode)) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    } else if (!S_ISREG(st.st_mode)) {
        attributes |= FILE_ATTRIBUTE_SYSTEM;
    }
    if (name[0] == '.') {
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    }
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

// Reads the matching entries of `directory`. Returns false when it cannot be read.
bool read_matches(const std::string& directory, const char* pattern,
                  std::vector<WIN32_FIND_DATAA>* entries) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
    if (!dir) {
        return false;
    }
    const int dirFd = ::dirfd(dir.get());
    for (;;) {
        errno = 0;
        const struct dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            return errno == 0;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
        }
        const std::size_t length = std::strlen(name);
        if (length >= MAX_PATH || !matches_like_a_short_name(pattern, name)) {
            continue;
        }
        struct stat st;
        // Links are followed; an entry that cannot be examined (a dangling link, an entry
        // removed since readdir) is left out.
        if (::fstatat(dirFd, name, &st, 0) != 0) {
            continue;
        }
        WIN32_FIND_DATAA data;
        data.dwFileAttributes = attributes_of(name, st);
        const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size);
        std::memcpy(data.cFileName, name, length + 1);
        entries->push_back(data);
    }
}

Search* search_of(HANDLE hFind) {
    if (hFind == nullptr || hFind == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    Search* search = static_cast<Search*>(hFind);
    return search->magic == kSearchMagic ? search : nullptr;
}

}  // namespace

HANDLE FindFirstFileA(const char* cszPattern, WIN32_FIND_DATAA* pData) {
    if (cszPattern == nullptr || pData == nullptr) {
        return INVALID_HANDLE_VALUE;
    }
    const char* slash = std::strrchr(cszPattern, '/');
    const std::string directory =
        slash == nullptr ? std::string(".") : std::string(cszPattern, slash + 1);
    const char* pattern = slash == nullptr ? cszPattern : slash + 1;

    Search* search = new (std::nothrow) Search;
    if (search == nullptr) {
        return INVALID_HANDLE_VALUE;
    }
    try {
        if (!read_matches(directory, pattern, &search->entries) || search->entries.empty()) {
            delete search;
            return INVALID_HANDLE_VALUE;
        }
    } catch (const std::bad_alloc&) {
        delete search;
        return INVALID_HANDLE_VALUE;
    }
    std::sort(search->entries.begin(), search->entries.end(), name_less);
    *pData = search->entries[0];
    search->next = 1;
    return search;
}

BOOL FindNextFileA(HANDLE hFind, WIN32_FIND_DATAA* pData) {
    Search* search = search_of(hFind);
    if (search == nullptr || pData == nullptr || search->next >= search->entries.size()) {
        return FALSE;
    }
    *pData = search->entries[search->next++];
    return TRUE;
}

BOOL FindClose(HANDLE hFind) {
    Search* search = search_of(hFind);
    if (search == nullptr) {
        return FALSE;
    }
    search->magic = 0;
    delete search;
    return TRUE;
}
