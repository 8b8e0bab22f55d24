// Building the bytes of a .qrw file, the text format for every script (docs/format.md,
// "The .qrw format"): UTF-8 words with their spacing, word codes of up to three bytes, counts
// without the limits of .qrn, and sections that readers which do not know them skip.
#ifndef QRN_WRITER_WIDEFILE_H
#define QRN_WRITER_WIDEFILE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "writer/qrnfile.h"
#include "writer/source.h"

namespace qrn {

// A section the writer adds as it is given: its id (wide::section_id("NOTE")) and its bytes.
struct ExtraSection {
    std::uint32_t id = 0;
    std::string bytes;
};

// Lays out a whole text as a .qrw file: the text composed to NFC, split into words
// (widetokenize.h), the words numbered by descending use as build_qrn() numbers them, the
// book codes, the numbering and the script's direction ("direction=rtl" when most letters of
// the text are written right to left) stored in the misc strings, and `extra` appended as
// sections of their own (an id that the format uses already, or given twice, is refused).
// Fails with a one-line message "SOURCE:LINE: REFERENCE: what is wrong" on anything
// validate_source() refuses, invalid UTF-8, a control character in a name or word, a text
// without words, and a file that would be larger than 4 GiB.
bool build_wide(const SourceText& text, std::string& out, std::string& error,
                BuildStats* stats = nullptr, const std::vector<ExtraSection>& extra = {});

// The same, `extra` asked for the sections once the text's own are laid out, so that they may
// be made meanwhile (on another thread).
using ExtraSections = std::function<const std::vector<ExtraSection>&()>;
bool build_wide_with(const SourceText& text, std::string& out, std::string& error,
                     BuildStats* stats, const ExtraSections& extra);

}  // namespace qrn

#endif
