// app/dialogs/: the modal dialogs built from templates in dialog units (dlgtemplate) and the
// go-to, copy and info dialogs. They work on the navigators and texts they are given and
// reach the main window only through what its commands pass in (the page preview).
//
// The dialogs the main window's commands open: go to, copy to the clipboard, text info and
// about. Each returns to the main window, which then shows its page again.
#ifndef QRN_APP_DIALOGS_DIALOGS_H
#define QRN_APP_DIALOGS_DIALOGS_H

#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

#include "QRNDLL.h"
#include "reader/copyrange.h"

class IQuirnList;
class IQuirnTextData;
class QComboBox;
class QLabel;
class QWidget;
class TNavigator;

// Shows the page at a navigator's position behind a dialog, so that the user sees where a
// choice leads before confirming it. The window that opens the dialog gives it; the dialogs
// know nothing else of that window.
using TShowPreview = std::function<void(TNavigator*)>;

// Lets the user pick a position, starting at oStart's; "Vorschau" hands the position
// picked so far to preview. Returns the absolute verse picked when the user confirms,
// nothing when the dialog is cancelled. Whoever asked moves there.
std::optional<ulong32> goto_dialog(QWidget* pParent, const TNavigator& oStart,
                                   const char* cszCaption, const TShowPreview& preview);
// Rebuild one list of the go-to dialog from nav: all parts, the books of its part, the
// chapters of its book, the verses of its chapter; the entry of nav's number is selected.
void fill_part_combo(TNavigator* nav, QComboBox* pCombo);
void fill_book_combo(TNavigator* nav, QComboBox* pCombo);
void fill_chapter_combo(TNavigator* nav, QComboBox* pCombo);
void fill_vers_combo(TNavigator* nav, QComboBox* pCombo);

// The text a range pFrom..pTo of the shown text puts on the clipboard, when the window wants
// more than the shown text's words (several texts side by side).
using TRangeText =
    std::function<TCopyResult(const TNavigator* pFrom, const TNavigator* pTo, QString& strText)>;

// Copies a range of verses, both ends starting at pNav's position, to the clipboard. The
// go-to dialogs that choose the ends preview through preview; rangeText, when given, makes
// the text of the range. notesText, when given (a text with headings or notes), makes it
// when the user ticks "Überschriften und Anmerkungen", which the dialog shows then alone.
void copy_to_clipboard(QWidget* pParent, TNavigator* pNav, const TShowPreview& preview,
                       const TRangeText& rangeText = {}, const TRangeText& notesText = {});
// Shows pNav's position name in a static text.
void show_position(QLabel* pStatic, TNavigator* pNav);

// The transfer after the copy dialog's OK: decodes pFrom..pTo under the wait cursor and puts
// the text on the clipboard (made by rangeText when given). Returns 1, or 0 after a message
// box over pParent.
int copy_range(QWidget* pParent, TNavigator* pFrom, TNavigator* pTo,
               const TRangeText& rangeText = {});

// Name, copyright and statistics of the shown text pText.
void info_dialog(QWidget* pParent, IQuirnTextData* pText);
// The program's about box with the text rights of every text of pList.
void about_dialog(QWidget* pParent, IQuirnList* pList);

#endif
