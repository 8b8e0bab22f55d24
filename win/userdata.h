// The user's own data in the reader: the marks (the verse menu and the signs on the page,
// win/versemarks.cpp; the marks window, win/markswindow.cpp) and the user's texts (added and
// removed, win/textshelf.cpp). What the main window, its page and its message loop call.
#ifndef QRN_WIN_USERDATA_H
#define QRN_WIN_USERDATA_H

#include <vector>

#include <windows.h>

#include "reader/pageverses.h"

// The pane hEdit gets the verse menu (right click, the context-menu key) and the signs.
void attach_user_marks(HWND hEdit);
// Where show_page() records the verses of the page it composes.
std::vector<TPageVerse>& shown_page_verses();
// After show_page() put the page into hEdit: reads the marks of its verses (when the user has
// marks at all) and draws their signs.
void page_marks_shown(HWND hEdit);

// A command of the menus: the marks window, adding and removing a text, the verse menu's
// items (on the verse at the caret when no menu named one). False for any other.
bool user_data_command(HWND hwnd, unsigned uId);
// Messages of the main window these features take (a pack that has ended, the busy cursor);
// false, with lResult untouched, for every other.
bool user_data_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
// The marks window's keys (Tab, Return, Escape) in the message loop: true when it took msg.
bool user_data_dialog_message(MSG* pMsg);
// At the end of the run: a pack still running is waited for and dropped, the store closed.
void end_user_data();

#endif
