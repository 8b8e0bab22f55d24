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
