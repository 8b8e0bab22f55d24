#include "state/appstate.h"

#include <string>

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

#include "state/librarymessage.h"

namespace {

TReportAnswer qt_box(QWidget* owner, const QString& text, const QString& caption,
                     TReportKind eKind) {
    const bool yes_no = eKind == TReportKind::Question;
    QMessageBox box(eKind == TReportKind::Error         ? QMessageBox::Critical
                    : eKind == TReportKind::Question    ? QMessageBox::Question
                    : eKind == TReportKind::Information ? QMessageBox::Information
                                                        : QMessageBox::NoIcon,
                    caption, text, yes_no ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    owner);
    // Boxes say plain text, names of texts and files included, as they are written.
    box.setTextFormat(Qt::PlainText);
    if (yes_no) {
        box.setDefaultButton(QMessageBox::No);
    }
    const int button = box.exec();
    return !yes_no                      ? TReportAnswer::Ok
           : button == QMessageBox::Yes ? TReportAnswer::Yes
                                        : TReportAnswer::No;
}

// Process-wide on purpose: a box can be raised before any window exists (a second instance,
// a start that fails) and by every window, and the handler a test or QUIRN_BOXES_TO_STDERR
// installs must see them all.
TMessageBoxHandler& handler() {
    // Made on first use, so a box can be shown even while other globals are still being set up.
    static TMessageBoxHandler h = qt_box;
    return h;
}

}  // namespace

TReportAnswer message_box(QWidget* owner, const char* cszText, const char* cszCaption,
                          TReportKind eKind) {
    return handler()(owner, QCoreApplication::translate("Message", cszText),
                     QCoreApplication::translate("Message", cszCaption), eKind);
}

TReportAnswer message_box_shown(QWidget* owner, const QString& text, const QString& caption,
                                TReportKind eKind) {
    return handler()(owner, text, caption, eKind);
}

TMessageBoxHandler set_message_box_handler(TMessageBoxHandler h) {
    TMessageBoxHandler previous = handler();
    // An empty handler brings Qt's box back; the former one is returned so that the caller can
    // restore it.
    handler() = h ? std::move(h) : TMessageBoxHandler(qt_box);
    return previous;
}

TReportAnswer show_report(const TReport& oReport) {
    const char* cszContext = oReport.m_strContext.c_str();
    const QString strText = QCoreApplication::translate(cszContext, oReport.m_strText.c_str());
    // The places filled in one pass, as QString::arg() with several arguments does, so that
    // an argument that holds a "%2" stays as it is.
    QString strShown;
    for (qsizetype i = 0; i < strText.size(); ++i) {
        const qsizetype n = static_cast<qsizetype>(oReport.m_aArguments.size());
        if (strText[i] == QLatin1Char('%') && i + 1 < strText.size() &&
            strText[i + 1].digitValue() >= 1 && strText[i + 1].digitValue() <= n) {
            const TReportArgument& oArgument =
                oReport.m_aArguments[static_cast<std::size_t>(strText[i + 1].digitValue() - 1)];
            strShown += oArgument.m_blLibraryMessage ? library_message(oArgument.m_strText)
                                                     : QString::fromStdString(oArgument.m_strText);
            ++i;
        } else {
            strShown += strText[i];
        }
    }
    const TReportAnswer eAnswer = handler()(
        QApplication::activeWindow(), strShown,
        QCoreApplication::translate(cszContext, oReport.m_strCaption.c_str()), oReport.m_eKind);
    if (oReport.m_eKind != TReportKind::Question) {
        return TReportAnswer::Ok;
    }
    return eAnswer == TReportAnswer::Yes ? TReportAnswer::Yes : TReportAnswer::No;
}

TReport misc_error_report(const EMiscError& oError) {
    TReport oReport;
    oReport.m_eKind = TReportKind::Error;
    oReport.m_strText = oError.text();
    oReport.m_strCaption = QT_TRANSLATE_NOOP("Message", "Allgemeiner Fehler:");
    return oReport;
}
