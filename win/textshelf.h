// The user's own texts: "Text hinzufügen..." packs a source into the user's texts directory
// (%APPDATA%\quirn), as `qrn pack --install` does, on a worker thread while the window stays
// usable, asks for the text's name and shows the new text at once; "Text entfernen..."
// deletes one of them after asking. Texts beside the program are never removed.
#ifndef QRN_WIN_TEXTSHELF_H
#define QRN_WIN_TEXTSHELF_H

#include <windows.h>

// The message the worker posts to the main window when its pack has ended.
constexpr UINT WM_TEXT_PACKED = WM_APP + 2201;
// The timer that tries again while a dialog is open over the window.
constexpr UINT_PTR kPackRetryTimer = 2201;

// Asks for a source with the file dialog and adds it.
void add_text(HWND hwnd);
// WM_TEXT_PACKED, and its retry once the dialog that was open has closed.
void text_packed(HWND hwnd);
// Asks which of the user's texts to remove, asks again, and removes it.
void remove_text(HWND hwnd);
// Whether a pack is running (the window then shows the busy cursor).
bool packing_text();
// Waits for a pack still running and drops what it made.
void end_text_shelf();

#endif
