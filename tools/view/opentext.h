// A .qrn file opened for reading and searching: its bytes mapped, its layout checked into a
// view, and every verse decoded to UTF-8 on demand, word by word as the store decodes it.
#ifndef QRN_VIEW_OPENTEXT_H
#define QRN_VIEW_OPENTEXT_H

#include <cstdint>
#include <string>
#include <vector>

#include "view/filebytes.h"
#include "view/qrnview.h"

namespace qrn {

class OpenText {
  public:
    // Reads and checks the file at path. False with a one-line message when it cannot be read
    // or is not a text the reader opens (see docs/format.md: departures the reader accepts
    // do not stop it). With Codes::kLater (what reading and searching need) only the layout is
    // checked at once and the codes of a verse when it is decoded: write_verse() refuses a
    // damaged verse and damage() says what is wrong with it.
    bool open(const std::string& path, std::string& error, Codes codes = Codes::kLater);

    const std::string& path() const { return m_path; }
    const QrnView& view() const { return m_view; }
    const std::vector<std::string>& book_names() const { return m_books; }  // UTF-8

    // The chapter and book of the verse last written by write_reference(), so that a run of
    // verses needs no search.
    struct Place {
        std::uint32_t chapter = 0;
        std::uint32_t book = 0;
    };

    // Writes "Book C:V " (reference) or the text (verse) of an absolute verse in UTF-8, spaced
    // as the format prescribes, at `out`, which has room for reference_room() or
    // verse_room() bytes; returns the end of what was written. write_verse() returns nullptr
    // when the codes of the verse are damaged.
    std::size_t reference_room() const { return m_book_room + 24; }
    char* write_reference(std::uint32_t verse, char* out, Place& place) const;
    std::size_t verse_room(std::uint32_t verse) const;
    char* write_verse(std::uint32_t verse, char* out) const;

    // "PATH: not a readable .qrn text: ..." for a verse that write_verse() refused, or for a
    // fault found in the codes otherwise.
    std::string damage(std::uint32_t verse) const;
    std::string damage(const Finding& fault) const;

  private:
    std::string m_path;
    FileBytes m_file;
    QrnView m_view;
    std::vector<std::string> m_books;
    std::size_t m_book_room = 0;         // bytes of the longest book name in UTF-8
    std::vector<unsigned char> m_kinds;  // per word of the dictionary: how it is spaced and copied
    std::size_t m_longest = 0;           // bytes of the longest word in UTF-8
};

}  // namespace qrn

#endif
