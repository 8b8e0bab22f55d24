// What `qrn read` does with an open text, as the fuzz targets of both formats check it: every
// verse's reference and text written into exactly the room the reader asks for, a long verse
// in pieces of the least room a piece needs, as it goes through the command's buffer.
#ifndef QRN_FUZZ_READVERSES_H
#define QRN_FUZZ_READVERSES_H

#include <cstdint>
#include <vector>

#include "check.h"
#include "memfile.h"
#include "view/opentext.h"

// Opens the input written to file as the commands open a text.
inline bool open_text(const MemFile& file, qrn::OpenText& text) {
    std::string error;
    return file.ok() && text.open(file.path(), error);
}

// Reads the first 4096 verses of text; `full` is the full check of the same bytes, which must
// have seen every verse the reader refuses.
inline void read_verses(const qrn::OpenText& text, const qrn::QrnView& full) {
    std::vector<char> out;
    qrn::OpenText::Place place;
    const std::uint32_t verses = text.view().verse_count();
    for (std::uint32_t v = 0; v < verses && v < 4096; ++v) {
        out.assign(text.reference_room(), '\0');
        char* end = text.write_reference(v, out.data(), place);
        check(end >= out.data() && end <= out.data() + out.size());
        qrn::OpenText::VerseCursor cursor = text.start_verse(v);
        const std::size_t room = text.piece_room();
        out.assign(room, '\0');
        do {
            end = text.write_verse(cursor, out.data(), out.data() + room);
            check(end == nullptr || (end >= out.data() && end <= out.data() + room));
        } while (end != nullptr && !cursor.done());
        if (end == nullptr) {
            text.damage(v);
            check(full.code_faults > 0);
        }
    }
}

#endif
