#include "reader/lexicon.h"

#include "reader/studyshelf.h"

TLexiconShelf::TLexiconShelf() = default;
TLexiconShelf::~TLexiconShelf() = default;

std::string TLexiconShelf::entry(const std::string& strNumber,
                                 const std::vector<std::string>& aDirs) {
    if (!m_pShelf || aDirs != m_aDirs) {
        m_aDirs = aDirs;
        m_pShelf = std::make_unique<TStudyShelf>(aDirs);
    }
    // The study pane's look-up: the first lexicon that has the number, in any of its forms.
    TStudyEntry oEntry;
    if (strNumber.size() < 2 || !m_pShelf->keyed_entry(std::string(), strNumber, oEntry)) {
        return {};
    }
    return oEntry.m_strText;
}
