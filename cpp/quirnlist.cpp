// The text list: finds the .qrn files beside a module and owns one text per distinct name.
#include "quirnlist.h"

#include <cstring>
#include <string>

#include "b_except.h"
#include "qrntext.h"
#include "winapi.h"

// Construction does all the work: the module's path is cut down to its directory, each matching
// file there becomes a text object, and append() stores those whose name is new in a pointer
// array. That array and its count change together, and lookups only read them. The array, like the
// list object itself, comes from LocalAlloc, so both must go back through LocalFree.
#define QRN_MODULE "..\\cpp\\quirnlist"

namespace {

// What separates the directories of a path.
#ifdef _WIN32
constexpr const char* kPathSeparators = "\\/";
#else
constexpr const char* kPathSeparators = "/";
#endif

// The full path of a module, however long; empty when it cannot be obtained.
std::string module_file_name(HINSTANCE hInstance) {
    std::string name(260, '\0');
    for (;;) {
        const DWORD n = GetModuleFileNameA(hInstance, &name[0], static_cast<DWORD>(name.size()));
        if (n == 0) {
            return std::string();
        }
        // A truncated path returns the full buffer size, so only a smaller n proves that the name
        // fitted.
        if (n < name.size()) {
            name.resize(n);
            return name;
        }
        // Doubling from 260 passes this limit at 1,064,960 bytes, the last size tried before
        // giving up.
        if (name.size() > (1u << 20)) {
            return std::string();
        }
        name.resize(name.size() * 2);
    }
}

// Whether the file name ends in ".qrn", case ignored. The search for "*.qrn" also finds names
// whose extension only begins so ("x.qrnx"), through their short names.
bool is_qrn_name(const char* cszName) {
    const std::size_t uLen = std::strlen(cszName);
    if (uLen < 4) {
        return false;
    }
    const char* cszEnd = cszName + uLen - 4;
    for (int i = 0; i < 4; ++i) {
        const char c = cszEnd[i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != ".qrn"[i]) {
            return false;
        }
    }
    return true;
}

// Ends the directory search however search_in_path is left.
class TFindGuard {
  public:
    explicit TFindGuard(HANDLE hFind) : m_hFind(hFind) {}
    ~TFindGuard() {
        if (m_hFind != INVALID_HANDLE_VALUE) {
            FindClose(m_hFind);
        }
    }
    TFindGuard(const TFindGuard&) = delete;
    TFindGuard& operator=(const TFindGuard&) = delete;

  private:
    HANDLE m_hFind;
};

}  // namespace

// Being noexcept, a null result makes the new expression yield null without running the
// constructor.
void* TQuirnList::operator new(std::size_t uSize, const std::nothrow_t&) noexcept {
    return LocalAlloc(LMEM_FIXED, uSize);
}

void* TQuirnList::operator new(std::size_t uSize) {
    void* p = LocalAlloc(LMEM_FIXED, uSize);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

void TQuirnList::operator delete(void* p) noexcept {
    LocalFree(p);
}

// Called only when a constructor throws inside a new (std::nothrow) expression.
void TQuirnList::operator delete(void* p, const std::nothrow_t&) noexcept {
    LocalFree(p);
}

TQuirnList::TQuirnList(HINSTANCE hInstance) : m_pData(nullptr), m_uCount(0) {
    std::string path = module_file_name(hInstance);
    if (path.empty()) {
        return;  // no module name, no directory: an empty list rather than some other folder
    }
    const std::size_t slash = path.find_last_of(kPathSeparators);
    if (slash != std::string::npos && slash > 0) {
        path.resize(slash + 1);
    }
#ifdef QRN_REPORTING
    // A report from a text leaves the constructor: the texts made so far go with it.
    try {
        search_in_path(path.c_str());
    } catch (...) {
        release();
        throw;
    }
#else
    search_in_path(path.c_str());
#endif
}

TQuirnList::~TQuirnList() {
    release();
}

void TQuirnList::release() noexcept {
    for (unsigned int i = 0; i < m_uCount; ++i) {
        if (m_pData != nullptr && m_pData[i] != nullptr) {
            delete m_pData[i];
        }
    }
    LocalFree(m_pData);
    // Resetting both fields makes a second release() harmless.
    m_pData = nullptr;
    m_uCount = 0;
}

void TQuirnList::search_in_path(const char* cszPath) {
    const std::string strPath = cszPath != nullptr ? cszPath : "";
    WIN32_FIND_DATAA oEntry;
    HANDLE hFind = FindFirstFileA((strPath + "*.qrn").c_str(), &oEntry);
    if (hFind == INVALID_HANDLE_VALUE) {
        return;
    }
    TFindGuard oGuard(hFind);
    do {
        if ((oEntry.dwFileAttributes &
             (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) ||
            !is_qrn_name(oEntry.cFileName)) {
            continue;
        }
        const std::string strFile = strPath + oEntry.cFileName;
        TQuirnTextData* pText =
            new (std::nothrow) TQuirnTextData(strFile.c_str(), oEntry.nFileSizeLow);
        if (pText == nullptr) {
            QRN_FAIL("Cant load quirn in search_in_path()");
        }
        bool blDuplicate = false;
        for (unsigned int i = 0; i < m_uCount && !blDuplicate; ++i) {
            blDuplicate = std::strcmp(m_pData[i]->name(), pText->name()) == 0;
        }
        if (blDuplicate) {
            delete pText;
            continue;
        }
        if (!append(pText)) {
            delete pText;
            QRN_FAIL("Cant load quirn in search_in_path()");
        }
    } while (FindNextFileA(hFind, &oEntry));
}

// Takes ownership of pText only on success; on false the list is unchanged and the caller must
// delete it. The array grows by one each time: with 2 texts, 3 pointers are allocated, 2 copied,
// and the new one lands at index 2.
bool TQuirnList::append(TQuirnTextData* pText) {
    TQuirnTextData** pNew = static_cast<TQuirnTextData**>(
        LocalAlloc(LMEM_FIXED, sizeof(TQuirnTextData*) * (std::size_t(m_uCount) + 1)));
    if (pNew == nullptr) {
        return false;
    }
    if (m_uCount > 0) {
        std::memcpy(pNew, m_pData, sizeof(TQuirnTextData*) * m_uCount);
    }
    LocalFree(m_pData);
    m_pData = pNew;
    m_pData[m_uCount++] = pText;
    return true;
}

int TQuirnList::count() const {
    return static_cast<int>(m_uCount);
}

// The list keeps ownership of the returned text, so the pointer is valid only as long as the list.
IQuirnTextData* TQuirnList::data(unsigned int uIndex) const {
    if (uIndex < m_uCount) {
        return m_pData[uIndex];
    }
    QRN_FAIL_FORMAT(("Index zu groß: %i, (gültig:0-%i) in data()", static_cast<int>(uIndex),
                     static_cast<int>(m_uCount) - 1),
                    nullptr);
}
