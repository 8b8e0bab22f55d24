// The parallel view: the shown text and up to two more side by side in a pane of its own in
// the text pane's place, one column per text headed by its name, one row per verse of the
// shown text beside the verses of the others that hold the same verse (the reader's core
// aligns them by book, chapter and verse, reader/columns.h). Everything that moves the page
// moves all columns; the selectors and the search stay on the shown text. With no parallel
// text chosen the pane does not exist and the page is the text pane's alone. The texts chosen
// are kept by name in the settings file.
#ifndef QRN_WIN_COLUMNSVIEW_H
#define QRN_WIN_COLUMNSVIEW_H

#include <windows.h>

class TNavigator;

// Composes the page at oAt in columns and returns true while parallel texts are chosen and
// the shown text can be read; false shows the text pane, which then holds the page.
bool show_columns_page(HWND hwnd, const TNavigator& oAt);
// Gives the columns the text pane's place (after the window's size changed).
void columns_follow(HWND hwnd);
// WM_INITMENUPOPUP: the submenu "Parallel" lists "Keine" and every text but the shown one,
// the chosen ones checked; a third waits until one of two is unchecked.
void parallel_menu_opens(HWND hwnd, HMENU hPopup);
// The submenu's commands (IDM_PARALLEL_*); false for any other command.
bool on_parallel_command(HWND hwnd, unsigned uId);
// At start: the texts the settings file keeps beside the shown one.
void restore_parallel_texts(HWND hwnd);
// At the end: the parallel texts' locks given back.
void end_parallel_view();

#endif
