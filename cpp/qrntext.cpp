// The text data object: construction, counted lock, load and unload, the list readers,
// the structure queries and the word decoding of one .qrn file.
#include "qrntext.h"

#include <cstring>

#include "b_except.h"
#include "format/qrnformat.h"
#include "navigat.h"
#include "winapi.h"

#define QRN_MODULE "..\\cpp\\qrntext"

namespace {

// Size of OFSTRUCT on the original platform; the open routine expects it in cBytes.
constexpr unsigned char kOfStructSize = 136;
constexpr ulong32 kWordCountChunk = 262144;

// Opens a text for reading. OpenFile refuses a path of OFS_MAXPATHNAME characters or more
// (a user's texts directory can be that deep); such a path is opened with _lopen, which fills
// no OFSTRUCT.
HFILE open_text_file(const char* cszFileName, OFSTRUCT* pOf) {
    pOf->cBytes = kOfStructSize;
    if (std::strlen(cszFileName) < OFS_MAXPATHNAME) {
        return OpenFile(cszFileName, pOf, OF_READ | OF_SHARE_DENY_NONE);
    }
    return _lopen(cszFileName, OF_READ | OF_SHARE_DENY_NONE);
}

// Bytes between the file position and the end of the file; 0 when unknown.
unsigned long long bytes_left(int hFile) {
    const long lPos = _ltell(hFile);
    const long long llSize = GetOpenFileSize(hFile);
    if (lPos < 0 || llSize < 0 || llSize < lPos) {
        return 0;
    }
    return static_cast<unsigned long long>(llSize - lPos);
}

// Keeps a block locked for one scope.
class TScopedBlockLock {
  public:
    TScopedBlockLock() = default;
    ~TScopedBlockLock() {
        if (m_pAddress != nullptr) {
            GlobalUnlock(m_hBlock);
        }
    }
    TScopedBlockLock(const TScopedBlockLock&) = delete;
    TScopedBlockLock& operator=(const TScopedBlockLock&) = delete;

    void* lock(void* hBlock) {
        m_hBlock = hBlock;
        m_pAddress = GlobalLock(hBlock);
        return m_pAddress;
    }

  private:
    void* m_hBlock = nullptr;
    void* m_pAddress = nullptr;
};

// Frees one block when the scope ends, whichever way it is left.
class TScopedGlobal {
  public:
    explicit TScopedGlobal(void* hBlock) : m_hBlock(hBlock) {}
    ~TScopedGlobal() {
        if (m_hBlock != nullptr) {
            GlobalUnlock(m_hBlock);
            GlobalFree(m_hBlock);
        }
    }
    TScopedGlobal(const TScopedGlobal&) = delete;
    TScopedGlobal& operator=(const TScopedGlobal&) = delete;

  private:
    void* m_hBlock;
};

// Frees local memory when the scope ends.
class TScopedLocal {
  public:
    explicit TScopedLocal(void* p) : m_p(p) {}
    ~TScopedLocal() {
        if (m_p != nullptr) {
            LocalFree(m_p);
        }
    }
    TScopedLocal(const TScopedLocal&) = delete;
    TScopedLocal& operator=(const TScopedLocal&) = delete;

  private:
    void* m_p;
};

void free_block(void*& hBlock) noexcept {
    if (hBlock != nullptr) {
        GlobalFree(hBlock);
        hBlock = nullptr;
    }
}

}  // namespace

// A load that stops part-way (a failed check in the quiet build, an exception in the
// reporting build) gives back what it had opened and allocated, and the counts it had
// read, so that the text is exactly as before the attempt.
class TLoadRollback {
  public:
    explicit TLoadRollback(TQuirnTextData& oText)
        : m_oText(oText),
          m_dwWordCount(oText.m_dwWordCount),
          m_dwVersCount(oText.m_dwVersCount),
          m_dwChapterCount(oText.m_dwChapterCount),
          m_dwBookCount(oText.m_dwBookCount),
          m_dwPartCount(oText.m_dwPartCount),
          m_dwWordsCount(oText.m_dwWordsCount),
          m_lWordsStartPos(oText.m_lWordsStartPos) {}
    ~TLoadRollback() {
        if (m_blCommitted) {
            return;
        }
        m_oText.release_loaded_lists();
        m_oText.m_dwWordCount = m_dwWordCount;
        m_oText.m_dwVersCount = m_dwVersCount;
        m_oText.m_dwChapterCount = m_dwChapterCount;
        m_oText.m_dwBookCount = m_dwBookCount;
        m_oText.m_dwPartCount = m_dwPartCount;
        m_oText.m_dwWordsCount = m_dwWordsCount;
        m_oText.m_lWordsStartPos = m_lWordsStartPos;
    }
    void commit() { m_blCommitted = true; }

  private:
    TQuirnTextData& m_oText;
    ulong32 m_dwWordCount, m_dwVersCount, m_dwChapterCount, m_dwBookCount, m_dwPartCount;
    ulong32 m_dwWordsCount, m_lWordsStartPos;
    bool m_blCommitted = false;
};

// The first lock() locks ten blocks; if one of them cannot be locked the text is unloaded
// again and stays "held but not loaded", so no query can reach a list that is not there.
class TLockRollback {
  public:
    explicit TLockRollback(TQuirnTextData& oText) : m_oText(oText) {}
    ~TLockRollback() {
        if (!m_blCommitted) {
            m_oText.release_loaded_lists();
        }
    }
    void commit() { m_blCommitted = true; }

  private:
    TQuirnTextData& m_oText;
    bool m_blCommitted = false;
};

// ---- The text's lock ---------------------------------------------------------------------

TCriticalSection::TCriticalSection() {
    InitializeCriticalSection(&CritSec);
}

TCriticalSection::~TCriticalSection() {
    DeleteCriticalSection(&CritSec);
}

void TCriticalSection::enter() {
    EnterCriticalSection(&CritSec);
}

void TCriticalSection::leave() {
    LeaveCriticalSection(&CritSec);
}

// ---- Memory of the object itself --------------------------------------------------------

void* TQuirnTextData::operator new(std::size_t uSize, const std::nothrow_t&) noexcept {
    return LocalAlloc(LMEM_FIXED, uSize);
}

void* TQuirnTextData::operator new(std::size_t uSize) {
    void* p = LocalAlloc(LMEM_FIXED, uSize);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

void TQuirnTextData::operator delete(void* p) noexcept {
    LocalFree(p);
}

// Frees the object when its constructor throws after a nothrow new.
void TQuirnTextData::operator delete(void* p, const std::nothrow_t&) noexcept {
    LocalFree(p);
}

// ---- Construction and destruction -------------------------------------------------------

TQuirnTextData::TQuirnTextData(const char* cszFileName, ulong32 dwFileSize)
    : m_oFileData(),
      m_hFile(0),
      m_dwMemSize(0),
      m_uLock(0),
      m_dwLoadOffset(0),
      m_blLoaded(0),
      m_blWasLoaded(0),
      m_szFilename(nullptr),
      m_dwMiscCount(0),
      m_dwaMiscList(nullptr),
      m_hMiscList(nullptr),
      m_hMiscMem(nullptr),
      m_szMiscMem(nullptr),
      m_dwWordCount(0),
      m_lkdwaWordList(nullptr),
      m_hWordList(nullptr),
      m_hWordMem(nullptr),
      m_lkszWordMem(nullptr),
      m_dwVersCount(0),
      m_lkdwaVersIndexList(nullptr),
      m_hVersIndexList(nullptr),
      m_dwChapterCount(0),
      m_lkdwaChapterIndexList(nullptr),
      m_hChapterIndexList(nullptr),
      m_dwBookCount(0),
      m_lkdwaBookList(nullptr),
      m_hBookList(nullptr),
      m_hBookMem(nullptr),
      m_lkdwaBookIndexList(nullptr),
      m_hBookIndexList(nullptr),
      m_lkszBookMem(nullptr),
      m_dwPartCount(0),
      m_lkdwaPartList(nullptr),
      m_hPartList(nullptr),
      m_hPartMem(nullptr),
      m_lkdwaPartIndexList(nullptr),
      m_hPartIndexList(nullptr),
      m_lkszPartMem(nullptr),
      m_dwWordsCount(0),
      m_lWordsStartPos(0),
      m_dwFileSize(dwFileSize),
      m_dwAbsWordCount(0) {
#ifdef QRN_REPORTING
    // The destructor does not run for an object whose constructor throws: give back what
    // was taken so far, then let the report travel on unchanged.
    try {
        construct(cszFileName);
    } catch (...) {
        release_misc_list();
        LocalFree(m_szFilename);
        m_szFilename = nullptr;
        throw;
    }
#else
    construct(cszFileName);
#endif
}

void TQuirnTextData::construct(const char* cszFileName) {
    if (cszFileName == nullptr) {
        QRN_FAIL("No valid filename in constructor of TQuirnTextData");
    }
    const std::size_t uLen = std::strlen(cszFileName) + 1;
    m_szFilename = static_cast<char*>(LocalAlloc(LMEM_FIXED, uLen));
    if (m_szFilename == nullptr) {
        QRN_FAIL("Cant alloc file name in constructor of TQuirnTextData");
    }
    std::memcpy(m_szFilename, cszFileName, uLen);

    m_hFile = open_text_file(m_szFilename, &m_oFileData);
    if (m_hFile == HFILE_ERROR) {
        QRN_FAIL("Can't open file in constructor of TQuirnTextData");
    }

    // Whatever happens below, the file is closed again when construction ends.
    struct TCloseOnExit {
        int& hFile;
        ~TCloseOnExit() {
            if (hFile != 0 && hFile != HFILE_ERROR) {
                _lclose(hFile);
            }
            hFile = 0;
        }
    } oClose{m_hFile};

    const ulong32 dwSize = ReadStringList(m_hFile, m_dwMiscCount, m_hMiscList, m_hMiscMem);
    if (dwSize == 0) {
        m_dwMiscCount = 0;  // no misc strings: "No Name", "No Copyright"
        return;
    }
    m_dwMemSize = dwSize + 4;
    LockPointer(m_hMiscList, reinterpret_cast<void**>(&m_dwaMiscList));
    LockPointer(m_hMiscMem, reinterpret_cast<void**>(&m_szMiscMem));
    if (m_dwaMiscList == nullptr || m_szMiscMem == nullptr) {
        m_dwMiscCount = 0;
        return;
    }
    const long lPos = _ltell(m_hFile);
    m_dwLoadOffset = lPos < 0 ? 0 : static_cast<ulong32>(lPos);
}

TQuirnTextData::~TQuirnTextData() {
    // Releases the lists of a loaded text whatever number of locks was still held.
    m_uLock = 0;
    release_loaded_lists();
    release_misc_list();
    LocalFree(m_szFilename);
    m_szFilename = nullptr;
}

void TQuirnTextData::release_misc_list() noexcept {
    if (m_dwaMiscList != nullptr) {
        GlobalUnlock(m_hMiscList);
        m_dwaMiscList = nullptr;
    }
    if (m_szMiscMem != nullptr) {
        GlobalUnlock(m_hMiscMem);
        m_szMiscMem = nullptr;
    }
    free_block(m_hMiscList);
    free_block(m_hMiscMem);
    m_dwMiscCount = 0;
}

void TQuirnTextData::release_loaded_lists() noexcept {
    struct TBlock {
        void*& h;
        void* p;
    };
    const TBlock aBlocks[] = {
        {m_hWordList, m_lkdwaWordList},
        {m_hWordMem, m_lkszWordMem},
        {m_hVersIndexList, m_lkdwaVersIndexList},
        {m_hChapterIndexList, m_lkdwaChapterIndexList},
        {m_hBookList, m_lkdwaBookList},
        {m_hBookMem, m_lkszBookMem},
        {m_hBookIndexList, m_lkdwaBookIndexList},
        {m_hPartList, m_lkdwaPartList},
        {m_hPartMem, m_lkszPartMem},
        {m_hPartIndexList, m_lkdwaPartIndexList},
    };
    for (const TBlock& oBlock : aBlocks) {
        if (oBlock.p != nullptr) {
            GlobalUnlock(oBlock.h);
        }
        free_block(oBlock.h);
    }
    m_lkdwaWordList = nullptr;
    m_lkszWordMem = nullptr;
    m_lkdwaVersIndexList = nullptr;
    m_lkdwaChapterIndexList = nullptr;
    m_lkdwaBookList = nullptr;
    m_lkszBookMem = nullptr;
    m_lkdwaBookIndexList = nullptr;
    m_lkdwaPartList = nullptr;
    m_lkszPartMem = nullptr;
    m_lkdwaPartIndexList = nullptr;
    if (m_hFile != 0 && m_hFile != HFILE_ERROR) {
        _lclose(m_hFile);
    }
    m_hFile = 0;
    m_blLoaded = 0;
}

// ---- Load and unload --------------------------------------------------------------------

void TQuirnTextData::load() {
    ulong32 dwMemSize = m_dwMemSize;

    if (m_blLoaded) {
        QRN_FAIL("This file is allready loaded in load()");
    }
    if (m_szFilename == nullptr) {
        QRN_FAIL("No valid filename in load ()");
    }
    TLoadRollback oRollback(*this);

    // A text whose construction could not read its misc strings has no load offset; it
    // is never loaded from the start of the file as if that were the word list.
    if (m_dwLoadOffset == 0) {
        QRN_FAIL("Can't open in load ()");
    }
    m_hFile = open_text_file(m_szFilename, &m_oFileData);
    if (m_hFile == HFILE_ERROR) {
        QRN_FAIL("Can't open in load ()");
    }
    if (_llseek(m_hFile, static_cast<long>(m_dwLoadOffset), FILE_BEGIN) == HFILE_ERROR) {
        QRN_FAIL("Cant seek in file in load()");
    }

    ulong32 dwWordListSize = ReadStringList(m_hFile, m_dwWordCount, m_hWordList, m_hWordMem);
    if (dwWordListSize == 0) {
        return;
    }

    unsigned char abCount[4];
    if (_hread(m_hFile, abCount, 4) != 4) {
        QRN_FAIL("Error while loading vers count in load()");
    }
    m_dwVersCount = qrn::format::read_u32(abCount);
    const ulong32 dwVersListSize = ReadIndexList(m_hFile, m_dwVersCount, m_hVersIndexList);
    if (dwVersListSize == 0) {
        return;
    }

    if (_hread(m_hFile, abCount, 4) != 4) {
        QRN_FAIL("Error while loading chapter count in load()");
    }
    m_dwChapterCount = qrn::format::read_u32(abCount);
    const ulong32 dwChapterListSize = ReadIndexList(m_hFile, m_dwChapterCount, m_hChapterIndexList);
    if (dwChapterListSize == 0) {
        return;
    }

    const ulong32 dwBookListSize = ReadStringList(m_hFile, m_dwBookCount, m_hBookList, m_hBookMem);
    if (dwBookListSize == 0) {
        return;
    }
    const ulong32 dwBookIndexSize = ReadIndexList(m_hFile, m_dwBookCount, m_hBookIndexList);
    if (dwBookIndexSize == 0) {
        return;
    }

    const ulong32 dwPartListSize = ReadStringList(m_hFile, m_dwPartCount, m_hPartList, m_hPartMem);
    if (dwPartListSize == 0) {
        return;
    }
    const ulong32 dwPartIndexSize = ReadIndexList(m_hFile, m_dwPartCount, m_hPartIndexList);
    if (dwPartIndexSize == 0) {
        return;
    }

    const long lWordsStart = _ltell(m_hFile);
    if (lWordsStart < 0 || static_cast<unsigned long>(lWordsStart) > m_dwFileSize) {
        QRN_FAIL("Word data not valid in load()");
    }
    m_lWordsStartPos = static_cast<ulong32>(lWordsStart);
    m_dwWordsCount = m_dwFileSize - m_lWordsStartPos;

    set_last_index_entry(m_hPartIndexList, m_dwPartCount, m_dwBookCount);
    set_last_index_entry(m_hBookIndexList, m_dwBookCount, m_dwChapterCount);
    set_last_index_entry(m_hChapterIndexList, m_dwChapterCount, m_dwVersCount);
    set_last_index_entry(m_hVersIndexList, m_dwVersCount, m_dwWordsCount);
    if (!index_lists_valid()) {
        QRN_FAIL("Index lists not valid in load()");
    }

    oRollback.commit();
    m_blLoaded = 1;
    if (!m_blWasLoaded) {
        m_dwMemSize = dwMemSize + dwWordListSize + dwVersListSize + dwChapterListSize +
                      dwBookListSize + dwBookIndexSize + dwPartListSize + dwPartIndexSize;
        // Published last: a thread that sees the flag also sees the counts and the figure.
        __atomic_store_n(&m_blWasLoaded, 1, __ATOMIC_RELEASE);
    }
}

// Each index list counts up from 0 and must stay within its closing entry (the number of
// elements of the level below): a list that runs beyond would let a query or the decoder
// reach past the data. Checked once per load; the lists are non-decreasing by construction.
bool TQuirnTextData::index_lists_valid() const {
    struct TList {
        void* h;
        ulong32 dwCount;
    };
    const TList aLists[] = {{m_hPartIndexList, m_dwPartCount},
                            {m_hBookIndexList, m_dwBookCount},
                            {m_hChapterIndexList, m_dwChapterCount},
                            {m_hVersIndexList, m_dwVersCount}};
    for (const TList& oList : aLists) {
        TScopedBlockLock oLock;
        const ulong32* pdwList = static_cast<const ulong32*>(oLock.lock(oList.h));
        if (pdwList == nullptr || pdwList[oList.dwCount - 1] > pdwList[oList.dwCount]) {
            return false;
        }
    }
    return true;
}

void TQuirnTextData::unload() {
    if (m_hFile != HFILE_ERROR && m_hFile != 0) {
        _lclose(m_hFile);
    }
    m_hFile = 0;
    m_blLoaded = 0;
    FreeGlobalPointer(m_hWordList);
    FreeGlobalPointer(m_hWordMem);
    FreeGlobalPointer(m_hVersIndexList);
    FreeGlobalPointer(m_hChapterIndexList);
    FreeGlobalPointer(m_hBookList);
    FreeGlobalPointer(m_hBookMem);
    FreeGlobalPointer(m_hBookIndexList);
    FreeGlobalPointer(m_hPartList);
    FreeGlobalPointer(m_hPartMem);
    FreeGlobalPointer(m_hPartIndexList);
}

// ---- Counted lock -----------------------------------------------------------------------

void TQuirnTextData::lock() {
    TCriticalSection::TLock oGuard(m_csLock);
    set_lock_count(m_uLock + 1);
    if (m_uLock != 1) {
        return;
    }
    if (!m_blLoaded) {
        load();
    }
    if (!m_blLoaded) {
        return;  // held but not loaded: queries answer "not loaded" until the last unlock
    }
    TLockRollback oRollback(*this);
    LockPointer(m_hWordList, reinterpret_cast<void**>(&m_lkdwaWordList));
    LockPointer(m_hWordMem, reinterpret_cast<void**>(&m_lkszWordMem));
    LockPointer(m_hVersIndexList, reinterpret_cast<void**>(&m_lkdwaVersIndexList));
    LockPointer(m_hChapterIndexList, reinterpret_cast<void**>(&m_lkdwaChapterIndexList));
    LockPointer(m_hBookList, reinterpret_cast<void**>(&m_lkdwaBookList));
    LockPointer(m_hBookMem, reinterpret_cast<void**>(&m_lkszBookMem));
    LockPointer(m_hBookIndexList, reinterpret_cast<void**>(&m_lkdwaBookIndexList));
    LockPointer(m_hPartList, reinterpret_cast<void**>(&m_lkdwaPartList));
    LockPointer(m_hPartMem, reinterpret_cast<void**>(&m_lkszPartMem));
    LockPointer(m_hPartIndexList, reinterpret_cast<void**>(&m_lkdwaPartIndexList));
    if (lists_locked()) {
        oRollback.commit();
    }
}

bool TQuirnTextData::lists_locked() const {
    return m_lkdwaWordList && m_lkszWordMem && m_lkdwaVersIndexList && m_lkdwaChapterIndexList &&
           m_lkdwaBookList && m_lkszBookMem && m_lkdwaBookIndexList && m_lkdwaPartList &&
           m_lkszPartMem && m_lkdwaPartIndexList;
}

void TQuirnTextData::unlock() {
    TCriticalSection::TLock oGuard(m_csLock);
    if (m_uLock == 0) {
        QRN_FAIL("Unlock too often in unlock()");
    }
    set_lock_count(m_uLock - 1);
    if (m_uLock != 0) {
        return;
    }
    UnlockPointer(m_hWordList, reinterpret_cast<void**>(&m_lkdwaWordList));
    UnlockPointer(m_hWordMem, reinterpret_cast<void**>(&m_lkszWordMem));
    UnlockPointer(m_hVersIndexList, reinterpret_cast<void**>(&m_lkdwaVersIndexList));
    UnlockPointer(m_hChapterIndexList, reinterpret_cast<void**>(&m_lkdwaChapterIndexList));
    UnlockPointer(m_hBookList, reinterpret_cast<void**>(&m_lkdwaBookList));
    UnlockPointer(m_hBookMem, reinterpret_cast<void**>(&m_lkszBookMem));
    UnlockPointer(m_hBookIndexList, reinterpret_cast<void**>(&m_lkdwaBookIndexList));
    UnlockPointer(m_hPartList, reinterpret_cast<void**>(&m_lkdwaPartList));
    UnlockPointer(m_hPartMem, reinterpret_cast<void**>(&m_lkszPartMem));
    UnlockPointer(m_hPartIndexList, reinterpret_cast<void**>(&m_lkdwaPartIndexList));
    if (m_blLoaded) {
        unload();
    }
}

// The count changes only inside the critical section, but queries read it without taking
// the section (they rely on the caller's lock): writes and those reads are atomic so that a
// thread that locks or unlocks never races with one that checks.
void TQuirnTextData::set_lock_count(int uLock) {
    __atomic_store_n(&m_uLock, uLock, __ATOMIC_RELAXED);
}

bool TQuirnTextData::check_lock_load() const {
    if (__atomic_load_n(&m_uLock, __ATOMIC_RELAXED) == 0) {
        QRN_FAIL("Quirn is not locked", false);
    }
    if (!m_blLoaded) {
        QRN_FAIL("Accessing  not loaded Quirn in check_lock_load()", false);
    }
    return true;
}

// ---- Names and whole-level counts -------------------------------------------------------

const char* TQuirnTextData::name() const {
    if (m_dwMiscCount > 0) {
        return m_szMiscMem + m_dwaMiscList[0];
    }
    return qrn::format::kNoName;
}

const char* TQuirnTextData::copyright() const {
    if (m_dwMiscCount > 1) {
        return m_szMiscMem + m_dwaMiscList[1];
    }
    return qrn::format::kNoCopyright;
}

// Counts and the memory figure are final after the first load; before it, one load and
// unload on the spot makes them known.
// The transient load takes the text's critical section, so threads that ask for counts
// first do not load the same text at once.
void TQuirnTextData::ensure_was_loaded() {
    if (__atomic_load_n(&m_blWasLoaded, __ATOMIC_ACQUIRE)) {
        return;
    }
    TCriticalSection::TLock oGuard(m_csLock);
    if (m_blWasLoaded || m_blLoaded) {
        return;
    }
    load();
    if (m_blLoaded) {
        unload();
    }
}

ulong32 TQuirnTextData::absolute_part_count() {
    ensure_was_loaded();
    return m_dwPartCount;
}

ulong32 TQuirnTextData::absolute_book_count() {
    ensure_was_loaded();
    return m_dwBookCount;
}

ulong32 TQuirnTextData::absolute_chapter_count() {
    ensure_was_loaded();
    return m_dwChapterCount;
}

ulong32 TQuirnTextData::absolute_vers_count() {
    ensure_was_loaded();
    return m_dwVersCount;
}

ulong32 TQuirnTextData::mem_size() {
    ensure_was_loaded();
    return m_dwMemSize;
}

// ---- Structure queries ------------------------------------------------------------------

const char* TQuirnTextData::part_name(ulong32 dwIndex) const {
    if (!check_lock_load()) {
        return nullptr;
    }
    if (dwIndex < m_dwPartCount) {
        return m_lkszPartMem + m_lkdwaPartList[dwIndex];
    }
    QRN_FAIL_FORMAT(
        ("part_name: index too big:%X (0-%X) in part_name()", dwIndex, m_dwPartCount - 1), nullptr);
}

ulong32 TQuirnTextData::book_count(ulong32 dwPartNr) const {
    if (!check_lock_load()) {
        return 0;
    }
    const ulong32 dwNext = part_index(dwPartNr + 1);
    return dwNext - part_index(dwPartNr);
}

const char* TQuirnTextData::book_name(ulong32 dwPartNr, ulong32 dwBookNr) const {
    if (!check_lock_load()) {
        return nullptr;
    }
    const ulong32 dwPartIndex = part_index(dwPartNr);
    if (dwBookNr >= part_index(dwPartNr + 1) - dwPartIndex) {
        QRN_FAIL("Book number too big in book_name()", nullptr);
    }
    const ulong32 dwAbsBook = dwPartIndex + dwBookNr;
    if (dwAbsBook >= m_dwBookCount) {
        QRN_FAIL_FORMAT(
            ("book_name: index too big:%X (0-%X) in book_name()", dwAbsBook, m_dwBookCount - 1),
            nullptr);
    }
    return m_lkszBookMem + m_lkdwaBookList[dwAbsBook];
}

ulong32 TQuirnTextData::chapter_count(ulong32 dwPartNr, ulong32 dwBookNr) const {
    if (!check_lock_load()) {
        return 0;
    }
    const ulong32 dwPartIndex = part_index(dwPartNr);
    if (dwBookNr >= part_index(dwPartNr + 1) - dwPartIndex) {
        QRN_FAIL("Book number too big in chapter_count()", 0);
    }
    const ulong32 dwAbsBook = dwPartIndex + dwBookNr;
    const ulong32 dwNext = book_index(dwAbsBook + 1);
    return dwNext - book_index(dwAbsBook);
}

ulong32 TQuirnTextData::vers_count(ulong32 dwPartNr, ulong32 dwBookNr, ulong32 dwChapterNr) const {
    if (!check_lock_load()) {
        return 0;
    }
    const ulong32 dwPartIndex = part_index(dwPartNr);
    if (dwBookNr >= part_index(dwPartNr + 1) - dwPartIndex) {
        QRN_FAIL("Book number too big in vers_count()", 0);
    }
    const ulong32 dwAbsBook = dwPartIndex + dwBookNr;
    const ulong32 dwBookIndex = book_index(dwAbsBook);
    if (dwChapterNr >= book_index(dwAbsBook + 1) - dwBookIndex) {
        QRN_FAIL("Chapter number too big in vers_count()", 0);
    }
    const ulong32 dwAbsChapter = dwBookIndex + dwChapterNr;
    const ulong32 dwNext = chapter_index(dwAbsChapter + 1);
    return dwNext - chapter_index(dwAbsChapter);
}

// The index queries make no lock check of their own; a list that is not there (the text is
// not locked, or its load failed) is answered like a failed check instead of being read.
ulong32 TQuirnTextData::part_index(ulong32 dwIndex) const {
    if (m_lkdwaPartIndexList == nullptr && !check_lock_load()) {
        return 0;
    }
    if (dwIndex <= m_dwPartCount) {
        return m_lkdwaPartIndexList[dwIndex];
    }
    QRN_FAIL_FORMAT(("part_index too big:%X (0-%X) in part_index()", dwIndex, m_dwPartCount - 1),
                    0);
}

ulong32 TQuirnTextData::book_index(ulong32 dwIndex) const {
    if (m_lkdwaBookIndexList == nullptr && !check_lock_load()) {
        return 0;
    }
    if (dwIndex <= m_dwBookCount) {
        return m_lkdwaBookIndexList[dwIndex];
    }
    QRN_FAIL_FORMAT(("book_index too big:%X (0-%X) in book_index()", dwIndex, m_dwBookCount - 1),
                    0);
}

ulong32 TQuirnTextData::chapter_index(ulong32 dwIndex) const {
    if (m_lkdwaChapterIndexList == nullptr && !check_lock_load()) {
        return 0;
    }
    if (dwIndex <= m_dwChapterCount) {
        return m_lkdwaChapterIndexList[dwIndex];
    }
    QRN_FAIL_FORMAT(
        ("chapter_index too big:%X (0-%X) in chapter_index()", dwIndex, m_dwChapterCount - 1), 0);
}

ulong32 TQuirnTextData::vers_index(ulong32 dwIndex) const {
    if (m_lkdwaVersIndexList == nullptr && !check_lock_load()) {
        return 0;
    }
    if (dwIndex <= m_dwVersCount) {
        return m_lkdwaVersIndexList[dwIndex];
    }
    QRN_FAIL_FORMAT(("vers_index too big:%X (0-%X) in vers_index()", dwIndex, m_dwVersCount - 1),
                    0);
}

// ---- Word decoding ----------------------------------------------------------------------

int TQuirnTextData::fill_buffer(ulong32 dwBufSize, char* szBuffer, const INavigator* pIBegin,
                                ulong32 lVersCount) {
    if (!check_lock_load()) {
        return 0;
    }
    if (dwBufSize == 0 || szBuffer == nullptr) {
        QRN_FAIL("Buffer not valid in fill_buffer()", 0);
    }
    if (pIBegin == nullptr) {
        QRN_FAIL("Navigator not valid in fill_buffer()", 0);
    }
    if (lVersCount == 0) {
        QRN_FAIL("Should fill buffer with NULL words in fill_buffer()", 0);
    }
    const ulong32 dwFirst = static_cast<const TNavigator*>(pIBegin)->m_dwAbsVers;
    const ulong32 dwStart = vers_index(dwFirst);
#ifndef QRN_REPORTING
    if (dwFirst > m_dwVersCount) {
        return 0;
    }
#endif
    const ulong32 dwEnd = dwFirst + lVersCount;
    // A count that runs past the last verse, also one so large that the end wraps around.
    if (lVersCount > m_dwVersCount - dwFirst) {
        QRN_FAIL_FORMAT(
            ("Try to read from vers %i to vers %i, but this quirn goes only to vers "
             "%i in fill_buffer()",
             static_cast<int>(dwFirst), static_cast<int>(dwEnd), static_cast<int>(m_dwVersCount)),
            0);
    }
    const ulong32 dwLength = vers_index(dwEnd) - dwStart;
    ulong32 dwRoom = dwBufSize - 1;

    void* hBlock = GlobalAlloc(GMEM_FIXED, dwLength);
    TScopedGlobal oFree(hBlock);
    const unsigned char* pbCodes =
        hBlock != nullptr ? static_cast<const unsigned char*>(GlobalLock(hBlock)) : nullptr;
    if (pbCodes == nullptr) {
        QRN_FAIL("Cant alloc buffer in fill_buffer()", 0);
    }
    if (_llseek(m_hFile, static_cast<long>(m_lWordsStartPos) + static_cast<long>(dwStart),
                FILE_BEGIN) == HFILE_ERROR) {
        QRN_FAIL("Cant seek file in fill_buffer()", 0);
    }
    if (_hread(m_hFile, const_cast<unsigned char*>(pbCodes), static_cast<long>(dwLength)) !=
        static_cast<long>(dwLength)) {
        QRN_FAIL("Error while loading word datas in fill_buffer()", 0);
    }

    // Each word goes out with the spacing the format prescribes. A code cut in half by the
    // end of the verses read, or one past the dictionary, names no word: the verses are
    // damaged. A word that does not fit ends the decoding with what was written so far.
    enum { kDecoded, kNoRoom, kBadCode } eResult = kDecoded;
    qrn::format::Spacer oSpacer;
    char* pcOut = szBuffer;
    const qrn::format::CodeWalk oWalk = qrn::format::walk_codes(
        pbCodes, pbCodes + dwLength, [&](ulong32 dwWord, const unsigned char*) {
            if (dwWord >= m_dwWordCount) {
                eResult = kBadCode;
                return false;
            }
            const char* cszWord = m_lkszWordMem + m_lkdwaWordList[dwWord];
            const std::size_t uWordLen = std::strlen(cszWord);
            if (dwRoom <= uWordLen) {
                eResult = kNoRoom;
                return false;
            }
            if (oSpacer.space_before(qrn::format::spacing_of(cszWord, uWordLen))) {
                *pcOut++ = ' ';
                --dwRoom;
            }
            std::memcpy(pcOut, cszWord, uWordLen);
            pcOut += uWordLen;
            dwRoom -= static_cast<ulong32>(uWordLen);
            return true;
        });
    *pcOut = '\0';
    if (eResult == kNoRoom) {
        return 0;
    }
    if (eResult == kBadCode || oWalk.cut_off) {
        QRN_FAIL("Invalid Word index in fill_buffer()", 0);
    }
    return 1;
}

ulong32 TQuirnTextData::absolute_word_count() {
    ensure_was_loaded();
    if (m_dwAbsWordCount != 0) {
        return m_dwAbsWordCount;
    }
    unsigned char* pbBuffer = static_cast<unsigned char*>(LocalAlloc(LMEM_FIXED, kWordCountChunk));
    TScopedLocal oFree(pbBuffer);
    if (pbBuffer == nullptr) {
        QRN_FAIL("Cant alloc buffer in absolute_word_count()", 0);
    }
    ulong32 dwPos = m_lWordsStartPos;
    ulong32 dwLeftBytesToRead = m_dwWordsCount;
    if (dwLeftBytesToRead == 0) {
        return 0;
    }
    // The count is kept apart until the whole word data has been walked, so a count that
    // fails part-way is never taken for the final one.
    ulong32 dwCount = 0;
    for (;;) {
        ulong32 dwChunk = dwLeftBytesToRead < kWordCountChunk ? dwLeftBytesToRead : kWordCountChunk;
        int blLastWordNotComplete = 0;
        if (_llseek(m_hFile, static_cast<long>(dwPos), FILE_BEGIN) == HFILE_ERROR) {
            QRN_FAIL("Cant seek file in absolute_word_count()", 0);
        }
        if (_hread(m_hFile, pbBuffer, static_cast<long>(dwChunk)) != static_cast<long>(dwChunk)) {
            QRN_FAIL("Error while loading word datas in absolute_word_count()", 0);
        }
        const qrn::format::CodeWalk oWalk = qrn::format::walk_codes(
            pbBuffer, pbBuffer + dwChunk, [&](ulong32, const unsigned char*) {
                ++dwCount;
                return true;
            });
        if (oWalk.cut_off) {
            // The chunk ends inside a two-byte code: count it with the next chunk.
            dwChunk -= 1;
            blLastWordNotComplete = 1;
        }
        dwLeftBytesToRead -= dwChunk;
        if (dwLeftBytesToRead == 0) {
            break;
        }
        dwPos += dwChunk;
        if (blLastWordNotComplete && dwLeftBytesToRead < 2) {
            QRN_FAIL("Wordlist is not valid in absolute_word_count()", 0);
        }
    }
    m_dwAbsWordCount = dwCount;
    return m_dwAbsWordCount;
}

// ---- List readers and block memory ------------------------------------------------------

ulong32 TQuirnTextData::ReadStringList(int hFile, ulong32& dwStringCount, void*& hStringList,
                                       void*& hStringMem) {
    unsigned char abHeader[8];
    if (_hread(hFile, abHeader, 8) != 8) {
        QRN_FAIL("Cant read header in ReadStringList()", 0);
    }
    const ulong32 dwCount = qrn::format::read_u32(abHeader);
    const ulong32 dwLen = qrn::format::read_u32(abHeader + 4);
    dwStringCount = dwCount;

    // A list without characters cannot be locked, whatever it claims to hold.
    if (dwLen == 0) {
        QRN_FAIL("Cant lock global memory: cMem in ReadStringList()", 0);
    }
    // Sizes are checked against the file before anything is allocated, so a damaged length
    // field cannot ask for gigabytes. Every string takes at least its zero byte.
    if (dwLen > bytes_left(hFile)) {
        QRN_FAIL("String list longer than the file in ReadStringList()", 0);
    }
    if (dwCount > dwLen) {
        QRN_FAIL("String count not valid in ReadStringList()", 0);
    }
    const unsigned long long ullFigure = 4ULL * (dwCount + 1ULL) + dwLen;
    if (ullFigure > 0xFFFFFFFFULL) {
        QRN_FAIL("String count not valid in ReadStringList()", 0);
    }

    hStringList = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 4 * (std::size_t(dwCount) + 1));
    if (hStringList == nullptr) {
        QRN_FAIL("Cant alloc global memory: hStringList in ReadStringList()", 0);
    }
    hStringMem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, dwLen);
    if (hStringMem == nullptr) {
        QRN_FAIL("Cant alloc global memory: hStringMem in ReadStringList()", 0);
    }
    TScopedBlockLock oListLock, oMemLock;
    ulong32* pdwList = static_cast<ulong32*>(oListLock.lock(hStringList));
    if (pdwList == nullptr) {
        QRN_FAIL("Cant lock global memory: dwaList in ReadStringList()", 0);
    }
    char* pcMem = static_cast<char*>(oMemLock.lock(hStringMem));
    if (pcMem == nullptr) {
        QRN_FAIL("Cant lock global memory: cMem in ReadStringList()", 0);
    }
    if (_hread(hFile, pcMem, static_cast<long>(dwLen)) != static_cast<long>(dwLen)) {
        QRN_FAIL("Cant read string list in ReadStringList()", 0);
    }
    // The last string must end inside the list, or a name would run past the block.
    if (pcMem[dwLen - 1] != '\0') {
        QRN_FAIL("String list not terminated in ReadStringList()", 0);
    }
    ulong32 dwEntries = 0;
    pdwList[dwEntries++] = 0;
    for (ulong32 i = 0; i + 1 < dwLen && dwEntries < dwCount + 1; ++i) {
        if (pcMem[i] == '\0') {
            pdwList[dwEntries++] = i + 1;
        }
    }
    // A list that holds fewer strings than it counts: the missing ones read as the empty
    // string at its end instead of as offsets that were never written.
    while (dwEntries < dwCount + 1) {
        pdwList[dwEntries++] = dwLen - 1;
    }
    return static_cast<ulong32>(ullFigure);
}

ulong32 TQuirnTextData::ReadIndexList(int hFile, ulong32 dwListCount, void*& hList) {
    // An index list cannot be longer than the rest of the file: refuse a damaged count
    // before allocating for it, exactly as the short read would.
    unsigned char* pbBuffer = nullptr;
    if (dwListCount != 0 && dwListCount <= bytes_left(hFile)) {
        pbBuffer = static_cast<unsigned char*>(LocalAlloc(LMEM_FIXED, dwListCount));
    } else if (dwListCount != 0) {
        QRN_FAIL("Cant read szBuf in ReadIndexList()", 0);
    }
    TScopedLocal oFree(pbBuffer);
    if (pbBuffer == nullptr) {
        QRN_FAIL("Cant alloc szBuf in ReadIndexList()", 0);
    }
    hList = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 4 * (std::size_t(dwListCount) + 1));
    if (hList == nullptr) {
        QRN_FAIL("Cant global alloc hList in ReadIndexList()", 0);
    }
    TScopedBlockLock oLock;
    ulong32* pdwList = static_cast<ulong32*>(oLock.lock(hList));
    if (pdwList == nullptr) {
        QRN_FAIL("Cant global alloc dwList in ReadIndexList()", 0);
    }
    if (_hread(hFile, pbBuffer, static_cast<long>(dwListCount)) != static_cast<long>(dwListCount)) {
        QRN_FAIL("Cant read szBuf in ReadIndexList()", 0);
    }
    unsigned long long ullSum = 0;
    for (ulong32 i = 0; i < dwListCount; ++i) {
        ullSum += pbBuffer[i];
        pdwList[i] = static_cast<ulong32>(ullSum);
    }
    if (ullSum > 0xFFFFFFFFULL) {
        QRN_FAIL("Index list overflows in ReadIndexList()", 0);
    }
    return 4 * dwListCount;
}

void TQuirnTextData::set_last_index_entry(void* hList, ulong32 dwLastIndex, ulong32 dwLastElement) {
    TScopedBlockLock oLock;
    ulong32* pdwList = static_cast<ulong32*>(oLock.lock(hList));
    if (pdwList == nullptr) {
        QRN_FAIL("Cant lock global memory in set_last_index_entry()");
    }
    pdwList[dwLastIndex] = dwLastElement;
}

void TQuirnTextData::LockPointer(void* hGlobal, void** pPtr) {
    if (hGlobal == nullptr) {
        return;
    }
    *pPtr = GlobalLock(hGlobal);
    if (*pPtr == nullptr) {
        QRN_FAIL("Cant lock global pointer in LockPointer()");
    }
}

void TQuirnTextData::UnlockPointer(void* hGlobal, void** pPtr) {
    if (hGlobal != nullptr && *pPtr != nullptr) {
        GlobalUnlock(hGlobal);
    }
    *pPtr = nullptr;
}

void TQuirnTextData::FreeGlobalPointer(void*& hGlobal) {
    if (hGlobal == nullptr) {
        return;
    }
    if (GlobalFree(hGlobal) != nullptr) {
        QRN_FAIL("Cant freeing global pointer in FreeGlobalPointer()");
    }
    hGlobal = nullptr;
}
