// TQuirnTextData: one installed text, read from one .qrn file.
//
// Construction reads only the misc strings (name, copyright). The first lock() loads the
// dictionary, the index lists and the names into memory blocks and keeps the file open for
// decoding; the last unlock() frees them and closes the file.
#ifndef QRN_QRNTEXT_H
#define QRN_QRNTEXT_H

#include <cstddef>
#include <new>

#include "QRNDLL.h"
#include "qrnimp.h"
#include "wintypes.h"

// A process-local recursive mutex with a scoped guard.
class QRNEXPORT TCriticalSection {
  public:
    QRNHIDDEN TCriticalSection();
    QRNHIDDEN ~TCriticalSection();
    TCriticalSection(const TCriticalSection&) = delete;
    TCriticalSection& operator=(const TCriticalSection&) = delete;

    QRNHIDDEN void enter();
    QRNHIDDEN void leave();

    // Enters when constructed and leaves when destroyed, also while an exception unwinds.
    class TLock {
      public:
        explicit TLock(TCriticalSection& oCs) : m_oCs(oCs) { m_oCs.enter(); }
        ~TLock() { m_oCs.leave(); }
        TLock(const TLock&) = delete;
        TLock& operator=(const TLock&) = delete;

      private:
        TCriticalSection& m_oCs;
    };
    typedef TLock Lock;

    CRITICAL_SECTION CritSec;
};

class QRNEXPORT TQuirnTextData : public IQuirnTextData {
  public:
    TQuirnTextData(const char* cszFileName, ulong32 dwFileSize);
    virtual ~TQuirnTextData();
    TQuirnTextData(const TQuirnTextData&) = delete;
    TQuirnTextData& operator=(const TQuirnTextData&) = delete;

    // Objects live in the platform's memory, so an allocation can fail (and be made to fail).
    // Texts are made and destroyed only inside the store: not exported.
    QRNHIDDEN static void* operator new(std::size_t uSize, const std::nothrow_t&) noexcept;
    QRNHIDDEN static void* operator new(std::size_t uSize);
    QRNHIDDEN static void operator delete(void* p) noexcept;
    QRNHIDDEN static void operator delete(void* p, const std::nothrow_t&) noexcept;

    void lock() override;
    void unlock() override;
    const char* name() const override;
    const char* copyright() const override;
    const char* part_name(ulong32 dwIndex) const override;
    const char* book_name(ulong32 dwPartNr, ulong32 dwBookNr) const override;
    ulong32 part_count() const override { return m_dwPartCount; }
    ulong32 book_count(ulong32 dwPartNr) const override;
    ulong32 chapter_count(ulong32 dwPartNr, ulong32 dwBookNr) const override;
    ulong32 vers_count(ulong32 dwPartNr, ulong32 dwBookNr, ulong32 dwChapterNr) const override;
    ulong32 absolute_part_count() override;
    ulong32 absolute_book_count() override;
    ulong32 absolute_chapter_count() override;
    ulong32 absolute_vers_count() override;
    ulong32 absolute_word_count() override;
    ulong32 part_index(ulong32 dwIndex) const override;
    ulong32 book_index(ulong32 dwIndex) const override;
    ulong32 chapter_index(ulong32 dwIndex) const override;
    ulong32 vers_index(ulong32 dwIndex) const override;
    int fill_buffer(ulong32 dwBufSize, char* szBuffer, const INavigator* pIBegin,
                    ulong32 lVersCount) override;
    ulong32 mem_size() override;
    ulong32 file_size() const override { return m_dwFileSize; }
    // The path the text was opened from (for programs that also read the file another way).
    QRNHIDDEN const char* file_name() const { return m_szFilename; }

  private:
    friend class TNavigator;  // reads the index lists directly for its upward search
    friend class TLoadRollback;
    friend class TLockRollback;

    QRNHIDDEN void construct(const char* cszFileName);
    void load();
    void unload();
    // Reporting build: reports and throws unless the text is locked and loaded.
    // Quiet build: tells whether it is, so the caller can return its neutral result
    // instead of reading lists that are not there.
    bool check_lock_load() const;
    QRNHIDDEN void set_lock_count(int uLock);
    QRNHIDDEN void ensure_was_loaded();

    ulong32 ReadStringList(int hFile, ulong32& dwStringCount, void*& hStringList,
                           void*& hStringMem);
    ulong32 ReadIndexList(int hFile, ulong32 dwListCount, void*& hList);
    void set_last_index_entry(void* hList, ulong32 dwLastIndex, ulong32 dwLastElement);
    void LockPointer(void* hGlobal, void** pPtr);
    void UnlockPointer(void* hGlobal, void** pPtr);
    void FreeGlobalPointer(void*& hGlobal);

    // Releases whatever a load or lock left behind without reporting anything: used where
    // an operation is abandoned part-way and by the destructor, which must not throw.
    QRNHIDDEN void release_loaded_lists() noexcept;
    QRNHIDDEN void release_misc_list() noexcept;
    QRNHIDDEN bool lists_locked() const;
    QRNHIDDEN bool index_lists_valid() const;

    TCriticalSection m_csLock;
    OFSTRUCT m_oFileData;
    int m_hFile;
    ulong32 m_dwMemSize;
    int m_uLock;
    ulong32 m_dwLoadOffset;
    int m_blLoaded;
    int m_blWasLoaded;
    char* m_szFilename;

    ulong32 m_dwMiscCount;
    ulong32* m_dwaMiscList;
    void* m_hMiscList;
    void* m_hMiscMem;
    char* m_szMiscMem;

    ulong32 m_dwWordCount;
    ulong32* m_lkdwaWordList;
    void* m_hWordList;
    void* m_hWordMem;
    char* m_lkszWordMem;

    ulong32 m_dwVersCount;
    ulong32* m_lkdwaVersIndexList;
    void* m_hVersIndexList;

    ulong32 m_dwChapterCount;
    ulong32* m_lkdwaChapterIndexList;
    void* m_hChapterIndexList;

    ulong32 m_dwBookCount;
    ulong32* m_lkdwaBookList;
    void* m_hBookList;
    void* m_hBookMem;
    ulong32* m_lkdwaBookIndexList;
    void* m_hBookIndexList;
    char* m_lkszBookMem;

    ulong32 m_dwPartCount;
    ulong32* m_lkdwaPartList;
    void* m_hPartList;
    void* m_hPartMem;
    ulong32* m_lkdwaPartIndexList;
    void* m_hPartIndexList;
    char* m_lkszPartMem;

    ulong32 m_dwWordsCount;
    ulong32 m_lWordsStartPos;
    ulong32 m_dwFileSize;
    ulong32 m_dwAbsWordCount;
};

#endif
