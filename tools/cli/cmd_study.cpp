// qrn lex [--in STUDY] KEY, qrn comment STUDY REFERENCE, qrn topic STUDY TOPIC: entries of the
// study texts (.qst) that lie beside the program or in the user's texts directory; and
// qrn pack of a SWORD commentary or lexicon, which writes one.
#include <algorithm>
#include <cstdio>

#include "books/canon.h"
#include "charset/cp1252.h"
#include "commands.h"
#include "files/paths.h"
#include "files/lookup.h"
#include "files/read.h"
#include "options.h"
#include "output.h"
#include "studypack.h"
#include "study/from_files.h"
#include "study/from_sword.h"
#include "study/search.h"
#include "sword/locate.h"
#include "textdirs/textdirs.h"
#include "textfind.h"
#include "view/bookcodes.h"
#include "view/widefold.h"
#include "writer/pack.h"

namespace qrn::cli {
namespace {

// An opened study text. The view is opened on the bytes of the mapped file, so the two stay
// together; members are destroyed in reverse order, so the view goes before the mapping.
struct Study {
    std::string path;
    files::MappedFile file;
    study::StudyView view;
};

// Opens the study file at path; false with a message.
bool open_study(const std::string& path, Study& s, std::string& error) {
    s.path = path;
    std::string why;
    // The size limit is 2 to the power 32 bytes, 4 GiB. A failed open that leaves why empty is
    // taken to mean that the file is over this limit.
    if (s.file.open(path, std::uint64_t(1) << 32, files::Pages::kWhenRead, why) !=
        files::MappedFile::Opened::kOpen) {
        error = why.empty() ? path + ": larger than any study text" : why;
        return false;
    }
    if (!s.view.open(s.file.bytes(), why)) {
        // The view knows only bytes, so the path is put before its message here.
        error = path + ": " + why;
        return false;
    }
    return true;
}

// The study files installed, in the order of the text directories.
std::vector<std::string> study_files() {
    std::vector<std::string> paths;
    // The order matters to callers: find_study takes the first file that matches, and run_keyed
    // the first lexicon that has the key.
    for (const std::string& dir : text_directories(program_directory())) {
        for (const std::string& file : files::files_in(dir, ".qst")) {
            paths.push_back(dir + "/" + file);
        }
    }
    return paths;
}

// STUDY: a path, or the file name (without .qst) or name of an installed study text.
bool find_study(const std::string& what, Study& s, std::string& error) {
    // An existing file wins over an installed study of the same name. If it cannot be opened, that
    // error is final and the installed studies are not tried.
    if (files::kind(what) == files::Kind::kFile) {
        return open_study(what, s, error);
    }
    for (const std::string& path : study_files()) {
        const std::string file = path.substr(files::last_separator(path) + 1);
        Study candidate;
        std::string ignored;
        // The file name is compared first, so a study is opened for its inner name only when the
        // file name does not match. Candidates that fail to open are passed over, and their
        // messages are dropped.
        if (sword::same_key(file, what + ".qst") ||
            (open_study(path, candidate, ignored) &&
             sword::same_key(candidate.view.name(), what))) {
            // Opened afresh into the caller's Study. A damaged file that matched by its file name
            // reports its error here.
            return open_study(path, s, error);
        }
    }
    error = what +
            ": no such study text (none of that name or file name beside the program "
            "or among the user's texts)";
    return false;
}

// Writes a span as briefly as it can: 3:16 alone for one verse, 3:16-18 within a chapter, 3:16-4:2
// across chapters, each after the book's code.
std::string span_text(const study::Span& s) {
    // A book index beyond the canon is held to the last book, so the pointer stays inside the
    // table.
    const BookInfo* book = canon_begin() + std::min<std::size_t>(s.book, canon_size() - 1);
    std::string t =
        std::string(book->code) + " " + std::to_string(s.chapter) + ":" + std::to_string(s.verse);
    if (s.last_chapter != s.chapter) {
        t += "-" + std::to_string(s.last_chapter) + ":" + std::to_string(s.last_verse);
    } else if (s.last_verse != s.verse) {
        t += "-" + std::to_string(s.last_verse);
    }
    return t;
}

// Prints entry i under its heading; the status to exit with.
int print_entry(const Command& self, const Study& s, std::uint32_t i, const std::string& heading) {
    std::string text, error;
    // The text is read before Output exists, so an entry that cannot be read prints no heading.
    if (!s.view.text(i, text, error)) {
        return input_error(self, s.path + ": " + error);
    }
    Output out;
    out.append(utf8_for_display(heading) + " (" + utf8_for_display(s.view.name()) + ")\n");
    out.append(text + "\n");
    const std::vector<study::Span> verses = s.view.verses(i);
    if (!verses.empty()) {
        std::string line = "verses:";
        for (const study::Span& v : verses) {
            line += " " + span_text(v) + ";";
        }
        // Each span was added with a semicolon after it; the last one is turned into the line's
        // end.
        line.back() = '\n';
        out.append(line);
    }
    return out.finish(self, kExitOk);
}

// "John 3:16", "Ps 23", "1 Cor 13:4": a verse (a chapter's first when none is given).
bool parse_reference(const std::string& typed, const BookInfo*& book, std::uint16_t& chapter,
                     std::uint16_t& verse) {
    // The last space divides book from place, so "1 Cor 13:4" gives "1 Cor" and "13:4". Input
    // without a space is refused.
    const std::size_t space = typed.find_last_of(' ');
    if (space == std::string::npos) {
        return false;
    }
    const std::string name = typed.substr(0, space), place = typed.substr(space + 1);
    book = book_for_name(name);
    if (!book) {
        book = book_by_any_name(name);
    }
    // A comma is accepted as well as a colon, so 3,16 reads the same as 3:16. With neither, colon
    // is npos and the whole place is taken as the chapter.
    const std::size_t colon = place.find_first_of(":,");
    const auto number = [](const std::string& s, std::uint16_t& n) {
        // Four digits at most keep the value to 9999, which fits in 16 bits and cannot make stoi
        // throw. Zero is refused below, since chapters and verses count from 1.
        if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        n = std::uint16_t(std::stoi(s));
        return n > 0;
    };
    verse = 1;
    // A colon with nothing after it, as in "3:", fails because number refuses an empty string. The
    // verse stays 1 only when no separator was typed.
    return book && number(place.substr(0, colon), chapter) &&
           (colon == std::string::npos || number(place.substr(colon + 1), verse));
}

// Shared by lex and topic, which differ in how the study is chosen: a lexicon is optional and
// comes through --in, while a topical index is the first operand.
int run_keyed(const Command& self, const std::vector<std::string>& args, study::Kind kind) {
    std::string in;
    bool in_given = false;
    Options options;
    if (kind == study::Kind::kLexicon) {
        options.value("in", 0, in, &in_given);
    }
    std::vector<std::string> operands;
    if (const std::optional<int> done = options.parse(self, args, operands)) {
        return *done;
    }
    const std::size_t wanted = kind == study::Kind::kLexicon ? 1 : 2;
    if (operands.size() != wanted) {
        return usage_error(self, operands.size() > wanted ? "too many arguments"
                                                          : "expected the study text and a key");
    }
    // The key is the last operand in both forms, so this holds with or without a study operand
    // before it.
    const std::string& key = operands.back();
    std::vector<std::string> candidates;
    if (kind == study::Kind::kLexicon && !in_given) {
        candidates = study_files();  // the first lexicon that has the key
    } else {
        candidates.push_back(kind == study::Kind::kLexicon ? in : operands[0]);
    }
    for (const std::string& c : candidates) {
        Study s;
        std::string error;
        // A single candidate goes through find_study, which takes a path or a name, and its
        // failure is reported. With several candidates, which are paths from study_files, one that
        // will not open is skipped so that the others still get their turn.
        if (!(candidates.size() == 1 ? find_study(c, s, error) : open_study(c, s, error))) {
            if (candidates.size() == 1) {
                return input_error(self, error);
            }
            continue;
        }
        if (s.view.kind() != kind && candidates.size() == 1) {
            return input_error(self, s.path + ": a " + study::kind_name(s.view.kind()) +
                                         ", not a " + study::kind_name(kind));
        }
        if (s.view.kind() != kind) {
            continue;
        }
        // find_key signals a missing key with an index that is not below size(). The loop then
        // goes on to the next candidate.
        const std::uint32_t i = s.view.find_key(key);
        if (i < s.view.size()) {
            // The heading is the key as the study holds it, not as the user typed it.
            return print_entry(self, s, i, std::string(s.view.key(i)));
        }
    }
    // Reached when no candidate had the key, and also when no study is installed and the loop had
    // nothing to go through.
    std::fprintf(stderr, "qrn: %s: no entry '%s'\n", self.name, utf8_for_display(key).c_str());
    return kExitNotFound;
}

}  // namespace

// Decides whether search treats its first operand as a study text. The .qst ending is enough by
// itself, even if no such file exists, so that search_study reports the missing study.
bool names_study(const std::string& what) {
    if (what.size() > 4 && what.compare(what.size() - 4, 4, ".qst") == 0) {
        return true;
    }
    // An existing file with another ending is left to the Bible texts, even if an installed study
    // has the same name.
    if (files::kind(what) == files::Kind::kFile) {
        return false;
    }
    // Only the answer is kept. The study opened here is closed again on return, and search_study
    // looks it up once more.
    Study s;
    std::string ignored;
    return find_study(what, s, ignored);
}

int search_study(const Command& self, const std::string& what,
                 const std::vector<std::string>& words, bool exact, bool count_only,
                 std::size_t max, bool headwords) {
    Study s;
    std::string error;
    if (!find_study(what, s, error)) {
        return input_error(self, error);
    }
    study::EntrySearch search;
    // The words are prepared before any entry is read, so words that cannot be searched for are
    // reported as a usage error.
    if (!search.prepare(words, exact ? Marks::kKept : Marks::kIgnored, error)) {
        return usage_error(self, error);
    }
    // Entries of a commentary are headed by verse spans, not by keys, so there is nothing for
    // --headwords to search.
    if (headwords && s.view.kind() == study::Kind::kCommentary) {
        return usage_error(self, s.path + ": a commentary has no headwords");
    }
    std::vector<std::uint32_t> found;
    if (!(headwords ? search.run_headwords(s.view, max, found, error)
                    : search.run(s.view, max, found, error))) {
        return input_error(self, s.path + ": " + error);
    }
    Output out;
    std::string text;
    // With --count the loop body is not entered, and the number is printed after it.
    for (std::size_t k = 0; k < found.size() && !count_only && !out.stopped(); ++k) {
        const std::uint32_t i = found[k];
        if (!s.view.text(i, text, error)) {
            out.finish(self, kExitError);
            return input_error(self, s.path + ": " + error);
        }
        const std::string heading = s.view.kind() == study::Kind::kCommentary
                                        ? span_text(s.view.span(i))
                                        : std::string(s.view.key(i));
        // One line per entry: the heading and the first line of its text. When the text has no
        // line break, find gives npos and substr takes all of it.
        out.append(utf8_for_display(heading) + " " +
                   utf8_for_display(text.substr(0, text.find('\n'))) + "\n");
    }
    if (count_only) {
        out.append(std::to_string(found.size()) + "\n");
    }
    // An empty result gives kExitNotFound with --count too, after the 0 has been printed.
    return out.finish(self, found.empty() ? kExitNotFound : kExitOk);
}

int run_lex(const Command& self, const std::vector<std::string>& args) {
    return run_keyed(self, args, study::Kind::kLexicon);
}

int run_topic(const Command& self, const std::vector<std::string>& args) {
    return run_keyed(self, args, study::Kind::kTopics);
}

// Looks up an entry by verse instead of by key, so it does not go through run_keyed.
int run_comment(const Command& self, const std::vector<std::string>& args) {
    Options options;
    std::vector<std::string> operands;
    if (const std::optional<int> done = options.parse(self, args, operands)) {
        return *done;
    }
    if (operands.size() != 2) {
        return usage_error(
            self, operands.size() > 2 ? "too many arguments" : "expected STUDY and REFERENCE");
    }
    Study s;
    std::string error;
    if (!find_study(operands[0], s, error)) {
        return input_error(self, error);
    }
    // find_study accepts any kind of study, so the kind must be checked before the verse lookup.
    if (s.view.kind() != study::Kind::kCommentary) {
        return input_error(
            self, s.path + ": a " + study::kind_name(s.view.kind()) + ", not a commentary");
    }
    const BookInfo* book = nullptr;
    std::uint16_t chapter = 0, verse = 0;
    if (!parse_reference(operands[1], book, chapter, verse)) {
        return usage_error(self, "'" + operands[1] + "' is no reference such as \"John 3:16\"");
    }
    // As with find_key, an index not below size() means that no entry was found. The book pointer
    // is set here, because parse_reference succeeds only with a book.
    const std::uint32_t i =
        s.view.find_verse(std::uint16_t(canonical_index(*book)), chapter, verse);
    if (i >= s.view.size()) {
        std::fprintf(stderr, "qrn: %s: no entry at %s %u:%u\n", self.name, book->code,
                     unsigned(chapter), unsigned(verse));
        return kExitNotFound;
    }
    // Headed by the span the entry itself records, not by the reference that was typed.
    return print_entry(self, s, i, span_text(s.view.span(i)));
}

// Returns false when the source is no study, leaving status untouched so that run_pack goes on to
// pack it as a text. True means the source was dealt with here, whether it succeeded or failed,
// and status holds the exit code.
bool pack_study(const Command& self, const std::string& source, const std::string& out_path,
                bool install, bool verbose, int& status) {
    study::StudyText text;
    std::vector<std::string> warnings;
    std::string error, bytes;
    bool made = false;
    if (sword::names_module(source)) {
        sword::ModuleInfo info;
        // A module that cannot be found also returns false, and its message is dropped here.
        if (!sword::find_module(source, info, error) ||
            (info.kind != sword::Kind::kCommentary && info.kind != sword::Kind::kLexicon)) {
            return false;  // a Bible, packed as a text
        }
        made = study::study_from_module(info, text, warnings, error);
    } else if (study::is_dictionary_file(source)) {
        made = study::study_from_file(source, text, warnings, error);
    } else {
        return false;
    }
    std::string out = out_path;
    // From here made carries success through the steps: one that fails clears it and sets error,
    // and all failures are reported in one place below.
    if (made && install) {
        made = install_path(source, out, error);
        // The install path ends in .qrn, so its last four characters give way to the study ending:
        // abc.qrn becomes abc.qst.
        out = out.substr(0, out.size() - 4) + ".qst";  // NAME.qrn
        if (made && files::kind(out) != files::Kind::kNone) {
            std::fprintf(stderr, "qrn: %s: %s is replaced\n", self.name,
                         utf8_for_display(out).c_str());
        }
    }
    // An output named .tsv receives a lexicon in its tab-separated source form.
    const bool as_tsv = !install && out.size() > 4 && out.compare(out.size() - 4, 4, ".tsv") == 0;
    // Only a commentary is refused here; it has to be written as .qst.
    if (made && as_tsv && text.kind == study::Kind::kCommentary) {
        made = false;
        error = out + ": a commentary has no tab-separated form; name a .qst file";
    }
    if (made && as_tsv) {
        bytes = study::lexicon_as_tsv(text);
    }
    // The short circuits keep the order: write_study runs only when a study was made and no .tsv
    // is wanted, and the file is written only when bytes holds the finished content. A failure
    // before that leaves the output path unwritten.
    if (!made || (!as_tsv && !study::write_study(text, bytes, error)) ||
        !write_file_atomically(out, bytes, error)) {
        status = input_error(self, error);
        // True even on failure, or run_pack would go on and try to pack the same source as a Bible
        // text.
        return true;
    }
    // Warnings wait until the file is written, so a failed run reports just its error.
    for (const std::string& w : warnings) {
        std::fprintf(stderr, "qrn: %s: %s\n", self.name, utf8_for_display(w).c_str());
    }
    if (verbose) {
        std::printf("%s: a %s of %zu entries, %zu bytes\n", out.c_str(),
                    study::kind_name(text.kind), text.entries.size(), bytes.size());
    }
    if (install) {
        // Installing prints the path chosen, since the user did not name one; install_text does
        // the same for Bible texts.
        std::printf("%s\n", out.c_str());
    }
    status = finish_stdout(self.name, kExitOk);
    return true;
}

}  // namespace qrn::cli
