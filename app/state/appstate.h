// app/state/: what the reader knows and keeps, below every other room: the message box, the
// texts' Windows-1252 as Qt strings, the interface language, the settings file and the user's
// marks as the window shows them. The session (texts, navigators, histories, the shown text)
// is the core's (reader/session.h), owned by the main window (window/windowstate.h) and
// handed to what needs it. It includes from no other room; the window applies what the
// settings read (TWindowSettings).
//
// The start-up error EMiscError, the title buffer TBuffer and the one function every message
// box of the reader goes through, the core's reports (reader/report.h) included.
#ifndef QRN_APP_STATE_APPSTATE_H
#define QRN_APP_STATE_APPSTATE_H

#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "reader/report.h"

class QWidget;

// Shows a modal message box of a report's kind (reader/report.h: an error with OK and the
// error icon, a note with the information icon, a question with Yes and No, a plain text with
// OK) and returns the answer. Everything the reader reports goes through here; tests install
// their own handler. Text and caption are German source texts in UTF-8, shown in the
// interface's language: mark them where they are written with QT_TRANSLATE_NOOP("Message",
// ...).
TReportAnswer message_box(QWidget* owner, const char* cszText, const char* cszCaption,
                          TReportKind eKind);
// The same for a text already in the interface's language (one that names files or counts).
TReportAnswer message_box_shown(QWidget* owner, const QString& text, const QString& caption,
                                TReportKind eKind);
using TMessageBoxHandler = std::function<TReportAnswer(QWidget* owner, const QString& text,
                                                       const QString& caption, TReportKind eKind)>;
// Installs a handler (an empty one restores the Qt box) and returns the previous one.
TMessageBoxHandler set_message_box_handler(TMessageBoxHandler handler);

// Shows a report of the core as its message box over the active window: its text and caption
// translated from its context, then its arguments filled in (library messages in the
// interface's language).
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
