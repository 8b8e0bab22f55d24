// The user's marks as a file: the JSON form, which carries everything, and a CSV form for
// spreadsheets. docs/marks.md describes both.
#ifndef QRN_MARKS_EXCHANGE_H
#define QRN_MARKS_EXCHANGE_H

#include <string>
#include <string_view>

#include "marks/marks.h"

namespace qrn::marks {

// The version of the JSON form written; a file of a later version is refused.
constexpr int kExchangeVersion = 1;

std::string write_json(const MarksSet& set);
// One row per verse with a mark; the labels of a bookmark in one cell, one per line. Labels
// that no bookmark carries are not in it.
std::string write_csv(const MarksSet& set);

// The form a file is written in when none is asked for: CSV for a name that ends in ".csv",
// in any case, JSON for every other.
bool is_csv_name(std::string_view path);

// Reads a file in either form (told apart by its first character) into `out`. False with a
// one-line message when it is not one; every key, label, colour and text is checked, so what
// reads can be imported.
bool read_marks(std::string_view bytes, MarksSet& out, std::string& error);

// "2026-12-16T14:30:05Z" for seconds since 1970; "" for 0.
std::string iso_time(std::int64_t seconds);
// The reverse; "" is 0. False for anything else.
bool parse_iso_time(std::string_view text, std::int64_t& seconds);

}  // namespace qrn::marks

#endif
