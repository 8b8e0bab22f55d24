// The actions on one verse in the pane's context menu: set or remove a bookmark, highlight
// in a colour or none, write a note, copy the verse with its reference and the text's name.
#ifndef QRN_APP_USERMARKS_VERSEMENU_H
#define QRN_APP_USERMARKS_VERSEMENU_H

class QMenu;
class QPlainTextEdit;

// Adds the actions for the verse at document position iPosition of pPane's page to pMenu,
// after the pane's own actions; nothing when no verse stands there. Each action changes the
// store and shows the change on the page; a refused change is shown in a box and the page
// keeps what it showed.
void add_verse_actions(QMenu* pMenu, QPlainTextEdit* pPane, int iPosition);

#endif
