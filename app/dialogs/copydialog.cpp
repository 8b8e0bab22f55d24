// Copy to the clipboard: a small dialog with the two ends of a range (each chosen with the
// go-to dialog), then the decoded verses of the range as plain text on the clipboard.

#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QPushButton>
#include <QGuiApplication>
#include <QLabel>

#include "state/appstate.h"
#include "state/charset1252.h"
#include "state/textstring.h"
#include "dialogs/dialogs.h"
#include "dialogs/dlgtemplate.h"
#include "navigat.h"
#include "qrnimp.h"

namespace {

enum : int {
    IDC_COPY_FROM = 201,
    IDC_COPY_FROM_FIND = 202,
    IDC_COPY_TO = 203,
    IDC_COPY_TO_FIND = 204,
    IDC_COPY_NOTES = 205,
};

// QT_TRANSLATE_NOOP only marks a literal for the translation catalogue and leaves it as written,
// so the German source text is what copy_range() hands to message_box().
const char kNoMemory[] =
    QT_TRANSLATE_NOOP("Message", "Speicher zum Kopieren kann nicht erzeugt werden.");
const char kNoClipboard[] =
    QT_TRANSLATE_NOOP("Message", "Die Zwischenablage kann nicht geöffnet werden!");
const char kUnreadable[] = QT_TRANSLATE_NOOP(
    "Message", "Der Text kann nicht aus seiner Datei gelesen werden; es wurde nichts kopiert.");
const char kTooLarge[] = QT_TRANSLATE_NOOP(
    "Message",
    "Der gewählte Bereich ist zu groß für die Zwischenablage (mehr als 64 MiB Text); es wurde "
    "nichts kopiert. Bitte einen kleineren Bereich wählen.");
const char kErrorCaption[] = QT_TRANSLATE_NOOP("Message", "Fehler");

// The pair of ends a copy dialog chooses.
struct TRange {
    // Neither end is owned. Both point to navigators local to copy_to_clipboard(), which reads the
    // moved positions once the dialog is gone.
    TNavigator* m_pFrom;
    TNavigator* m_pTo;
};

// Moves the two navigators of the caller's range directly as soon as an end is chosen. Cancelling
// does not move them back, so the caller must pass copies and look at the result of exec() before
// using them.
class TCopyDialog : public TTemplateDialog {
    Q_DECLARE_TR_FUNCTIONS(TCopyDialog)

  public:
    // blNotes: the text has headings or notes, and the dialog offers to copy them.
    TCopyDialog(QWidget* pParent, TRange* pRange, const TShowPreview& preview, bool blNotes)
        : TTemplateDialog(pParent, "CopyDialog", tr("In Zwischenablage kopieren:"), 49, 53, 207,
                          blNotes ? 138 : 122),
          m_pRange(pRange),
          m_preview(preview) {
        add_standard_buttons(QRect(152, 8, 50, 14), QRect(152, 28, 50, 14), QRect(152, 48, 50, 14));
        add_group(tr("Von:"), QRect(4, 4, 140, 52));
        QLabel* pFrom = add_static(IDC_COPY_FROM, QString(), QRect(12, 16, 128, 16), "From");
        add_group(tr("Bis:"), QRect(4, 64, 140, 52));
        QLabel* pTo = add_static(IDC_COPY_TO, QString(), QRect(12, 76, 128, 16), "To");
        // Both buttons say the same; their names tell a screen reader which end they choose.
        QPushButton* pFromFind = add_button(IDC_COPY_FROM_FIND, tr("&Suchen"),
                                            QRect(12, 36, 50, 14), false, "FromSuchen");
        pFromFind->setAccessibleName(tr("Anfang suchen"));
        pFrom->setBuddy(pFromFind);
        QPushButton* pToFind =
            add_button(IDC_COPY_TO_FIND, tr("S&uchen"), QRect(12, 96, 50, 14), false, "ToSuchen");
        pToFind->setAccessibleName(tr("Ende suchen"));
        pTo->setBuddy(pToFind);
        add_icon(QRect(168, 80, 21, 20));
        // The casts hold because both ids were given to labels made by add_static() above; item()
        // itself returns a plain QWidget.
        show_position(static_cast<QLabel*>(item(IDC_COPY_FROM)), pRange->m_pFrom);
        show_position(static_cast<QLabel*>(item(IDC_COPY_TO)), pRange->m_pTo);
        // The 16 units by which the dialog grows from 122 to 138 make room for this row, which
        // starts at 120 and is 12 high. Without notes the box does not exist at all, and
        // with_notes() relies on that.
        if (blNotes) {
            add_check_box(IDC_COPY_NOTES, tr("Überschriften und &Anmerkungen"),
                          QRect(4, 120, 140, 12), "Anmerkungen");
        }
    }

    // Whether the user asked for the headings and notes.
    bool with_notes() const {
        // item() returns null when the constructor made no check box, and the answer is then
        // false.
        const auto* pBox = static_cast<const QCheckBox*>(item(IDC_COPY_NOTES));
        return pBox != nullptr && pBox->isChecked();
    }

  protected:
    // Reached from the click handlers that add_button() connects. The ids of the two search
    // buttons are handled here; the others go to on_standard_button(), which closes the dialog for
    // OK and Cancel. The check box sends no command, so its state is read after exec().
    void on_command(int iId, unsigned /*uCode*/) override {
        TRange* pRange = m_pRange;
        QLabel* pFromName = static_cast<QLabel*>(item(IDC_COPY_FROM));
        QLabel* pToName = static_cast<QLabel*>(item(IDC_COPY_TO));
        switch (iId) {
            case IDC_COPY_FROM_FIND:
                find_end(pRange->m_pFrom, pFromName,
                         QT_TRANSLATE_NOOP("TGotoDialog", "Kopieren von..."), pRange->m_pTo,
                         pToName);
                break;
            case IDC_COPY_TO_FIND:
                find_end(pRange->m_pTo, pToName,
                         QT_TRANSLATE_NOOP("TGotoDialog", "Kopieren bis..."), pRange->m_pFrom,
                         pFromName);
                break;
            default:
                on_standard_button(iId);
                break;
        }
    }

  private:
    // Runs the go-to dialog for one end of the range. When the ends then cross, the other
    // end moves onto the chosen one, so From never lies after To.
    void find_end(TNavigator* pEnd, QLabel* pEndName, const char* cszTitle, TNavigator* pOther,
                  QLabel* pOtherName) {
        // The dialog gets the end as a constant start and returns only a verse number, so a
        // cancelled search leaves the end and both labels as they were.
        const std::optional<ulong32> oChosen = goto_dialog(this, *pEnd, cszTitle, m_preview);
        if (!oChosen) {
            return;
        }
        pEnd->set_absolute_vers(*oChosen);
        show_position(pEndName, pEnd);
        // The last argument tells which end was just chosen and must stay. With both ends at verse
        // 10, choosing 20 for From makes them cross, so To moves to 20 as well and its label has
        // to be redrawn. Choosing 5 leaves the range 5 to 10 and the other label alone.
        if (join_crossed_ends(*m_pRange->m_pFrom, *m_pRange->m_pTo, pEnd == m_pRange->m_pFrom)) {
            show_position(pOtherName, pOther);
        }
    }

    TRange* m_pRange;
    // Held by reference: the function passed to the constructor must outlive the dialog.
    const TShowPreview& m_preview;
};

// Restores the cursor when the transfer ends, however it ends.
class TWaitCursor {
  public:
    // Qt keeps override cursors on a stack, so this one call must be matched by exactly one
    // restore.
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { restore(); }
    // May be called early, before a message box, so that the box does not appear under the wait
    // cursor. The flag turns the destructor's later call into a no-op; a second pop could remove a
    // cursor set by somebody else.
    void restore() {
        if (m_blShown) {
            QGuiApplication::restoreOverrideCursor();
            m_blShown = false;
        }
    }

  private:
    bool m_blShown = true;
};

}  // namespace

void show_position(QLabel* pStatic, TNavigator* pNav) {
    // Starts out empty, so the label gets an empty string if position_name() writes nothing.
    char szName[256] = "";
    // What was written is shown, also a name cut short.
    pNav->position_name(szName, sizeof szName);
    pStatic->setText(text_string(pNav->text_data(), szName));
}

int copy_range(QWidget* pParent, TNavigator* pFrom, TNavigator* pTo, const TRangeText& rangeText) {
    IQuirnTextData* pText = pFrom->text_data();
    // Both ends are included: verses 10 to 12 give 3, and equal ends give 1. From must not lie
    // after To, because the unsigned difference would wrap; find_end() keeps the ends in that
    // order.
    const ulong32 lVersCount = pTo->absolute_vers() - pFrom->absolute_vers() + 1;
    TWaitCursor oWait;
    QString strText;
    TCopyResult eResult;
    if (rangeText) {
        // A given rangeText makes the whole text from the two ends; the count is used only by the
        // plain decoding below.
        eResult = rangeText(pFrom, pTo, strText);
    } else {
        std::string strBytes;
        eResult = decode_range(pText, pFrom, lVersCount, strBytes);
        // The bytes are converted in one go after decoding, by length and not up to a terminator.
        // After a failed decoding the result is simply dropped below.
        strText = text_string(pText, strBytes.data(), strBytes.size());
    }
    // The clipboard is touched only after this check, so a failure leaves its former contents in
    // place.
    if (eResult != TCopyResult::Copied) {
        oWait.restore();
        // Results other than NoMemory and TooLarge fall through to the message about the
        // unreadable file.
        const char* cszMessage = eResult == TCopyResult::NoMemory   ? kNoMemory
                                 : eResult == TCopyResult::TooLarge ? kTooLarge
                                                                    : kUnreadable;
        message_box(pParent, cszMessage, kErrorCaption, TReportKind::Error);
        return 0;
    }
    QClipboard* pClipboard = QGuiApplication::clipboard();
    if (pClipboard == nullptr) {
        oWait.restore();
        message_box(pParent, kNoClipboard, kErrorCaption, TReportKind::Error);
        return 0;
    }
    pClipboard->setText(strText);
    return 1;
}

void copy_to_clipboard(QWidget* pParent, TNavigator* pNav, const TShowPreview& preview,
                       const TRangeText& rangeText, const TRangeText& notesText) {
    // The dialog works on copies, so pNav stays where it is whatever the user picks. Both start on
    // the same verse, and OK without a search copies just that one.
    TNavigator oFrom(*pNav);
    TNavigator oTo(*pNav);
    TRange oRange{&oFrom, &oTo};
    int iResult;
    bool blNotes = false;
    {
        // The block destroys the dialog before copying starts, so the check box must be read
        // inside it. An empty notesText converts to false and hides the box.
        TCopyDialog oDialog(pParent, &oRange, preview, static_cast<bool>(notesText));
        iResult = oDialog.exec();
        blNotes = oDialog.with_notes();
    }
    // OK ends the dialog with 1; Cancel, Escape and the close button end it with 0.
    if (iResult != 1) {
        return;
    }
    // blNotes can only be true when notesText was given, since the box is missing otherwise. An
    // empty rangeText is fine here: copy_range() then decodes the verses itself.
    copy_range(pParent, &oFrom, &oTo, blNotes ? notesText : rangeText);
}
