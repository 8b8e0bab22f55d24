// The main window "DieQuirn": its menu of texts, the part combo box, the book list and the
// text pane, their layout, the commands, and which text is shown.
#ifndef QRN_WIN_MAINWINDOW_H
#define QRN_WIN_MAINWINDOW_H

#include <windows.h>

class TNavigator;

LRESULT CALLBACK main_wnd_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void on_command(HWND hwnd, unsigned uId, HWND hControl, unsigned uCode);
// Makes text iIndex the shown text: locks it, names it in the title, checks its menu item,
// lists its parts and sets the scroll range, then fill_book_list().
void select_text(HWND hwnd, int iIndex);
// Gives up the shown text iIndex: unchecks it, unlocks it, empties the selectors.
void deselect_text(HWND hwnd, int iIndex);
// Keeps the place on disk soon after a jump (two seconds: paging writes nothing).
void note_jump(HWND hwnd);
// Lists the books of nav's part and shows the page.
void fill_book_list(HWND hwnd, TNavigator* nav);

#endif
