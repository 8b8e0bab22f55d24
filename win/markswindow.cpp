/*
 * Runs a modeless dialog that lists bookmarks and notes from the marks store, filters them, and
 * edits, exports and imports them. reload() reads labels and marks into g_oWindow, then
 * apply_filter() picks the entries that pass and writes a row for each. Deleting and renaming
 * change the store, record in oUndo how to take the change back, and end in changed(), which reads
 * everything again and refreshes the page. oUndo has to be set before changed(), since the Undo
 * button is enabled from it. The state begins in WM_INITDIALOG and is reset in WM_DESTROY.
 */
#include "markswindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "appstate.h"
#include "language.h"
#include "namedialog.h"
#include "navigat.h"
#include "pageview.h"
#include "reader/commands.h"
#include "reader/markslist.h"
#include "reader/marksfile.h"
#include "reader/page.h"
#include "reader/readermarks.h"
#include "resource.h"
#include "userwords.h"
#include "versemarks.h"

using qrn::marks::MarksStore;
using qrn::marks::VerseMarks;

namespace {

// A mark with its folded note kept beside it, so that typing in the search field need not fold the
// same note again. reload() makes new entries, which drops the folded text along with the old
// note.
struct TEntry {
    VerseMarks marks;
    std::string strFolded;  // the note case folded, made at the first search
    bool blFolded = false;
};

struct TMarksWindow {
    HWND hDlg = nullptr;
    std::vector<TEntry> aAll;         // every bookmark and note, in canonical order
    // List row n stands for aAll[aShown[n]]: with aShown = {2, 5} the second row is aAll[5]. This
    // holds only while the list box keeps the order in which rows are added, so it must not sort
    // them.
    std::vector<std::size_t> aShown;  // indexes into aAll of the rows listed
    std::vector<std::string> aLabels;
    // What undoes the last change: marks deleted put back, a label renamed back, a merge of
    // two labels taken apart (each bookmark that carried strFrom given its labels again).
    struct TUndo {
        // kRestore uses aMarks alone, kRenameBack both names, kUnmerge aMarks and strFrom. After a
        // plain renaming of a to b, strFrom is a and strTo is b, and undo() renames b to a.
        enum EKind { kNone, kRestore, kRenameBack, kUnmerge } eKind = kNone;
        std::vector<VerseMarks> aMarks;
        std::string strFrom, strTo;
    };
    TUndo oUndo;
};

TMarksWindow g_oWindow;

// The first words of a text, cut at a word's end near iChars characters.
std::wstring start_of(const std::wstring& strText, std::size_t uChars) {
    const std::wstring s = simplified(strText);
    if (s.size() <= uChars) {
        return s;
    }
    // The blank may stand at uChars itself, which leaves the last word whole. With uChars 60, a
    // blank at 57 cuts there; one at 20 is not beyond 30, so the text is cut at 60 inside a word
    // rather than losing most of its length.
    const std::size_t uCut = s.rfind(L' ', uChars);
    return s.substr(0, uCut != std::wstring::npos && uCut > uChars / 2 ? uCut : uChars) + L"...";
}

// A row: the verse's reference in the shown text (or its key where the text lacks it), the
// bookmark's labels, the start of the verse and the start of the note.
std::wstring row_text(const VerseMarks& m) {
    const TReaderSession& s = g_oApp.m_oSession;
    IQuirnTextData* pText = s.m_blTextReadable ? s.m_pText : nullptr;
    ulong32 dwVerse = 0;
    const bool blThere = find_verse(pText, m.key, dwVerse);
    std::wstring strRow =
        blThere ? text_words(pText, verse_heading(pText, dwVerse, reference_style()).c_str())
                : utf16_of(qrn::marks::key_text(m.key));
    if (!m.labels.empty()) {
        strRow += L" [";
        for (std::size_t i = 0; i < m.labels.size(); ++i) {
            strRow += (i > 0 ? L", " : L"") + utf16_of(m.labels[i]);
        }
        strRow += L"]";
    }
    if (blThere) {
        strRow += L": " + start_of(text_words(pText, plain_verse_text(pText, dwVerse).c_str()), 60);
    }
    if (!m.note.empty()) {
        strRow +=
            std::wstring(L"  \u2014 ") + tr(L"Notiz") + L": " + start_of(utf16_of(m.note), 80);
    }
    return strRow;
}

// Entry 1 of the combo box is unlabelled, entry 3 is aLabels[1]; entry 0 or no selection (CB_ERR,
// which is negative) leaves eLabels as TMarksFilter starts it. Each call also brings the two label
// buttons in line with the choice.
TMarksFilter chosen_filter() {
    HWND hDlg = g_oWindow.hDlg;
    TMarksFilter oFilter;
    const LRESULT lLabel = SendDlgItemMessageW(hDlg, IDC_MARKS_LABEL, CB_GETCURSEL, 0, 0);
    if (lLabel == 1) {
        oFilter.eLabels = TMarksFilter::TLabels::Unlabelled;
    } else if (lLabel >= 2 && static_cast<std::size_t>(lLabel - 2) < g_oWindow.aLabels.size()) {
        oFilter.eLabels = TMarksFilter::TLabels::Label;
        oFilter.strLabel = g_oWindow.aLabels[static_cast<std::size_t>(lLabel - 2)];
    }
    oFilter.aWords =
        qrn::marks::search_words(utf8_of(window_words(GetDlgItem(hDlg, IDC_MARKS_SEARCH))));
    // Only a label can be renamed or deleted.
    for (const int iId : {IDC_MARKS_RENAME, IDC_MARKS_DELETE_LABEL}) {
        EnableWindow(GetDlgItem(hDlg, iId), oFilter.eLabels == TMarksFilter::TLabels::Label);
    }
    return oFilter;
}

// Lists what the label and the search let through, without reading the store.
void apply_filter() {
    TMarksWindow& o = g_oWindow;
    HWND hList = GetDlgItem(o.hDlg, IDC_MARKS_LIST);
    const TMarksFilter oFilter = chosen_filter();
    o.aShown.clear();
    // Redrawing is off while the rows go in, otherwise the list would repaint for each one.
    // Turning it on again paints nothing by itself, hence the InvalidateRect() at the end.
    SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hList, LB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < o.aAll.size(); ++i) {
        TEntry& e = o.aAll[i];
        if (passes_filter(oFilter, e.marks, e.strFolded, e.blFolded)) {
            o.aShown.push_back(i);
            SendMessageW(hList, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(row_text(e.marks).c_str()));
        }
    }
    SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
    if (!o.aShown.empty()) {
        // Resetting the list loses the caret. Putting it on the first row lets Return jump at
        // once, since jump_to_row() goes by the caret and not by the selection.
        SendMessageW(hList, LB_SETCARETINDEX, 0, FALSE);
    }
    InvalidateRect(hList, nullptr, TRUE);
}

// Keeps the user's choice by name, as positions shift when labels come or go: if b was entry 2 and
// a is added before it, b is chosen again as entry 3. A label that is gone falls back to entry 0.
// CB_SETCURSEL sends no CBN_SELCHANGE, so the caller has to run apply_filter() afterwards.
void fill_labels() {
    TMarksWindow& o = g_oWindow;
    HWND hCombo = GetDlgItem(o.hDlg, IDC_MARKS_LABEL);
    const LRESULT lShown = SendMessageW(hCombo, CB_GETCURSEL, 0, 0);
    const std::string strShown =
        lShown >= 2 && static_cast<std::size_t>(lShown - 2) < o.aLabels.size()
            ? o.aLabels[static_cast<std::size_t>(lShown - 2)]
            : std::string();
    o.aLabels.clear();
    if (MarksStore* pStore = user_marks(false)) {
        pStore->labels(o.aLabels);
    }
    SendMessageW(hCombo, CB_RESETCONTENT, 0, 0);
    SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tr(L"Alle Etiketten")));
    SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tr(L"Ohne Etikett")));
    LRESULT lChosen = lShown == 1 ? 1 : 0;
    for (std::size_t i = 0; i < o.aLabels.size(); ++i) {
        SendMessageW(hCombo, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(utf16_of(o.aLabels[i]).c_str()));
        if (!strShown.empty() && o.aLabels[i] == strShown) {
            lChosen = static_cast<LRESULT>(i + 2);
        }
    }
    SendMessageW(hCombo, CB_SETCURSEL, static_cast<WPARAM>(lChosen), 0);
}

// Reads the labels and the marks again (one read of the store) and lists them.
void reload() {
    TMarksWindow& o = g_oWindow;
    fill_labels();
    // Emptied before the read: with no store or a failed read the window lists nothing rather than
    // old marks.
    o.aAll.clear();
    qrn::marks::MarksSet set;
    MarksStore* pStore = user_marks(false);
    if (pStore != nullptr && pStore->read_all(set)) {
        for (VerseMarks& m : set.verses) {
            if (listed_in_window(m)) {
                o.aAll.push_back(TEntry{std::move(m), {}, false});
            }
        }
    }
    apply_filter();
}

// The rows chosen, or the row at the caret when none is.
std::vector<std::size_t> chosen_rows() {
    HWND hList = GetDlgItem(g_oWindow.hDlg, IDC_MARKS_LIST);
    const LRESULT lCount = SendMessageW(hList, LB_GETSELCOUNT, 0, 0);
    // LB_GETSELCOUNT gives LB_ERR, -1, for a list box of single selection; without the lower bound
    // of 0 it would become a huge vector size.
    std::vector<int> aRows(static_cast<std::size_t>(std::max<LRESULT>(lCount, 0)));
    if (!aRows.empty()) {
        SendMessageW(hList, LB_GETSELITEMS, aRows.size(), reinterpret_cast<LPARAM>(aRows.data()));
    }
    std::vector<std::size_t> aChosen;
    for (const int i : aRows) {
        if (i >= 0 && static_cast<std::size_t>(i) < g_oWindow.aShown.size()) {
            aChosen.push_back(g_oWindow.aShown[static_cast<std::size_t>(i)]);
        }
    }
    return aChosen;
}

void jump_to_row() {
    HWND hList = GetDlgItem(g_oWindow.hDlg, IDC_MARKS_LIST);
    const LRESULT lRow = SendMessageW(hList, LB_GETCARETINDEX, 0, 0);
    TReaderSession& s = g_oApp.m_oSession;
    ulong32 dwVerse = 0;
    // The order of the tests matters: the row is checked before it indexes aShown, and the text is
    // known to be readable before m_pText is searched. A verse that the shown text lacks leaves
    // the page where it is.
    if (lRow < 0 || static_cast<std::size_t>(lRow) >= g_oWindow.aShown.size() ||
        !s.m_blTextReadable ||
        !find_verse(s.m_pText,
                    g_oWindow.aAll[g_oWindow.aShown[static_cast<std::size_t>(lRow)]].marks.key,
                    dwVerse)) {
        return;
    }
    if (jump_to(s, dwVerse)) {
        show_page(g_oApp.m_hMainWnd, s.m_pNavigator);
    }
}

// Runs after the store has accepted a change; a refused one skips it, so the list and the page
// stay as they were.
void changed() {
    reload();
    EnableWindow(GetDlgItem(g_oWindow.hDlg, IDC_MARKS_UNDO),
                 g_oWindow.oUndo.eKind != TMarksWindow::TUndo::kNone);
    refresh_page_marks();
}

// The label the filter shows; empty for every mark and for the unlabelled ones.
std::string chosen_label() {
    const TMarksFilter oFilter = chosen_filter();
    return oFilter.eLabels == TMarksFilter::TLabels::Label ? oFilter.strLabel : std::string();
}

// Deletes by verse key, copied out of aAll before the store changes. Only bookmarks and notes are
// named for deletion, and aRemoved receives what undo() has to put back.
void delete_rows() {
    MarksStore* pStore = user_marks(false);
    std::vector<qrn::marks::VerseKey> aKeys;
    for (const std::size_t i : chosen_rows()) {
        aKeys.push_back(g_oWindow.aAll[i].marks.key);
    }
    if (pStore == nullptr || aKeys.empty()) {
        return;
    }
    std::vector<VerseMarks> aRemoved;
    if (!pStore->delete_marks(aKeys, qrn::marks::kBookmark | qrn::marks::kNote, &aRemoved)) {
        refused_change_box(g_oWindow.hDlg, *pStore);
        return;
    }
    // Replaces the earlier undo, so there is one step only. After a refusal this line is not
    // reached and the earlier step stays available.
    g_oWindow.oUndo = {TMarksWindow::TUndo::kRestore, std::move(aRemoved), {}, {}};
    changed();
}

// Reverses the step in oUndo by its kind. There is no redo: a step that succeeds is cleared, while
// a refused one is kept and can be tried again.
void undo() {
    using TUndo = TMarksWindow::TUndo;
    MarksStore* pStore = user_marks(false);
    TUndo& o = g_oWindow.oUndo;
    if (pStore == nullptr || o.eKind == TUndo::kNone) {
        return;
    }
    const bool blDone = o.eKind == TUndo::kRestore ? pStore->restore(o.aMarks)
                        : o.eKind == TUndo::kRenameBack
                            ? pStore->rename_label(o.strTo, o.strFrom)
                            : pStore->set_labels_of(o.aMarks, {o.strFrom});
    if (!blDone) {
        refused_change_box(g_oWindow.hDlg, *pStore);
        return;
    }
    // o refers to g_oWindow.oUndo, so this empties the window's step; done before changed(), it
    // leaves the button disabled.
    o = TUndo();
    changed();
}

// Chooses the label strName in the filter (when it is listed).
void show_label(const std::string& strName) {
    const auto& a = g_oWindow.aLabels;
    const auto it = std::find(a.begin(), a.end(), strName);
    SendDlgItemMessageW(g_oWindow.hDlg, IDC_MARKS_LABEL, CB_SETCURSEL,
                        it == a.end() ? 0 : static_cast<WPARAM>(it - a.begin()) + 2, 0);
}

void rename_label() {
    using TUndo = TMarksWindow::TUndo;
    MarksStore* pStore = user_marks(false);
    // A copy, since closing the name dialog activates this window again and WM_ACTIVATE makes
    // reload() refill aLabels.
    const std::string strFrom = chosen_label();
    std::wstring strName = utf16_of(strFrom);
    if (pStore == nullptr || strFrom.empty() ||
        !ask_for_name(g_oWindow.hDlg, strName, L"Etikett umbenennen", L"Neuer Name:")) {
        return;
    }
    const std::string strTo = utf8_of(simplified(strName));
    if (strTo.empty() || strTo == strFrom) {
        return;
    }
    // Onto a label that exists the two become one: only when the user says so.
    const auto& a = g_oWindow.aLabels;
    // Decided before the renaming, since afterwards strTo is listed in either case.
    const bool blMerge = std::find(a.begin(), a.end(), strTo) != a.end();
    if (blMerge &&
        user_box(g_oWindow.hDlg,
                 fill_in(L"Das Etikett \u201e%1\u201c gibt es schon. Sollen \u201e%2\u201c und "
                         L"\u201e%1\u201c ein Etikett werden?",
                         {utf16_of(strTo), utf16_of(strFrom)}),
                 L"Etikett umbenennen", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    std::vector<VerseMarks> aCarried;
    if (!pStore->rename_label(strFrom, strTo, &aCarried)) {
        refused_change_box(g_oWindow.hDlg, *pStore);
        return;
    }
    // A merge cannot be undone by renaming back: with a merged into b, renaming b to a would also
    // change the bookmarks that carried b all along. The marks in aCarried are kept for kUnmerge
    // instead.
    g_oWindow.oUndo = blMerge ? TUndo{TUndo::kUnmerge, std::move(aCarried), strFrom, strTo}
                              : TUndo{TUndo::kRenameBack, {}, strFrom, strTo};
    changed();
    // changed() no longer found strFrom and chose entry 0. The new name is in aLabels only now,
    // and choosing it sends no CBN_SELCHANGE, so the filter is applied by hand.
    show_label(strTo);
    apply_filter();
}

void delete_label() {
    MarksStore* pStore = user_marks(false);
    const std::string strName = chosen_label();
    if (pStore == nullptr || strName.empty()) {
        return;
    }
    std::vector<VerseMarks> aRemoved;
    if (!pStore->delete_label(strName, &aRemoved)) {
        refused_change_box(g_oWindow.hDlg, *pStore);
        return;
    }
    g_oWindow.oUndo = {TMarksWindow::TUndo::kRestore, std::move(aRemoved), {}, {}};
    SendDlgItemMessageW(g_oWindow.hDlg, IDC_MARKS_LABEL, CB_SETCURSEL, 0, 0);
    changed();
}

// The common file dialog of Export (blSave) or Import; empty when cancelled.
std::wstring chosen_file(bool blSave) {
    wchar_t szFile[MAX_PATH] = L"";
    if (blSave) {
        lstrcpyW(szFile, L"marks.json");
    }
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = g_oWindow.hDlg;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = MAX_PATH;
    // Pairs of a shown name and a pattern, each ended by a null. The closing null of the literal
    // itself follows the last one written, and the two together end the list.
    ofn.lpstrFilter = blSave ? L"JSON (*.json)\0*.json\0CSV (*.csv)\0*.csv\0"
                             : L"JSON, CSV (*.json *.csv)\0*.json;*.csv\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrTitle = tr(blSave ? L"Exportieren" : L"Importieren");
    // The form follows the name's ending; a name without one gets the chosen form's.
    ofn.lpstrDefExt = L"json";
    ofn.Flags = OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                (blSave ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    return file_dialog(ofn, blSave) ? std::wstring(szFile) : std::wstring();
}

// A cancelled dialog gives an empty path, and the store is then not even asked for. Success is
// silent; a failed export is reported with its reason.
void export_marks_to_file() {
    const std::wstring strPath = chosen_file(true);
    MarksStore* pStore = strPath.empty() ? nullptr : user_marks(true);
    std::string strError;
    if (pStore != nullptr && !export_marks(*pStore, system_path_of(strPath), strError)) {
        user_box(g_oWindow.hDlg,
                 fill_in(L"%1 lie\u00df sich nicht schreiben: %2", {strPath, utf16_of(strError)}),
                 L"Exportieren", MB_OK | MB_ICONERROR);
    }
}

void import_marks_from_file() {
    const std::wstring strPath = chosen_file(false);
    MarksStore* pStore = strPath.empty() ? nullptr : user_marks(true);
    if (pStore == nullptr) {
        return;
    }
    std::string strError;
    qrn::marks::ImportCounts oCounts;
    if (!import_marks(*pStore, system_path_of(strPath), oCounts, strError)) {
        user_box(g_oWindow.hDlg,
                 fill_in(L"%1 lie\u00df sich nicht einlesen: %2", {strPath, utf16_of(strError)}),
                 L"Importieren", MB_OK | MB_ICONERROR);
        return;
    }
    changed();
    user_box(g_oWindow.hDlg,
             fill_in(L"%1 Markierungen hinzugef\u00fcgt, %2 ge\u00e4ndert, %3 schon vorhanden.",
                     {std::to_wstring(oCounts.added), std::to_wstring(oCounts.changed),
                      std::to_wstring(oCounts.kept)}),
             L"Importieren", MB_OK | MB_ICONINFORMATION);
}

INT_PTR CALLBACK marks_dlg_proc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            g_oWindow.hDlg = hDlg;
            reload();
            return TRUE;
        case WM_ACTIVATE:
            // Marks made on the page or by another program since the window was last looked at.
            if (LOWORD(wParam) != WA_INACTIVE) {
                reload();
            }
            return FALSE;
        // Sent by the list box when it has the focus, so Delete and Ctrl+Z in the search field
        // still edit the text there. For this message the return value goes straight to the list
        // box: -2 means the key is dealt with, -1 asks for its usual action.
        case WM_VKEYTOITEM:
            if (LOWORD(wParam) == VK_DELETE) {
                delete_rows();
                return -2;
            }
            if (LOWORD(wParam) == 'Z' && GetKeyState(VK_CONTROL) < 0) {
                undo();
                return -2;
            }
            return -1;
        case WM_DESTROY:
            // Frees the entries, forgets the undo step and makes hDlg null, so the next
            // open_marks_window() builds a new dialog and refresh_marks_window() does nothing.
            g_oWindow = TMarksWindow();
            return FALSE;
        case WM_COMMAND:
            break;
        default:
            return FALSE;
    }
    switch (LOWORD(wParam)) {
        case IDC_MARKS_LABEL:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                apply_filter();
            }
            return TRUE;
        case IDC_MARKS_SEARCH:
            if (HIWORD(wParam) == EN_CHANGE) {
                apply_filter();
            }
            return TRUE;
        case IDC_MARKS_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK) {
                jump_to_row();
            }
            return TRUE;
        case IDOK:  // Return
            jump_to_row();
            return TRUE;
        case IDCANCEL:  // Escape, the close box
            DestroyWindow(hDlg);
            return TRUE;
        case IDC_MARKS_DELETE:
            delete_rows();
            return TRUE;
        case IDC_MARKS_UNDO:
            undo();
            return TRUE;
        case IDC_MARKS_RENAME:
            rename_label();
            return TRUE;
        case IDC_MARKS_DELETE_LABEL:
            delete_label();
            return TRUE;
        case IDC_MARKS_EXPORT:
            export_marks_to_file();
            return TRUE;
        case IDC_MARKS_IMPORT:
            import_marks_from_file();
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

// Keeps to one window, as all its state is in g_oWindow. hDlg is set by WM_INITDIALOG while
// CreateDialogParamW() is still running, so it is not assigned here.
void open_marks_window(HWND hwnd) {
    if (g_oWindow.hDlg != nullptr) {
        reload();
        SetForegroundWindow(g_oWindow.hDlg);
        return;
    }
    HWND hDlg = CreateDialogParamW(g_oApp.m_hInstance, MAKEINTRESOURCEW(resource_for(IDD_MARKS)),
                                   hwnd, marks_dlg_proc, 0);
    if (hDlg != nullptr) {
        ShowWindow(hDlg, SW_SHOW);
    }
}

HWND marks_window() {
    return g_oWindow.hDlg;
}

void refresh_marks_window() {
    if (g_oWindow.hDlg != nullptr) {
        reload();
    }
}
