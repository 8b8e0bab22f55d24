// The commands of the qrn tool. Each lives in a file of its own (cmd_NAME.cpp) and is listed
// in the table in main.cpp.
#ifndef QRN_CLI_COMMANDS_H
#define QRN_CLI_COMMANDS_H

#include <string>
#include <vector>

namespace qrn::cli {

// Exit codes.
enum Exit : int {
    kExitOk = 0,
    kExitNotFound = 1,  // nothing found, or the text is not sound
    kExitError = 2,     // wrong arguments or bad input
};

struct Command {
    const char* name;
    const char* summary;  // one line for the command list
    const char* usage;    // "qrn NAME ARGS"
    const char* details;  // further help text: options and arguments, lines ending in '\n'
    int (*run)(const Command& self, const std::vector<std::string>& args);
};

// Prints "qrn: NAME: what" and the usage line to stderr; returns kExitError.
int usage_error(const Command& command, const std::string& what);

// Prints "qrn: NAME: what" to stderr; returns kExitError.
int input_error(const Command& command, const std::string& what);

// Prints "qrn: NAME: what" to stderr for a text that is not sound; returns kExitNotFound.
int unsound_error(const Command& command, const std::string& what);

// Prints the help of a command to stdout.
void print_command_help(const Command& command);

// Flushes stdout and returns `status` when all was written or the reader went away (a closed
// pipe); after any other write error (a full disk) prints "qrn: WHO: write error: ..." (or
// "qrn: write error: ..." when `who` is null) and returns kExitError.
int finish_stdout(const char* who, int status);

int run_pack(const Command& self, const std::vector<std::string>& args);
int run_read(const Command& self, const std::vector<std::string>& args);
int run_list(const Command& self, const std::vector<std::string>& args);
int run_info(const Command& self, const std::vector<std::string>& args);
int run_search(const Command& self, const std::vector<std::string>& args);
int run_check(const Command& self, const std::vector<std::string>& args);
int run_notes(const Command& self, const std::vector<std::string>& args);
int run_lex(const Command& self, const std::vector<std::string>& args);
int run_comment(const Command& self, const std::vector<std::string>& args);
int run_topic(const Command& self, const std::vector<std::string>& args);

}  // namespace qrn::cli

#endif
