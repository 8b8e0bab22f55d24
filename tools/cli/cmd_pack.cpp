// qrn pack [-v] [OPTIONS] SOURCE OUT, qrn pack [-v] [OPTIONS] --install SOURCE
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "commands.h"
#include "sources/read.h"
#include "textdirs.h"
#include "writer/pack.h"
#include "writer/qrnfile.h"

namespace qrn::cli {
namespace {

// The path in the user's texts directory, which is made if missing. False with a message.
bool install_path(const std::string& source, std::string& out, std::string& error) {
    const std::string dir = user_text_directory();
    if (dir.empty()) {
        error = "no directory for the user's texts: neither XDG_DATA_HOME nor HOME is set";
        return false;
    }
    std::error_code failure;
    std::filesystem::create_directories(dir, failure);
    if (failure) {
        error = dir + ": " + failure.message();
        return false;
    }
    // "data/kjv.tsv.gz" installs as "kjv.qrn".
    out = dir + "/" + sources::source_stem(source) + ".qrn";
    return true;
}

}  // namespace

int run_pack(const Command& self, const std::vector<std::string>& args) {
    bool verbose = false, install = false;
    sources::ReadOptions options;
    std::vector<std::string> operands;
    bool options_done = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "--name VALUE" or "--name=VALUE".
        auto value_of = [&](const char* option, std::string& value, bool& bad) {
            const std::string o = option;
            if (a == o) {
                if (i + 1 >= args.size()) {
                    bad = true;
                    return true;
                }
                value = args[++i];
                return true;
            }
            if (a.compare(0, o.size() + 1, o + "=") == 0) {
                value = a.substr(o.size() + 1);
                return true;
            }
            return false;
        };
        bool missing = false;
        std::string format;
        if (options_done || a.size() < 2 || a[0] != '-') {
            operands.push_back(a);
        } else if (a == "--") {
            options_done = true;
        } else if (a == "-v" || a == "--verbose") {
            verbose = true;
        } else if (a == "--install") {
            install = true;
        } else if (value_of("--format", format, missing)) {
            if (!missing) {
                options.format = sources::format_by_name(format);
                if (!options.format) {
                    return usage_error(self,
                                       "unknown format '" + format +
                                           "'; the formats are tsv, usfm, osis, zefania, usfx");
                }
            }
        } else if (!value_of("--name", options.name, missing) &&
                   !value_of("--copyright", options.copyright, missing) &&
                   !value_of("--language", options.language, missing)) {
            return usage_error(self, "unknown option '" + a + "'");
        }
        if (missing) {
            return usage_error(self, "option '" + a + "' needs a value");
        }
    }
    const std::size_t wanted = install ? 1 : 2;
    if (operands.size() != wanted) {
        return usage_error(self, operands.size() > wanted ? "too many arguments"
                                 : install                ? "expected SOURCE"
                                                          : "expected SOURCE and OUT");
    }
    std::string error;
    if (install) {
        std::string out;
        if (!install_path(operands[0], out, error)) {
            return input_error(self, error);
        }
        operands.push_back(out);
    }
    SourceText text;
    std::vector<std::string> notes;
    std::string bytes;
    BuildStats stats;
    if (!sources::read_text(operands[0], options, text, notes, error) ||
        !build_qrn(text, bytes, error, &stats) ||
        !write_file_atomically(operands[1], bytes, error)) {
        return input_error(self, error);
    }
    if (verbose) {
        for (const std::string& note : notes) {
            std::printf("%s\n", note.c_str());
        }
        std::printf(
            "%s: %u parts, %u books, %u chapters, %u verses, %u words (%u distinct), longest "
            "verse %u bytes of codes, %zu bytes\n",
            operands[1].c_str(), stats.parts, stats.books, stats.chapters, stats.verses,
            stats.running_words, stats.distinct_words, stats.longest_verse, stats.file_size);
    }
    if (install) {
        std::printf("%s\n", operands[1].c_str());
    }
    return kExitOk;
}

}  // namespace qrn::cli
