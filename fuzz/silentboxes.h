// Store reports during fuzzing: the reporting build shows a box at every failed check, which
// would flood the log. Installed once, on the first input.
#ifndef QRN_FUZZ_SILENTBOXES_H
#define QRN_FUZZ_SILENTBOXES_H

#include "winapi.h"

inline void silence_message_boxes() {
    static const bool installed =
        (SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; }), true);
    (void)installed;
}

#endif
