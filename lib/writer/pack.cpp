/*
 * Packs a text by reading the source, building the whole image in memory and only then replacing
 * the output file; both entry points run under guarded(), so exceptions come back as messages.
 */
#include "writer/pack.h"

#include "files/replace.h"
#include "writer/guard.h"

namespace qrn {
bool write_file_atomically(const std::string& path, std::string_view bytes, std::string& error) {
    return detail::guarded(
        error, [&] { return files::replace_file(path, bytes, files::NewMode::FromUmask, error); });
}

static bool pack_file_impl(const std::string& source_path, const std::string& out_path,
                           std::string& error, BuildStats* stats,
                           std::optional<Numbering> numbering) {
    SourceText text;
    if (!read_source_file(source_path, text, error)) {
        return false;
    }
    // Set after reading, so it replaces whatever read_source_file() left there, even when the
    // caller gave no numbering.
    text.numbering = numbering;
    std::string bytes;
    if (!build_qrn(text, bytes, error, stats)) {
        return false;
    }
    return write_file_atomically(out_path, bytes, error);
}

bool pack_file(const std::string& source_path, const std::string& out_path, std::string& error,
               BuildStats* stats, std::optional<Numbering> numbering) {
    return detail::guarded(
        error, [&] { return pack_file_impl(source_path, out_path, error, stats, numbering); });
}

}  // namespace qrn
