// Standard output for commands that print a lot: large buffered writes, and a reader that
// goes away (a closed pipe) ends the command quietly instead of killing it.
#ifndef QRN_CLI_OUTPUT_H
#define QRN_CLI_OUTPUT_H

#include <memory>
#include <string_view>

#include "commands.h"
#include "textfind.h"

namespace qrn::cli {

class Output {
  public:
    // Room for n more bytes at the end of the buffer (written out first when it is full);
    // commit() the end of what was written there.
    char* room(std::size_t n);
    void commit(char* end) { m_used = static_cast<std::size_t>(end - m_buffer.get()); }
    // The end of the buffer: room() gives at least n bytes, and often more, up to here.
    char* limit() const { return m_buffer.get() + m_capacity; }
    void append(std::string_view text);

    // Writes the buffer. False once output has stopped (then nothing more is written).
    bool flush();
    // Whether output has stopped, after a write error or because the reader went away.
    bool stopped() const { return m_closed || m_errno != 0; }
    // Flushes and turns the outcome into the command's exit code: `status` when all was
    // written or the reader went away (EPIPE), kExitError after a message for any other
    // write error.
    int finish(const Command& command, int status);

  private:
    static constexpr std::size_t kChunk = 1 << 17;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
    bool m_closed = false;
    int m_errno = 0;
};

// Prints one verse as a line: "Book C:V text", or with `plain` "text". A long verse goes out
// in pieces through the buffer. False, with nothing of the verse printed, when its codes
// are damaged (OpenText::damage() says how).
inline bool print_verse(const OpenText& text, Output& out, std::uint32_t verse, bool plain,
                        OpenText::Place& place) {
    OpenText::VerseCursor cursor = text.start_verse(verse);
    char* const begin = out.room((plain ? 0 : text.reference_room()) + text.piece_room() + 1);
    char* o = plain ? begin : text.write_reference(verse, begin, place);
    for (;;) {
        o = text.write_verse(cursor, o, out.limit() - 1);  // a byte kept for the line end
        if (!o) {
            return false;
        }
        if (cursor.done()) {
            break;
        }
        out.commit(o);
        o = out.room(text.piece_room() + 1);
    }
    *o++ = '\n';
    out.commit(o);
    return true;
}

}  // namespace qrn::cli

#endif
