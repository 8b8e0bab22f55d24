#include "reader/lexicon.h"

#include "reader/studyshelf.h"

std::string lexicon_entry(TStudyShelf& oShelf, const std::string& strNumber) {
    // The study pane's look-up: the first lexicon that has the number, in any of its forms.
    TStudyEntry oEntry;
    if (strNumber.size() < 2 || !oShelf.keyed_entry(std::string(), strNumber, oEntry)) {
        return {};
    }
    return oEntry.m_strText;
}
