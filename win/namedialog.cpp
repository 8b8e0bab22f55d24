/*
 * Asks for a name or a choice of labels in two modal dialogs. Each asking function fills a
 * parameter struct on its own stack and passes its address as lParam; WM_INITDIALOG stores it in
 * DWLP_USER, where later commands find it. On OK the dialog procedure writes the answer into the
 * struct before dialog_command() gets the command. The caller's variables are changed only when
 * DialogBoxParamW() returns 1, so a cancelled or failed dialog leaves them as they were.
 */
#include "namedialog.h"

#include <algorithm>

#include "appstate.h"
#include "dialogcommand.h"
#include "language.h"
#include "marks/marks.h"
#include "resource.h"
#include "userwords.h"

namespace {

struct TNameParams {
    std::wstring strName;
    const wchar_t* cszCaption;
    const wchar_t* cszPrompt;
};

INT_PTR CALLBACK name_dlg_proc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        const TNameParams* p = reinterpret_cast<const TNameParams*>(lParam);
        // A null caption keeps the caption and prompt of the dialog template. cszPrompt is used
        // only beside a caption, so a caller that gives one gives both.
        if (p->cszCaption != nullptr) {
            SetWindowTextW(hDlg, tr(p->cszCaption));
            SetDlgItemTextW(hDlg, IDC_NAME_PROMPT, tr(p->cszPrompt));
        }
        SetDlgItemTextW(hDlg, IDC_TEXT_NAME, p->strName.c_str());
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        reinterpret_cast<TNameParams*>(GetWindowLongPtrW(hDlg, DWLP_USER))->strName =
            window_words(GetDlgItem(hDlg, IDC_TEXT_NAME));
    }
    return message == WM_COMMAND ? dialog_command(hDlg, LOWORD(wParam)) : FALSE;
}

// aListed is also the map from list row to label: row i is aListed[i]. This needs a list box that
// does not sort for itself, and one of multiple selection, as LB_SETSEL works on no other.
struct TLabelsParams {
    std::wstring strVerse;
    std::vector<std::string> aListed;  // sorted
    std::vector<std::string> aChosen;
};

void list_labels(HWND hDlg, const TLabelsParams& p) {
    HWND hList = GetDlgItem(hDlg, IDC_LABELS_LIST);
    SendMessageW(hList, LB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < p.aListed.size(); ++i) {
        SendMessageW(hList, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(utf16_of(p.aListed[i]).c_str()));
        const bool blChosen =
            std::find(p.aChosen.begin(), p.aChosen.end(), p.aListed[i]) != p.aChosen.end();
        SendMessageW(hList, LB_SETSEL, blChosen, static_cast<LPARAM>(i));
    }
}

// The checked labels as the list shows them.
void take_choice(HWND hDlg, TLabelsParams& p) {
    p.aChosen.clear();
    for (std::size_t i = 0; i < p.aListed.size(); ++i) {
        // LB_ERR is negative, so a row that cannot be read counts as unchecked.
        if (SendDlgItemMessageW(hDlg, IDC_LABELS_LIST, LB_GETSEL, i, 0) > 0) {
            p.aChosen.push_back(p.aListed[i]);
        }
    }
}

// Makes the label typed into the field (or checks it, when it is listed) and empties the
// field; false for a name that cannot be a label.
bool make_label(HWND hDlg, TLabelsParams& p) {
    const std::string strName = utf8_of(simplified(window_words(GetDlgItem(hDlg, IDC_LABELS_NEW))));
    // An empty field is no error: OK with nothing typed must go on.
    if (strName.empty()) {
        return true;
    }
    if (!qrn::marks::valid_label(strName)) {
        return false;
    }
    // Takes up what the user has checked since the list was filled; list_labels() rebuilds it from
    // aChosen and would lose those clicks.
    take_choice(hDlg, p);
    // The insertion keeps aListed sorted and free of duplicates: b typed beside {a, c} goes in at
    // 1, while a typed again is only checked.
    const auto it = std::lower_bound(p.aListed.begin(), p.aListed.end(), strName);
    if (it == p.aListed.end() || *it != strName) {
        p.aListed.insert(it, strName);
    }
    if (std::find(p.aChosen.begin(), p.aChosen.end(), strName) == p.aChosen.end()) {
        p.aChosen.push_back(strName);
    }
    list_labels(hDlg, p);
    SetDlgItemTextW(hDlg, IDC_LABELS_NEW, L"");
    return true;
}

INT_PTR CALLBACK labels_dlg_proc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        const TLabelsParams* p = reinterpret_cast<const TLabelsParams*>(lParam);
        SetDlgItemTextW(hDlg, IDC_LABELS_HEADING, p->strVerse.c_str());
        list_labels(hDlg, *p);
        return TRUE;
    }
    if (message != WM_COMMAND) {
        return FALSE;
    }
    TLabelsParams& p = *reinterpret_cast<TLabelsParams*>(GetWindowLongPtrW(hDlg, DWLP_USER));
    switch (LOWORD(wParam)) {
        case IDC_LABELS_ADD:
            if (!make_label(hDlg, p)) {
                SendDlgItemMessageW(hDlg, IDC_LABELS_NEW, EM_SETSEL, 0, -1);
            }
            SetFocus(GetDlgItem(hDlg, IDC_LABELS_NEW));
            return TRUE;
        case IDOK:
            // OK takes a name still in the field too (Return in it means: this label).
            if (!make_label(hDlg, p)) {
                SendDlgItemMessageW(hDlg, IDC_LABELS_NEW, EM_SETSEL, 0, -1);
                SetFocus(GetDlgItem(hDlg, IDC_LABELS_NEW));
                return TRUE;
            }
            // make_label() returns early on an empty field without reading the list, so the checks
            // are read here in any case.
            take_choice(hDlg, p);
            return dialog_command(hDlg, IDOK);
        default:
            return dialog_command(hDlg, LOWORD(wParam));
    }
}

}  // namespace

bool ask_for_name(HWND hOwner, std::wstring& strName, const wchar_t* cszCaption,
                  const wchar_t* cszPrompt) {
    TNameParams oParams{strName, cszCaption, cszPrompt};
    if (DialogBoxParamW(g_oApp.m_hInstance, MAKEINTRESOURCEW(resource_for(IDD_TEXT_NAME)), hOwner,
                        name_dlg_proc, reinterpret_cast<LPARAM>(&oParams)) != 1) {
        return false;
    }
    strName = oParams.strName;
    return true;
}

bool choose_labels(HWND hOwner, const std::wstring& strVerse, const std::vector<std::string>& aAll,
                   std::vector<std::string>& aChosen) {
    TLabelsParams oParams{strVerse, aAll, aChosen};
    // A chosen label missing from aAll is listed too. Sorting comes before unique(), which drops
    // only equal neighbours: {b, a} and {c, a} become {a, b, c}.
    oParams.aListed.insert(oParams.aListed.end(), aChosen.begin(), aChosen.end());
    std::sort(oParams.aListed.begin(), oParams.aListed.end());
    oParams.aListed.erase(std::unique(oParams.aListed.begin(), oParams.aListed.end()),
                          oParams.aListed.end());
    if (DialogBoxParamW(g_oApp.m_hInstance, MAKEINTRESOURCEW(resource_for(IDD_LABELS)), hOwner,
                        labels_dlg_proc, reinterpret_cast<LPARAM>(&oParams)) != 1) {
        return false;
    }
    aChosen = oParams.aChosen;
    std::sort(aChosen.begin(), aChosen.end());
    return true;
}
