// The reader's questions for one name (a text's when it is added, a label's new one) and for
// a bookmark's labels.
#ifndef QRN_WIN_NAMEDIALOG_H
#define QRN_WIN_NAMEDIALOG_H

#include <string>
#include <vector>

#include <windows.h>

// Asks for a name in the dialog "Text hinzufügen", or one captioned cszCaption with the prompt
// cszPrompt (German, shown in the interface's language), prefilled with strName; true on OK,
// with strName what the user typed.
bool ask_for_name(HWND hOwner, std::wstring& strName, const wchar_t* cszCaption = nullptr,
                  const wchar_t* cszPrompt = nullptr);
// The labels of a bookmark, checked among aAll (UTF-8) in the dialog "Etiketten", headed by
// the verse, with a new one made in it; true on OK, with aChosen (sorted) those checked.
bool choose_labels(HWND hOwner, const std::wstring& strVerse, const std::vector<std::string>& aAll,
                   std::vector<std::string>& aChosen);

#endif
