// qrn: the command-line tool for .qrn texts.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"

#ifndef QRN_VERSION
#define QRN_VERSION "unknown"
#endif

namespace qrn::cli {
namespace {

const Command kCommands[] = {
    {"pack", "pack a source text (.tsv or .tsv.gz) into a .qrn file", "qrn pack [-v] SOURCE OUT",
     "Reads SOURCE, a tab-separated text (gzip-compressed or plain, UTF-8), and writes\n"
     "OUT, a .qrn file. OUT is written only if the whole text packs; an existing OUT is\n"
     "then replaced.\n"
     "\n"
     "  -v, --verbose   print a summary of the packed text\n",
     run_pack},
    {"read", "print verses with their references", "qrn read [--plain] TEXT RANGE...",
     "Prints every verse of each RANGE, one per line, with its reference. TEXT is the\n"
     "path of a .qrn file. RANGE is a book, a chapter or a verse, or a run of them:\n"
     "  \"John\"  \"John 3\"  \"John 3:16\"  \"John 3,16\"  \"John 3:16-18\"\n"
     "  \"Genesis 1:1-Revelation 22:21\"\n"
     "\n"
     "  --plain   print the text alone, without references\n",
     run_read},
    {"list", "list the texts in a directory", "qrn list [DIR]",
     "Lists the .qrn files in DIR (default: the directory of this program) with their\n"
     "name and size.\n",
     run_list},
};

const Command* find_command(const std::string& name) {
    for (const Command& c : kCommands) {
        if (name == c.name) {
            return &c;
        }
    }
    return nullptr;
}

void print_overview(std::FILE* to) {
    std::fprintf(to, "usage: qrn COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const Command& c : kCommands) {
        std::fprintf(to, "  %-8s %s\n", c.name, c.summary);
    }
    std::fprintf(to,
                 "\n'qrn help COMMAND' or 'qrn COMMAND --help' describes a command.\n"
                 "'qrn --version' prints the version.\n"
                 "\nexit status: 0 success, 1 nothing found or text not sound, 2 usage or "
                 "input error\n");
}

void print_command_help(const Command& c) {
    std::printf("usage: %s\n\n%s.\n", c.usage, c.summary);
    if (c.details && *c.details) {
        std::printf("\n%s", c.details);
    }
}

bool is_help_option(const std::string& a) {
    return a == "--help" || a == "-h";
}

}  // namespace

int usage_error(const Command& command, const std::string& what) {
    std::fprintf(stderr, "qrn: %s: %s\nusage: %s\n", command.name, what.c_str(), command.usage);
    return kExitError;
}

int input_error(const Command& command, const std::string& what) {
    std::fprintf(stderr, "qrn: %s: %s\n", command.name, what.c_str());
    return kExitError;
}

}  // namespace qrn::cli

int main(int argc, char** argv) {
    using namespace qrn::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        print_overview(stderr);
        return kExitError;
    }
    const std::string& first = args[0];
    if (is_help_option(first)) {
        print_overview(stdout);
        return kExitOk;
    }
    if (first == "--version") {
        std::printf("qrn %s\n", QRN_VERSION);
        return kExitOk;
    }
    if (first == "help") {
        if (args.size() == 1) {
            print_overview(stdout);
            return kExitOk;
        }
        const Command* c = find_command(args[1]);
        if (!c || args.size() > 2) {
            std::fprintf(
                stderr,
                c ? "qrn: help: expected one command name\n" : "qrn: help: unknown command '%s'\n",
                args[1].c_str());
            std::fprintf(stderr, "usage: qrn help COMMAND\n");
            return kExitError;
        }
        print_command_help(*c);
        return kExitOk;
    }
    if (!first.empty() && first[0] == '-') {
        std::fprintf(stderr, "qrn: unknown option '%s'\nusage: qrn COMMAND [ARGUMENTS]\n",
                     first.c_str());
        return kExitError;
    }
    const Command* c = find_command(first);
    if (!c) {
        std::fprintf(stderr, "qrn: unknown command '%s'; 'qrn --help' lists the commands\n",
                     first.c_str());
        return kExitError;
    }
    args.erase(args.begin());
    for (const std::string& a : args) {
        if (a == "--") {
            break;
        }
        if (is_help_option(a)) {
            print_command_help(*c);
            return kExitOk;
        }
    }
    return c->run(*c, args);
}
