// What a text holds beside its verses (lib/extras), for the commands: found beside the text,
// printed in plain text, counted and checked.
#ifndef QRN_CLI_EXTRASOUT_H
#define QRN_CLI_EXTRASOUT_H

#include <cstdint>
#include <string>
#include <vector>

#include "extras/attached.h"
#include "view/opentext.h"

namespace qrn::cli {

// What `qrn read` prints of them.
struct Shown {
    bool headings = false, notes = false, strong = false, morph = false, jesus = false;
    bool any() const { return headings || notes || strong || morph || jesus; }
    // Sets those a list names ("headings,notes,strong,morph,jesus" or "all"); false with
    // the name it does not know in error.
    bool add(const std::string& list, std::string& error);
};

// A verse with its marks in plain text, in pieces: its headings, its text with note markers
// ("[a]"), Strong's numbers and morphology codes after their words ("God<H430>{HNcmpa}")
// and the words of Jesus between guillemets ("«Follow me»"), and its notes ("[a] text").
// Markers are named on from `note_number`, which counts the notes named.
struct MarkedVerse {
    std::vector<std::string> headings;
    std::string text;
    std::vector<std::string> notes;
};
void mark_verse(const OpenText& text, const std::string& verse_text,
                const extras::VerseExtras& extras, const Shown& shown, std::size_t& note_number,
                MarkedVerse& out);

// A verse and its marks as lines: each heading on a line of its own, then `prefix` (what
// goes before the verse's text) with the marked text, then the notes ("  [a] text").
std::string marked_verse(const OpenText& text, const std::string& prefix,
                         const std::string& verse_text, const extras::VerseExtras& extras,
                         const Shown& shown);

// "Genesis 1:1-3" for a cross reference's target, in the text's book names where it has the
// book.
std::string target_name(const OpenText& text, const extras::Target& target);

// The lines of `qrn info` for them: "headings:    12 (3 psalm titles)" and so on.
std::vector<std::pair<std::string, std::string>> extras_fields(const extras::ExtrasView& view,
                                                               std::string& error);

// Every mark whose place lies past its verse's words, and every target outside the books:
// one line each (at most max_lines; `faults` counts them all). False with error when the
// bytes themselves are damaged.
bool check_extras(const OpenText& text, const extras::ExtrasView& view, std::size_t max_lines,
                  std::vector<std::string>& lines, std::uint64_t& faults, std::string& error);

}  // namespace qrn::cli

#endif
