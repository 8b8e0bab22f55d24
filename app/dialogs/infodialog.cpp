// The info dialog (name, copyright and statistics of the shown text) and the about dialog
// (the program's credits and the text rights of every installed text). Both only show;
// neither has a cancel command, so Escape and the close box leave them open.
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>

#include "state/appstate.h"
#include "dialogs/dialogs.h"
#include "dialogs/dlgtemplate.h"
#include "look/elided.h"
#include "state/charset1252.h"
#include "state/textstring.h"
#include "qrnimp.h"
#include "quirnlist.h"
#include "reader/memory.h"

namespace {

// Shows read-only facts in two modal dialogs, one for a single text and one for the program and
// all texts of a list. Both share a base that passes commands to the standard buttons and ignores
// cancelling, so OK is what ends them. Each constructor first creates the controls and then calls
// its init_dialog, which finds them by id and fills them in. Ids need to be unique only within one
// dialog, so 201 can stand for a control in each.
enum : int {
    IDC_INFO_NAME = 201,
    IDC_INFO_COPYRIGHT = 202,
    IDC_INFO_PARTS = 203,
    IDC_INFO_BOOKS = 204,
    IDC_INFO_CHAPTERS = 205,
    IDC_INFO_VERSES = 206,
    IDC_INFO_WORDS = 207,
    IDC_INFO_FILE_SIZE = 208,
    IDC_INFO_MEM_SIZE = 209,
    IDC_ABOUT_RIGHTS = 201,
};

// CR LF because the edit control takes this pair as one line break. Its two bytes count in the
// buffer size computed in TAboutDialog::init_dialog.
const char kRightsSeparator[] = "\r\n";

const char* text_or_empty(const char* cszText) {
    return cszText != nullptr ? cszText : "";
}

// OK closes; "Hilfe" shows the help stub; the cancel command is not handled.
class TShowDialog : public TTemplateDialog {
  public:
    using TTemplateDialog::TTemplateDialog;

    // Escape and the close box send the cancel command, which these dialogs do not handle.
    void reject() override {}

  protected:
    void on_command(int iId, unsigned /*uCode*/) override { on_standard_button(iId); }
};

// Reads pText during construction and keeps no pointer to it; the figures are those of the moment
// the dialog was created.
class TInfoDialog : public TShowDialog {
    Q_DECLARE_TR_FUNCTIONS(TInfoDialog)

  public:
    TInfoDialog(QWidget* pParent, IQuirnTextData* pText)
        : TShowDialog(pParent, "InfoDialog", tr("Informationen..."), 57, 16, 262, 189) {
        // For the values in the statistics: all start at 136 and are 60 wide, so their last digits
        // line up at 196.
        const Qt::Alignment eRight = Qt::AlignRight | Qt::AlignTop;
        add_group(tr("Allgemein"), QRect(8, 4, 188, 72));
        QLabel* pName = add_static(0, tr("Text:"), QRect(12, 16, 32, 8), nullptr);
        pName->setBuddy(
            add_static(IDC_INFO_NAME, QStringLiteral("..."), QRect(52, 16, 136, 8), "Name"));
        QLabel* pCopyright = add_static(0, tr("Copyright:"), QRect(12, 28, 36, 8), nullptr);
        pCopyright->setBuddy(add_static(IDC_INFO_COPYRIGHT, tr("Kein Copyright"),
                                        QRect(52, 28, 136, 44), "Copyright"));
        // The null rectangle leaves out Abbruch, in line with the ignored cancel command.
        add_standard_buttons(QRect(204, 4, 50, 14), QRect(), QRect(204, 24, 50, 14));
        add_icon(QRect(216, 48, 18, 20));
        add_group(tr("Statistik"), QRect(8, 80, 248, 104));
        // Label, width of the label, object name of the value, top.
        const struct {
            const char* cszLabel;
            int iLabelWidth;
            int iId;
            const char* cszName;
            int y;
        } aFigures[] = {
            {QT_TR_NOOP("Anzahl der Abschnitte:"), 84, IDC_INFO_PARTS, "Parts", 92},
            {QT_TR_NOOP("Anzahl der Bücher:"), 76, IDC_INFO_BOOKS, "Books", 104},
            {QT_TR_NOOP("Anzahl der Kapitel:"), 76, IDC_INFO_CHAPTERS, "Chapters", 116},
            {QT_TR_NOOP("Anzahl der Verse:"), 60, IDC_INFO_VERSES, "Verses", 128},
            {QT_TR_NOOP("Anzahl der Wörter:"), 60, IDC_INFO_WORDS, "Words", 140},
            {QT_TR_NOOP("Speicherbedarf auf der Festplatte:"), 112, IDC_INFO_FILE_SIZE, "FileSize",
             156},
            {QT_TR_NOOP("Speicherbedarf im Hauptspeicher:"), 112, IDC_INFO_MEM_SIZE, "MemSize",
             168},
        };
        // QT_TR_NOOP merely marks the labels for translation; the lookup happens here through
        // tr(). Rows are 12 units apart, except for the 16 from 140 to 156 that set the two sizes
        // off from the counts.
        for (const auto& f : aFigures) {
            QLabel* pLabel =
                add_static(0, tr(f.cszLabel), QRect(16, f.y, f.iLabelWidth, 8), nullptr);
            pLabel->setBuddy(add_static(f.iId, QStringLiteral("???"), QRect(136, f.y, 60, 8),
                                        f.cszName, eRight));
        }
        init_dialog(pText);
    }

  private:
    void init_dialog(IQuirnTextData* pText) {
        // A long name is elided, whole in its tool tip.
        set_elided_text(static_cast<QLabel*>(item(IDC_INFO_NAME)),
                        text_string(pText, pText->name()));
        set_item_text(IDC_INFO_COPYRIGHT, text_string(pText, pText->copyright()));
        // Ample for any count: a 64-bit unsigned long has at most 20 digits.
        char szNumber[256];
        const struct {
            int iId;
            ulong32 dwValue;
        } aCounts[] = {
            {IDC_INFO_PARTS, pText->absolute_part_count()},
            {IDC_INFO_BOOKS, pText->absolute_book_count()},
            {IDC_INFO_CHAPTERS, pText->absolute_chapter_count()},
            {IDC_INFO_VERSES, pText->absolute_vers_count()},
            {IDC_INFO_WORDS, pText->absolute_word_count()},
        };
        for (const auto& c : aCounts) {
            // The cast makes the argument match %lu whatever type ulong32 is. The output is plain
            // digits, so the Windows-1252 overload of set_item_text shows it unchanged.
            std::snprintf(szNumber, sizeof szNumber, "%lu", static_cast<unsigned long>(c.dwValue));
            set_item_text(c.iId, szNumber);
        }
        // %1 inserts the number without digit grouping: 1048576 gives "1048576 Byte".
        set_item_text(IDC_INFO_FILE_SIZE, tr("%1 Byte").arg(pText->file_size()));
        set_item_text(IDC_INFO_MEM_SIZE, tr("%1 Byte").arg(pText->mem_size()));
    }
};

// Uses pList during construction only, like the info dialog its text.
class TAboutDialog : public TShowDialog {
    Q_DECLARE_TR_FUNCTIONS(TAboutDialog)

  public:
    TAboutDialog(QWidget* pParent, IQuirnList* pList)
        : TShowDialog(pParent, "AboutDialog", tr("Die Quirn"), 6, 15, 207, 187) {
        add_standard_buttons(QRect(148, 6, 50, 14), QRect(), QRect(148, 28, 50, 14));
        add_icon(QRect(8, 8, 21, 20));
        static const char* const kCredits[] = {
            QT_TR_NOOP("Die Quirn"),
            QT_TR_NOOP("Leser für Bibeltexte"),
            QT_TR_NOOP("Version 1.0 für Linux"),
            "",
            QT_TR_NOOP("Liest die Texte (*.qrn)"),
            QT_TR_NOOP("im Programmverzeichnis."),
        };
        // Each credit is 8 units high with a gap of 1, so the six lines start at 8, 17, 26, 35, 44
        // and 53 and end at 61, well above the rights at 112.
        int y = 8;
        for (const char* cszLine : kCredits) {
            // An empty credit gets an empty label without going through tr() and still moves y on,
            // which leaves a blank row.
            add_static(0, cszLine[0] != '\0' ? tr(cszLine) : QString(), QRect(40, y, 104, 8),
                       nullptr);
            y += 9;
        }
        QLabel* pRights = add_static(0, tr("Textrechte:"), QRect(8, 112, 60, 8), nullptr);
        pRights->setBuddy(
            add_read_only_edit(IDC_ABOUT_RIGHTS, QRect(8, 124, 192, 56), "Textrechte"));
        init_dialog(pList);
    }

  private:
    void init_dialog(IQuirnList* pList) {
        const int n = pList->count();
        // Name, line break, copyright, empty line: sized to what the texts need.
        const std::size_t uSeparator = std::strlen(kRightsSeparator);
        // Starts at 1 for the terminating zero, so an empty list still gets a valid buffer holding
        // an empty string.
        std::size_t uSize = 1;
        for (int i = 0; i < n; ++i) {
            uSize += std::strlen(text_or_empty(pList->data(i)->name())) +
                     std::strlen(text_or_empty(pList->data(i)->copyright())) + 3 * uSeparator;
        }
        char* szRights = static_cast<char*>(reader_alloc(uSize));
        if (szRights == nullptr) {
            // Nothing has been allocated at this point, so returning is enough; the dialog still
            // opens, with this message in place of the rights.
            set_item_text(IDC_ABOUT_RIGHTS,
                          tr("Nicht genügend Speicher zur Anzeige der Textrechte"));
            return;
        }
        char* pcOut = szRights;
        // Captures the write position by reference, so each call continues where the last one
        // stopped. It copies no terminator and checks no bounds; it relies on the size computed
        // above.
        auto append = [&pcOut](const char* cszText) {
            const std::size_t uLength = std::strlen(cszText);
            std::memcpy(pcOut, cszText, uLength);
            pcOut += uLength;
        };
        // Same texts and same order as in the sizing loop, so pcOut ends on the last byte, the one
        // reserved for the terminator.
        for (int i = 0; i < n; ++i) {
            append(text_or_empty(pList->data(i)->name()));
            append(kRightsSeparator);
            append(text_or_empty(pList->data(i)->copyright()));
            append(kRightsSeparator);
            append(kRightsSeparator);
        }
        *pcOut = '\0';
        // The char overload, since the collected bytes are Windows-1252; the message for failed
        // memory above is already Unicode.
        set_item_text(IDC_ABOUT_RIGHTS, szRights);
        // Must be the counterpart of reader_alloc, and comes after the last use of the buffer.
        reader_free(szRights);
    }
};

}  // namespace

// Blocks until the user presses OK; the result is ignored because there is no other outcome to
// tell apart.
void info_dialog(QWidget* pParent, IQuirnTextData* pText) {
    TInfoDialog oDialog(pParent, pText);
    oDialog.exec();
}

void about_dialog(QWidget* pParent, IQuirnList* pList) {
    TAboutDialog oDialog(pParent, pList);
    oDialog.exec();
}
