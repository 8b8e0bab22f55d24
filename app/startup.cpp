#include "startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include <QApplication>
#include <QGuiApplication>
#include <QLockFile>
#include <QFile>
#include <QScreen>
#include <QStandardPaths>

#include "state/readermarks.h"
#include "state/appstate.h"
#include "window/mainwindow.h"
#include "window/parallelview.h"
#include "search/searchdialog.h"
#include "state/readersettings.h"
#include "reader/commands.h"
#include "textshelf.h"

namespace {

// The single-instance lock is the process's own: one per running program, whatever window it
// shows, taken before any window and given back after the last.
std::unique_ptr<QLockFile> g_pInstanceLock;

// Takes the single-instance lock. False only when another running instance holds it; a
// lock that cannot be made for another reason (no writable runtime directory) does not
// keep the user from reading.
bool take_instance_lock(const QString& strPath) {
    if (strPath.isEmpty()) {
        return true;  // no private place for the lock: the reader runs without it
    }
    g_pInstanceLock = std::make_unique<QLockFile>(strPath);
    // The holder never refreshes the file: age must not make it stale, only a dead owner.
    g_pInstanceLock->setStaleLockTime(0);
    if (g_pInstanceLock->tryLock(0)) {
        return true;
    }
    const bool blOther = g_pInstanceLock->error() == QLockFile::LockFailedError;
    g_pInstanceLock.reset();
    return !blOther;
}

// Lists the texts of the session's directories and makes their navigators (3. to 6.: the
// texts beside the program, links resolved, then the user's own; or those of the given
// directory); throws EMiscError when there is none or memory runs out.
void make_texts(TReaderSession& oSession) {
    switch (oSession.list_texts()) {
        case TTextsFault::None:
            return;
        case TTextsFault::NoList:
            throw new EMiscError(
                QT_TRANSLATE_NOOP("Message", "Cant create Quirnlist in WinMain()"));
        case TTextsFault::NoTexts:
            throw new EMiscError(QT_TRANSLATE_NOOP("Message", "Es ist keine Quirn installiert"));
        case TTextsFault::NoMemory:
            throw new EMiscError(QT_TRANSLATE_NOOP("Message", "Cant init Quirn"));
    }
}

}  // namespace

TMainWindow* running_window() {
    // The window is found among the application's own windows: the program keeps no pointer
    // to it beside Qt's list.
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (auto* pWindow = dynamic_cast<TMainWindow*>(pWidget)) {
            return pWindow;
        }
    }
    return nullptr;
}

bool is_private_directory(const QString& strDir) {
    struct stat st {};
    const QByteArray path = QFile::encodeName(strDir);
    return !strDir.isEmpty() && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString default_lock_file() {
    // Only a directory that no other user can write to: in a shared one (/tmp) another user
    // could make the lock first and keep the reader from starting.
    const QString aDirs[] = {qEnvironmentVariable("XDG_RUNTIME_DIR"),
                             QStringLiteral("/run/user/%1").arg(::geteuid())};
    for (const QString& strDir : aDirs) {
        if (is_private_directory(strDir)) {
            return strDir + QStringLiteral("/DieQuirn.lock");
        }
    }
    return QString();
}

int start_up(const TStartOptions& options) {
    // 1. One instance per user.
    if (!take_instance_lock(options.lockFile.isEmpty() ? default_lock_file() : options.lockFile)) {
        message_box(
            nullptr,
            QT_TRANSLATE_NOOP("Message", "Es kann immer nur eine Instanz der Quirn geöffnet sein."),
            QT_TRANSLATE_NOOP("Message", "Fehler:"), TReportKind::Error);
        return -1;
    }
    // The session, which the main window takes over once it is built.
    auto pState = std::make_unique<TAppState>();
    TAppState& a = *pState;
    a.m_hInstance = nullptr;
    a.m_strTextDir = QFile::encodeName(options.textDir).toStdString();
    a.m_blWithUserTexts = options.withUserTexts;
    a.m_strSettingsFile = QFile::encodeName(options.settingsFile).toStdString();
    try {
        make_texts(a);
    } catch (EMiscError* pError) {
        // Said first; then end with a failure status and leave nothing behind.
        a.report(misc_error_report(*pError));
        delete pError;
        a.free_texts();
        g_pInstanceLock.reset();
        return 1;
    }

    // Where the user left off: the text to show now, the positions as each text is shown.
    read_settings(a, options.settingsFile);

    // 7., 8. The main window, where it was left; else 600 x 400, centred on the screen, and
    // once the window system has framed it, it fits itself with its frame into that place.
    TMainWindow* pWindow = new TMainWindow(std::move(pState));
    new TTextShelf(pWindow);
    if (!pWindow->restore(stored_window(pWindow->state()))) {
        pWindow->move(centred_position());
    }
    // 9.
    pWindow->show();
    pWindow->state().m_pSettingsWriter = std::make_unique<TSettingsWriter>(
        pWindow->state(), pWindow, [pWindow] { return pWindow->settings_to_keep(); });
    return 0;
}

int run_message_loop() {
    const int iResult = QApplication::exec();
    shut_down();
    return iResult;
}

QString listed_text_directory(const TReaderSession& oSession) {
    return oSession.m_strTextDir.empty() ? QCoreApplication::applicationDirPath()
                                         : QFile::decodeName(oSession.m_strTextDir.c_str());
}

bool reload_texts(TMainWindow* hwnd, const std::string& strShowFile) {
    TAppState& a = hwnd->state();
    // The positions go through the settings, which find them again by the texts' names;
    // the histories are carried over by name here.
    if (a.m_pSettingsWriter) {
        a.m_pSettingsWriter->write_now();
    } else {
        write_settings(a, hwnd->settings_to_keep());
    }
    const std::vector<std::pair<std::string, THistory>> aHistories = a.histories_by_name();
    const std::string strShown = a.m_pText != nullptr ? a.m_pText->name() : "";
    if (TSearchDialog* pSearch = hwnd->search_dialog()) {
        pSearch->set_text(nullptr);
    }
    deselect_text(hwnd, a.m_iCurrent);
    // The texts beside the shown one are given back with the list and found again by name.
    const QStringList aParallel = parallel_text_names(hwnd);
    release_texts(a);
    forget_parallel_page(hwnd);
    a.free_texts();
    try {
        make_texts(a);
    } catch (EMiscError* pError) {
        // Said first; without texts there is nothing left to read.
        a.report(misc_error_report(*pError));
        delete pError;
        a.free_texts();
        hwnd->rebuild_text_actions();
        hwnd->close();
        return false;
    }
    a.m_iCurrent = 0;
    read_settings(a, QFile::decodeName(a.m_strSettingsFile.c_str()));
    // Else the text the settings name, or the first.
    if (const int iShow = a.text_to_show(strShown, strShowFile); iShow >= 0) {
        a.m_iCurrent = iShow;
    }
    a.take_histories(aHistories);
    hwnd->rebuild_text_actions();
    select_text(hwnd, a.m_iCurrent);
    set_parallel_text_names(hwnd, aParallel);
    return true;
}

void shut_down() {
    // The window frees its session's texts once its children have gone.
    if (TMainWindow* pWindow = running_window()) {
        on_destroy(pWindow);
        forget_settings(pWindow->state());
        delete pWindow;
    }
    close_reader_marks();
    g_pInstanceLock.reset();
}

int win_main(const TStartOptions& options) {
    const int iResult = start_up(options);
    if (iResult != 0) {
        return iResult;
    }
    return run_message_loop();
}
