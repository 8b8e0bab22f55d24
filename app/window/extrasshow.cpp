/*
 * Formats a text's extras into a document, words their tool tips and menu entries, and turns tool
 * tip and mouse events on a viewport into tips and jumps. extras_at() finds the note or tagged
 * word at an offset, and its result feeds extras_tip(), follow_cross_reference() and
 * add_extras_actions(), in which a note goes before a word. extras_event() knows nothing of the
 * extras themselves: the caller's functions map a point to a position and answer for it. Nothing
 * is stored here between calls.
 */
#include "window/extrasshow.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>

#include "qrnimp.h"
#include "reader/textcodes.h"

// The texts are the page's, translated in its context.
QColor red_for(const QPalette& oPalette) {
    // Lightness runs from 0 to 255; a background in the darker half gets the brighter red, so that
    // the words stay readable on it.
    return oPalette.color(QPalette::Base).lightness() < 128 ? QColor(255, 120, 110)
                                                            : QColor(176, 0, 0);
}

void format_extras(QTextDocument* pDoc, const TPageExtras& oExtras, bool blRed,
                   const QPalette& oPalette, const std::function<int(int)>& fnPosition) {
    if (oExtras.aHeadings.empty() && oExtras.aNotes.empty() && (!blRed || oExtras.aJesus.empty())) {
        return;
    }
    QTextCursor c(pDoc);
    // The edit block joins all merges into one change, so the document's layout is told once at
    // the end and not for each range.
    c.beginEditBlock();
    const auto format = [&](int iStart, int iEnd, const QTextCharFormat& f) {
        c.setPosition(fnPosition(iStart));
        c.setPosition(fnPosition(iEnd), QTextCursor::KeepAnchor);
        // Merging changes only the properties set in f, so where ranges overlap a heading keeps
        // its bold weight when its words turn red.
        c.mergeCharFormat(f);
    };
    QTextCharFormat oHeading;
    oHeading.setFontWeight(QFont::Bold);
    for (const TPageRange& r : oExtras.aHeadings) {
        format(r.iStart, r.iEnd, oHeading);
    }
    if (blRed) {
        QTextCharFormat oRed;
        oRed.setForeground(red_for(oPalette));
        for (const TPageRange& r : oExtras.aJesus) {
            format(r.iStart, r.iEnd, oRed);
        }
    }
    // The markers come last, so one standing within red words ends up in the link colour.
    QTextCharFormat oMarker;
    oMarker.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    oMarker.setFontWeight(QFont::Bold);
    oMarker.setForeground(oPalette.color(QPalette::Link));
    for (const TPageNote& n : oExtras.aNotes) {
        // The marker is one character, of one byte or of several.
        const int iAt = fnPosition(n.iAt);
        // The end is counted in the document, not mapped from n.iAt + 1, which for a marker of
        // several bytes could fall inside it.
        c.setPosition(iAt);
        c.setPosition(iAt + 1, QTextCursor::KeepAnchor);
        c.mergeCharFormat(oMarker);
    }
    c.endEditBlock();
}

QString note_name(const qrn::extras::Note& oNote) {
    return oNote.kind == qrn::extras::Note::kCrossReference
               ? QCoreApplication::translate("TPageExtrasView", "Querverweis")
               : QCoreApplication::translate("TPageExtrasView", "Fußnote");
}

QString note_tip(const qrn::extras::Note& oNote) {
    return note_name(oNote) + QStringLiteral(": ") + QString::fromStdString(oNote.text);
}

QString word_tip(const TPageWord& oWord,
                 const std::function<std::string(const std::string&)>& fnLexicon) {
    // One line for each number, with its lexicon entry after a colon; a number without an entry,
    // or with no lexicon set, stands alone.
    QStringList aLines;
    for (const std::string& strNumber : oWord.aStrongs) {
        const QString strEntry =
            fnLexicon ? QString::fromStdString(fnLexicon(strNumber)) : QString();
        aLines << QString::fromStdString(strNumber) +
                      (strEntry.isEmpty() ? QString() : QStringLiteral(": ") + strEntry);
    }
    if (!oWord.strMorph.empty()) {
        aLines << QCoreApplication::translate("TPageExtrasView", "Morphologie: %1")
                      .arg(QString::fromStdString(oWord.strMorph));
    }
    return aLines.join('\n');
}

std::optional<ulong32> cross_reference_verse(IQuirnTextData* pText,
                                             const qrn::extras::Note& oNote) {
    if (oNote.targets.empty() || pText == nullptr) {
        return std::nullopt;
    }
    // A reference with several targets leads to its first.
    const qrn::extras::Target& t = oNote.targets.front();
    if (t.book == 0) {
        return std::nullopt;
    }
    // Books count from 1 in the target and from 0 in locate(), so book 3 is looked up as 2. A
    // target without a verse leads to the chapter's start: chapter 5, verse 0 becomes chapter 5,
    // verse 1.
    const std::optional<std::uint32_t> oVerse =
        numbered_text_of(pText).locate(t.book - 1, {t.chapter, t.verse == 0 ? 1 : t.verse});
    if (!oVerse) {
        return std::nullopt;
    }
    return static_cast<ulong32>(*oVerse);
}

void add_note_actions(QMenu* pMenu, const qrn::extras::Note& oNote) {
    const QString strText = QString::fromStdString(oNote.text);
    pMenu->addSeparator();
    QAction* pCopy = pMenu->addAction(
        oNote.kind == qrn::extras::Note::kCrossReference
            ? QCoreApplication::translate("TPageExtrasView", "Querverweis kopieren")
            : QCoreApplication::translate("TPageExtrasView", "Fußnote kopieren"));
    // The lambda holds its own copy of the text, so it does not depend on the note still being
    // there when the entry is chosen. With the menu as context the connection ends with it.
    QObject::connect(pCopy, &QAction::triggered, pMenu,
                     [strText] { QGuiApplication::clipboard()->setText(strText); });
}

void add_word_actions(QMenu* pMenu, const TPageWord& oWord,
                      const std::function<void(const QString&)>& fnAllPlaces) {
    // Checked before the separator is added, so that no empty section is left in the menu.
    if (!fnAllPlaces) {
        return;
    }
    pMenu->addSeparator();
    for (const std::string& strNumber : oWord.aStrongs) {
        const QString strShown = QString::fromStdString(strNumber);
        QAction* pAll = pMenu->addAction(
            QCoreApplication::translate("TPageExtrasView", "Alle Stellen: %1").arg(strShown));
        QObject::connect(pAll, &QAction::triggered, pMenu,
                         [fnAllPlaces, strShown] { fnAllPlaces(strShown); });
    }
}

// A click on the right half of a character gives the position after it, so the offset before is
// tried too: for a marker at 40, both 40 and 41 find it. What stands at the offset itself goes
// first. The pointers lead into oExtras and hold only while it is unchanged.
TExtrasAt extras_at(const TPageExtras& oExtras, int iOffset) {
    TExtrasAt oAt{oExtras.note_at(iOffset), oExtras.word_at(iOffset)};
    if (iOffset > 0) {
        oAt.pNote = oAt.pNote != nullptr ? oAt.pNote : oExtras.note_at(iOffset - 1);
        oAt.pWord = oAt.pWord != nullptr ? oAt.pWord : oExtras.word_at(iOffset - 1);
    }
    return oAt;
}

QString extras_tip(const TExtrasAt& oAt,
                   const std::function<std::string(const std::string&)>& fnLexicon) {
    if (oAt.pNote != nullptr) {
        return note_tip(oAt.pNote->oNote);
    }
    return oAt.pWord != nullptr ? word_tip(*oAt.pWord, fnLexicon) : QString();
}

bool follow_cross_reference(const TExtrasAt& oAt, IQuirnTextData* pText,
                            const std::function<void(ulong32)>& fnJump) {
    const std::optional<ulong32> oVerse =
        oAt.pNote != nullptr ? cross_reference_verse(pText, oAt.pNote->oNote) : std::nullopt;
    // False tells extras_event() that no jump was made, so that the click can still count as one
    // on a word.
    if (!oVerse || !fnJump) {
        return false;
    }
    fnJump(*oVerse);
    return true;
}

void add_extras_actions(QMenu* pMenu, const TExtrasAt& oAt,
                        const std::function<void(const QString&)>& fnAllPlaces) {
    if (oAt.pNote != nullptr) {
        add_note_actions(pMenu, oAt.pNote->oNote);
    } else if (oAt.pWord != nullptr) {
        add_word_actions(pMenu, *oAt.pWord, fnAllPlaces);
    }
}

bool extras_event(QEvent* pEvent, QWidget* pViewport, bool blSelection,
                  const std::function<int(const QPoint&)>& fnPositionAt,
                  const std::function<QString(int)>& fnTip,
                  const std::function<bool(int)>& fnFollow,
                  const std::function<bool(int)>& fnIsWord) {
    if (pEvent->type() == QEvent::ToolTip) {
        const auto* pHelp = static_cast<QHelpEvent*>(pEvent);
        const QString strTip = fnTip(fnPositionAt(pHelp->pos()));
        if (strTip.isEmpty()) {
            return false;  // the marks' signs may have one
        }
        QToolTip::showText(pHelp->globalPos(), strTip, pViewport);
        // Gives screen readers the tip as well, as the viewport's description.
        pViewport->setAccessibleDescription(strTip);
        return true;
    }
    if (pEvent->type() == QEvent::MouseButtonRelease) {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        // A release with text selected usually ends a drag, which must not jump away from the
        // selection.
        if (pMouse->button() != Qt::LeftButton || blSelection) {
            return false;
        }
        const int iPosition = fnPositionAt(pMouse->position().toPoint());
        if (fnFollow(iPosition)) {
            return true;
        }
        // A click on a tagged word shows what hovering shows.
        if (fnIsWord(iPosition)) {
            QToolTip::showText(pMouse->globalPosition().toPoint(), fnTip(iPosition), pViewport);
        }
    }
    return false;
}
