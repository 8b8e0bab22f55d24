// The reader's list of texts: those beside the program, then the user's own.
#ifndef QRN_READER_TEXTLIST_H
#define QRN_READER_TEXTLIST_H

#include <string>
#include <vector>

#include "quirnlist.h"

class TReaderList : public TQuirnList {
  public:
    // The texts beside the module `hInstance` (null: the running program), then those of each
    // directory of `extraDirs` in turn. A text whose name is listed already is left out; a
    // missing or unreadable directory adds nothing.
    TReaderList(HINSTANCE hInstance, const std::vector<std::string>& extraDirs);
};

// The texts of one directory rather than of the running program's (tests and tools).
class TQuirnDirList : public TQuirnList {
  public:
    // cszDir: a directory, with or without the closing '/'.
    explicit TQuirnDirList(const char* cszDir);
    // The texts of each directory in turn; a text whose name is listed already is left out.
    explicit TQuirnDirList(const std::vector<std::string>& aDirs);
};

// The directories the reader lists after its own: the user's texts directory, if any.
std::vector<std::string> user_text_dirs();

#endif
