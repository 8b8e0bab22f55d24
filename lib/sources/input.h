// Reading the bytes of a source: a file (plain or gzip-compressed) chunk by chunk, and the
// members of a directory or a zip archive, all within one bound on the bytes read.
#ifndef QRN_SOURCES_INPUT_H
#define QRN_SOURCES_INPUT_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qrn::sources {

// Hands the decompressed bytes of path to take, chunk by chunk, until take returns false
// (which fails the read with take's message in error). *budget is the number of bytes that
// may still be read; a file that goes beyond it is refused.
bool read_chunks(const std::string& path, std::size_t* budget,
                 const std::function<bool(std::string_view)>& take, std::string& error);

// The first (up to) n decompressed bytes of path, for recognising its format.
bool read_head(const std::string& path, std::size_t n, std::string& head, std::string& error);

// A file of a directory or an archive.
struct Member {
    std::string name;   // its name in messages: "DIR/02-GEN.usfm", "ARCHIVE.zip/02-GEN.usfm"
    std::string bytes;  // its content
};

// Calls take for each file of a directory (sorted by name) or each member of a zip archive
// whose name ends in one of the suffixes (case ignored); the others are listed in skipped.
// Refuses a member whose path leaves the archive ("../x", "/etc/x").
bool for_each_member(const std::string& path, bool is_zip, const std::vector<std::string>& suffixes,
                     std::size_t* budget, const std::function<bool(Member&)>& take,
                     std::vector<std::string>& skipped, std::string& error);

// Whether the file starts like a zip archive.
bool looks_like_zip(std::string_view head);

}  // namespace qrn::sources

#endif
