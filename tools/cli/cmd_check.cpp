// qrn check FILE...
#include <cstdio>

#include "files/lookup.h"
#include "view/bookcodes.h"
#include "view/qrnview.h"
#include "charset/cp1252.h"
#include "commands.h"
#include "extrasout.h"
#include "options.h"
#include "output.h"
#include "textfind.h"
#include "versify/versify.h"

namespace qrn::cli {
namespace {

// The strings of the misc list that the file format leaves open but this program reads (the
// book codes, the verse numbering): one warning for each that is there and cannot be used,
// with what is done instead. They do not keep the file from being sound.
std::vector<std::string> extra_string_warnings(const QrnView& view) {
    std::vector<std::string> warnings;
    // A key counts as there when an entry begins with it. The search starts at index 2, as the
    // listing of extras in info does. An entry shorter than the key gives a shorter substr, which
    // compares unequal, so no length test is needed.
    auto has = [&view](std::string_view key) {
        for (std::size_t i = 2; i < view.misc.size(); ++i) {
            if (view.misc[i].substr(0, key.size()) == key) {
                return true;
            }
        }
        return false;
    };
    std::vector<std::string> codes;
    // Two conditions make a warning: the key is present and its value is refused. A file without
    // the key stays silent, though stored_book_codes may well return false for it. The parsed
    // codes themselves are dropped.
    if (has(kBookCodesKey) && !stored_book_codes(view.misc, view.book_count(), codes)) {
        warnings.push_back(
            "warning: the stored book codes do not fit the books (one known code or '-' for "
            "each, none twice); the codes are found from the book names");
    }
    Numbering numbering;
    if (has(kNumberingKey) && !stored_numbering(view.misc, numbering)) {
        warnings.push_back(
            "warning: the stored verse numbering names none this program knows; it is "
            "recognised from the verse counts");
    }
    return warnings;
}

// The extras beside a text that opens: their counts in `sound` (for the text's line) when
// they are sound, else one line per fault. False when they have a fault.
bool check_beside(const std::string& path, const std::string& file, Output& out,
                  std::string& sound) {
    sound.clear();
    OpenText text;
    std::string error;
    extras::AttachedExtras attached;
    std::vector<std::string> lines;
    std::uint64_t faults = 0;
    // The order matters: the extras are opened against the view of the text, so the text must be
    // open first, and || skips the second call when the first fails.
    if (!text.open(path, error) || !attached.open(path, text.view(), error)) {
        out.append(file + ": extras: " + error + "\n");
        return false;
    }
    // Having no extras is no fault: the result is true and `sound` stays empty, so the caller's
    // line gets nothing added.
    if (!attached.found()) {
        return true;
    }
    if (!check_extras(text, attached.view(), 100, lines, faults, error)) {
        out.append(file + ": extras: " + error + "\n");
        return false;
    }
    const std::string section = "section " + wide::section_name(wide::kExtrasSection);
    const std::string shown =
        attached.in_section() ? file + ": " + section : utf8_for_display(attached.path());
    for (const std::string& line : lines) {
        out.append(shown + ": " + line + "\n");
    }
    // `faults` is the full count, while `lines` may hold fewer: 130 faults with 100 lines end in
    // "... and 30 more".
    if (faults > lines.size()) {
        out.append(shown + ": ... and " + std::to_string(faults - lines.size()) + " more\n");
    }
    if (faults != 0) {
        return false;
    }
    const auto fields = extras_fields(attached.view(), error);
    std::string counts;
    for (const auto& [label, value] : fields) {
        // The labels are made for the columns of info, so their last character, the colon, is cut
        // off here: label "x:" with value "12" becomes "x 12".
        counts += (counts.empty() ? "" : ", ") + label.substr(0, label.size() - 1) + " " + value;
    }
    // Begins with "; " because run_check puts it straight after the word or warning count on the
    // text's own line.
    sound = (attached.in_section() ? "; its " + section : "; beside it " + shown) +
            ": sound: " + counts;
    return true;
}

}  // namespace

// Checks every file even after a bad one and returns one status for all. kExitError is set
// whatever came before, kExitNotFound only over kExitOk, so an unreadable file outranks an unsound
// one in either order.
int run_check(const Command& self, const std::vector<std::string>& args) {
    std::vector<std::string> files;
    if (const std::optional<int> done = Options().parse(self, args, files)) {
        return *done;
    }
    if (files.empty()) {
        return usage_error(self, "expected FILE");
    }
    int status = kExitOk;
    Output out;
    for (const std::string& path : files) {
        const std::string file = utf8_for_display(path);
        if (out.stopped()) {
            break;
        }
        FileBytes bytes;
        std::string error;
        if (!bytes.open(path, error)) {
            // Lines already collected for earlier files go out first, so that the message on
            // stderr follows them on a terminal.
            out.flush();
            input_error(self, error);
            status = kExitError;
            continue;
        }
        const QrnView view = parse_text(bytes.bytes());
        for (const std::string& w : extra_string_warnings(view)) {
            out.append(file + ": " + w + "\n");
        }
        std::string beside;
        if (view.sound()) {
            // Called before the text's line is built: it fills `beside`, and its fault lines then
            // stand above that line. Faulty extras leave the text reported as sound but still turn
            // the status to kExitNotFound.
            const bool extras_sound = check_beside(path, file, out, beside);
            out.append(file + ": sound: " + std::to_string(view.part_count()) + " parts, " +
                       std::to_string(view.book_count()) + " books, " +
                       std::to_string(view.chapter_count()) + " chapters, " +
                       std::to_string(view.verse_count()) + " verses, " +
                       std::to_string(view.words.size()) + " words" + beside + "\n");
            if (!extras_sound && status == kExitOk) {
                status = kExitNotFound;
            }
            continue;
        }
        const std::uint64_t faults = view.layout_faults + view.code_faults;
        for (const Finding& f : view.findings) {
            out.append(file + ": " + (f.fault() ? "" : "warning: ") + describe(f) + "\n");
        }
        if (view.finding_count() > view.findings.size()) {
            out.append(file + ": ... and " +
                       std::to_string(view.finding_count() - view.findings.size()) + " more\n");
        }
        const std::string warnings =
            std::to_string(view.accepted) + " warning" + (view.accepted == 1 ? "" : "s");
        // Not sound, yet without a fault: there are only accepted oddities, so the text opens. The
        // warnings alone leave the status as it is; faulty extras do change it.
        if (faults == 0) {
            const bool extras_sound = check_beside(path, file, out, beside);
            out.append(file + ": opens, with " + warnings + beside + "\n");
            if (!extras_sound && status == kExitOk) {
                status = kExitNotFound;
            }
            continue;
        }
        // The findings are flushed first so that they precede their summary, which goes to stderr.
        out.flush();
        std::fprintf(stderr, "qrn: check: %s: not sound: %llu fault%s, %s\n", file.c_str(),
                     static_cast<unsigned long long>(faults), faults == 1 ? "" : "s",
                     warnings.c_str());
        if (status == kExitOk) {
            status = kExitNotFound;
        }
    }
    return out.finish(self, status);
}

}  // namespace qrn::cli
