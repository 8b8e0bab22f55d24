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

TReport marks_report(const TMarksReport& o) {
    TReport oReport;
    oReport.m_eKind = TReportKind::Error;
    oReport.m_strContext = "Marks";
    oReport.m_strCaption = QT_TRANSLATE_NOOP("Marks", "Lesezeichen und Notizen");
    if (o.m_eKind == TMarksReport::TKind::SetAside) {
        oReport.m_strText = QT_TRANSLATE_NOOP(
            "Marks",
            "Die Datei der Lesezeichen und Notizen %1 ließ sich nicht öffnen (%2). "
            "Sie wurde unverändert unter %3 beiseitegelegt; der Leser beginnt mit "
            "einer leeren.");
        oReport.m_aArguments = {{o.m_strPath}, {o.m_strReason}, {o.m_strSetAsideAs}};
    } else {
        oReport.m_strText = QT_TRANSLATE_NOOP("Marks",
                                              "Lesezeichen und Notizen sind in dieser Sitzung "
                                              "nicht verfügbar: %1");
        oReport.m_aArguments = {{o.m_strError, true}};
    }
    return oReport;
}

MarksStore* reader_marks(bool blCreate) {
    // The store is the user's one database for the whole process; what it reports goes to the
    // reporter every session of the reader has, show_report().
    return reader_marks(blCreate, [](const TMarksReport& o) { show_report(marks_report(o)); });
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
        QCoreApplication::translate("Marks", "Lesezeichen und Notizen"), TReportKind::Error);
}
