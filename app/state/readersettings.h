// The place where the user left off: the shown text, each text's position, the window's
// place and size and the pane's type size, kept in an INI file. The values, their checks, the
// merge and the file are the core's (reader/readersettings.h, reader/settingsfile.h), kept in
// the session (TReaderSession::m_oSettings); here the window's record is converted, the
// screens are asked and the writes are timed.
//
// Nothing here reports anything. A file that is missing, unreadable or damaged leaves every
// value it cannot give at its default, so the reader then starts as it would without one.
// A start that died before it got going leaves a marker beside the file; the next start then
// does not use the stored window and type size, so that a file that once failed cannot fail
// again.
//
// The file is written at exit, when the desktop asks (logout), and shortly after each jump.
// Each write reads the file afresh and writes back only the values this instance changed:
// two readers on one file (without the single-instance lock) never erase each other's
// positions.
#ifndef QRN_APP_STATE_READERSETTINGS_H
#define QRN_APP_STATE_READERSETTINGS_H

#include <functional>

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include "reader/readersettings.h"

struct TReaderSession;
class QObject;
class QTimer;

// The main window as it is kept: the settings read and write this plain record, and the
// window applies it at start and fills it at exit. So the settings need not know the window.
struct TWindowSettings {
    int m_iTextPoints = 0;  // the pane's type size; 0: none
    // m_rGeometry is the window's normal geometry, without its frame; without one (none
    // stored, or it would lie off every screen) the window is placed as without settings.
    bool m_blHasGeometry = false;
    QRect m_rGeometry;
    bool m_blMaximized = false;
    bool m_blRedLetters = true;   // "Worte Jesu rot"
    bool m_blParagraphs = false;  // "Absätze"
    // The window's state as Qt saves it (tool bars, docks) is not kept: the window has
    // neither, and Qt follows bent state bytes into memory it does not own.
    QStringList m_aParallelTexts;  // the names of the texts shown beside the shown one
    bool m_blStudyShown = false;   // the study pane, and what it shows (empty: the first)
    QString m_strCommentary;
    QString m_strLexicon;
};

// The per-user file: "quirn/quirn32.ini" in the user's configuration directory
// ($XDG_CONFIG_HOME when it is an absolute path, else ~/.config).
QString default_settings_file();

// Reads strFile (empty: no file at all) and chooses the text to show: oSession.m_iCurrent
// becomes the stored text when it is still installed. Call once the navigators exist and
// before the main window is built.
void read_settings(TReaderSession& oSession, const QString& strFile);

// The window as read from the file, for the built, not yet shown main window. A stored
// geometry that would lie off every screen now counts as none. Leaves the start marker
// until this run has written its settings or run for a while.
TWindowSettings stored_window(TReaderSession& oSession);

// Moves the navigator of text iIndex to its stored verse, clamped to the text's last verse.
// Called when the text has just been locked for showing; only the first showing in a run
// restores, so that the text loads only when it is shown.
void restore_position(TReaderSession& oSession, int iIndex);

// Writes the shown text, every text's position and the window oWindow to the file read at
// start (through a symbolic link to where it points), merged with what the file holds now.
// Call while the shown text is still held.
void write_settings(TReaderSession& oSession, const TWindowSettings& oWindow);

// Keeps the settings of a session written once its main window pWindow is up, with the window
// fnWindow gives: when the desktop asks (commit data), when the application quits, and a
// moment after write_soon(). The session outlives it; its timer is the window's child.
class TSettingsWriter {
  public:
    TSettingsWriter(TReaderSession& oSession, QObject* pWindow,
                    std::function<TWindowSettings()> fnWindow);
    TSettingsWriter(const TSettingsWriter&) = delete;
    TSettingsWriter& operator=(const TSettingsWriter&) = delete;

    // Writes a moment from now; a run of calls (jumps) writes once.
    void write_soon();
    // Writes now; a write pending from write_soon() is dropped.
    void write_now();

  private:
    TReaderSession& m_oSession;
    std::function<TWindowSettings()> m_fnWindow;
    QPointer<QTimer> m_pTimer;
};

// Forgets what was read, removing the start marker (at shutdown, before the session goes).
void forget_settings(TReaderSession& oSession);

#endif
