/*
 * Sifts marks by label and words, and quotes verses. passes_filter() asks the cheap label question
 * first and searches the note last. quoted_verse() puts plain_verse_text() before the verse's
 * heading and the text's name.
 */
#include "reader/markslist.h"

#include <algorithm>
#include <vector>

#include "navigat.h"
#include "qrnimp.h"
#include "reader/page.h"

bool listed_in_window(const qrn::marks::VerseMarks& m) {
    return m.bookmark || !m.note.empty();
}

bool passes_filter(const TMarksFilter& oFilter, const qrn::marks::VerseMarks& m,
                   std::string& strFolded, bool& blFolded) {
    using TLabels = TMarksFilter::TLabels;
    // Only a bookmark can count as unlabelled: a verse with just a note fails here.
    if (oFilter.eLabels == TLabels::Unlabelled && !(m.bookmark && m.labels.empty())) {
        return false;
    }
    if (oFilter.eLabels == TLabels::Label &&
        std::find(m.labels.begin(), m.labels.end(), oFilter.strLabel) == m.labels.end()) {
        return false;
    }
    if (oFilter.aWords.empty()) {
        return true;
    }
    if (m.note.empty()) {
        return false;
    }
    // The caller keeps strFolded and blFolded with the mark and must clear blFolded when the note
    // changes, or the search goes on in the old words.
    if (!blFolded) {
        strFolded = qrn::marks::fold_case(m.note);
        blFolded = true;
    }
    return qrn::marks::has_words(strFolded, oFilter.aWords);
}

std::string plain_verse_text(IQuirnTextData* pText, ulong32 dwAbsVerse) {
    TNavigator oAt(pText);
    if (pText == nullptr || !oAt.set_absolute_vers(dwAbsVerse)) {
        return {};
    }
    // The text is offered 65535 of the 65536 bytes; the last stays zero, so the buffer ends as a
    // string however much is filled in.
    std::vector<char> aBuffer(64 * 1024, '\0');
    pText->fill_buffer(static_cast<ulong32>(aBuffer.size() - 1), aBuffer.data(), &oAt, 1);
    aBuffer.back() = '\0';
    std::string strText = aBuffer.data();
    const char* const cszBlanks = " \t\r\n";
    const std::size_t uFirst = strText.find_first_not_of(cszBlanks);
    if (uFirst == std::string::npos) {
        return {};
    }
    return strText.substr(uFirst, strText.find_last_not_of(cszBlanks) - uFirst + 1);
}

std::string quoted_verse(IQuirnTextData* pText, ulong32 dwAbsVerse, TReferenceStyle eStyle) {
    const char* cszName = pText != nullptr ? pText->name() : nullptr;
    return plain_verse_text(pText, dwAbsVerse) + " (" + verse_heading(pText, dwAbsVerse, eStyle) +
           ", " + (cszName != nullptr ? cszName : "") + ")";
}
