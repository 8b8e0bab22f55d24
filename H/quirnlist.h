// TQuirnList: the installed texts, one per .qrn file in the directory of a module.
#ifndef QRN_QUIRNLIST_H
#define QRN_QUIRNLIST_H

#include <cstddef>
#include <new>

#include "QRNDLL.h"
#include "qrnimp.h"
#include "wintypes.h"

class TQuirnTextData;

class QRNEXPORT TQuirnList : public IQuirnList {
  public:
    // Lists the texts beside the module `hInstance` (null: the running program).
    explicit TQuirnList(HINSTANCE hInstance);
    virtual ~TQuirnList();
    TQuirnList(const TQuirnList&) = delete;
    TQuirnList& operator=(const TQuirnList&) = delete;

    int count() const override;
    IQuirnTextData* data(unsigned int uIndex) const override;

    // The list lives in the platform's memory; the library makes and destroys its one list
    // itself, so these are not exported.
    QRNHIDDEN static void* operator new(std::size_t uSize, const std::nothrow_t&) noexcept;
    QRNHIDDEN static void* operator new(std::size_t uSize);
    QRNHIDDEN static void operator delete(void* p) noexcept;
    QRNHIDDEN static void operator delete(void* p, const std::nothrow_t&) noexcept;

  protected:
    // Adds the texts of the directory cszPath, which ends with a path separator. Of several
    // files whose texts have the same name, the first one enumerated stays.
    void search_in_path(const char* cszPath);

  private:
    // Appends a text, growing the array by one entry; false when there is no memory.
    QRNHIDDEN bool append(TQuirnTextData* pText);
    QRNHIDDEN void release() noexcept;

    TQuirnTextData** m_pData;
    unsigned int m_uCount;
};

#endif
