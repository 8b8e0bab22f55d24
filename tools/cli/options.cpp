/*
 * Turns the options a command has declared into the tables of getopt_long, runs it over the
 * arguments and stores what it finds straight in the command's variables. flag() and value() only
 * record pointers, so those variables must outlive the call of parse(). The scan uses getopt's
 * global state, so two parses must not overlap. Errors and help are printed here, and the command
 * just returns the status it is handed.
 */
#include "options.h"

#include <getopt.h>

namespace qrn::cli {
namespace {

// getopt_long's code for the option of index i: beyond every character, so that a short
// option's letter is never mistaken for it.
constexpr int kLongCode = 0x100;

}  // namespace

Options& Options::flag(const char* long_name, char short_name, bool& set) {
    m_rules.push_back({long_name, short_name, &set, nullptr, nullptr});
    return *this;
}

Options& Options::value(const char* long_name, char short_name, std::string& value, bool* given) {
    m_rules.push_back({long_name, short_name, nullptr, &value, given});
    return *this;
}

std::optional<int> Options::parse(const Command& command, const std::vector<std::string>& args,
                                  std::vector<std::string>& operands) const {
    bool help = false;
    std::vector<Rule> rules = m_rules;
    // Added to a copy, since parse() is const and the flag is a local variable.
    rules.push_back({"help", 'h', &help, nullptr, nullptr});

    // ':' first: a missing value is told apart from an unknown option, and getopt prints
    // nothing itself.
    std::string shorts = ":";
    std::vector<option> longs;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const int has_arg = rules[i].value ? required_argument : no_argument;
        // The code carries the index of the rule. For the search command --max is rule 1 and
        // returns 0x101, while -m returns 'm'; rule_of() leads both to the same rule. The short
        // options become ":cm:b:h", without --plain, which has no letter.
        longs.push_back({rules[i].long_name, has_arg, nullptr, kLongCode + static_cast<int>(i)});
        if (rules[i].short_name) {
            shorts += rules[i].short_name;
            shorts += rules[i].value ? ":" : "";
        }
    }
    longs.push_back({nullptr, 0, nullptr, 0});

    // getopt_long reorders the pointers, never the strings.
    std::vector<std::string> strings(1, command.name);
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings) {
        // Points into the strings, so the vector must not grow after this.
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(strings.size());

    auto rule_of = [&](int code) -> const Rule* {
        for (std::size_t i = 0; i < rules.size(); ++i) {
            if (code == kLongCode + static_cast<int>(i) ||
                (rules[i].short_name && code == rules[i].short_name)) {
                return &rules[i];
            }
        }
        return nullptr;
    };
    optind = 0;  // starts afresh
    opterr = 0;
    for (;;) {
        const int code = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr);
        if (code == -1) {
            break;
        }
        if (code == '?' || code == ':') {
            // The option as written: "-x" for a short one, "--name" (without "=value") for
            // a long one.
            const Rule* rule = rule_of(optopt);
            std::string written = argv[optind - 1];
            if (written.compare(0, 2, "--") == 0) {
                written = written.substr(0, written.find('='));
            } else if (optopt > 0 && optopt < kLongCode) {
                written = std::string("-") + static_cast<char>(optopt);
            }
            if (code == ':') {
                return usage_error(command, "option '" + written + "' needs a value");
            }
            // A known option reported with '?' is a flag written with a value, such as
            // "--plain=yes".
            if (rule) {
                return usage_error(command, "option '" + written + "' takes no value");
            }
            return usage_error(command, "unknown option '" + written + "'");
        }
        const Rule* rule = rule_of(code);
        if (rule->set) {
            *rule->set = true;
        } else {
            *rule->value = optarg;
            if (rule->given) {
                *rule->given = true;
            }
        }
    }
    // Acted on after the whole scan, so a wrong option anywhere takes precedence over --help, and
    // missing operands do not matter.
    if (help) {
        print_command_help(command);
        return finish_stdout(command.name, kExitOk);
    }
    // The scan has moved the operands behind the options, and optind is the index of the first.
    operands.assign(argv.begin() + optind, argv.begin() + argc);
    return std::nullopt;
}

}  // namespace qrn::cli
