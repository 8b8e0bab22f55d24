// The user's marks on the page: the verse menu (right click, the context-menu key), its
// commands and the note dialog; the signs of the marked verses (a highlight behind the verse,
// a bookmark's and a note's sign beside its reference).
#ifndef QRN_WIN_VERSEMARKS_H
#define QRN_WIN_VERSEMARKS_H

#include <windows.h>

#include "marks/store.h"

// The store, opened at the first need (blCreate: made when missing); a database that did
// not open is said in a box once. Null when there is none.
qrn::marks::MarksStore* user_marks(bool blCreate);
// A box saying that oStore refused a change.
void refused_change_box(HWND hOwner, const qrn::marks::MarksStore& oStore);
// Reads the page's marks again and draws them (after the marks window changed some).
void refresh_page_marks();
// A verse menu's command on the verse the menu was opened for, else on the caret's; false for
// another command.
bool verse_command(HWND hwnd, unsigned uId);

#endif
