// Opening a .qrn text for the command line: a text given by its path, held locked for the
// whole command, with its book names converted to UTF-8 for matching and printing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "navigat.h"
#include "qrntext.h"

namespace qrn::cli {

struct BookInfo {
    ulong32 part;
    ulong32 book;  // within its part
    ulong32 chapters;
    std::string name;  // UTF-8
};

class OpenText {
  public:
    // Opens and loads the file; false with a one-line message when it is missing or damaged.
    bool open(const std::string& path, std::string& error);
    ~OpenText();

    TQuirnTextData& text() { return *m_text; }
    const std::vector<BookInfo>& books() const { return m_books; }
    // "Genesis 1:1" for the navigator's verse.
    std::string reference(const TNavigator& nav) const;
    // The decoded verse(s) in UTF-8; false when the store could not decode them.
    bool decode(const TNavigator& first, ulong32 count, std::string& utf8);

  private:
    std::unique_ptr<TQuirnTextData> m_text;
    bool m_locked = false;
    std::vector<BookInfo> m_books;  // in absolute order
    std::vector<char> m_buffer;
};

}  // namespace qrn::cli
