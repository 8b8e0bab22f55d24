// The reader's list of texts: those beside the program, then the user's own.
#ifndef QRN_READER_TEXTLIST_H
#define QRN_READER_TEXTLIST_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "quirnlist.h"

class TWideText;

// The store's list of .qrn texts with the texts of the .qrw format beside them: each
// directory's .qrn texts, then its .qrw texts, in list order. A text whose name is listed
// already is left out, whatever its format.
class TReaderTexts : public TQuirnList {
  public:
    ~TReaderTexts() override;
    int count() const override;
    IQuirnTextData* data(unsigned int uIndex) const override;

  protected:
    explicit TReaderTexts(HINSTANCE hInstance);
    // Takes the .qrn texts the store listed since the last call, then adds the .qrw texts of
    // strDir (empty: none).
    void add_listed(const std::string& strDir);
    // The .qrn texts of strDir, which ends with a path separator, then its .qrw texts.
    void add_directory(const std::string& strDir);

  private:
    bool listed(const char* cszName) const;

    std::vector<std::unique_ptr<TWideText>> m_aWide;
    std::vector<std::pair<bool, unsigned>> m_aOrder;  // (wide, index in its own list)
    int m_iStoreTaken = 0;                            // store texts looked at
};

class TReaderList : public TReaderTexts {
  public:
    // The texts beside the module `hInstance` (null: the running program), then those of each
    // directory of `extraDirs` in turn. A text whose name is listed already is left out; a
    // missing or unreadable directory adds nothing.
    TReaderList(HINSTANCE hInstance, const std::vector<std::string>& extraDirs);
};

// The texts of one directory rather than of the running program's (tests and tools).
class TQuirnDirList : public TReaderTexts {
  public:
    // cszDir: a directory, with or without the closing '/'.
    explicit TQuirnDirList(const char* cszDir);
    // The texts of each directory in turn; a text whose name is listed already is left out.
    explicit TQuirnDirList(const std::vector<std::string>& aDirs);
};

// The directories the reader lists after its own: the user's texts directory, if any.
std::vector<std::string> user_text_dirs();

#endif
