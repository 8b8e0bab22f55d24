// The page pane runs in the direction of the shown text's script: right to left (aligned right,
// read right to left) for Hebrew, Syriac and Arabic, else left to right. The selectors follow
// the interface.
#ifndef QRN_WIN_PAGEDIRECTION_H
#define QRN_WIN_PAGEDIRECTION_H

#include <windows.h>

// Makes the page pane of hwnd run right to left (blRightToLeft) or left to right: an EDIT's
// alignment is fixed when it is made, so a pane of the other direction is made anew in the
// old one's place, with its id.
void page_direction_follow(HWND hwnd, bool blRightToLeft);
// The page pane hEdit has been made (at start, or anew for the other direction): what watches
// its input attaches itself here.
void page_pane_made(HWND hEdit);

#endif
