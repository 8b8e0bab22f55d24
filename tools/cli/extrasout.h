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
    bool headings = false, notes = false, strong = false;
    bool any() const { return headings || notes || strong; }
};

// A verse with its marks in plain text: each heading on a line of its own before `line`
// (the verse's line as printed, its line end included), note markers "[a]" in the verse and
// the notes on lines after it ("  [a] text"), Strong's numbers after their words
// ("God<H430>"). `verse_text` is the verse as decoded, `prefix` what goes before it.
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
