// The actions on one verse in the pane's context menu: set or remove a bookmark, choose its
// labels ("Etiketten..."), highlight
// in a colour or none, write a note, copy the verse with its reference and the text's name.
#ifndef QRN_APP_USERMARKS_VERSEMENU_H
#define QRN_APP_USERMARKS_VERSEMENU_H

#include <functional>

#include "QRNDLL.h"
#include "marks/marks.h"

class IQuirnTextData;
class QMenu;
class QPlainTextEdit;
class QWidget;

// The verse the actions act on: its key in the store, what the store held for it when the
// menu was made, and where it stands in a text (for the note's heading and the copy).
struct TVerseTarget {
    bool blKeyed = false;  // false: the verse cannot be marked, and its actions are disabled
    qrn::marks::VerseKey key;
    qrn::marks::VerseMarks marks;
    IQuirnTextData* pText = nullptr;
    ulong32 dwVerse = 0;
};

// Adds the actions for the verse at document position iPosition of pPane's page to pMenu,
// after the pane's own actions; nothing when no verse stands there. Each action changes the
// store and shows the change on the page; a refused change is shown in a box and the page
// keeps what it showed.
void add_verse_actions(QMenu* pMenu, QPlainTextEdit* pPane, int iPosition);
// The same for one verse of any view: pOwner owns the actions and the boxes, and fnShown
// shows the store's state on the view after each change (made or refused).
void add_verse_actions(QMenu* pMenu, QWidget* pOwner, const TVerseTarget& oTarget,
                       const std::function<void()>& fnShown);

#endif
