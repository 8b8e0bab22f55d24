// qrn pack [-v] [OPTIONS] SOURCE OUT, qrn pack [-v] [OPTIONS] --install SOURCE
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "commands.h"
#include "options.h"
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
    bool verbose = false, install = false, format_given = false;
    std::string format;
    sources::ReadOptions read_options;
    Options options;
    options.flag("verbose", 'v', verbose)
        .flag("install", 0, install)
        .value("format", 0, format, &format_given)
        .value("name", 0, read_options.name)
        .value("copyright", 0, read_options.copyright)
        .value("language", 0, read_options.language);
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
    if (!sources::read_text(operands[0], read_options, text, notes, error) ||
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
    return finish_stdout(self.name, kExitOk);
}

}  // namespace qrn::cli
