// Verse references typed by a user: "John 3:16", "John 3,16", "John 3", "John",
// "John 3:16-18", "Genesis 1:1-Revelation 22:21".
#pragma once

#include <string>

#include "textfile.h"

namespace qrn::cli {

// A run of verses by absolute verse number, both ends included.
struct VerseRange {
    ulong32 first = 0;
    ulong32 last = 0;
};

// Resolves `spec` against the books of `text`. False with a one-line message that names
// what did not match.
bool parse_range(OpenText& text, const std::string& spec, VerseRange& range, std::string& error);

}  // namespace qrn::cli
