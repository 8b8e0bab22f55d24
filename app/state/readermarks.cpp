#include "state/readermarks.h"

#include <string>

#include <QApplication>

#include "marks/store.h"
#include "navigat.h"
#include "qrntext.h"
#include "state/appstate.h"
#include "state/charset1252.h"
#include "state/librarymessage.h"
#include "reader/page.h"
#include "state/language.h"

using qrn::marks::MarksStore;

MarksStore* reader_marks(bool blCreate) {
    return reader_marks(blCreate, [](const TMarksReport& o) {
        const QString caption = QCoreApplication::translate("Marks", "Lesezeichen und Notizen");
        if (o.m_eKind == TMarksReport::TKind::SetAside) {
            message_box_shown(
                QApplication::activeWindow(),
                QCoreApplication::translate(
                    "Marks",
                    "Die Datei der Lesezeichen und Notizen %1 ließ sich nicht öffnen (%2). "
                    "Sie wurde unverändert unter %3 beiseitegelegt; der Leser beginnt mit "
                    "einer leeren.")
                    .arg(QString::fromStdString(o.m_strPath), QString::fromStdString(o.m_strReason),
                         QString::fromStdString(o.m_strSetAsideAs)),
                caption, kBoxIconError);
        } else {
            message_box_shown(
                QApplication::activeWindow(),
                QCoreApplication::translate("Marks",
                                            "Lesezeichen und Notizen sind in dieser Sitzung nicht "
                                            "verfügbar: %1")
                    .arg(library_message(o.m_strError)),
                caption, kBoxIconError);
        }
    });
}

QString verse_text(IQuirnTextData* pText, ulong32 dwAbsVerse) {
    TNavigator oAt(static_cast<TQuirnTextData*>(pText));
    if (pText == nullptr || !oAt.set_absolute_vers(dwAbsVerse)) {
        return {};
    }
    std::vector<char> aBuffer(64 * 1024, '\0');
    pText->fill_buffer(static_cast<ulong32>(aBuffer.size() - 1), aBuffer.data(), &oAt, 1);
    aBuffer.back() = '\0';
    return from_cp1252(aBuffer.data()).trimmed();
}

QString verse_heading(IQuirnTextData* pText, ulong32 dwAbsVerse) {
    return from_cp1252(::verse_heading(pText, dwAbsVerse, reference_style()).c_str());
}

void report_refused_change(QWidget* pOwner, const MarksStore& oStore) {
    message_box_shown(
        pOwner,
        QCoreApplication::translate("Marks", "Die Änderung wurde nicht gespeichert: %1")
            .arg(library_message(oStore.error())),
        QCoreApplication::translate("Marks", "Lesezeichen und Notizen"), kBoxIconError);
}
