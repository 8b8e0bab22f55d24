// The study pane (study/studypane.h) in the main window: made when study texts lie beside
// the program or among the user's texts, with the item "Studium" in the menu "Programm" that
// shows and hides it; placed beside the page, right of it; told the verse at the top of each
// page; kept in the settings. Without study texts the window has neither pane nor item.
#ifndef QRN_APP_WINDOW_STUDYPLACE_H
#define QRN_APP_WINDOW_STUDYPLACE_H

#include <QRect>

class TMainWindow;
class TNavigator;
struct TWindowSettings;

void make_study_pane(TMainWindow* hwnd);
// The page's part of rPage: all of it while the pane is hidden, else its left part, the
// pane taking the rest (in the pane's type size).
QRect place_study_pane(TMainWindow* hwnd, const QRect& rPage);
// The page now starts at oAt: the pane shows the commentary of that verse.
void study_pane_follow(TMainWindow* hwnd, const TNavigator& oAt);
// A study text has been added among the user's texts: the pane lists them again (made now
// if it was not) and is shown.
void study_texts_added(TMainWindow* hwnd);
// Offers the study texts to the window's search dialog, when it has one, to be searched and
// their entries found shown in the pane (opened if it was not); a commentary's entry moves
// the page to its first verse when the shown text has it.
void offer_study_texts(TMainWindow* hwnd);
void restore_study_pane(TMainWindow* hwnd, const TWindowSettings& oKept);
void keep_study_pane(const TMainWindow* hwnd, TWindowSettings& oKeep);

#endif
