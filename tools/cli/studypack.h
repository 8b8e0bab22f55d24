// qrn pack of a SWORD commentary or lexicon, or of a Strong's dictionary as XML or JSON: a
// study text (cmd_study.cpp); and qrn search in one.
#ifndef QRN_CLI_STUDYPACK_H
#define QRN_CLI_STUDYPACK_H

#include <cstddef>
#include <string>
#include <vector>

#include "commands.h"

namespace qrn::cli {

// When source is a SWORD commentary or lexicon or a dictionary file, writes its study text
// into out_path (or, with install, into the user's texts directory as NAME.qst) and sets
// status to the status to exit with; false for any other source.
bool pack_study(const Command& self, const std::string& source, const std::string& out_path,
                bool install, bool verbose, int& status);

// Whether what names a study text (a .qst path, or the name or file name of an installed one).
bool names_study(const std::string& what);
// qrn search in a study text: the entries (key or verses, and the first line of the text)
// that hold every word (study/search.h), a lexicon's of that headword first; with
// headwords, only the entries whose headword is one of the words.
int search_study(const Command& self, const std::string& what,
                 const std::vector<std::string>& words, bool exact, bool count_only,
                 std::size_t max, bool headwords = false);

}  // namespace qrn::cli

#endif
