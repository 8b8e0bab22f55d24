// What the main window owns: the session it shows (reader/session.h) and its own widgets and
// the measures of its page. The window hands it to whatever needs it; nothing of it is
// process-wide.
#ifndef QRN_APP_WINDOW_WINDOWSTATE_H
#define QRN_APP_WINDOW_WINDOWSTATE_H

#include <memory>

#include "reader/session.h"
#include "reader/studyshelf.h"
#include "state/readersettings.h"

class TMainWindow;
class TTextPane;
class TKeyHook;
class QComboBox;
class QListWidget;
class QScrollBar;

// The session, its reports shown as message boxes (show_report()), and the window's parts.
struct TAppState : TReaderSession {
    TAppState();
    TMainWindow* m_hMainWnd = nullptr;
    QComboBox* m_hPartCombo = nullptr;   // child 3004
    QListWidget* m_hBookList = nullptr;  // child 3001
    TTextPane* m_hTextEdit = nullptr;    // child 3002
    QScrollBar* m_hScrollBar = nullptr;  // the main window's vertical scroll bar
    TKeyHook* m_hHook = nullptr;         // key filter of the pane
    int m_iLines = 0;                    // whole lines the pane shows
    int m_iLineChars = 0;                // average characters per pane line
    int m_iLastVisibleEnd = 0;           // page offset of the end of the last visible line
    int m_iFirstBlockEnd = 0;            // page offset where the second verse block begins
    int m_iPrevFirstBlockEnd = 0;        // m_iFirstBlockEnd of the page shown before
    std::unique_ptr<TSettingsWriter> m_pSettingsWriter;  // once the window is up
    // The study texts where the texts are listed from, which the study pane shows and the
    // page's tool tips quote; made with the window.
    std::unique_ptr<TStudyShelf> m_pStudyShelf;
};

#endif
