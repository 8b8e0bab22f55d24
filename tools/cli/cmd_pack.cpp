// qrn pack [-v] SOURCE OUT, qrn pack [-v] --install SOURCE
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "commands.h"
#include "options.h"
#include "textdirs.h"
#include "writer/pack.h"

namespace qrn::cli {
namespace {

// The file name a source installs as: "data/kjv.tsv.gz" becomes "kjv.qrn".
std::string installed_file_name(const std::string& source) {
    std::string name = source.substr(source.find_last_of('/') + 1);
    for (const char* suffix : {".gz", ".tsv"}) {
        const std::string s = suffix;
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
            name.resize(name.size() - s.size());
        }
    }
    return name + ".qrn";
}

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
    out = dir + "/" + installed_file_name(source);
    return true;
}

}  // namespace

int run_pack(const Command& self, const std::vector<std::string>& args) {
    bool verbose = false, install = false;
    Options options;
    options.flag("verbose", 'v', verbose).flag("install", 0, install);
    std::vector<std::string> operands;
    if (const std::optional<int> done = options.parse(self, args, operands)) {
        return *done;
    }
    const std::size_t wanted = install ? 1 : 2;
    if (operands.size() != wanted) {
        return usage_error(self, operands.size() > wanted ? "too many arguments"
                                 : install                ? "expected SOURCE"
                                                          : "expected SOURCE and OUT");
    }
    BuildStats stats;
    std::string error;
    if (install) {
        std::string out;
        if (!install_path(operands[0], out, error)) {
            return input_error(self, error);
        }
        operands.push_back(out);
    }
    if (!pack_file(operands[0], operands[1], error, &stats)) {
        return input_error(self, error);
    }
    if (verbose) {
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
