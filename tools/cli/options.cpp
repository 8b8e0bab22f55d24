#include "options.h"

#include <getopt.h>

namespace qrn::cli {
namespace {

// getopt_long's code for the option of index i: beyond every character, so that a short
// option's letter is never mistaken for it.
constexpr int kLongCode = 0x100;

}  // namespace

Options& Options::flag(const char* long_name, char short_name, bool& set) {
    m_specs.push_back({long_name, short_name, &set, nullptr, nullptr});
    return *this;
}

Options& Options::value(const char* long_name, char short_name, std::string& value, bool* given) {
    m_specs.push_back({long_name, short_name, nullptr, &value, given});
    return *this;
}

std::optional<int> Options::parse(const Command& command, const std::vector<std::string>& args,
                                  std::vector<std::string>& operands) const {
    bool help = false;
    std::vector<Spec> specs = m_specs;
    specs.push_back({"help", 'h', &help, nullptr, nullptr});

    // ':' first: a missing value is told apart from an unknown option, and getopt prints
    // nothing itself.
    std::string shorts = ":";
    std::vector<option> longs;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const int has_arg = specs[i].value ? required_argument : no_argument;
        longs.push_back({specs[i].long_name, has_arg, nullptr, kLongCode + static_cast<int>(i)});
        if (specs[i].short_name) {
            shorts += specs[i].short_name;
            shorts += specs[i].value ? ":" : "";
        }
    }
    longs.push_back({nullptr, 0, nullptr, 0});

    // getopt_long reorders the pointers, never the strings.
    std::vector<std::string> strings(1, command.name);
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(strings.size());

    auto spec_of = [&](int code) -> const Spec* {
        for (std::size_t i = 0; i < specs.size(); ++i) {
            if (code == kLongCode + static_cast<int>(i) ||
                (specs[i].short_name && code == specs[i].short_name)) {
                return &specs[i];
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
            const Spec* spec = spec_of(optopt);
            std::string written = argv[optind - 1];
            if (written.compare(0, 2, "--") == 0) {
                written = written.substr(0, written.find('='));
            } else if (optopt > 0 && optopt < kLongCode) {
                written = std::string("-") + static_cast<char>(optopt);
            }
            if (code == ':') {
                return usage_error(command, "option '" + written + "' needs a value");
            }
            if (spec) {
                return usage_error(command, "option '" + written + "' takes no value");
            }
            return usage_error(command, "unknown option '" + written + "'");
        }
        const Spec* spec = spec_of(code);
        if (spec->set) {
            *spec->set = true;
        } else {
            *spec->value = optarg;
            if (spec->given) {
                *spec->given = true;
            }
        }
    }
    if (help) {
        print_command_help(command);
        return finish_stdout(command.name, kExitOk);
    }
    operands.assign(argv.begin() + optind, argv.begin() + argc);
    return std::nullopt;
}

}  // namespace qrn::cli
