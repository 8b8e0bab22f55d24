// The options of a command, parsed by the rules of GNU tools (getopt_long): "--max=3",
// "--max 3", "-m3", "-m 3", grouped short options ("-cv"), long options abbreviated to a
// unique beginning ("--pl"), options and operands in any order, "--" ends the options and a
// lone "-" is an operand. "-h" and "--help" print the command's help.
//
// A command lists its options and parses:
//     bool plain = false;
//     std::string max;
//     Options options;
//     options.flag("plain", 0, plain).value("max", 'm', max);
//     std::vector<std::string> operands;
//     if (const std::optional<int> done = options.parse(self, args, operands)) {
//         return *done;
//     }
#ifndef QRN_CLI_OPTIONS_H
#define QRN_CLI_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

#include "commands.h"

namespace qrn::cli {

class Options {
  public:
    // An option without a value (short_name 0: long form only); `set` becomes true when given.
    Options& flag(const char* long_name, char short_name, bool& set);
    // An option with a value; the last one given is kept in `value`, and `given` (when not
    // null) becomes true.
    Options& value(const char* long_name, char short_name, std::string& value,
                   bool* given = nullptr);

    // Sorts `args` into options and operands (in their order). Returns the status to exit with
    // when the command ends here: after its help, or after a usage error on stderr.
    std::optional<int> parse(const Command& command, const std::vector<std::string>& args,
                             std::vector<std::string>& operands) const;

  private:
    struct Rule {
        const char* long_name;
        char short_name;
        bool* set;           // a flag
        std::string* value;  // an option with a value
        bool* given;
    };
    std::vector<Rule> m_rules;
};

}  // namespace qrn::cli

#endif
