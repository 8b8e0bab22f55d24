// What the page and the columns show alike of a text's extras (reader/pageextras.h): headings
// in bold, markers raised in the link colour, the words of Jesus in red; the names and tool
// tips of markers and tagged words, where a cross reference leads, and their menu entries.
#ifndef QRN_APP_WINDOW_EXTRASSHOW_H
#define QRN_APP_WINDOW_EXTRASSHOW_H

#include <functional>
#include <optional>
#include <string>

#include <QColor>
#include <QString>

#include "QRNDLL.h"
#include "reader/pageextras.h"

class IQuirnTextData;
class QMenu;
class QPalette;
class QEvent;
class QPoint;
class QTextDocument;
class QWidget;

// Red that reads on the background of oPalette, light or dark.
QColor red_for(const QPalette& oPalette);

// Formats oExtras on pDoc, fnPosition giving the document position of each of its offsets:
// the headings bold, the markers raised, and with blRed the words of Jesus red. Nothing is
// touched when there is nothing to show.
void format_extras(QTextDocument* pDoc, const TPageExtras& oExtras, bool blRed,
                   const QPalette& oPalette, const std::function<int(int)>& fnPosition);

// "Fußnote" or "Querverweis"; the tool tip "Fußnote: text".
QString note_name(const qrn::extras::Note& oNote);
QString note_tip(const qrn::extras::Note& oNote);
// A tagged word's tool tip: each of its Strong's numbers with its lexicon entry (fnLexicon,
// "" for none), then its morphology code.
QString word_tip(const TPageWord& oWord,
                 const std::function<std::string(const std::string&)>& fnLexicon);
// The absolute verse of pText a cross reference leads to (its first target); none when it
// has no target pText holds.
std::optional<ulong32> cross_reference_verse(IQuirnTextData* pText, const qrn::extras::Note& oNote);

// What stands at a place of the page or the columns: the marker there, the tagged word that
// holds it; each also just before it, as the caret stands after what was clicked as often as
// before it.
struct TExtrasAt {
    const TPageNote* pNote = nullptr;
    const TPageWord* pWord = nullptr;
};
TExtrasAt extras_at(const TPageExtras& oExtras, int iOffset);
// Its tool tip: the marker's, else the word's; empty where neither is.
QString extras_tip(const TExtrasAt& oAt,
                   const std::function<std::string(const std::string&)>& fnLexicon);
// Goes where the cross reference there leads in pText (fnJump); false when none is there.
bool follow_cross_reference(const TExtrasAt& oAt, IQuirnTextData* pText,
                            const std::function<void(ulong32)>& fnJump);
// The context menu's entries there: the marker's, else the word's.
void add_extras_actions(QMenu* pMenu, const TExtrasAt& oAt,
                        const std::function<void(const QString&)>& fnAllPlaces);

// A viewport's event as the extras on it answer it: a hover shows the tool tip at the document
// position fnPositionAt gives for the point (fnTip) and makes it the viewport's accessible
// description; a left click without a selection follows a cross reference (fnFollow) or shows
// a tagged word's tool tip (fnIsWord). True when the event was taken.
bool extras_event(QEvent* pEvent, QWidget* pViewport, bool blSelection,
                  const std::function<int(const QPoint&)>& fnPositionAt,
                  const std::function<QString(int)>& fnTip,
                  const std::function<bool(int)>& fnFollow,
                  const std::function<bool(int)>& fnIsWord);

// The context menu's entries of a marker (copy its text) and of a tagged word ("Alle Stellen"
// of each number, through fnAllPlaces).
void add_note_actions(QMenu* pMenu, const qrn::extras::Note& oNote);
void add_word_actions(QMenu* pMenu, const TPageWord& oWord,
                      const std::function<void(const QString&)>& fnAllPlaces);

#endif
