#include "state/readermarks.h"

#include <string>

#include <QApplication>

#include "marks/store.h"
#include "qrntext.h"
#include "state/appstate.h"
#include "state/charset1252.h"
#include "state/textstring.h"
#include "state/librarymessage.h"
#include "reader/markslist.h"
#include "reader/page.h"
#include "state/language.h"

using qrn::marks::MarksStore;

MarksStore* reader_marks(bool blCreate) {
    // The store is the user's one database for the whole process; what it reports goes to the
    // reporter every session of the reader has, show_report().
    return reader_marks(blCreate, show_report);
}

QString verse_text(IQuirnTextData* pText, ulong32 dwAbsVerse) {
    return text_string(pText, plain_verse_text(pText, dwAbsVerse).c_str()).trimmed();
}

QString verse_heading(IQuirnTextData* pText, ulong32 dwAbsVerse) {
    return text_string(pText, ::verse_heading(pText, dwAbsVerse, reference_style()).c_str());
}

void report_refused_change(QWidget* pOwner, const MarksStore& oStore) {
    message_box_shown(
        pOwner,
        QCoreApplication::translate("Marks", "Die Änderung wurde nicht gespeichert: %1")
            .arg(library_message(oStore.error())),
        QCoreApplication::translate("Marks", "Lesezeichen und Notizen"), TReportKind::Error);
}
