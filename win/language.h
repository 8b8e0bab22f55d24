// The language of the reader's interface: German, the texts of the sources, or English where
// the user asks for it. As the Linux reader decides: the first English or German entry of
// LANGUAGE, else the first of LC_ALL, LC_MESSAGES and LANG that is set ("en..." gives English,
// every other locale German); where none is set (Windows itself), the user's language of the
// interface.
#ifndef QRN_WIN_LANGUAGE_H
#define QRN_WIN_LANGUAGE_H

#include "reader/referenceplace.h"

// Decided once, at the first question.
bool interface_is_english();
// The text cszGerman in the interface's language (itself in a German interface, and where
// no English is known).
const wchar_t* tr(const wchar_t* cszGerman);
// The number of a resource (the menu, a dialog) in the interface's language: the English
// ones follow the German ones at a distance.
int resource_for(int iGerman);
constexpr int kEnglishResources = 100;
// How the page writes a verse's place: "Johannes 3,16" or "John 3:16".
TReferenceStyle reference_style();

#endif
