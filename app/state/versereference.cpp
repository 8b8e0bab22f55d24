/*
 * Sets a verse's place in the style of the interface's language, asked anew at each call, and
 * appends it to the book's name as is.
 */
#include "state/versereference.h"

#include "state/language.h"

TReferenceStyle reference_style() {
    return interface_is_english() ? TReferenceStyle::English : TReferenceStyle::German;
}

std::string reference_place(unsigned long ulChapter, unsigned long ulVerse) {
    return reference_place(ulChapter, ulVerse, reference_style());
}

QString verse_reference(const QString& strBook, unsigned long ulChapter, unsigned long ulVerse) {
    return strBook + QString::fromLatin1(reference_place(ulChapter, ulVerse).c_str());
}
