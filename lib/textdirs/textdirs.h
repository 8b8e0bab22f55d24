// Where installed texts are looked for: the directory of the program first, then the user's
// own texts directory. A text of a later directory whose name is listed already is left out.
#ifndef QRN_TEXTDIRS_TEXTDIRS_H
#define QRN_TEXTDIRS_TEXTDIRS_H

#include <string>
#include <vector>

namespace qrn::cli {

// The user's own texts directory: $XDG_DATA_HOME/quirn when XDG_DATA_HOME is an absolute
// path, otherwise $HOME/.local/share/quirn; "" when neither variable gives one. The
// directory need not exist.
std::string user_text_directory();

// The file name a source is installed as: its last path component without a final "/" and
// without the suffixes of the source forms (".osis.xml", ".tsv.gz"; else its one extension),
// with ".qrn": "data/kjv.tsv.gz" becomes "kjv.qrn", "eng-us-oeb.osis.xml" "eng-us-oeb.qrn",
// "eng-web_usfm.zip" "eng-web_usfm.qrn", "texts/luther/" "luther.qrn".
std::string installed_file_name(const std::string& source);

// The file `qrn pack --install` and the reader install source as (before the rule of names,
// install/install.h, has its say): in the user's texts directory, which is made if missing
// (private: 0700). False with a message when there is none or it cannot be made.
bool install_path(const std::string& source, std::string& out, std::string& error);

// The directories to list, in order: `program_dir` (unless it is ""), then the user's directory
// when there is one and it is not the same directory.
std::vector<std::string> text_directories(const std::string& program_dir);

// The directories for a message: "A or B", shown as display text.
std::string directories_for_message(const std::vector<std::string>& dirs);

}  // namespace qrn::cli

#endif
