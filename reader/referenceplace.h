// How a verse's place is written after its book's name: " 3,16", as German readers write
// it, or " 3:16", as English readers do. The window chooses the style by its language.
#ifndef QRN_READER_REFERENCEPLACE_H
#define QRN_READER_REFERENCEPLACE_H

#include <string>

enum class TReferenceStyle {
    German,   // " 3,16"
    English,  // " 3:16"
};

// What follows the book's name, chapter and verse counted from 1; ASCII, so that it also
// suits a page held in Windows-1252.
std::string reference_place(unsigned long ulChapter, unsigned long ulVerse, TReferenceStyle eStyle);

#endif
