#include "state/appstate.h"

#include <string>

#include <QCoreApplication>
#include <QMessageBox>

namespace {

int qt_box(QWidget* owner, const QString& text, const QString& caption, unsigned type) {
    const unsigned icon = type & 0xF0;
    const bool yes_no = (type & 0x0F) == kBoxYesNo;
    QMessageBox box(icon == kBoxIconError         ? QMessageBox::Critical
                    : icon == kBoxIconQuestion    ? QMessageBox::Question
                    : icon == kBoxIconInformation ? QMessageBox::Information
                                                  : QMessageBox::NoIcon,
                    caption, text, yes_no ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    owner);
    // Boxes say plain text, names of texts and files included, as they are written.
    box.setTextFormat(Qt::PlainText);
    if (yes_no) {
        box.setDefaultButton(QMessageBox::No);
    }
    const int button = box.exec();
    return !yes_no ? kBoxIdOk : button == QMessageBox::Yes ? kBoxIdYes : kBoxIdNo;
}

// Process-wide on purpose: a box can be raised before any window exists (a second instance,
// a start that fails) and by every window, and the handler a test or QUIRN_BOXES_TO_STDERR
// installs must see them all.
TMessageBoxHandler& handler() {
    static TMessageBoxHandler h = qt_box;
    return h;
}

}  // namespace

int message_box(QWidget* owner, const char* cszText, const char* cszCaption, unsigned uType) {
    return handler()(owner, QCoreApplication::translate("Message", cszText),
                     QCoreApplication::translate("Message", cszCaption), uType);
}

int message_box_shown(QWidget* owner, const QString& text, const QString& caption, unsigned uType) {
    return handler()(owner, text, caption, uType);
}

TMessageBoxHandler set_message_box_handler(TMessageBoxHandler h) {
    TMessageBoxHandler previous = handler();
    handler() = h ? std::move(h) : TMessageBoxHandler(qt_box);
    return previous;
}

TReportAnswer show_report(const TReport& oReport) {
    unsigned uType = kBoxOk;
    switch (oReport.m_eKind) {
        case TReportKind::Error:
            uType = kBoxOk | kBoxIconError;
            break;
        case TReportKind::Information:
            uType = kBoxOk | kBoxIconInformation;
            break;
        case TReportKind::Question:
            uType = kBoxYesNo | kBoxIconQuestion;
            break;
        case TReportKind::Plain:
            break;
    }
    const int iButton =
        message_box(nullptr, oReport.m_strText.c_str(), oReport.m_strCaption.c_str(), uType);
    if (oReport.m_eKind != TReportKind::Question) {
        return TReportAnswer::Ok;
    }
    return iButton == kBoxIdYes ? TReportAnswer::Yes : TReportAnswer::No;
}

TReport misc_error_report(const EMiscError& oError) {
    return {TReportKind::Error, oError.text(), QT_TRANSLATE_NOOP("Message", "Allgemeiner Fehler:")};
}
