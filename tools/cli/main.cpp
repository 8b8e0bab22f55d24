// qrn: the command-line tool for .qrn texts.
#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "charset/cp1252.h"
#include "commands.h"

#ifndef QRN_VERSION
// Stands in when the build does not define QRN_VERSION. A build that does must define it as a
// quoted string, since --version prints it with %s.
#define QRN_VERSION "unknown"
#endif

namespace qrn::cli {
namespace {

// A macro and not a constant, because the compiler joins neighbouring string literals and so
// builds it into the details of info, read and search. It ends in a newline; a table entry adds
// "\n" before or after it where a blank line is wanted.
#define QRN_TEXT_HELP                                                                 \
    "TEXT is the path of a .qrn file, or the name, file name or a unique prefix of\n" \
    "either of an installed text (see 'qrn list'): \"kjv\", \"King James\",\n"        \
    "\"reina\". Case and accents do not matter.\n"

// Shared by read and search, the two commands whose help explains how a book is named. Like the
// text help above, it must stay a plain run of string literals to be joined into the table.
#define QRN_BOOK_HELP                                                                         \
    "A book is the text's name of it or a unique beginning of that; else a name or a\n"       \
    "common abbreviation in English, German or Spanish, or its code (\"Gen\", \"Ps\",\n"      \
    "\"1 Cor\", \"Rev\", \"John\", \"Offb\", \"Sal\", \"SNG\"), or a unique beginning of a\n" \
    "name in those languages. Case, accents, blanks and dots do not matter, and a\n"          \
    "leading I, II, III may be written 1, 2, 3. A book of one chapter is cited by verse:\n"   \
    "\"Jude 3\" is Jude 1:3, \"Jude 1-4\" its verses 1 to 4, \"Jude 1\" the whole book.\n"

// The fields follow the order of Command: name, summary, usage, details, run. The order of the
// entries is the order of the command list. print_command_help adds a full stop to the summary, so
// none ends in one. Further usage lines begin with at least seven blanks, the width of "usage: ",
// to line up under the first. The strings are printed through %s, so a percent sign in them needs
// no doubling.
const Command kCommands[] = {
    {"list", "list the installed texts, or the texts in a directory",
     "qrn list [--names] [DIR]\n       qrn list --sword",
     "Lists every .qrn file in DIR with its name, its numbers of parts, books and\n"
     "verses and its size in bytes. Exits with 1 when there is none.\n"
     "Without DIR it lists the installed texts: those in the directory of this\n"
     "program, where the reader's texts lie, then the user's own texts in\n"
     "$XDG_DATA_HOME/quirn (default ~/.local/share/quirn), shown with their path.\n"
     "A text of the user's whose name is listed already is left out.\n"
     "\n"
     "      --names   print only the file names without .qrn, one per line\n"
     "      --sword   list the SWORD modules there are instead (in $SWORD_PATH,\n"
     "                ~/.sword and /usr/share/sword), one a line, separated by tabs:\n"
     "                name, kind (Bible, commentary, lexicon, other), description\n"
     "                and .conf file. 'qrn pack' packs a Bible module by its name.\n",
     run_list},
    {"info", "describe a text", "qrn info [--books] TEXT",
     "Prints the name and copyright of TEXT, its numbers of parts, books, chapters,\n"
     "verses and running words, the size of its dictionary, and the sizes of its\n"
     "file and of what the reader holds in memory when it is open; for a text that\n"
     "holds more than its verses (a file TEXT.qrx beside it), how many headings, notes,\n"
     "cross references, verses with the words of Jesus, Strong's numbers, morphology\n"
     "codes, paragraphs and poetry lines it holds.\n"
     "\n" QRN_TEXT_HELP "\n"
     "  --books   print one line per book instead, separated by tabs: its canonical\n"
     "            code (\"GEN\", \"MAT\"; \"-\" for none), name, chapters and verses\n",
     run_info},
    {"read", "print verses with their references",
     "qrn read [--plain] [--headings] [--notes] [--strong] [--morph] [--jesus]\n"
     "                [--extras LIST] TEXT[,TEXT...] RANGE...",
     "Prints every verse of each RANGE, one per line, preceded by its reference.\n"
     "With several texts (\"kjv,web\") the texts are read side by side, verse by verse,\n"
     "matched by book, chapter and verse, across the English and German numberings:\n"
     "each verse's reference in the first text on a line of its own, then one line per\n"
     "text, indented, with the text's name and its verse; a verse numbered otherwise\n"
     "in that text is preceded by its own reference in brackets, and a text that lacks\n"
     "the verse gives a line with its name alone. RANGE is read in the first text.\n"
     "RANGE is a book, a chapter, a verse, or a run from one to another:\n"
     "  \"John\"  \"John 3\"  \"John 3:16\"  \"John 3,16\"  \"John 3:16-18\"  \"John 3-4\"\n"
     "  \"Genesis 1:1-Revelation 22:21\"  \"1 Cor 13\"  \"Ps 23\"\n"
     "\n" QRN_BOOK_HELP "\n" QRN_TEXT_HELP "\n"
     "  --plain      print the text of the verses alone, without references\n"
     "  --headings   print the headings and psalm titles before their verses, each on a\n"
     "               line of its own\n"
     "  --notes      mark the footnotes and cross references in the verse (\"[a]\") and\n"
     "               print them after it, one per line (\"  [a] text\")\n"
     "  --strong     print the Strong's numbers after their words (\"God<H430>\")\n"
     "  --morph      print the morphology codes after their words, after the Strong's\n"
     "               numbers (\"God<H430>{HNcmpa}\")\n"
     "  --jesus      put the words of Jesus between guillemets (\"\xC2\xABFollow me\xC2\xBB\")\n"
     "  --extras LIST  the same as a list of headings, notes, strong, morph and jesus,\n"
     "               or all (\"--extras=notes,strong\")\n"
     "A text that holds none of these prints as without them. Side by side, a text's\n"
     "headings go on lines of their own before its line, its notes after it, both\n"
     "indented to its verses.\n",
     run_read},
    {"search", "print the verses that contain all the given words",
     "qrn search [--count] [--max N] [--book NAME] [--exact] [--headings] [--notes] [--plain]\n"
     "                  [--headwords] TEXT WORD...",
     "Prints, with their references, the verses of TEXT that contain every WORD.\n"
     "Words match whole words of the text, ignoring case, accents (\"corazon\" finds\n"
     "\"corazón\") and the punctuation around them; a WORD ending in '*' matches every\n"
     "word that begins with it (\"lov*\").\n"
     "A WORD of several words (\"so loved\", quoted for the shell) is a phrase: those\n"
     "words in that order, with nothing but punctuation between them.\n"
     "In a text that holds Strong's numbers, WORDs that are all Strong's numbers (\"H430\",\n"
     "\"G26\", \"strong:H0430\") find the verses that have words with all of them.\n"
     "A study text (TEXT a .qst file or the name of an installed one, such as strongsgreek)\n"
     "is searched alike, entry by entry, Hebrew points, Greek accents and breathings\n"
     "ignored unless --exact; a lexicon's entries whose headword (its key or the first word\n"
     "of its text) is the WORD come first. Each is printed as its key or verses and its\n"
     "first line.\n"
     "Exits with 1 when no verse matches.\n"
     "\n"
     "  -c, --count       print the number of matching verses instead\n"
     "  -m, --max N       stop after N verses\n"
     "  -b, --book NAME   search one book only\n"
     "  -e, --exact       match case and accents as typed\n"
     "      --headings    find the WORDs in the headings too, as in verse text: a verse\n"
     "                    whose headings hold them all is found\n"
     "      --notes       find the WORDs in the footnotes and cross references instead\n"
     "      --plain       print the text of the verses alone, without references\n"
     "      --headwords   in a lexicon or topical index, only the entries whose headword\n"
     "                    is one of the WORDs\n"
     "\n" QRN_TEXT_HELP "\n" QRN_BOOK_HELP,
     run_search},
    {"pack",
     "pack a source text (tab-separated, USFM, OSIS, Zefania, USFX, SWORD module) into a .qrn "
     "file",
     "qrn pack [-v] [OPTIONS] SOURCE OUT\n       qrn pack [-v] [OPTIONS] --install SOURCE",
     "Reads SOURCE and writes OUT, a .qrn file. SOURCE is a tab-separated text, a USFM\n"
     "file, a directory or a .zip of USFM or OSIS files (one book each), an OSIS, Zefania\n"
     "XML or USFX file; plain or gzip-compressed; its form is recognised by its content.\n"
     "SOURCE may also be a SWORD Bible module (zText or RawText): its .conf file, its\n"
     "directory, or its name as 'qrn list --sword' shows it; the .conf's description,\n"
     "copyright and licence become the text's name and copyright line.\n"
     "A SWORD commentary or lexicon (zCom, RawCom, zLD, RawLD) packs into a study text\n"
     "instead (OUT should end in .qst; see 'qrn lex', 'qrn comment', 'qrn topic').\n"
     "OUT is written only if the whole text packs; an existing OUT is then replaced.\n"
     "A text that .qrn cannot hold (characters beyond Windows-1252, more than 32768\n"
     "words, verses beyond 255 bytes of codes) is written as a .qrw file (OUT with .qrw\n"
     "for its .qrn), and one line on standard error says so.\n"
     "What the source holds beside its verses (headings, notes, cross references, the\n"
     "words of Jesus, Strong's numbers, morphology, paragraphs) goes into a file beside\n"
     "OUT with the suffix .qrx (not with --install); a tab-separated source takes it from\n"
     "the .qrx file beside the source.\n"
     "\n"
     "  -v, --verbose        print where the name and copyright came from, each verse\n"
     "                       or chapter missing in the source (kept empty), each piece\n"
     "                       of markup left out or mended (malformed OSIS whose meaning\n"
     "                       is clear) and a summary of the packed text\n"
     "      --format FORM    read SOURCE as FORM: tsv, usfm, osis, zefania, usfx or\n"
     "                       sword\n"
     "      --name NAME      the text's name (default: the source's, else its file name)\n"
     "      --copyright TEXT the copyright line (default: the source's, else none)\n"
     "      --language TAG   the language of book and part names the source lacks\n"
     "                       (en, de, es; default: the source's, else English)\n"
     "      --versification NUMBERING\n"
     "                       store the verse numbering the text follows: 'english' (as\n"
     "                       the King James Bible) or 'german' (as the Luther Bible: Joel\n"
     "                       with four chapters, Psalm titles counted as verses). Without\n"
     "                       it the numbering is recognised from the chapter and verse\n"
     "                       counts.\n"
     "      --wide           write a .qrw file whatever the text (the format for every\n"
     "                       script; see docs/format.md)\n"
     "      --install        write the user's own text NAME.qrn into $XDG_DATA_HOME/quirn\n"
     "                       (default ~/.local/share/quirn), made if missing, where 'qrn'\n"
     "                       and the reader find it; NAME is SOURCE's file name without\n"
     "                       its suffixes (.tsv, .gz, .xml, .zip, ...). Prints the path.\n"
     "                       A text of another name there is kept (this one goes to\n"
     "                       NAME-2.qrn, and that is said); the name of one of the\n"
     "                       user's texts updates it; a name installed beside the\n"
     "                       program is refused (exit status 2).\n",
     run_pack},
    {"check", "verify .qrn files and name every fault", "qrn check FILE...",
     "Reads each FILE as a .qrn text and prints one line per departure from the format\n"
     "(string lists and their terminators, counts, index lists, word codes), with the\n"
     "offset where it lies, or \"FILE: sound\" and its counts. Departures the reader\n"
     "accepts are warnings (\"the reader accepts this\"); every other one is a fault.\n"
     "What lies beside a text that opens (FILE.qrx: headings, notes, Strong's numbers) is\n"
     "checked too: its counts follow on the text's line, or one line per fault.\n"
     "Exits with 0 when no FILE has a fault, 1 when one has, 2 when one cannot be read.\n",
     run_check},
    {"notes", "export or import the user's bookmarks, highlights and notes",
     "qrn notes export [--format json|csv] [FILE]\n       qrn notes import FILE",
     "export writes every mark to FILE (\"-\" or none: standard output); the file is\n"
     "written whole or not at all. JSON carries everything (labels, times); CSV\n"
     "(the default for FILE ending in .csv) has a row per verse, for spreadsheets.\n"
     "import merges the marks of FILE (either form; \"-\" reads standard input) into\n"
     "the user's: a mark there already is not doubled, labels are added, and a\n"
     "highlight or note that differs replaces the one there unless that one was\n"
     "changed later. Codes, \"yes\" and colours are read in any case. A file with a\n"
     "fault (a verse the English numbering lacks, too) imports nothing. Prints how\n"
     "many marks were added, changed and there already.\n"
     "\n"
     "      --format F   json or csv\n"
     "\n"
     "The marks are in $XDG_DATA_HOME/quirn/marks.db (default\n"
     "~/.local/share/quirn/marks.db), shared with the reader, which may run meanwhile.\n"
     "A database that does not open (damaged, not a database, from a newer version)\n"
     "is reported and left as it is; the reader sets it aside when it next starts.\n"
     "Exits with 2 on any error.\n",
     run_notes},
    {"lex", "print a lexicon's entry: a Strong's number or a word", "qrn lex [--in STUDY] KEY",
     "Prints the entry of KEY in the first installed lexicon that has it, or in STUDY:\n"
     "a Strong's number (\"G26\", \"H430\"; leading zeros and case do not matter) or a\n"
     "word. Study texts (.qst) are made by 'qrn pack' from SWORD lexicons and lie beside\n"
     "the program or among the user's texts. Exits with 1 when no entry has KEY.\n"
     "\n"
     "      --in STUDY   look in STUDY only: a .qst file, or the file name or name of\n"
     "                   an installed study text\n",
     run_lex},
    {"comment", "print a commentary's entry on a verse", "qrn comment STUDY REFERENCE",
     "Prints the entry of the commentary STUDY (a .qst file, or the file name or name of\n"
     "an installed one) whose verses hold REFERENCE (\"John 3:16\", \"Ps 23\"), with the\n"
     "verses it covers. Exits with 1 when none does.\n",
     run_comment},
    {"topic", "print a topical index's entry and the verses it names", "qrn topic STUDY TOPIC",
     "Prints the entry of TOPIC (case does not matter) in the topical index STUDY (a .qst\n"
     "file, or the file name or name of an installed one) and the verses it names.\n"
     "Exits with 1 when there is none.\n",
     run_topic},
};

// Matches the whole name with its case: "read" is found, while "Read" and "rea" give null. The
// pointer is into the static table, so it stays valid until the program ends and the caller frees
// nothing.
const Command* find_command(const std::string& name) {
    for (const Command& c : kCommands) {
        if (name == c.name) {
            return &c;
        }
    }
    return nullptr;
}

// The stream is the caller's choice: stdout when the help was asked for, stderr when qrn was run
// without arguments. On stdout the caller still has to call finish_stdout to learn whether the
// text was written.
void print_overview(std::FILE* to) {
    std::fprintf(to, "usage: qrn COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const Command& c : kCommands) {
        // Names are padded to 8 columns, enough for "comment", the longest now at 7 letters. A
        // name of more than 8 letters would push its summary out of line, and the width would have
        // to grow.
        std::fprintf(to, "  %-8s %s\n", c.name, c.summary);
    }
    // This text is itself the format string and has no arguments, so a percent sign added to it
    // must be written twice.
    std::fprintf(to,
                 "\n'qrn help COMMAND' or 'qrn COMMAND --help' describes a command.\n"
                 "'qrn --version' prints the version.\n"
                 "\nOptions may come before or after the operands: --max=3, --max 3, -m3, -m 3,\n"
                 "grouped short options (-cm3); '--' ends the options.\n"
                 "\nTexts are read in Windows-1252 and printed in UTF-8.\n"
                 "\nexit status: 0 success, 1 nothing found or text not sound, 2 usage or "
                 "input error.\nWhen the reader of the output goes away (a closed pipe), "
                 "qrn stops quietly with\nthe status it would have had.\n");
}

// main asks this of the first argument alone. In "qrn read --help" the option comes after the
// command name and is handed to the command with its other arguments.
bool is_help_option(const std::string& a) {
    return a == "--help" || a == "-h";
}

// Texts are mapped into memory: one that another program cuts short while it is read raises
// SIGBUS on the pages that are gone. The command then ends with a message and the status of
// an input error instead of a crash.
#ifndef _WIN32
void on_file_shrunk(int) {
    // A signal can arrive in the middle of any library call, so the handler keeps to write and
    // _exit, which are allowed there; fprintf or an allocation could block on a lock the
    // interrupted code holds. The message is therefore a fixed array, ready before the signal
    // comes.
    static const char kMessage[] = "qrn: the text file was cut short while it was read\n";
    // sizeof counts the closing null, which is left out. A failed or short write changes nothing,
    // since the process ends either way.
    const ssize_t written = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    (void)written;
    // Returning would run the faulting access again and raise the signal anew. _exit also skips
    // the flushing of stdio, so output still in the buffer of stdout is dropped; exit would run
    // code that is not allowed in a handler.
    _exit(kExitError);
}
#endif

}  // namespace

// Writes to stdout without flushing or checking, so a caller follows it with finish_stdout, as
// main does for "qrn help COMMAND".
void print_command_help(const Command& c) {
    std::printf("usage: %s\n\n%s.\n", c.usage, c.summary);
    // Null and empty details are treated alike: the help then ends after the summary, without a
    // stray blank line.
    if (c.details && *c.details) {
        std::printf("\n%s", c.details);
    }
}

// For a command line that is wrong in itself, hence the usage after the message. The status is
// returned so that a command can report and leave in one statement.
int usage_error(const Command& command, const std::string& what) {
    std::fprintf(stderr, "qrn: %s: %s\nusage: %s\n", command.name, what.c_str(), command.usage);
    return kExitError;
}

// For arguments of the right form whose content fails, where the usage would not help. main also
// calls it when memory runs out.
int input_error(const Command& command, const std::string& what) {
    // A message may quote a path or a name from a file: shown without control characters.
    std::fprintf(stderr, "qrn: %s: %s\n", command.name, utf8_for_display(what).c_str());
    return kExitError;
}

// Prints just as input_error does but drops its status 2 for 1, so that a script can tell a text
// with faults from a file or argument that could not be used.
int unsound_error(const Command& command, const std::string& what) {
    input_error(command, what);
    return kExitNotFound;
}

}  // namespace qrn::cli

// Sets up streams and signals first, so they are in force before a command writes or opens
// anything. Then the first argument decides: the help options, --version and the word "help" are
// answered here, another option is refused, and anything else is looked up in kCommands and run
// with the arguments after it. What the command returns becomes the exit status.
int main(int argc, char** argv) {
    using namespace qrn::cli;
#ifdef _WIN32
    // Bytes as they are, as on Linux: no CR put before each LF, no end of input at a ^Z. A
    // closed pipe shows up as a failed write there too, and a mapped file cannot shrink.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#else
    // A closed pipe shows up as EPIPE from write(), where the commands stop quietly.
    std::signal(SIGPIPE, SIG_IGN);
    // The braces zero the structure, so no flags are set and the plain one-argument handler is the
    // form in use. The word struct is needed because a function of the same name hides the type.
    struct sigaction shrunk {};
    shrunk.sa_handler = on_file_shrunk;
    // No further signals are held back while the handler runs; SIGBUS itself is blocked meanwhile
    // by default.
    sigemptyset(&shrunk.sa_mask);
    sigaction(SIGBUS, &shrunk, nullptr);
#endif
    // Leaves out the program's own name, so args[0] is the command or a leading option.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Running qrn bare counts as a usage error: the same overview as for --help, but on stderr and
    // with status 2, so that a pipe does not take it for a result.
    if (args.empty()) {
        print_overview(stderr);
        return kExitError;
    }
    // A reference into args, not a copy. It must not be used after the erase below, which moves
    // the other arguments down or leaves the vector empty.
    const std::string& first = args[0];
    // This and --version have to be tested before the general check for a leading '-', which would
    // refuse them as unknown options.
    if (is_help_option(first)) {
        print_overview(stdout);
        // No command is at work yet, so a write error is reported without a name. The status can
        // still turn into kExitError, for instance on a full disk.
        return finish_stdout(nullptr, kExitOk);
    }
    if (first == "--version") {
        std::printf("qrn %s\n", QRN_VERSION);
        return finish_stdout(nullptr, kExitOk);
    }
    // "help" is not in kCommands, so it has to be caught before the lookup, which would call it
    // unknown.
    if (first == "help") {
        if (args.size() == 1) {
            print_overview(stdout);
            return finish_stdout(nullptr, kExitOk);
        }
        // args[1] exists here, because the case of "help" alone has returned above.
        const Command* c = find_command(args[1]);
        // An unknown name is reported first, even when more arguments follow: "qrn help foo bar"
        // complains of 'foo'. "qrn help list read" finds list and asks for one name; that format
        // has no %s, and printf ignores the argument left over. Past this block c is not null.
        if (!c || args.size() > 2) {
            std::fprintf(
                stderr,
                c ? "qrn: help: expected one command name\n" : "qrn: help: unknown command '%s'\n",
                args[1].c_str());
            std::fprintf(stderr, "usage: qrn help COMMAND\n");
            return kExitError;
        }
        print_command_help(*c);
        return finish_stdout("help", kExitOk);
    }
    // Options of a command go after its name, so "qrn --count search" ends here, and so does a
    // lone "-". An empty argument passes on and is reported as the unknown command ''.
    if (!first.empty() && first[0] == '-') {
        std::fprintf(stderr, "qrn: unknown option '%s'\nusage: qrn COMMAND [ARGUMENTS]\n",
                     first.c_str());
        return kExitError;
    }
    const Command* c = find_command(first);
    // Nothing has been written to stdout on this path, so the status is returned directly, without
    // finish_stdout.
    if (!c) {
        std::fprintf(stderr, "qrn: unknown command '%s'; 'qrn --help' lists the commands\n",
                     first.c_str());
        return kExitError;
    }
    // The command sees just its own arguments: "qrn read kjv John" leaves "kjv" and "John", and
    // "qrn list" leaves an empty vector, which a command must be ready for.
    args.erase(args.begin());
    // Memory is bounded by what a text holds, but a text may hold more than the process is
    // given: a failed allocation anywhere ends the command with one line, not an abort.
    try {
        // The table entry is passed along as `self`, which gives the command its own name and
        // usage for usage_error, input_error and print_command_help.
        return c->run(*c, args);
    } catch (const std::bad_alloc&) {
        // By now the stack is unwound and the command's local objects are destroyed, so the memory
        // they held is free again for building this message. Output the command had already
        // buffered is still flushed when main returns.
        return input_error(*c, "out of memory");
    }
}
