// Verses copied with what the page shows beside them, in plain text: each verse's headings on
// lines of their own before it and its notes on lines of their own after it ("* " a footnote,
// "† " a cross reference). The verses between run on as a plain copy joins them. "Vers mit
// Anmerkungen kopieren" and the copy dialog's "Überschriften und Anmerkungen" both copy so.
#ifndef QRN_READER_NOTESCOPY_H
#define QRN_READER_NOTESCOPY_H

#include <string>

#include "QRNDLL.h"
#include "reader/copyrange.h"
#include "reader/referenceplace.h"

class IQuirnTextData;
class TNavigator;

namespace qrn::extras {
class ExtrasView;
}

// lVersCount verses of pText from pFrom's verse with their headings and notes from oExtras,
// in UTF-8 (whatever the text's own characters), lines ended by LF. A verse whose extras are
// damaged is copied as one without. Fails as decode_range() does, and with TooLarge when the
// whole is longer than kLargestCopy.
TCopyResult range_with_notes(IQuirnTextData* pText, const qrn::extras::ExtrasView& oExtras,
                             const TNavigator* pFrom, ulong32 lVersCount, std::string& strText);

// The verse dwVerse of pText as "Vers mit Angabe kopieren" copies it ("text (Genesis 1,5,
// King James Version)", the reference in eStyle) with its headings and notes, in UTF-8;
// empty when the verse holds neither.
std::string verse_with_notes(IQuirnTextData* pText, const qrn::extras::ExtrasView& oExtras,
                             ulong32 dwVerse, TReferenceStyle eStyle);

#endif
