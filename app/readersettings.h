// The place where the user left off: the shown text, each text's position, the window's
// place and size and the pane's type size, kept in an INI file with QSettings.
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
#ifndef QRN_APP_READERSETTINGS_H
#define QRN_APP_READERSETTINGS_H

#include <QString>

class TMainWindow;

// The per-user file: "quirn/quirn32.ini" in the user's configuration directory
// ($XDG_CONFIG_HOME when it is an absolute path, else ~/.config).
QString default_settings_file();

// Reads strFile (empty: no file at all) and chooses the text to show: g_App.m_iCurrent
// becomes the stored text when it is still installed. Call once the navigators exist and
// before the main window is built.
void read_settings(const QString& strFile);

// Gives the built, not yet shown main window its stored type size, geometry and state.
// False when there is no usable geometry (none stored, or it would lie off every screen):
// the window is then to be placed as without settings.
bool restore_window(TMainWindow* hwnd);

// Moves the navigator of text iIndex to its stored verse, clamped to the text's last verse.
// Called when the text has just been locked for showing; only the first showing in a run
// restores, so that the text loads only when it is shown.
void restore_position(int iIndex);

// Writes the shown text, every text's position, the window and the type size to the file
// read at start (through a symbolic link to where it points), merged with what the file
// holds now. Call while the window is still open.
void write_settings(const TMainWindow* hwnd);

// Once the main window is up: writes the settings when the desktop asks (commit data) or the
// application quits, and after write_settings_soon().
void keep_settings_written(TMainWindow* hwnd);
// Writes the settings a moment from now; a run of calls (jumps) writes once.
void write_settings_soon();

// Forgets what was read (at shutdown).
void forget_settings();

#endif
