// How the window writes a verse's reference: "Johannes 3,16" in a German window, as German
// readers write it, "John 3:16" in an English one. Every reference the window shows (the
// page's headings, the columns, search hits, marks, copies) is written here.
#ifndef QRN_APP_STATE_VERSEREFERENCE_H
#define QRN_APP_STATE_VERSEREFERENCE_H

#include <string>

#include <QString>

#include "reader/referenceplace.h"

// The style of the interface's language.
TReferenceStyle reference_style();

// What follows the book's name in that style (reader/referenceplace.h).
std::string reference_place(unsigned long ulChapter, unsigned long ulVerse);

// The whole reference: strBook followed by its place.
QString verse_reference(const QString& strBook, unsigned long ulChapter, unsigned long ulVerse);

#endif
