// app/ itself: the program's entry (main.cpp), start-up and shutdown, and the tools built
// beside it (the screenshot, the icon files). It is the one room that puts the others
// together; no other room includes from here. The rooms below it, each including only
// rooms further down: window/ (the main window and its page), dialogs/, search/, look/
// (icon and colours) and state/ (what the reader knows and keeps).
//
// Start-up and shutdown of the reader: the single-instance lock, the texts and their
// navigators, the main window, the message loop.
#ifndef QRN_APP_STARTUP_H
#define QRN_APP_STARTUP_H

#include <string>

#include <QString>

class TMainWindow;
struct TReaderSession;

struct TStartOptions {
    QString textDir;  // where the texts are; empty: beside the running program
    // With textDir: the user's own texts are listed after those of textDir, as they are
    // after the program's.
    bool withUserTexts = false;
    QString lockFile;  // the single-instance lock; empty: the per-user default
    // The INI file that keeps the shown text, the positions, the window and the type size
    // from one run to the next; empty: none is read or written.
    QString settingsFile;
};

// Whether strDir is a directory (not a link) of this user that nobody else may write to.
bool is_private_directory(const QString& strDir);
// The per-user lock file: "DieQuirn.lock" in the user's runtime directory ($XDG_RUNTIME_DIR,
// else /run/user/UID) when it is private; empty when there is none, and the reader then
// runs without the lock.
QString default_lock_file();

// Everything up to the shown main window. Returns 0 when the window is up; otherwise the
// box has been shown, nothing is left behind (lock included) and the result is the exit
// status: -1 for a second instance, 1 for a start-up failure.
int start_up(const TStartOptions& options);
// Runs the message loop until the main window closes, then shuts down; returns the exit code.
int run_message_loop();
// Closes the main window if it is still open and frees the navigators, the texts and the lock.
void shut_down();

// The main window start_up() made, until shut_down(); null before and after.
TMainWindow* running_window();

// The directory whose texts the session lists first: the given one, else the program's.
QString listed_text_directory(const TReaderSession& oSession);

// Lists the texts again after one was added or removed: the positions and histories of the
// texts still listed are kept, and the text at strShowFile is shown (empty: the text shown
// before, or the first when that is gone). False when no text is left: the box has been
// shown and the window closes.
bool reload_texts(TMainWindow* hwnd, const std::string& strShowFile);

// start_up(), then run_message_loop().
int win_main(const TStartOptions& options);

#endif
