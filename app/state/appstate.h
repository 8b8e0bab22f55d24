// app/state/: what the reader knows and keeps, below every other room: the shared state
// (g_App), the message box, the texts' Windows-1252 as Qt strings, the interface language and
// the settings file. What the session holds (texts, navigators, histories, the shown text) is
// the core's (reader/session.h). It includes from no other room; the window applies what the
// settings read (TWindowSettings).
//
// The reader's program-wide state, the start-up error EMiscError, the title buffer TBuffer and
// the one function every message box of the reader goes through, the core's reports
// (reader/report.h) included.
#ifndef QRN_APP_STATE_APPSTATE_H
#define QRN_APP_STATE_APPSTATE_H

#include <functional>
#include <string>
#include <vector>

#include <QPointer>
#include <QString>

#include "reader/session.h"

class TMainWindow;
class TTextPane;
class TKeyHook;
class QComboBox;
class QListWidget;
class QScrollBar;
class QTimer;
class QWidget;

// Everything the windows of the reader share: the session (reader/session.h) and the
// windows that show it. One instance, g_App; start_up() fills it and shut_down() empties it
// again. Its reports are shown as message boxes (show_report()).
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
    bool m_blShuttingDown = false;       // the main window is closing: ignore late events
    QPointer<QTimer> m_pSettingsTimer;   // the main window's: writes the settings after a jump
};

extern TAppState g_App;

// Message box types, the numbers every box handler is given.
constexpr unsigned kBoxOk = 0x00;
constexpr unsigned kBoxYesNo = 0x04;
constexpr unsigned kBoxIconError = 0x10;
constexpr unsigned kBoxIconQuestion = 0x20;
constexpr unsigned kBoxIconInformation = 0x40;
// The buttons a box returns.
constexpr int kBoxIdOk = 1;
constexpr int kBoxIdYes = 6;
constexpr int kBoxIdNo = 7;

// Shows a modal message box and returns the button pressed (1 = OK). Everything the reader
// reports goes through here; tests install their own handler. Text and caption are German
// source texts in UTF-8, shown in the interface's language: mark them where they are
// written with QT_TRANSLATE_NOOP("Message", ...).
int message_box(QWidget* owner, const char* cszText, const char* cszCaption, unsigned uType);
// The same for a text already in the interface's language (one that names files or counts).
int message_box_shown(QWidget* owner, const QString& text, const QString& caption, unsigned uType);
using TMessageBoxHandler =
    std::function<int(QWidget* owner, const QString& text, const QString& caption, unsigned type)>;
// Installs a handler (an empty one restores the Qt box) and returns the previous one.
TMessageBoxHandler set_message_box_handler(TMessageBoxHandler handler);

// Shows a report of the core as its message box: an error with OK and the error icon, a
// note with the information icon, a question with Yes and No, a plain text with OK.
TReportAnswer show_report(const TReport& oReport);

// A start-up failure, its text a source text marked for "Message". The code that catches
// it reports it (misc_error_report()) before it cleans up.
// Raised as a pointer: throw new EMiscError("...").
class EMiscError {
  public:
    explicit EMiscError(const char* cszText) : m_strText(cszText) {}
    const std::string& text() const { return m_strText; }

  private:
    std::string m_strText;
};
// The report of a start-up failure: an error captioned "Allgemeiner Fehler:".
TReport misc_error_report(const EMiscError& oError);

// One character array of a given length, freed with the buffer.
class TBuffer {
  public:
    explicit TBuffer(std::size_t uLength) : m_szData(new char[uLength]) {}
    ~TBuffer() { delete[] m_szData; }
    TBuffer(const TBuffer&) = delete;
    TBuffer& operator=(const TBuffer&) = delete;
    char* data() const { return m_szData; }

  private:
    char* m_szData;
};

#endif
