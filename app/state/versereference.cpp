#include "state/versereference.h"

#include "state/language.h"

std::string reference_place(unsigned long ulChapter, unsigned long ulVerse) {
    const char cSeparator = interface_is_english() ? ':' : ',';
    return ' ' + std::to_string(ulChapter) + cSeparator + std::to_string(ulVerse);
}

QString verse_reference(const QString& strBook, unsigned long ulChapter, unsigned long ulVerse) {
    return strBook + QString::fromLatin1(reference_place(ulChapter, ulVerse).c_str());
}
