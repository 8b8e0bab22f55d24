// The key hook of the text pane: PageUp and PageDown, and the arrow keys at the edges of the
// visible text, become one-verse steps of the page.
#ifndef QRN_APP_WINDOW_KEYHOOK_H
#define QRN_APP_WINDOW_KEYHOOK_H

#include <QKeyEvent>
#include <QObject>

#include "window/wheelnotches.h"

// A key press the hook posts again after a step, so that the pane moves the caret on the new
// page. It passes the hook once more but never steps a second time.
class TRepostedKeyEvent : public QKeyEvent {
  public:
    explicit TRepostedKeyEvent(const QKeyEvent& key);
};

class TMainWindow;
class TTextPane;

// Looks at a key press for the pane of hwnd before the pane does. Returns true when the key
// is swallowed (the pane never sees it).
bool key_hook_proc(TMainWindow* hwnd, QKeyEvent* pKey);

// Installs key_hook_proc on the pane (an event filter) and removes it again when destroyed.
// It also turns the mouse wheel over the pane into verse steps of the scroll bar, so that
// the pane itself never scrolls away from the top of its page; with Ctrl, the wheel makes
// the pane's type larger or smaller.
class TKeyHook : public QObject {
  public:
    TKeyHook(TMainWindow* pMain, TTextPane* pPane);
    ~TKeyHook() override;

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    TMainWindow* m_pMain;
    TTextPane* m_pPane;
    TWheelNotches m_oWheel;
};

#endif
