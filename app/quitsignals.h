// SIGTERM and SIGHUP (a logout, a shutdown, a lost terminal) close the reader as the user
// does, so that it writes its settings, instead of ending it on the spot.
#ifndef QRN_APP_QUITSIGNALS_H
#define QRN_APP_QUITSIGNALS_H

#include <functional>

// From now on SIGTERM and SIGHUP call fnQuit in the event loop (not in the signal handler).
// Call once, after the QApplication exists. False when the signals could not be caught;
// they then end the process as before.
bool quit_on_signals(std::function<void()> fnQuit);

#endif
