/*
 * Fills a context menu with the actions on one verse and carries out the chosen one. The pane's
 * overload looks up the verse at a document position, packs its key, marks and text into a
 * TVerseTarget and hands that to the general overload, which builds the menu for any view. What
 * the menu shows is a snapshot taken when it was built; the store is changed only when an action
 * is triggered. Bookmark, labels, highlight and note all pass through one helper that opens the
 * store, makes the change, reports a refusal and then has the view show its marks again. Copying
 * needs only the text and leaves the store alone.
 */
#include "usermarks/versemenu.h"

#include <functional>

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>

#include "look/colours.h"
#include "marks/store.h"
#include "qrnimp.h"
#include "state/charset1252.h"
#include "state/textstring.h"
#include "state/readermarks.h"
#include "usermarks/labelsdialog.h"
#include "usermarks/pagemarks.h"

using qrn::marks::Colour;
using qrn::marks::MarksStore;
using qrn::marks::VerseKey;

namespace {

// Makes the change on the store (made now if it is not there yet) and shows it on the view.
void change(QWidget* pOwner, const std::function<void()>& fnShown,
            const std::function<bool(MarksStore&)>& fnChange) {
    // Passing true lets the store be made for the first mark; places that only read pass false.
    MarksStore* pStore = reader_marks(true);
    if (pStore == nullptr) {
        return;  // the reason was shown when the store did not open
    }
    // A refusal does not end the function: the view is shown again either way, so it follows what
    // the store holds and not what was asked for.
    if (!fnChange(*pStore)) {
        report_refused_change(pOwner, *pStore);
    }
    fnShown();
}

// The swatch uses the same background as the highlight on the page, in its dark or light form. The
// frame is drawn with width 15 because a one-pixel pen covers one pixel more than the rectangle's
// size, here pixels 0 to 15 of 16.
QIcon colour_icon(int iColour, const QPalette& pal) {
    QPixmap pixmap(16, 16);
    pixmap.fill(highlight_background(iColour, palette_is_dark(pal)));
    QPainter p(&pixmap);
    p.setPen(pal.color(QPalette::Text));
    p.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

}  // namespace

void add_verse_actions(QMenu* pMenu, QPlainTextEdit* pPane, int iPosition) {
    TPageMarks* pMarks = TPageMarks::of(pPane);
    const TPageVerse* pVerse = pMarks->verse_at(iPosition);
    if (pVerse == nullptr) {
        return;
    }
    TVerseTarget oTarget;
    oTarget.blKeyed = pMarks->key_of(*pVerse, oTarget.key);
    // These are the marks of the verse's own key, not shown_marks_of(): where a verse holds
    // several of the store's numbering, the page may show a highlight that is not ticked here,
    // since the actions change only the first key.
    oTarget.marks = pMarks->marks_of(*pVerse);
    oTarget.pText = pMarks->text();
    oTarget.dwVerse = pVerse->dwAbsVerse;
    add_verse_actions(pMenu, pPane, oTarget, [pPane] { TPageMarks::of(pPane)->refresh(); });
}

void add_verse_actions(QMenu* pMenu, QWidget* pPane, const TVerseTarget& oTarget,
                       const std::function<void()>& fnShown) {
    // A verse without a key (its book has no code, or a German Psalm title, which the
    // English numbering does not count) cannot be marked: its actions are shown disabled.
    const VerseKey& key = oTarget.key;
    const bool blKeyed = oTarget.blKeyed;
    const qrn::marks::VerseMarks& marks = oTarget.marks;
    pMenu->addSeparator();

    QAction* pBookmark = pMenu->addAction(
        marks.bookmark ? QCoreApplication::translate("Marks", "Lesezeichen entfernen")
                       : QCoreApplication::translate("Marks", "Lesezeichen setzen"));
    pBookmark->setObjectName("Bookmark");
    pBookmark->setEnabled(blKeyed);
    // The lambdas copy what they need, because the target and fnShown are references that may be
    // gone when the action fires. With pPane as context, the connection ends with the pane. The
    // inner lambda may capture by reference, as change() runs it before returning.
    QObject::connect(pBookmark, &QAction::triggered, pPane,
                     [pPane, fnShown, key, on = !marks.bookmark] {
                         change(pPane, fnShown, [&](MarksStore& s) {
                             return on ? s.set_bookmark(key) : s.remove_bookmark(key);
                         });
                     });

    // The bookmark's labels (a verse without a bookmark gets one with them).
    QAction* pLabels = pMenu->addAction(QCoreApplication::translate("Marks", "Etiketten..."));
    pLabels->setObjectName("Labels");
    pLabels->setEnabled(blKeyed);
    QObject::connect(pLabels, &QAction::triggered, pPane,
                     [pPane, fnShown, key, pText = oTarget.pText, dwVerse = oTarget.dwVerse,
                      old = marks.labels, blBookmark = marks.bookmark] {
                         std::vector<std::string> aAll;
                         // Looking up the known labels does not make a store; without one the
                         // dialog is offered an empty list.
                         if (MarksStore* pStore = reader_marks(false)) {
                             pStore->labels(aAll);
                         }
                         std::vector<std::string> aChosen = old;
                         // An unchanged choice is dropped only when the bookmark exists. For a
                         // verse without one, accepting with no label chosen still reaches
                         // set_labels(), with an empty list.
                         if (!choose_labels(pPane, verse_heading(pText, dwVerse), aAll, aChosen) ||
                             (blBookmark && aChosen == old)) {
                             return;
                         }
                         change(pPane, fnShown,
                                [&](MarksStore& s) { return s.set_labels(key, aChosen); });
                     });

    QMenu* pColours = pMenu->addMenu(QCoreApplication::translate("Marks", "Markieren"));
    pColours->menuAction()->setObjectName("Highlight");
    pColours->menuAction()->setEnabled(blKeyed);
    // Indexed by the highlight's number, with 0 for none, so the order must match Colour and there
    // must be a name for each number up to kColourCount. The names are only marked for translation
    // here and translated when the menu is built.
    static const char* const kColourNames[] = {
        QT_TRANSLATE_NOOP("Marks", "Keine"),  QT_TRANSLATE_NOOP("Marks", "Gelb"),
        QT_TRANSLATE_NOOP("Marks", "Grün"),   QT_TRANSLATE_NOOP("Marks", "Blau"),
        QT_TRANSLATE_NOOP("Marks", "Rosa"),   QT_TRANSLATE_NOOP("Marks", "Orange"),
        QT_TRANSLATE_NOOP("Marks", "Violett")};
    // The group is exclusive by default, so one entry is ticked at a time.
    auto* pGroup = new QActionGroup(pColours);
    for (int i = 1; i <= qrn::marks::kColourCount + 1; ++i) {
        // With six colours, i runs from 1 to 7 and i % 7 gives 1 to 6, then 0.
        const int iColour = i % (qrn::marks::kColourCount + 1);  // "Keine" last
        QAction* pColour =
            pColours->addAction(QCoreApplication::translate("Marks", kColourNames[iColour]));
        pColour->setObjectName(QStringLiteral("Colour%1").arg(iColour));
        pColour->setCheckable(true);
        pColour->setChecked(static_cast<int>(marks.highlight) == iColour);
        pGroup->addAction(pColour);
        if (iColour != 0) {
            pColour->setIcon(colour_icon(iColour, pPane->palette()));
        }
        QObject::connect(pColour, &QAction::triggered, pPane, [pPane, fnShown, key, iColour] {
            change(pPane, fnShown, [&](MarksStore& s) {
                return s.set_highlight(key, static_cast<Colour>(iColour));
            });
        });
    }

    QAction* pNote = pMenu->addAction(QCoreApplication::translate("Marks", "Notiz..."));
    pNote->setObjectName("Note");
    pNote->setEnabled(blKeyed);
    IQuirnTextData* pText = oTarget.pText;
    const ulong32 dwVerse = oTarget.dwVerse;
    QObject::connect(
        pNote, &QAction::triggered, pPane,
        [pPane, fnShown, key, pText, dwVerse, old = QString::fromStdString(marks.note)] {
            QInputDialog oDialog(pPane);
            oDialog.setWindowTitle(QCoreApplication::translate("Marks", "Notiz"));
            oDialog.setOption(QInputDialog::UsePlainTextEditForTextInput);
            oDialog.setLabelText(verse_heading(pText, dwVerse));
            oDialog.setTextValue(old);
            // The heading holds the text's book name, shown as written, never as markup.
            for (QLabel* pLabel : oDialog.findChildren<QLabel*>()) {
                pLabel->setTextFormat(Qt::PlainText);
            }
            if (oDialog.exec() != QDialog::Accepted) {
                return;
            }
            const QString text = oDialog.textValue();
            // An accepted but unchanged note is not written again.
            if (text == old) {
                return;
            }
            change(pPane, fnShown,
                   [&](MarksStore& s) { return s.set_note(key, text.toStdString()); });
        });

    // Stays enabled for a verse without a key, since it uses only the text and the verse number.
    QAction* pCopy =
        pMenu->addAction(QCoreApplication::translate("Marks", "Vers mit Angabe kopieren"));
    pCopy->setObjectName("CopyVerse");
    QObject::connect(pCopy, &QAction::triggered, pPane, [pText, dwVerse] {
        // The arg() call with several strings fills all places in one pass, so a "%2" inside the
        // verse's text is left as it is.
        QApplication::clipboard()->setText(QStringLiteral("%1 (%2, %3)")
                                               .arg(verse_text(pText, dwVerse),
                                                    verse_heading(pText, dwVerse),
                                                    text_string(pText, pText->name())));
    });
}
