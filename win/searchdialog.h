// The search dialog "Textsuche" (1010): beside the main window, not modal, over the reader's
// core (reader/searchquery.h). One input line, where to search, whether accents count, in a
// text with notes whether the notes are searched; the count (or why the query is refused) and
// the rows found, a typed reference ("Joh 3,16", "John 3:16") first as a row that goes there.
// The rows follow each keystroke; Return or a double-click moves the reader to the chosen row
// (a jump, kept in the history), and the dialog stays open for the next. Escape closes it.
#ifndef QRN_WIN_SEARCHDIALOG_H
#define QRN_WIN_SEARCHDIALOG_H

#include <windows.h>

// Opens the dialog (or brings it forward) with its input line chosen.
void open_search_dialog(HWND hwndMain);
// The shown text changed (or cannot be read): the dialog searches it from now on.
void search_follow_text();
// The reader moved: with the scope on its part or book, a move into another one searches
// again, so that the rows never show the one left.
void search_follow_position();
// The message loop's share: true when msg was the dialog's and has been handled.
bool search_dialog_message(MSG* pMsg);

#endif
