/*
 * Builds the text of a reference in layers: the place alone, the place after a book's name, and a
 * range that adds a last verse to that.
 */
#include "reader/referenceplace.h"

std::string reference_place(unsigned long ulChapter, unsigned long ulVerse,
                            TReferenceStyle eStyle) {
    // Any style but English gets the comma.
    const char cSeparator = eStyle == TReferenceStyle::English ? ':' : ',';
    return ' ' + std::to_string(ulChapter) + cSeparator + std::to_string(ulVerse);
}

std::string verse_reference(std::string_view strBook, unsigned long ulChapter,
                            unsigned long ulVerse, TReferenceStyle eStyle) {
    std::string strReference(strBook);
    strReference += reference_place(ulChapter, ulVerse, eStyle);
    return strReference;
}

std::string range_reference(std::string_view strBook, unsigned long ulChapter,
                            unsigned long ulVerse, unsigned long ulLastChapter,
                            unsigned long ulLastVerse, TReferenceStyle eStyle) {
    std::string strReference = verse_reference(strBook, ulChapter, ulVerse, eStyle);
    // Chapters are compared first, so 3:16 to 4:16 keeps its end although the verse numbers agree.
    // substr(1) drops the space that reference_place puts in front: " 13,1" becomes "13,1" after
    // the dash.
    if (ulLastChapter != ulChapter) {
        strReference += '-' + reference_place(ulLastChapter, ulLastVerse, eStyle).substr(1);
    } else if (ulLastVerse != ulVerse) {
        strReference += '-' + std::to_string(ulLastVerse);
    }
    return strReference;
}
