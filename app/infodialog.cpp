// The info dialog (name, copyright and statistics of the shown text) and the about dialog
// (the program's credits and the text rights of every installed text). Both only show;
// neither has a cancel command, so Escape and the close box leave them open.
#include <cstdio>
#include <cstring>

#include <QLabel>

#include "appstate.h"
#include "dialogs.h"
#include "dlgtemplate.h"
#include "qrnimp.h"
#include "quirnlist.h"
#include "winapi.h"

namespace {

// The number 201 stands for a field in each of the two dialogs. They do not clash, because each
// dialog fills only fields it has created itself.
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
    // The notification code is dropped, so a command is told apart by its id alone.
    void on_command(int iId, unsigned /*uCode*/) override { on_standard_button(iId); }
};

class TInfoDialog : public TShowDialog {
  public:
    explicit TInfoDialog(QWidget* pParent)
        : TShowDialog(pParent, "InfoDialog", QStringLiteral("Informationen..."), 57, 16, 262, 189) {
        const Qt::Alignment eRight = Qt::AlignRight | Qt::AlignTop;
        add_group(QStringLiteral("Allgemein"), QRect(8, 4, 188, 72));
        add_static(0, QStringLiteral("Text:"), QRect(12, 16, 32, 8), nullptr);
        add_static(IDC_INFO_NAME, QStringLiteral("..."), QRect(52, 16, 136, 8), "Name");
        add_static(0, QStringLiteral("Copyright:"), QRect(12, 28, 36, 8), nullptr);
        add_static(IDC_INFO_COPYRIGHT, QStringLiteral("Kein Copyright"), QRect(52, 28, 136, 44),
                   "Copyright");
        add_button(IDC_OK, QStringLiteral("OK"), QRect(204, 4, 50, 14), true, "OK");
        add_button(IDC_HELP, QStringLiteral("Hilfe"), QRect(204, 24, 50, 14), false, "Hilfe");
        add_icon(QRect(216, 48, 18, 20));
        add_group(QStringLiteral("Statistik"), QRect(8, 80, 248, 104));
        add_static(0, QStringLiteral("Anzahl der Abschnitte:"), QRect(16, 92, 84, 8), nullptr);
        add_static(IDC_INFO_PARTS, QStringLiteral("???"), QRect(136, 92, 60, 8), "Parts", eRight);
        add_static(0, QStringLiteral("Anzahl der Bücher:"), QRect(16, 104, 76, 8), nullptr);
        add_static(IDC_INFO_BOOKS, QStringLiteral("???"), QRect(136, 104, 60, 8), "Books", eRight);
        add_static(0, QStringLiteral("Anzahl der Kapitel:"), QRect(16, 116, 76, 8), nullptr);
        add_static(IDC_INFO_CHAPTERS, QStringLiteral("???"), QRect(136, 116, 60, 8), "Chapters",
                   eRight);
        add_static(0, QStringLiteral("Anzahl der Verse:"), QRect(16, 128, 60, 8), nullptr);
        add_static(IDC_INFO_VERSES, QStringLiteral("???"), QRect(136, 128, 60, 8), "Verses",
                   eRight);
        add_static(0, QStringLiteral("Anzahl der Wörter:"), QRect(16, 140, 60, 8), nullptr);
        add_static(IDC_INFO_WORDS, QStringLiteral("???"), QRect(136, 140, 60, 8), "Words", eRight);
        add_static(0, QStringLiteral("Speicherbedarf auf der Festplatte:"), QRect(16, 156, 112, 8),
                   nullptr);
        add_static(IDC_INFO_FILE_SIZE, QStringLiteral("???"), QRect(136, 156, 60, 8), "FileSize",
                   eRight);
        add_static(0, QStringLiteral("Speicherbedarf im Hauptspeicher:"), QRect(16, 168, 112, 8),
                   nullptr);
        add_static(IDC_INFO_MEM_SIZE, QStringLiteral("???"), QRect(136, 168, 60, 8), "MemSize",
                   eRight);
        init_dialog(g_App.m_pText);
    }

  private:
    void init_dialog(IQuirnTextData* pText) {
        set_item_text(IDC_INFO_NAME, pText->name());
        set_item_text(IDC_INFO_COPYRIGHT, pText->copyright());
        // Ample for the longest entry: a 64-bit number has at most 20 digits, and " Byte" with the
        // terminating zero adds 6. The buffer is reused for one field after another, so each text
        // has to be handed over before the next is formatted.
        char szNumber[256];
        // Pairs each field with its figure, so a further count needs one row here and a field with
        // the same id in the constructor.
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
            // The cast matches the argument to %lu, whatever integer type ulong32 is; a mismatch
            // would be undefined behaviour.
            std::snprintf(szNumber, sizeof szNumber, "%lu", static_cast<unsigned long>(c.dwValue));
            set_item_text(c.iId, szNumber);
        }
        // The two sizes stand outside the table because they carry a unit: 70000 is shown as
        // "70000 Byte", without digit grouping.
        std::snprintf(szNumber, sizeof szNumber, "%lu Byte",
                      static_cast<unsigned long>(pText->file_size()));
        set_item_text(IDC_INFO_FILE_SIZE, szNumber);
        std::snprintf(szNumber, sizeof szNumber, "%lu Byte",
                      static_cast<unsigned long>(pText->mem_size()));
        set_item_text(IDC_INFO_MEM_SIZE, szNumber);
    }
};

class TAboutDialog : public TShowDialog {
  public:
    explicit TAboutDialog(QWidget* pParent)
        : TShowDialog(pParent, "AboutDialog", QStringLiteral("Die Quirn"), 6, 15, 207, 187) {
        add_button(IDC_OK, QStringLiteral("OK"), QRect(148, 6, 50, 14), true, "OK");
        add_button(IDC_HELP, QStringLiteral("Hilfe"), QRect(148, 28, 50, 14), false, "Hilfe");
        add_icon(QRect(8, 8, 21, 20));
        // The empty string leaves a blank row between the two blocks. The lines hold UTF-8, hence
        // the explicit conversion below.
        static const char* const kCredits[] = {
            "Die Quirn", "Leser für Bibeltexte",    "Version 1.0 für Linux",
            "",          "Liest die Texte (*.qrn)", "im Programmverzeichnis.",
        };
        // Rows are 8 units high and 9 apart, so the six lines start at 8, 17, 26, 35, 44 and 53.
        // The last ends at 61, well above the label at 112; a longer list has to stay clear of
        // that label.
        int y = 8;
        for (const char* cszLine : kCredits) {
            add_static(0, QString::fromUtf8(cszLine), QRect(40, y, 104, 8), nullptr);
            y += 9;
        }
        add_static(0, QStringLiteral("Textrechte:"), QRect(8, 112, 60, 8), nullptr);
        add_read_only_edit(IDC_ABOUT_RIGHTS, QRect(8, 124, 192, 56), "Textrechte");
        init_dialog(g_App.m_pList);
    }

  private:
    // Joins the rights of all listed texts into one string in two passes: the first adds up the
    // exact length, the second copies. An empty list gives a size of 1 and an empty field.
    void init_dialog(IQuirnList* pList) {
        const int n = pList->count();
        // Name, line break, copyright, empty line: sized to what the texts need.
        const std::size_t uSeparator = std::strlen(kRightsSeparator);
        // Starts at 1 for the terminating zero.
        std::size_t uSize = 1;
        for (int i = 0; i < n; ++i) {
            uSize += std::strlen(text_or_empty(pList->data(i)->name())) +
                     std::strlen(text_or_empty(pList->data(i)->copyright())) + 3 * uSeparator;
        }
        // LMEM_FIXED yields a usable pointer instead of a handle to be locked. The memory is not
        // cleared, so the terminating zero must be written by hand.
        char* szRights = static_cast<char*>(LocalAlloc(LMEM_FIXED, uSize));
        if (szRights == nullptr) {
            // The dialog still opens, with this message in place of the rights.
            set_item_text(IDC_ABOUT_RIGHTS,
                          QStringLiteral("Nicht genügend Speicher zur Anzeige der Textrechte"));
            return;
        }
        char* pcOut = szRights;
        // Captures the write position by reference, so each call continues where the last one
        // stopped. It copies no terminating zero and does not check for space; the room comes from
        // the sizing loop alone.
        auto append = [&pcOut](const char* cszText) {
            const std::size_t uLength = std::strlen(cszText);
            std::memcpy(pcOut, cszText, uLength);
            pcOut += uLength;
        };
        // Must write exactly the pieces counted above: a change to the layout belongs in both
        // loops. Afterwards pcOut stands on the last byte of the block, which takes the
        // terminating zero.
        for (int i = 0; i < n; ++i) {
            append(text_or_empty(pList->data(i)->name()));
            append(kRightsSeparator);
            append(text_or_empty(pList->data(i)->copyright()));
            append(kRightsSeparator);
            // The second separator in a row makes the empty line between two texts.
            append(kRightsSeparator);
        }
        *pcOut = '\0';
        // The buffer is released right after this call, so the field must not go on using it.
        set_item_text(IDC_ABOUT_RIGHTS, szRights);
        LocalFree(szRights);
    }
};

}  // namespace

// The dialog is built anew for each call, so it shows the figures of the text current at that
// moment. exec() returns once the dialog is closed, and its result is not needed.
void info_dialog(QWidget* pParent) {
    TInfoDialog oDialog(pParent);
    oDialog.exec();
}

void about_dialog(QWidget* pParent) {
    TAboutDialog oDialog(pParent);
    oDialog.exec();
}
