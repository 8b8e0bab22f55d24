// The user's marks as the window shows them: the box about a database that did not open or a
// change that was refused, and a verse's text and heading. The store and the verses' keys are
// the core's (reader/readermarks.h).
#ifndef QRN_APP_STATE_READERMARKS_H
#define QRN_APP_STATE_READERMARKS_H

#include <vector>

#include <QString>

#include "QRNDLL.h"
#include "reader/readermarks.h"

class IQuirnTextData;
class QWidget;

// The store of the user's marks (reader/readermarks.h); a database that did not open is
// reported through show_report(), the reporter of the session.
qrn::marks::MarksStore* reader_marks(bool blCreate);

// The text of an absolute verse of pText, without its reference.
QString verse_text(IQuirnTextData* pText, ulong32 dwAbsVerse);
// "John 3,16": the reference as the page shows it above the verse.
QString verse_heading(IQuirnTextData* pText, ulong32 dwAbsVerse);

// Shows a refused change of the store in a box (its message, naming the file).
void report_refused_change(QWidget* pOwner, const qrn::marks::MarksStore& oStore);

#endif
