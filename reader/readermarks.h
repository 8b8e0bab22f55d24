// The reader's hold on the user's marks: the store, opened at the first need (a reader whose
// user never made a mark neither makes nor opens a database), the open-or-set-aside rule for
// a database that does not open, reported to the front end, and the keys of a text's verses.
#ifndef QRN_READER_READERMARKS_H
#define QRN_READER_READERMARKS_H

#include <functional>
#include <string>
#include <vector>

#include "QRNDLL.h"
#include "marks/marks.h"
#include "reader/report.h"

class IQuirnTextData;

namespace qrn::marks {
class MarksStore;
}

// The store of the user's marks. With blCreate false it is null while no database file is
// there (nothing is marked yet); with blCreate true the file is made. A database that does
// not open is set aside and reported once through fnReport (an error of the catalogue
// "Marks": the file, the reason and where it went), and an empty one takes its place; when
// even that fails the report names why (the store's message, a library message), and the
// store stays null for the rest of the run.
qrn::marks::MarksStore* reader_marks(bool blCreate, const TReporter& fnReport);
// Closes the store (shutdown; tests that change XDG_DATA_HOME).
void close_reader_marks();

// The key of an absolute verse of pText: its book's canonical code, chapter and verse in the
// English numbering, mapped from the numbering the text is recognised in (the parallel view's
// recognition, read once per text). False when the book has no canonical code, and for a
// German Psalm title, which the English numbering counts as verse 0: such a verse cannot be
// marked. With pHeld, how many verses of the English numbering the verse holds from that key
// on in its chapter (2 for German Psalm 13:6, which holds English 13:5 and 13:6).
bool verse_key(IQuirnTextData* pText, ulong32 dwAbsVerse, qrn::marks::VerseKey& out,
               int* pHeld = nullptr);
// The absolute verse of pText that holds the verse a key names, mapped into the text's
// numbering (the first of two where the text splits the verse; German Psalm 13:6 for English
// 13:5 and for 13:6); false when the text lacks it.
bool find_verse(IQuirnTextData* pText, const qrn::marks::VerseKey& key, ulong32& dwAbsVerse);
// The first and the last of aKeys in canonical order, keys without a book left out, with
// pHeld (one count per key) the last verse each key holds in its place; false when no key has
// one.
bool key_span(const std::vector<qrn::marks::VerseKey>& aKeys, qrn::marks::VerseKey& first,
              qrn::marks::VerseKey& last, const std::vector<int>* pHeld = nullptr);
// The marks of each of aKeys among aRead (in canonical order, as the store reads them); empty
// marks for a key without a book or without marks. With pHeld (one count per key), the marks
// of a key and of the verses after it that it holds (held_marks()).
std::vector<qrn::marks::VerseMarks> marks_of_keys(const std::vector<qrn::marks::VerseKey>& aKeys,
                                                  const std::vector<qrn::marks::VerseMarks>& aRead,
                                                  const std::vector<int>* pHeld = nullptr);
// What a verse that holds several verses of the store's numbering shows of their marks, in
// oMore: bookmarked when one of them is, with all their labels, the first highlight, their
// notes one after the other.
void add_held_marks(qrn::marks::VerseMarks& oInto, const qrn::marks::VerseMarks& oMore);

#endif
