// The place where the user left off: the shown text, each text's position, the window's
// place, size and state and the pane's type size, kept in an INI file with QSettings.
//
// Nothing here reports anything. A file that is missing, unreadable or damaged leaves every
// value it cannot give at its default, so the reader then starts as it would without one.
#ifndef QRN_APP_STATE_READERSETTINGS_H
#define QRN_APP_STATE_READERSETTINGS_H

#include <QString>

class TMainWindow;

// The per-user file: "quirn/quirn32.ini" in the user's configuration directory
// ($XDG_CONFIG_HOME, else ~/.config).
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
// read at start. Call while the window is still open.
void write_settings(const TMainWindow* hwnd);

// Forgets what was read (at shutdown).
void forget_settings();

#endif
