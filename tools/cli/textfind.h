// Finding the text a command names: TEXT is the path of a file or the name of a text installed
// beside this program.
#ifndef QRN_CLI_TEXTFIND_H
#define QRN_CLI_TEXTFIND_H

#include <string>
#include <vector>

#include "view/opentext.h"

namespace qrn::cli {

// The .qrn and .qrw files of a directory (their names), sorted; none when it is missing or cannot
// be read.
std::vector<std::string> qrn_files(const std::string& dir);

// The stem a file name gives a text: "kjv.qrn" -> "kjv".
std::string file_stem(const std::string& file);

// The directory of this program, where the reader's texts lie; "" when it is unknown (then
// no installed text is looked for, least of all in the working directory).
std::string program_directory();

// The name (misc string 0) of a .qrn file, read from its first bytes, or of a .qrw file, as
// UTF-8; "" when unreadable.
std::string text_name(const std::string& path);

// The path of the text that `text` names: a path, or the name, file name or unique prefix
// of either of an installed text. False with a one-line message.
bool find_text(const std::string& text, std::string& path, std::string& error);

// The file name of a text's path without its directory and ".qrn" (or ".qrw"): "kjv" for
// "/usr/lib/quirn/kjv.qrn", what marks a text's lines when texts are read side by side.
std::string text_label(const std::string& path);

// A string of a view (a name, a misc string) as UTF-8 for display: Windows-1252 of a .qrn
// file converted, UTF-8 of a .qrw file without its control characters.
std::string display_string(const QrnView& view, std::string_view s);

// Finds the text and opens it (see OpenText::open()).
bool open_text(const std::string& text, OpenText& out, std::string& error,
               Codes codes = Codes::kLater);

}  // namespace qrn::cli

#endif
