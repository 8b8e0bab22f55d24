// qrn pack [-v] [OPTIONS] SOURCE OUT, qrn pack [-v] [OPTIONS] --install SOURCE
#include <cstdio>

#include "commands.h"
#include "options.h"
#include "charset/cp1252.h"
#include "sources/read.h"
#include "textdirs.h"
#include "textfind.h"
#include "versify/versify.h"
#include "view/fold.h"

namespace qrn::cli {
namespace {

// Warns of the installed texts beside the program that the user's text just written at
// `path` clashes with: one of the same file name (the plain name means that one), or one of
// the same name (the user's text is then left out).
void warn_of_clashes(const Command& self, const std::string& path) {
    const std::string file = path.substr(path.find_last_of('/') + 1);
    const std::string stem = fold_name(file_stem(file));
    const std::string name = text_name(path);
    const std::string user = user_text_directory();
    for (const std::string& dir : text_directories(program_directory())) {
        if (dir == user) {
            continue;
        }
        for (const std::string& other : qrn_files(dir)) {
            const std::string other_path = dir + "/" + other;
            std::string clash;
            if (fold_name(file_stem(other)) == stem) {
                clash = other_path + " has this file name too: '" + file_stem(file) +
                        "' means that one; name this text by its name ('" + name + "') or its path";
            } else if (!name.empty() && text_name(other_path) == name) {
                clash = other_path +
                        " has this name too: this text is left out of the list "
                        "and can be named by its path only";
            }
            if (!clash.empty()) {
                std::fprintf(stderr, "qrn: %s: warning: %s\n", self.name,
                             utf8_for_display(clash).c_str());
            }
        }
    }
}

}  // namespace

int run_pack(const Command& self, const std::vector<std::string>& args) {
    bool verbose = false, install = false, format_given = false, numbered = false;
    std::string format, numbering_arg;
    sources::ReadOptions read_options;
    Options options;
    options.flag("verbose", 'v', verbose)
        .flag("install", 0, install)
        .value("format", 0, format, &format_given)
        .value("name", 0, read_options.name)
        .value("copyright", 0, read_options.copyright)
        .value("language", 0, read_options.language)
        .value("versification", 0, numbering_arg, &numbered);
    std::vector<std::string> operands;
    if (const std::optional<int> done = options.parse(self, args, operands)) {
        return *done;
    }
    if (format_given) {
        read_options.format = sources::format_by_name(format);
        if (!read_options.format) {
            return usage_error(self, "unknown format '" + format +
                                         "'; the formats are tsv, usfm, osis, zefania, usfx");
        }
    }
    if (numbered) {
        Numbering n;
        if (!numbering_by_name(numbering_arg, n)) {
            return usage_error(self, "--versification: '" + numbering_arg +
                                         "' is no numbering (english or german)");
        }
        read_options.numbering = n;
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
    std::vector<std::string> notes;
    BuildStats stats;
    if (!sources::pack_source(operands[0], operands[1], read_options, error, &stats, &notes)) {
        return input_error(self, error);
    }
    for (const std::string& note : notes) {
        if (sources::is_warning(note)) {
            std::fprintf(stderr, "qrn: %s: %s\n", self.name, note.c_str());
        }
    }
    if (verbose) {
        for (const std::string& note : notes) {
            if (!sources::is_warning(note)) {
                std::printf("%s\n", note.c_str());
            }
        }
        std::printf(
            "%s: %u parts, %u books, %u chapters, %u verses, %u words (%u distinct), longest "
            "verse %u bytes of codes, %zu bytes\n",
            operands[1].c_str(), stats.parts, stats.books, stats.chapters, stats.verses,
            stats.running_words, stats.distinct_words, stats.longest_verse, stats.file_size);
    }
    if (install) {
        std::printf("%s\n", operands[1].c_str());
        warn_of_clashes(self, operands[1]);
    }
    return finish_stdout(self.name, kExitOk);
}

}  // namespace qrn::cli
