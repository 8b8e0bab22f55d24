// The entry of a Strong's number in the lexicons of a study shelf (study texts of the lexicon
// kind, .qst), for the page's tool tips: the same shelf the study pane reads.
#ifndef QRN_READER_LEXICON_H
#define QRN_READER_LEXICON_H

#include <string>

class TStudyShelf;

// The entry of a Strong's number ("H430", normalised) in the first lexicon of oShelf that has
// it, as plain UTF-8; "" when none does.
std::string lexicon_entry(TStudyShelf& oShelf, const std::string& strNumber);

#endif
