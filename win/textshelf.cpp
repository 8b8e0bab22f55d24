#include "textshelf.h"

#include <string>
#include <thread>
#include <vector>

#include "appstate.h"
#include "childprocess.h"
#include "dialogcommand.h"
#include "files/lookup.h"
#include "language.h"
#include "mainwindow.h"
#include "markswindow.h"
#include "namedialog.h"
#include "qrnimp.h"
#include "quirnlist.h"
#include "reader/usertexts.h"
#include "reader/widetext.h"
#include "resource.h"
#include "settings.h"
#include "userwords.h"
#include "wide.h"

namespace {

// A pack's end tried again this often, in ms, while a dialog is open over the window.
constexpr UINT kRetryMs = 200;

struct TShelf {
    std::thread oWorker;
    bool blBusy = false;
    bool blAskName = false;
    TInstallJob oJob;
};

TShelf g_oShelf;

const wchar_t* const kErrorCaption = L"Fehler:";

void error_box(HWND hwnd, const std::wstring& strText, UINT uIcon = MB_ICONERROR) {
    user_box(hwnd, strText, kErrorCaption, MB_OK | uIcon);
}

// The name of the text a job packed.
std::wstring job_name(const TInstallJob& job) {
    return job.wide ? utf16_of(job.name) : widen(job.name);
}

void set_items_enabled(HWND hwnd, bool blEnabled) {
    for (const UINT uId : {IDM_ADD_TEXT, IDM_REMOVE_TEXT}) {
        EnableMenuItem(GetMenu(hwnd), uId, MF_BYCOMMAND | (blEnabled ? MF_ENABLED : MF_GRAYED));
    }
}

// qrn.exe, beside the program, as the installer and the portable zip put it.
std::wstring qrn_program() {
    std::wstring strPath(MAX_PATH, L'\0');
    for (;;) {
        const DWORD dwLength =
            GetModuleFileNameW(nullptr, strPath.data(), static_cast<DWORD>(strPath.size()));
        if (dwLength < strPath.size()) {
            strPath.resize(dwLength);
            break;
        }
        strPath.resize(strPath.size() * 2);
    }
    const std::size_t uSlash = strPath.find_last_of(L"\\/");
    return (uSlash == std::wstring::npos ? std::wstring() : strPath.substr(0, uSlash + 1)) +
           L"qrn.exe";
}

// The message of a pack that failed: the last line qrn.exe gave for it ("qrn: pack: WHAT").
std::string pack_failure(const TChildRun& oRun) {
    static const std::string kPrefix = "qrn: pack: ";
    std::string strWhat;
    std::size_t uStart = 0;
    while (uStart < oRun.m_strOutput.size()) {
        std::size_t uEnd = oRun.m_strOutput.find('\n', uStart);
        if (uEnd == std::string::npos) {
            uEnd = oRun.m_strOutput.size();
        }
        std::string strLine = oRun.m_strOutput.substr(uStart, uEnd - uStart);
        if (!strLine.empty() && strLine.back() == '\r') {
            strLine.pop_back();
        }
        if (strLine.compare(0, kPrefix.size(), kPrefix) == 0) {
            strWhat = strLine.substr(kPrefix.size());
        }
        uStart = uEnd + 1;
    }
    return strWhat.empty() ? "qrn.exe: exit status " + std::to_string(oRun.m_dwExitCode) : strWhat;
}

// Packs the job's source as `qrn pack` does, in a process of qrn.exe (the work of the worker
// thread), and reads what it made: the reader carries no writer of its own. The paths are in
// the system's code page, the given name in UTF-8: both reach qrn.exe as these bytes.
void pack_by_qrn(TInstallJob& job) {
    job.temporary = qrn::cli::temporary_for(job.target);
    std::vector<std::wstring> aArguments = {L"pack"};
    if (!job.given_name.empty()) {
        aArguments.push_back(argument_of_bytes("--name=" + job.given_name));
    }
    aArguments.insert(aArguments.end(),
                      {L"--", argument_of_bytes(job.source), argument_of_bytes(job.temporary)});
    const std::wstring strProgram = qrn_program();
    const TChildRun oRun = run_child(strProgram, aArguments);
    if (!oRun.m_blStarted) {
        job.error = utf8_of(start_failure(strProgram, oRun.m_dwError));
    } else if (oRun.m_dwExitCode != 0) {
        drop_packed(job);
        job.error = pack_failure(oRun);
    } else {
        read_packed(job);
    }
}

void start_pack(HWND hwnd) {
    g_oShelf.blBusy = true;
    set_items_enabled(hwnd, false);
    g_oShelf.oWorker = std::thread([hwnd] {
        pack_by_qrn(g_oShelf.oJob);
        PostMessageW(hwnd, WM_TEXT_PACKED, 0, 0);
    });
}

// The directory whose texts the list shows first: the program's.
std::string program_directory() {
    char szPath[MAX_PATH + 1] = "";
    const DWORD dwLength = GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    szPath[std::min<DWORD>(dwLength, MAX_PATH)] = '\0';
    std::string strPath = szPath;
    const std::size_t uSlash = strPath.find_last_of("\\/");
    return uSlash == std::string::npos ? std::string(".") : strPath.substr(0, uSlash);
}

// Lists the texts again and shows the one at strShowFile, else the one shown before (else
// the one the settings name, or the first); its menu follows. The shown text has been given
// back already with blDeselected. False when no text is left, and the window closes.
bool relist_texts(HWND hwnd, const std::string& strShowFile, bool blDeselected) {
    TReaderSession& s = g_oApp.m_oSession;
    write_settings(s, hwnd);
    const std::vector<std::pair<std::string, THistory>> aHistories = s.histories_by_name();
    const char* cszShown = s.m_pText != nullptr ? s.m_pText->name() : nullptr;
    const std::string strShown = cszShown != nullptr ? cszShown : "";
    if (!blDeselected) {
        deselect_text(hwnd, s.m_iCurrent);
    }
    HMENU hTexts = GetSubMenu(GetMenu(hwnd), 1);
    for (int i = 0; i < s.m_iNavigatorCount; ++i) {
        DeleteMenu(hTexts, IDM_FIRST_TEXT + i, MF_BYCOMMAND);
    }
    s.free_texts();
    if (s.list_texts() != TTextsFault::None) {
        s.free_texts();
        MessageBoxW(hwnd, tr(L"Es ist keine Quirn installiert"), tr(L"Allgemeiner Fehler:"),
                    MB_OK | MB_ICONERROR);
        DestroyWindow(hwnd);
        return false;
    }
    s.m_iCurrent = 0;
    read_settings(s);
    if (const int iShow = s.text_to_show(strShown, strShowFile); iShow >= 0) {
        s.m_iCurrent = iShow;
    }
    s.take_histories(aHistories);
    for (int i = 0; i < s.m_pList->count() && IDM_FIRST_TEXT + i <= IDM_LAST_TEXT; ++i) {
        const IQuirnTextData* pText = s.m_pList->data(static_cast<unsigned>(i));
        InsertMenuW(hTexts, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
                    static_cast<UINT_PTR>(IDM_FIRST_TEXT + i),
                    text_words(pText, pText->name()).c_str());
    }
    select_text(hwnd, s.m_iCurrent);
    refresh_marks_window();  // its rows quote the text shown
    return true;
}

// Asks for the name of the text just packed; false when the user cancels, or when the source
// is packed again under the name given.
bool ask_name(HWND hwnd) {
    TShelf& o = g_oShelf;
    o.blAskName = false;
    const std::wstring strPacked = job_name(o.oJob);
    std::wstring strName = strPacked;
    const bool blOk = ask_for_name(hwnd, strName);
    strName = simplified(strName);
    if (!blOk || (!strName.empty() && strName != strPacked)) {
        drop_packed(o.oJob);
    }
    if (!blOk) {
        return false;
    }
    if (strName.empty() || strName == strPacked) {
        return true;
    }
    o.oJob.given_name = utf8_of(strName);
    start_pack(hwnd);
    return false;
}

// A SWORD commentary or lexicon has become a study text among the user's texts; one of that
// file name there is replaced only when the user agrees.
void install_study(HWND hwnd) {
    const TInstallJob& job = g_oShelf.oJob;
    if (qrn::files::kind(job.target) != qrn::files::Kind::kNone &&
        user_box(hwnd,
                 fill_in(L"Der Studientext %1 ist schon vorhanden. Soll er ersetzt werden?",
                         {wide_path_of(job.target)}),
                 L"Text hinzuf\u00fcgen", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        drop_packed(job);
        return;
    }
    std::string strError;
    if (!install_packed_study(job, strError)) {
        error_box(hwnd, std::wstring(tr(L"Der Studientext konnte nicht hinzugef\u00fcgt werden:")) +
                            L"\n" + utf16_of(strError));
    }
}

// The source chosen in the file dialog, in the system's code page; empty when cancelled.
std::string chosen_source(HWND hwnd) {
    wchar_t szFile[MAX_PATH] = L"";
    // Two entries of "name\0pattern\0", the list ended by an empty one.
    std::wstring strFilter =
        tr(L"Texte (*.tsv *.tsv.gz *.gz *.txt *.usfm *.sfm *.zip *.xml "
           L"*.osis *.usfx *.conf)");
    strFilter += L'\0';
    strFilter += L"*.tsv;*.tsv.gz;*.gz;*.txt;*.usfm;*.sfm;*.zip;*.xml;*.osis;*.usfx;*.conf";
    strFilter += L'\0';
    strFilter += tr(L"Alle Dateien (*)");
    strFilter += L'\0';
    strFilter += L"*.*";
    strFilter += L'\0';
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrFilter = strFilter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrTitle = tr(L"Text hinzuf\u00fcgen");
    ofn.Flags = OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    return file_dialog(ofn, false) ? system_path_of(szFile) : std::string();
}

struct TRemoveParams {
    std::vector<std::wstring> aNames;
    int iChosen;
};

INT_PTR CALLBACK remove_dlg_proc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        const TRemoveParams* p = reinterpret_cast<const TRemoveParams*>(lParam);
        for (const std::wstring& strName : p->aNames) {
            SendDlgItemMessageW(hDlg, IDC_REMOVE_LIST, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(strName.c_str()));
        }
        SendDlgItemMessageW(hDlg, IDC_REMOVE_LIST, LB_SETCURSEL, static_cast<WPARAM>(p->iChosen),
                            0);
        return TRUE;
    }
    if (message != WM_COMMAND) {
        return FALSE;
    }
    const bool blDoubleClick = LOWORD(wParam) == IDC_REMOVE_LIST && HIWORD(wParam) == LBN_DBLCLK;
    if (LOWORD(wParam) == IDOK || blDoubleClick) {
        reinterpret_cast<TRemoveParams*>(GetWindowLongPtrW(hDlg, DWLP_USER))->iChosen =
            static_cast<int>(SendDlgItemMessageW(hDlg, IDC_REMOVE_LIST, LB_GETCURSEL, 0, 0));
    }
    return dialog_command(hDlg, blDoubleClick ? IDOK : LOWORD(wParam));
}

void remove_listed_text(HWND hwnd, int iIndex) {
    TReaderSession& s = g_oApp.m_oSession;
    const TRemoval eRemoval =
        g_oShelf.blBusy ? TRemoval::NotTheUsers : removal_of(s, iIndex, program_directory());
    if (eRemoval == TRemoval::NotTheUsers) {
        return;
    }
    if (eRemoval == TRemoval::OnlyText) {
        error_box(hwnd, tr(L"Die einzige \u00dcbersetzung kann nicht entfernt werden."));
        return;
    }
    const IQuirnTextData* pText = s.m_pList->data(static_cast<unsigned>(iIndex));
    const char* cszFile = text_file_name(pText);
    const std::wstring strFile = wide_path_of(cszFile != nullptr ? cszFile : "");
    if (user_box(hwnd,
                 fill_in(L"Soll die \u00dcbersetzung \u201e%1\u201c entfernt werden? Die Datei %2 "
                         L"wird gel\u00f6scht.",
                         {text_words(pText, pText->name()), strFile}),
                 L"Text entfernen", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    // The shown text lets go of its file first: an open file cannot be deleted here.
    deselect_text(hwnd, s.m_iCurrent);
    std::string strError;
    const bool blRemoved = remove_user_text(s, iIndex, strError);
    relist_texts(hwnd, std::string(), true);
    if (!blRemoved) {
        error_box(hwnd, fill_in(L"Die Datei \u201e%1\u201c konnte nicht gel\u00f6scht werden: %2",
                                {strFile, wide_path_of(strError)}));
    }
}

}  // namespace

void add_text(HWND hwnd) {
    TShelf& o = g_oShelf;
    if (o.blBusy) {
        return;
    }
    const std::string strSource = chosen_source(hwnd);
    if (strSource.empty()) {
        return;
    }
    o.oJob = TInstallJob();
    o.blAskName = true;
    o.oJob.source = strSource;
    if (!plan_install_target(o.oJob)) {
        error_box(hwnd, std::wstring(tr(L"Der Text konnte nicht hinzugef\u00fcgt werden:")) +
                            L"\n" + utf16_of(o.oJob.error));
        return;
    }
    start_pack(hwnd);
}

void text_packed(HWND hwnd) {
    TShelf& o = g_oShelf;
    KillTimer(hwnd, kPackRetryTimer);
    if (!o.blBusy) {
        return;
    }
    // The list of texts must not change under an open dialog (it disables the window): once
    // it has closed.
    if (!IsWindowEnabled(hwnd)) {
        SetTimer(hwnd, kPackRetryTimer, kRetryMs, nullptr);
        return;
    }
    o.oWorker.join();
    o.blBusy = false;
    set_items_enabled(hwnd, true);
    if (g_oApp.m_oSession.m_blShuttingDown) {
        drop_packed(o.oJob);
        return;
    }
    if (!o.oJob.error.empty()) {
        error_box(hwnd, std::wstring(tr(L"Der Text konnte nicht hinzugef\u00fcgt werden:")) +
                            L"\n" + utf16_of(o.oJob.error));
        return;
    }
    if (o.oJob.study) {
        install_study(hwnd);
        return;
    }
    if (o.blAskName && !ask_name(hwnd)) {
        return;
    }
    // An update of the user's own text is asked first.
    const qrn::cli::InstallPlan oPlan = plan_user_install(g_oApp.m_oSession, o.oJob);
    const std::wstring strName = job_name(o.oJob);
    if (oPlan.kind == qrn::cli::InstallPlan::Kind::kRefused) {
        drop_packed(o.oJob);
        error_box(hwnd, fill_in(L"Der Text konnte nicht hinzugef\u00fcgt werden: Die "
                                L"\u00dcbersetzung \u201e%1\u201c ist schon vorhanden.",
                                {strName}));
        return;
    }
    if (oPlan.kind == qrn::cli::InstallPlan::Kind::kUpdate &&
        user_box(hwnd,
                 fill_in(L"Die \u00dcbersetzung \u201e%1\u201c ist schon vorhanden (%2). Soll sie "
                         L"durch den neuen Text ersetzt werden?",
                         {strName, wide_path_of(oPlan.target)}),
                 L"Text hinzuf\u00fcgen", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        drop_packed(o.oJob);
        return;
    }
    // The shown text lets go of its file first: it may be the one replaced.
    deselect_text(hwnd, g_oApp.m_oSession.m_iCurrent);
    std::string strError;
    const bool blInstalled = install_packed(o.oJob, oPlan, strError);
    relist_texts(hwnd, blInstalled ? oPlan.target : std::string(), true);
    if (!blInstalled) {
        error_box(hwnd, std::wstring(tr(L"Der Text konnte nicht hinzugef\u00fcgt werden:")) +
                            L"\n" + utf16_of(strError));
    }
}

void remove_text(HWND hwnd) {
    const TReaderSession& s = g_oApp.m_oSession;
    const std::vector<int> aTexts = user_texts(s, program_directory());
    if (aTexts.empty()) {
        error_box(hwnd,
                  tr(L"Es gibt keine selbst hinzugef\u00fcgten \u00dcbersetzungen. Nur sie "
                     L"k\u00f6nnen entfernt werden."),
                  MB_ICONINFORMATION);
        return;
    }
    TRemoveParams oParams{{}, offered_first(s, aTexts)};
    for (const int i : aTexts) {
        const IQuirnTextData* pText = s.m_pList->data(static_cast<unsigned>(i));
        oParams.aNames.push_back(text_words(pText, pText->name()));
    }
    if (DialogBoxParamW(g_oApp.m_hInstance, MAKEINTRESOURCEW(resource_for(IDD_REMOVE_TEXT)), hwnd,
                        remove_dlg_proc, reinterpret_cast<LPARAM>(&oParams)) == 1 &&
        oParams.iChosen >= 0 && static_cast<std::size_t>(oParams.iChosen) < aTexts.size()) {
        remove_listed_text(hwnd, aTexts[static_cast<std::size_t>(oParams.iChosen)]);
    }
}

bool packing_text() {
    return g_oShelf.blBusy;
}

void end_text_shelf() {
    TShelf& o = g_oShelf;
    if (o.oWorker.joinable()) {
        o.oWorker.join();
        if (o.oJob.error.empty()) {
            drop_packed(o.oJob);
        }
    }
    o.blBusy = false;
}
