// The readers of the published formats. Each reads one source into a TextBuilder and what
// the source says about itself into a SourceMeta; messages start "FILE:LINE[:COLUMN]: ".
// budget is the number of decompressed bytes that may still be read.
#ifndef QRN_SOURCES_FORMATS_H
#define QRN_SOURCES_FORMATS_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "sources/builder.h"

namespace qrn::sources {

bool read_osis(const std::string& path, std::size_t* budget, TextBuilder& builder, SourceMeta& meta,
               std::string& error);
// One OSIS document held in memory: a book of a zip archive or a directory of books.
bool read_osis_bytes(std::string_view bytes, TextBuilder& builder, SourceMeta& meta,
                     std::string& error);
bool read_zefania(const std::string& path, std::size_t* budget, TextBuilder& builder,
                  SourceMeta& meta, std::string& error);
bool read_usfx(const std::string& path, std::size_t* budget, TextBuilder& builder, SourceMeta& meta,
               std::string& error);

// An OSIS document made on the fly (a module's verses): produce hands it chunk by chunk to
// the function it is given.
bool read_osis_stream(
    const std::function<bool(const std::function<bool(std::string_view)>&)>& produce,
    TextBuilder& builder, SourceMeta& meta, std::string& error);

// A SWORD Bible module, found by its .conf, its directory or its name (sword/locate.h):
// its verses as OSIS through read_osis_stream(), its .conf's description, copyright and
// licence as what the source says about itself. relabel afterwards turns a message's place
// in the document made ("MODULE:LINE:COLUMN: ") into the verse's ("MODULE, GEN 1:1: ").
bool read_sword(const std::string& what, std::size_t* budget, TextBuilder& builder,
                SourceMeta& meta, std::function<void(std::string&)>& relabel, std::string& error);

// One USFM book (a file's content). A file whose \id names no book of the table is left
// out with a note when skip_unknown, else refused.
bool read_usfm_book(std::string_view bytes, bool skip_unknown, TextBuilder& builder,
                    std::string& error);

}  // namespace qrn::sources

#endif
