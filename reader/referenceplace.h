// How a verse's place is written after its book's name: " 3,16", as German readers write
// it, or " 3:16", as English readers do. The window chooses the style by its language.
#ifndef QRN_READER_REFERENCEPLACE_H
#define QRN_READER_REFERENCEPLACE_H

#include <string>
#include <string_view>

enum class TReferenceStyle {
    German,   // " 3,16"
    English,  // " 3:16"
};

// What follows the book's name, chapter and verse counted from 1; ASCII, so that it also
// suits a page held in Windows-1252.
std::string reference_place(unsigned long ulChapter, unsigned long ulVerse, TReferenceStyle eStyle);

// The whole reference: strBook followed by its place ("Johannes 3,16"). The place is ASCII,
// so the reference is in whatever strBook is in, UTF-8 or Windows-1252 as the page holds it.
std::string verse_reference(std::string_view strBook, unsigned long ulChapter,
                            unsigned long ulVerse, TReferenceStyle eStyle);

// The reference of verses from (ulChapter, ulVerse) to (ulLastChapter, ulLastVerse): the
// last verse after a dash, its chapter too where it differs ("Psalm 13,5-6", "Offenbarung
// 12,18-13,1"). The same verse twice is one reference.
std::string range_reference(std::string_view strBook, unsigned long ulChapter,
                            unsigned long ulVerse, unsigned long ulLastChapter,
                            unsigned long ulLastVerse, TReferenceStyle eStyle);

#endif
