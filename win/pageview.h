// The text pane's page, the main window's scroll bar and the keyboard's one-verse steps.
#ifndef QRN_WIN_PAGEVIEW_H
#define QRN_WIN_PAGEVIEW_H

#include <windows.h>

class TNavigator;

// Composes the page at nav's verse into the pane of hwnd and brings the part box, the book
// list and the scroll bar in line with nav, which it does not move.
void show_page(HWND hwnd, TNavigator* nav);
// WM_VSCROLL of the main window.
void on_vscroll(HWND hwnd, HWND hScrollBar, int iCode, int iPos);
// The thread's WH_GETMESSAGE hook: PageUp, PageDown and the arrow keys at the edges of the
// visible text become one-verse steps (WM_VERSE_STEP).
LRESULT CALLBACK key_hook_proc(int iCode, WPARAM wParam, LPARAM lParam);
// WM_VERSE_STEP: one verse back (wParam 0) or forward (1), the selection (lParam) kept on the
// same characters.
void on_verse_step(HWND hwnd, WPARAM wParam, LPARAM lParam);

#endif
