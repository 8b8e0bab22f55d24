// Where installed texts are looked for: the directory of the program first, then the user's
// own texts directory. A text of a later directory whose name is listed already is left out.
#ifndef QRN_CLI_TEXTDIRS_H
#define QRN_CLI_TEXTDIRS_H

#include <string>
#include <vector>

namespace qrn::cli {

// The user's own texts directory: $XDG_DATA_HOME/quirn when XDG_DATA_HOME is an absolute
// path, otherwise $HOME/.local/share/quirn; "" when neither variable gives one. The
// directory need not exist.
std::string user_text_directory();

// The directories to list, in order: `program_dir` (unless it is ""), then the user's directory
// when there is one and it is not the same directory.
std::vector<std::string> text_directories(const std::string& program_dir);

// The directories for a message: "A or B", shown as display text.
std::string directories_for_message(const std::vector<std::string>& dirs);

}  // namespace qrn::cli

#endif
