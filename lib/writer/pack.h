// Packing a source file into a .qrn file.
#ifndef QRN_WRITER_PACK_H
#define QRN_WRITER_PACK_H

#include <optional>
#include <string>
#include <string_view>

#include "writer/qrnfile.h"

namespace qrn {

// Writes bytes to path through a temporary file in the same directory that is renamed to
// path once complete, with the mode and owner of the file it replaces (files::replace_file).
// On failure returns false with a message and leaves neither path (an existing file there
// keeps its old content) nor the temporary file behind.
bool write_file_atomically(const std::string& path, std::string_view bytes, std::string& error);

// read_source_file(), build_qrn(), write_file_atomically(): nothing is written unless the
// whole text packs. A numbering, when given, is stored with the text.
bool pack_file(const std::string& source_path, const std::string& out_path, std::string& error,
               BuildStats* stats = nullptr, std::optional<Numbering> numbering = std::nullopt);

}  // namespace qrn

#endif
