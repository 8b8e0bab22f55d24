// The parallel view: the shown text and up to two more side by side, one column per text
// headed by its name, one row per verse of the shown text beside the verses of the others that
// hold the same verse by book code, chapter and verse (versify/align.h), so that texts that
// number their verses differently stay together. The parallel texts follow the shown one:
// everything that moves the page (scroll bar, keys, wheel, go-to, search, history, part and
// book) moves all columns, and the selectors and the search stay on the shown text.
//
// With no parallel text chosen nothing of it exists: the page is the text pane's alone.
#ifndef QRN_APP_WINDOW_PARALLELVIEW_H
#define QRN_APP_WINDOW_PARALLELVIEW_H

#include <vector>

#include <QStringList>

#include "dialogs/dialogs.h"
#include "reader/columns.h"

class QAction;
class QMenu;
class QWidget;
class TMainWindow;
class TNavigator;
class TParallelView;

// The columns' pane and page of the main window hwnd, which owns it (a child of hwnd).
TParallelView* make_parallel_view(TMainWindow* hwnd);

// Puts the submenu "Parallel" into pTexts in front of pBefore: "Keine" and every installed
// text but the shown one, checkable, of which up to kMaxParallelTexts may be checked.
void add_parallel_menu(TMainWindow* hwnd, QMenu* pTexts, QAction* pBefore);

// The texts shown beside the shown one are the session's m_aParallelTexts.
// Shows aTexts beside the shown text and composes the page; an empty list ends the parallel
// view. Indices past the list, repeats and those past kMaxParallelTexts are dropped.
void set_parallel_texts(TMainWindow* hwnd, const std::vector<int>& aTexts);
// The same by the texts' names, as the settings keep them: a name no installed text has any
// more is skipped.
QStringList parallel_text_names(const TMainWindow* hwnd);
void set_parallel_text_names(TMainWindow* hwnd, const QStringList& aNames);

// Composes the page at oAt in columns and returns true when parallel texts are chosen and the
// shown text is readable; false leaves the page to the text pane.
bool show_parallel_page(TMainWindow* hwnd, const TNavigator& oAt);
// Gives the columns the text pane's place, type and colours (after a resize or a new type
// size) and shows whichever of the two holds the page.
void parallel_pane_follow(TMainWindow* hwnd);
// The widget the columns are painted on, or null while there are none.
QWidget* parallel_page_widget(const TMainWindow* hwnd);
// Hides the columns until the next page is composed (a text is being switched).
void hide_parallel_pane(TMainWindow* hwnd);

// In the parallel view, the text a copied range gives: verse by verse, the shown text's
// reference, then one line per text, led by the text's name. Without parallel texts an empty
// function, and a range is copied as the shown text's words.
TRangeText parallel_range_text(TMainWindow* hwnd);

// Forgets the page's cells once the texts have been given back (release_texts()).
void forget_parallel_page(TMainWindow* hwnd);

#endif
