// Reading a text in any of the forms translations are published in: the tab-separated
// source form (writer/source.h), USFM (a file, a directory or a zip archive of books), OSIS,
// Zefania XML, USFX and SWORD Bible modules (by .conf, directory or name). The form is
// recognised by content unless given.
#ifndef QRN_SOURCES_READ_H
#define QRN_SOURCES_READ_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "writer/qrnfile.h"
#include "writer/source.h"

namespace qrn::sources {

enum class Format { Tsv, Usfm, Osis, Zefania, Usfx, Sword };

// "tsv", "usfm", "osis", "zefania", "usfx", "sword"; nullopt for anything else.
std::optional<Format> format_by_name(std::string_view name);
const char* format_name(Format format);

struct ReadOptions {
    std::optional<Format> format;  // recognised by content when not given
    std::string name;              // the text's name; from the source (else the file name) if empty
    std::string copyright;         // the copyright line; from the source if empty
    std::string language;          // the text's language, for names of books and parts;
                                   // the source's own tag (else English) if empty
    std::optional<Numbering> numbering;  // stored with the text when given
    // What pack_source() writes: a .qrn file, refusing a text that format cannot hold; a
    // .qrn file when the text fits and else a .qrw file (docs/format.md); a .qrw file.
    enum class Form { kQrn, kFitting, kWide };
    Form form = Form::kQrn;
    // pack_source() writes what the text holds beside its verses into the .qrx file beside
    // the file it writes (extras/codec.h), and removes an old one of a text that holds none.
    bool write_extras = false;
};

// What pack_source() wrote.
struct Packed {
    std::string path;  // the file: OUT, or OUT with ".qrw" for its ".qrn" when the text is .qrw
    bool wide = false;
    std::string why;  // for a .qrw file written because the text does not fit .qrn: the .qrn
                      // writer's reason ("FILE:LINE: Genesis 1:1: character U+05D0 ...")
};

// The name a source goes by without directory and known suffixes: "data/kjv.tsv.gz" ->
// "kjv", "eng-web_usfm.zip" -> "eng-web_usfm"; the default name of the text and of the file
// it installs as.
std::string source_stem(const std::string& path);

// Recognises the form of the source at path (a file or a directory). False with a message
// when it cannot be read.
bool detect_format(const std::string& path, Format& format, std::string& error);

// Reads the source at path into text. notes receives, for -v, where the name and the
// copyright came from (a name that is a file's path is no name), each gap kept as empty
// verses, each verse moved to its number and each file or book left out; and the warnings
// (is_warning()). Verses of a chapter may come in any order.
// Fails with one line "FILE:LINE[:COLUMN]: what is wrong"; text is then unspecified.
bool read_text(const std::string& path, const ReadOptions& options, SourceText& text,
               std::vector<std::string>& notes, std::string& error);

// Whether a note of read_text() is a warning (a verse given twice, say), which a program
// shows without -v as well: "FILE:LINE: warning: ...".
bool is_warning(std::string_view note);

// read_text(), build_qrn() or build_wide() as options.form says, write_file_atomically():
// packs the source at path into out_path. Nothing is written unless the whole text packs. A
// .qrw file is never written under a name that ends in ".qrn": that ending becomes ".qrw"
// (packed->path says where it went). The one way every program packs a source.
bool pack_source(const std::string& path, const std::string& out_path, const ReadOptions& options,
                 std::string& error, BuildStats* stats = nullptr,
                 std::vector<std::string>* notes = nullptr, Packed* packed = nullptr);

// path with ".qrw" in place of a final ".qrn".
std::string wide_path(const std::string& path);

}  // namespace qrn::sources

#endif
