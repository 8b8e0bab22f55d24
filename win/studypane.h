// The study pane "Studium" beside the page (reader/studyshelf.h): the commentary's entry on the
// verse at the top of the page, and the lexicon's entry of what is typed into its field (a
// Strong's number, a word, a topic) or of the word clicked in the page. Made when study texts
// (.qst) lie beside the program or among the user's texts, with the item "Studium" at the end
// of "Programm" that shows and hides it; hidden at first, kept in the settings. Without study
// texts there is neither pane nor item.
#ifndef QRN_WIN_STUDYPANE_H
#define QRN_WIN_STUDYPANE_H

#include <string>
#include <vector>

#include <windows.h>

class TNavigator;

// Where the study texts are looked for: beside the program, then the user's texts directory.
std::vector<std::string> study_directories();

// Makes the pane in the main window hwnd (hidden unless blShown) and its menu item, or removes
// the item when there are no study texts.
void make_study_pane(HWND hwnd, bool blShown);
bool study_pane_shown();
// Places the pane at the right of the page's room (client coordinates) when it is shown and
// returns the page's width.
int place_study_pane(int x, int y, int iWidth, int iHeight);
// The page now starts at oAt: the pane shows the commentary's entry of that verse.
void study_pane_follow(const TNavigator& oAt);
// Looks strKey up in the lexicons when the pane is shown.
void study_look_up(const std::string& strKey);
// Whether hWnd is one of the pane's entries, which are white as the page is.
bool is_study_entry(HWND hWnd);
// The pane's commands: the menu item (IDM_STUDY) and its field's EN_CHANGE.
void study_command(HWND hwnd, unsigned uId, unsigned uCode);

#endif
