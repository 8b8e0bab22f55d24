// qrn pack [-v] [OPTIONS] SOURCE OUT, qrn pack [-v] [OPTIONS] --install SOURCE
#include <cstdio>

#include "commands.h"
#include "options.h"
#include "sources/read.h"
#include "textdirs.h"
#include "versify/versify.h"

namespace qrn::cli {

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
