#include "reader/referenceplace.h"

std::string reference_place(unsigned long ulChapter, unsigned long ulVerse,
                            TReferenceStyle eStyle) {
    const char cSeparator = eStyle == TReferenceStyle::English ? ':' : ',';
    return ' ' + std::to_string(ulChapter) + cSeparator + std::to_string(ulVerse);
}
