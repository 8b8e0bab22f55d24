// The page of verses in the text pane, the main window's vertical scroll bar and the one-verse
// steps that the key hook asks for.
#ifndef QRN_APP_WINDOW_PAGEVIEW_H
#define QRN_APP_WINDOW_PAGEVIEW_H

#include <QEvent>

#include "reader/commands.h"

class TMainWindow;
class TNavigator;
class QScrollBar;

// The private message of a one-verse step, posted by the key hook to the main window.
constexpr int WM_VERSE_STEP = 1001;

// WM_VERSE_STEP as a Qt event: direction 0 = one verse back, 1 = one forward; the pane's
// selection before the step, in page offsets.
class TVerseStepEvent : public QEvent {
  public:
    static QEvent::Type type_id() {
        return static_cast<QEvent::Type>(QEvent::User + WM_VERSE_STEP);
    }
    TVerseStepEvent(int iDirection, int iStart, int iEnd)
        : QEvent(type_id()), m_iDirection(iDirection), m_iStart(iStart), m_iEnd(iEnd) {}
    int m_iDirection;
    int m_iStart;
    int m_iEnd;
};

// Composes the page at nav's position into the pane of hwnd and brings the part and book
// selectors and the scroll bar in line with nav. Does not move nav. The page is composed in
// two steps: which verses fill it (from nav's on, while there is room), and how one verse
// of a text is set on it (its reference line, then its text).
void show_page(TMainWindow* hwnd, TNavigator* nav);

// A scroll-bar action; iPos is the thumb position for SB_THUMBPOSITION and SB_THUMBTRACK.
// Positions are full ints, so the thumb reaches every verse of a text.
void on_vscroll(TMainWindow* hwnd, QScrollBar* pBar, int iCode, int iPos);

// WM_VERSE_STEP: one verse back (0) or forward (1), keeping the selection iStart..iEnd on
// the same characters.
void on_verse_step(TMainWindow* hwnd, int iDirection, int iStart, int iEnd);

#endif
