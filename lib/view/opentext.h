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
    // After open() failed: whether the file was read and is no sound text (rather than not
    // read at all).
    bool unsound() const { return m_unsound; }

    const std::string& path() const { return m_path; }
    const QrnView& view() const { return m_view; }
    const std::vector<std::string>& book_names() const { return m_books; }  // UTF-8
    // The canonical code of each book ("GEN"; "" where there is none): those the file stores,
    // else those its book names give (view/bookcodes.h).
    const std::vector<std::string>& book_codes() const { return m_codes; }

    // The chapter and book of the verse last written by write_reference(), so that a run of
    // verses needs no search.
    struct Place {
        std::uint32_t chapter = 0;
        std::uint32_t book = 0;
    };

    // Writes "Book C:V " of an absolute verse in UTF-8 at `out`, which has room for
    // reference_room() bytes; returns the end of what was written.
    std::size_t reference_room() const { return m_book_room + 24; }
    char* write_reference(std::uint32_t verse, char* out, Place& place) const;

    // A verse is written in pieces, so that memory stays bounded by the longest word and a
    // fixed buffer whatever the verse holds: a short verse is one piece, a long one goes on
    // from where its cursor stands.
    struct VerseCursor {
        std::uint32_t verse = 0;
        std::uint32_t next = 0;  // offset in the word data of the next code to write
        std::uint32_t end = 0;   // offset in the word data where the verse ends
        unsigned space = 0;      // 1 when a space may go before the next word
        bool done() const { return next == end; }
    };
    VerseCursor start_verse(std::uint32_t verse) const;
    // The least room a piece needs: the longest word with its space and copy padding.
    std::size_t piece_room() const { return m_longest + 1 + kWide; }
    // Writes the words of the verse from the cursor on in UTF-8, spaced as the format
    // prescribes, into [out, limit), as many as fit (limit - out >= piece_room()); moves the
    // cursor past them and returns the end of what was written. Returns nullptr, having
    // written nothing of the verse, when its codes are damaged.
    char* write_verse(VerseCursor& cursor, char* out, char* limit) const;

    // The whole verse in UTF-8, in `out`: kDamaged when its codes are damaged, kTooLong when
    // it would take more than max_size bytes.
    enum class Whole { kWritten, kDamaged, kTooLong };
    Whole verse_text(std::uint32_t verse, std::string& out,
                     std::size_t max_size = std::size_t(-1)) const;

    // "PATH: not a readable .qrn text: ..." for a verse that write_verse() refused, or for a
    // fault found in the codes otherwise.
    std::string damage(std::uint32_t verse) const;
    std::string damage(const Finding& fault) const;

  private:
    std::string m_path;
    bool m_unsound = false;
    FileBytes m_file;
    QrnView m_view;
    std::vector<std::string> m_books;
    std::vector<std::string> m_codes;
    std::size_t m_book_room = 0;         // bytes of the longest book name in UTF-8
    std::vector<unsigned char> m_kinds;  // per word of the dictionary: how it is spaced and copied
    std::size_t m_longest = 0;           // bytes of the longest word in UTF-8
    static constexpr std::size_t kWide = 16;  // bytes copied at once for a word

    // kWideCodes: the codes of a .qrw file (format/wideformat.h), else those of .qrn.
    template <bool kBounded, bool kWideCodes>
    char* write_words(VerseCursor& cursor, char* out, char* limit) const;
    bool codes_sound(const VerseCursor& cursor) const;
};

}  // namespace qrn

#endif
