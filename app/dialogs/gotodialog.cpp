// The go-to dialog: four cascading drop-down lists (part, book, chapter, verse) over a working
// copy of a navigator, a preview in the main window, and OK to hand the position back.
#include <cstdio>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

#include "state/appstate.h"
#include "state/charset1252.h"
#include "state/textstring.h"
#include "dialogs/dialogs.h"
#include "dialogs/dlgtemplate.h"
#include "navigat.h"
#include "qrnimp.h"

namespace {

// Lets the user choose a position through four dependent lists and returns it as an absolute verse
// number. goto_dialog copies the start navigator, and the dialog and its preview work on that
// copy. Each choice in a list is first written to the copy, then that list and the ones below it
// are filled again from the copy. The navigator, not the widgets, therefore holds the state, and
// the result is read from it after the dialog has ended with OK.
enum : int {
    IDC_GOTO_PART = 201,
    IDC_GOTO_BOOK = 202,
    IDC_GOTO_CHAPTER = 203,
    IDC_GOTO_VERS = 204,
    IDC_GOTO_PREVIEW = 205,
};

// Fills a list with n entries from entry(i) and selects iSelected.
template <typename TEntry>
void fill_combo(QComboBox* pCombo, ulong32 n, int iSelected, TEntry entry) {
    pCombo->clear();
    for (ulong32 i = 0; i < n; ++i) {
        pCombo->addItem(entry(i));
    }
    // Set explicitly because Qt selects the first entry by itself when items go into an empty
    // combo box. An index outside the list leaves nothing selected: with n = 5, 4 is kept, while 5
    // and -1 both give -1; with n = 0 it is -1 for any index.
    pCombo->setCurrentIndex(iSelected >= 0 && static_cast<ulong32>(iSelected) < n ? iSelected : -1);
}

// Turns a zero-based index into the number shown, so index 0 reads "1". Widening before the
// addition keeps the + 1 from wrapping in a narrower type.
QString number_entry(ulong32 i) {
    return QString::number(static_cast<qulonglong>(i) + 1);
}

// Owns neither the navigator nor the preview; both must outlive the dialog.
class TGotoDialog : public TTemplateDialog {
    Q_DECLARE_TR_FUNCTIONS(TGotoDialog)

  public:
    TGotoDialog(QWidget* pParent, TNavigator* pNav, const char* cszCaption,
                const TShowPreview& preview)
        : TTemplateDialog(pParent, "GotoDialog", tr("Gehe zu..."), 69, 77, 207, 111),
          m_pNav(pNav),
          m_preview(preview) {
        add_standard_buttons(QRect(148, 6, 50, 14), QRect(148, 24, 50, 14), QRect(148, 42, 50, 14));
        add_group(tr("Ziel:"), QRect(8, 4, 132, 100));
        // Nothing looks up the four labels later, so they share id 0 and have no object name.
        QLabel* pPart = add_static(0, tr("Abschnitt:"), QRect(16, 16, 60, 8), nullptr);
        pPart->setBuddy(add_drop_list(IDC_GOTO_PART, QRect(16, 28, 116, 72), "PartList"));
        QLabel* pBook = add_static(0, tr("Buch:"), QRect(16, 44, 60, 8), nullptr);
        pBook->setBuddy(add_drop_list(IDC_GOTO_BOOK, QRect(16, 56, 116, 72), "BookList"));
        QLabel* pChapter = add_static(0, tr("Kapitel"), QRect(16, 72, 32, 8), nullptr);
        QLabel* pVers = add_static(0, tr("Vers:"), QRect(80, 72, 44, 8), nullptr);
        pChapter->setBuddy(add_drop_list(IDC_GOTO_CHAPTER, QRect(16, 84, 56, 72), "ChapterList"));
        pVers->setBuddy(add_drop_list(IDC_GOTO_VERS, QRect(80, 84, 52, 72), "VersList"));
        // The template marks this button as a default too; a dialog has one default button,
        // and it is OK: Return confirms unless the focus is on another push button.
        add_button(IDC_GOTO_PREVIEW, tr("&Vorschau"), QRect(148, 76, 50, 14), false, "Vorschau");
        // Must come after all four lists are added, because init_dialog finds them by id and uses
        // them without a null check.
        init_dialog(cszCaption);
    }

  protected:
    void on_command(int iId, unsigned uCode) override {
        TNavigator* nav = m_pNav;
        switch (iId) {
            case IDC_GOTO_PART:
                if (uCode == kSelChange) {
                    // The lists are filled in index order, so the row is the number the navigator
                    // expects. Set it before filling: the fill functions read the navigator, and
                    // the names and counts further down depend on the new part. The part list is
                    // filled again too, so that it shows what the navigator holds now.
                    nav->set_part(combo(IDC_GOTO_PART)->currentIndex());
                    fill_part_combo(nav, combo(IDC_GOTO_PART));
                    fill_book_combo(nav, combo(IDC_GOTO_BOOK));
                    fill_chapter_combo(nav, combo(IDC_GOTO_CHAPTER));
                    fill_vers_combo(nav, combo(IDC_GOTO_VERS));
                }
                break;
            case IDC_GOTO_BOOK:
                if (uCode == kSelChange) {
                    // The part stays as it is, so filling starts at the book list.
                    nav->set_book(combo(IDC_GOTO_BOOK)->currentIndex());
                    fill_book_combo(nav, combo(IDC_GOTO_BOOK));
                    fill_chapter_combo(nav, combo(IDC_GOTO_CHAPTER));
                    fill_vers_combo(nav, combo(IDC_GOTO_VERS));
                }
                break;
            case IDC_GOTO_CHAPTER:
                if (uCode == kSelChange) {
                    nav->set_chapter(combo(IDC_GOTO_CHAPTER)->currentIndex());
                    fill_chapter_combo(nav, combo(IDC_GOTO_CHAPTER));
                    fill_vers_combo(nav, combo(IDC_GOTO_VERS));
                }
                break;
            case IDC_GOTO_VERS:
                if (uCode == kSelChange) {
                    // Nothing depends on the verse, so its own list is the only one to fill again.
                    nav->set_vers(combo(IDC_GOTO_VERS)->currentIndex());
                    fill_vers_combo(nav, combo(IDC_GOTO_VERS));
                }
                break;
            case IDC_GOTO_PREVIEW:
                // Without a preview callback the button does nothing. The callback gets the
                // working copy itself, with the choices made so far, confirmed or not.
                if (m_preview) {
                    m_preview(nav);
                }
                break;
            default:
                on_standard_button(iId);
                break;
        }
    }

  private:
    void init_dialog(const char* cszCaption) {
        // The callers' captions are source texts of this dialog's translations.
        setWindowTitle(tr(cszCaption));
        // Every fill reads the navigator and not another list, so the dialog opens at the caller's
        // start position.
        fill_part_combo(m_pNav, combo(IDC_GOTO_PART));
        fill_book_combo(m_pNav, combo(IDC_GOTO_BOOK));
        fill_chapter_combo(m_pNav, combo(IDC_GOTO_CHAPTER));
        fill_vers_combo(m_pNav, combo(IDC_GOTO_VERS));
    }
    // The cast is unchecked: pass only ids that were given to add_drop_list.
    QComboBox* combo(int iId) const { return static_cast<QComboBox*>(item(iId)); }

    TNavigator* m_pNav;  // the dialog's working copy of the position
    // A reference, not a copy: the caller's object has to exist until exec() returns.
    const TShowPreview& m_preview;
};

}  // namespace

void fill_part_combo(TNavigator* nav, QComboBox* pCombo) {
    IQuirnTextData* pText = nav->text_data();
    fill_combo(pCombo, pText->part_count(), nav->part(),
               [pText](ulong32 i) { return text_string(pText, pText->part_name(i)); });
}

void fill_book_combo(TNavigator* nav, QComboBox* pCombo) {
    IQuirnTextData* pText = nav->text_data();
    // Read once and captured by value, so the count and the names belong to the same part.
    const ulong32 p = nav->absolute_part();
    fill_combo(pCombo, pText->book_count(p), nav->book(),
               [pText, p](ulong32 i) { return text_string(pText, pText->book_name(p, i)); });
}

void fill_chapter_combo(TNavigator* nav, QComboBox* pCombo) {
    IQuirnTextData* pText = nav->text_data();
    fill_combo(
        pCombo,
        pText->chapter_count(static_cast<ulong32>(nav->part()), static_cast<ulong32>(nav->book())),
        nav->chapter(), number_entry);
}

void fill_vers_combo(TNavigator* nav, QComboBox* pCombo) {
    IQuirnTextData* pText = nav->text_data();
    // The count depends on all three levels above. With 31 verses the entries run from "1" to
    // "31", and vers() == 0 selects "1".
    fill_combo(
        pCombo,
        pText->vers_count(static_cast<ulong32>(nav->part()), static_cast<ulong32>(nav->book()),
                          static_cast<ulong32>(nav->chapter())),
        nav->vers(), number_entry);
}

// Returns the chosen verse after OK and nullopt after any other end. The choices go to a copy, so
// oStart keeps its position either way.
std::optional<ulong32> goto_dialog(QWidget* pParent, const TNavigator& oStart,
                                   const char* cszCaption, const TShowPreview& preview) {
    TNavigator oWork(oStart);
    int iResult;
    {
        // The inner block destroys the dialog before the result is evaluated; oWork is declared
        // outside it because the dialog points to it and it is read afterwards.
        TGotoDialog oDialog(pParent, &oWork, cszCaption, preview);
        iResult = oDialog.exec();
    }
    // 1 is the result on_standard_button ends the dialog with for OK.
    if (iResult != 1) {
        return std::nullopt;
    }
    return oWork.absolute_vers();
}
