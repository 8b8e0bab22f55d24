// Opening a .qrn text for the command line: TEXT is the path of a file or the name of a text
// installed beside this program. The whole file is read into memory and checked once; the
// commands then work on its checked view.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/qrnview.h"

namespace qrn::cli {

// The directory of this program, where the reader's texts lie.
std::string program_directory();

// The bytes of a whole file, mapped read-only into memory.
class FileBytes {
  public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    // False with "PATH: reason" when the file cannot be read.
    bool open(const std::string& path, std::string& error);
    std::string_view bytes() const { return {m_data, m_size}; }

  private:
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_mapped = false;
    std::string m_copy;  // for a file that cannot be mapped
};

// The name (misc string 0) of a .qrn file, read from its first bytes; "" when unreadable.
std::string text_name(const std::string& path);

// Lower case, accents off, blanks and dots dropped, a leading Roman I, II, III or IV
// written as a figure: "I Corinthians" and "1 cor." both become "1corinthians"/"1cor".
// Input in UTF-8; "" for input that has no Windows-1252 form.
std::string fold_name(const std::string& utf8);

// The path of the text that `text` names: a path, or the name, file name or unique prefix
// of either of an installed text. False with a one-line message.
bool find_text(const std::string& text, std::string& path, std::string& error);

class OpenText {
  public:
    // Finds, reads and checks the text. False with a one-line message when it cannot be
    // found or read, or is not sound. With Codes::kLater (what reading and searching need)
    // only the layout is checked at once and the codes of a verse when it is decoded:
    // write_verse() refuses a damaged verse and damage() says what is wrong with it.
    bool open(const std::string& text, std::string& error, Codes codes = Codes::kLater);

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

}  // namespace qrn::cli
