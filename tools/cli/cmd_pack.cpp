// qrn pack [-v] [OPTIONS] SOURCE OUT, qrn pack [-v] [OPTIONS] --install SOURCE
#include <cstdio>

#include "commands.h"
#include "options.h"
#include "charset/cp1252.h"
#include "files/paths.h"
#include "files/replace.h"
#include "install/install.h"
#include "sources/read.h"
#include "studypack.h"
#include "sword/locate.h"
#include "textdirs/textdirs.h"
#include "textfind.h"
#include "versify/versify.h"
#include "view/fold.h"

namespace qrn::cli {
namespace {

void print_stats(const std::string& out, const BuildStats& stats,
                 const std::vector<std::string>& notes) {
    for (const std::string& note : notes) {
        if (!sources::is_warning(note)) {  // those went to standard error already
            std::printf("%s\n", note.c_str());
        }
    }
    std::printf(
        "%s: %u parts, %u books, %u chapters, %u verses, %u words (%u distinct), longest "
        "verse %u bytes of codes, %zu bytes\n",
        out.c_str(), stats.parts, stats.books, stats.chapters, stats.verses, stats.running_words,
        stats.distinct_words, stats.longest_verse, stats.file_size);
}

// The one line that says a text went into the .qrw format for what .qrn cannot hold.
void say_wide(const Command& self, const sources::Packed& packed) {
    if (packed.wide && !packed.why.empty()) {
        std::fprintf(stderr,
                     "qrn: %s: packed as %s in the .qrw format, which holds what .qrn cannot: %s\n",
                     self.name, utf8_for_display(packed.path).c_str(), packed.why.c_str());
    }
}

// Every text of the directories that are listed, in list order, with its name.
std::vector<ListedText> listed_texts() {
    std::vector<ListedText> texts;
    for (const std::string& dir : text_directories(program_directory())) {
        for (const std::string& file : qrn_files(dir)) {
            const std::string path = dir + "/" + file;
            texts.push_back({path, text_name(path)});
        }
    }
    return texts;
}

// Warns of an installed text beside the program that has the file name of the user's text
// just written at `path`: the plain name means that one.
void warn_of_clashes(const Command& self, const std::string& path, const std::string& name) {
    const std::string file = path.substr(files::last_separator(path) + 1);
    const std::string stem = fold_name(file_stem(file));
    const std::string user = user_text_directory();
    for (const std::string& dir : text_directories(program_directory())) {
        if (dir == user) {
            continue;
        }
        for (const std::string& other : qrn_files(dir)) {
            if (fold_name(file_stem(other)) == stem) {
                const std::string clash =
                    dir + "/" + other + " has this file name too: '" + file_stem(file) +
                    "' means that one; name this text by its name ('" + name + "') or its path";
                std::fprintf(stderr, "qrn: %s: warning: %s\n", self.name,
                             utf8_for_display(clash).c_str());
            }
        }
    }
}

// Packs source for the user's texts directory and puts it where the rule of names says:
// a free file name, or over the user's own text of the same name (an update). A name that is
// listed already is refused.
int install_text(const Command& self, const std::string& source,
                 const sources::ReadOptions& options, bool verbose) {
    std::string wanted, error, name;
    if (!install_path(source, wanted, error)) {
        return input_error(self, error);
    }
    const std::string temporary = temporary_for(wanted);
    std::vector<std::string> notes;
    BuildStats stats;
    sources::Packed packed;
    if (!pack_to_temporary(source, temporary, options, name, error, &stats, &notes, &packed)) {
        return input_error(self, error);
    }
    if (packed.wide) {
        wanted = sources::wide_path(wanted);
    }
    const InstallPlan plan = plan_install(wanted, name, listed_texts());
    const std::string shown = utf8_for_display(name);
    if (plan.kind == InstallPlan::Kind::kRefused) {
        drop_temporary(temporary);
        return input_error(self, "the text could not be added: the translation '" + shown +
                                     "' is there already (" + utf8_for_display(plan.holder) + ")");
    }
    if (!move_into_place(temporary, plan, error)) {
        return input_error(self, utf8_for_display(error));
    }
    if (verbose) {
        print_stats(plan.target, stats, notes);
    }
    packed.path = plan.target;
    say_wide(self, packed);
    std::printf("%s\n", plan.target.c_str());
    if (plan.kind == InstallPlan::Kind::kUpdate) {
        std::fprintf(stderr, "qrn: %s: '%s' updated: the text of this name in %s is replaced\n",
                     self.name, shown.c_str(), utf8_for_display(plan.target).c_str());
    } else if (plan.renamed) {
        std::fprintf(stderr, "qrn: %s: %s holds another text ('%s'): installed as %s\n", self.name,
                     utf8_for_display(plan.holder).c_str(),
                     utf8_for_display(plan.holder_name).c_str(),
                     utf8_for_display(plan.target).c_str());
    }
    warn_of_clashes(self, plan.target, name);
    return finish_stdout(self.name, kExitOk);
}

}  // namespace

int run_pack(const Command& self, const std::vector<std::string>& args) {
    bool verbose = false, install = false, format_given = false, numbered = false, wide = false;
    std::string format, numbering_arg;
    sources::ReadOptions read_options;
    Options options;
    options.flag("verbose", 'v', verbose)
        .flag("install", 0, install)
        .value("format", 0, format, &format_given)
        .value("name", 0, read_options.name)
        .value("copyright", 0, read_options.copyright)
        .value("language", 0, read_options.language)
        .value("versification", 0, numbering_arg, &numbered)
        .flag("wide", 0, wide);
    std::vector<std::string> operands;
    if (const std::optional<int> done = options.parse(self, args, operands)) {
        return *done;
    }
    if (format_given) {
        read_options.format = sources::format_by_name(format);
        if (!read_options.format) {
            return usage_error(self,
                               "unknown format '" + format +
                                   "'; the formats are tsv, usfm, osis, zefania, usfx, sword");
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
    // A text that .qrn cannot hold goes into .qrw; --wide asks for .qrw whatever the text.
    read_options.form =
        wide ? sources::ReadOptions::Form::kWide : sources::ReadOptions::Form::kFitting;
    const std::size_t wanted = install ? 1 : 2;
    if (operands.size() != wanted) {
        return usage_error(self, operands.size() > wanted ? "too many arguments"
                                 : install                ? "expected SOURCE"
                                                          : "expected SOURCE and OUT");
    }
    std::string error;
    // A commentary or lexicon module, or a dictionary, is a study text.
    if (int status = 0; !format_given && pack_study(self, operands[0], install ? "" : operands[1],
                                                    install, verbose, status)) {
        return status;
    }
    if (install) {
        return install_text(self, operands[0], read_options, verbose);
    }
    std::vector<std::string> notes;
    BuildStats stats;
    read_options.write_extras = true;
    sources::Packed packed;
    if (!sources::pack_source(operands[0], operands[1], read_options, error, &stats, &notes,
                              &packed)) {
        return input_error(self, error);
    }
    say_wide(self, packed);
    for (const std::string& note : notes) {
        if (sources::is_warning(note)) {
            std::fprintf(stderr, "qrn: %s: %s\n", self.name, note.c_str());
        }
    }
    if (verbose) {
        print_stats(packed.path, stats, notes);
    }
    return finish_stdout(self.name, kExitOk);
}

}  // namespace qrn::cli
