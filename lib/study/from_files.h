// Study texts made from the published forms of Strong's dictionaries: the Greek one as XML
// (<strongsdictionary> with <entry strongs="00026">: <greek unicode translit>,
// <pronunciation>, <strongs_derivation>, <strongs_def>, <kjv_def>, <strongsref>, <see>) and
// the Hebrew one as JSON (an object of "H1": {"lemma", "xlit", "pron", "derivation",
// "strongs_def", "kjv_def"}, perhaps inside a JavaScript "var NAME = {...};" with a comment
// before it). And our own form of a lexicon, tab-separated: lines "# name<TAB>..." and
// "# copyright<TAB>...", the line "key<TAB>text", then one line per entry, its key, a tab and
// its text with \n, \t and \\ for a line feed, a tab and a backslash. Any may be
// gzip-compressed.
#ifndef QRN_STUDY_FROM_FILES_H
#define QRN_STUDY_FROM_FILES_H

#include <string>
#include <vector>

#include "study/study.h"

namespace qrn::study {

// Whether the file at path is one of the forms above (by its first bytes).
bool is_dictionary_file(const std::string& path);

// Reads the dictionary at path into out. False with "PATH[:LINE]: what".
bool study_from_file(const std::string& path, StudyText& out, std::vector<std::string>& warnings,
                     std::string& error);

// A lexicon (or the keys and texts of a topical index) in the tab-separated form above.
std::string lexicon_as_tsv(const StudyText& text);

}  // namespace qrn::study

#endif
