// The user's marks as the reader lists and quotes them: which marks the marks window lists
// under its filters, and the text of a marked verse.
#ifndef QRN_READER_MARKSLIST_H
#define QRN_READER_MARKSLIST_H

#include <string>
#include <vector>

#include "QRNDLL.h"
#include "marks/marks.h"
#include "reader/referenceplace.h"

class IQuirnTextData;

// What the marks window lets through: every mark, bookmarks without a label, or those with
// one label; and of those, with words, only marks whose note holds every word (case
// ignored).
struct TMarksFilter {
    enum class TLabels { All, Unlabelled, Label };
    TLabels eLabels = TLabels::All;
    std::string strLabel;
    std::vector<std::string> aWords;  // case folded: qrn::marks::search_words()
};

// Whether the window lists a verse's marks at all: a bookmark or a note (a highlight alone
// is seen on the page).
bool listed_in_window(const qrn::marks::VerseMarks& m);
// Whether oFilter lets m through. strFolded is m's note case folded, made at the first search
// that needs it (blFolded then true), so that a keystroke in the search folds no note twice.
bool passes_filter(const TMarksFilter& oFilter, const qrn::marks::VerseMarks& m,
                   std::string& strFolded, bool& blFolded);

// The text of an absolute verse of pText without its reference, blanks at its ends trimmed,
// in the text's encoding; empty without such a verse.
std::string plain_verse_text(IQuirnTextData* pText, ulong32 dwAbsVerse);
// "Verse text (John 3,16, King James Version)": a verse quoted with its reference and the
// text's name, as "Vers mit Angabe kopieren" copies it.
std::string quoted_verse(IQuirnTextData* pText, ulong32 dwAbsVerse, TReferenceStyle eStyle);

#endif
