/*
 * Carries the reader's state between the session and its settings file: the current text, the
 * place in each text, the window and the parallel texts. Texts are stored by name and turned back
 * into indexes on reading, so a changed list of texts does not mix them up. read_settings() has to
 * come first, since the others work on the TSettingsFile it fills, and stored_window() must run
 * before stored_parallel_texts(), which uses the names it leaves in g_aStoredParallel.
 */
#include "settings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "charset/cp1252.h"
#include "files/userdirs.h"
#include "navigat.h"
#include "qrnimp.h"
#include "quirnlist.h"
#include "reader/session.h"

namespace {

// The names of the texts kept beside the shown one, as stored_window() read them.
std::vector<std::string> g_aStoredParallel;

// The least of a window's top edge that must lie on the screen for the user to take it.
constexpr int kReachable = 40;

// The listed texts' names, as the file keeps them (UTF-8).
std::vector<std::string> text_names(const TReaderSession& o) {
    std::vector<std::string> aNames;
    for (int i = 0; i < o.m_iNavigatorCount; ++i) {
        const char* cszName = o.m_pList->data(static_cast<unsigned>(i))->name();
        // A missing name still adds an empty entry, so that a position in this vector remains the
        // text's index.
        aNames.push_back(qrn::cp1252_to_utf8(cszName != nullptr ? cszName : ""));
    }
    return aNames;
}

std::string settings_path() {
    const std::string strDir = qrn::files::config_home();
    return strDir.empty() ? std::string() : strDir + "\\quirn\\quirn32.ini";
}

}  // namespace

void read_settings(TReaderSession& oSession) {
    TSettingsFile& s = oSession.m_oSettings;
    s.read(settings_path(), text_names(oSession));
    // A negative value means no stored text was found in the list; the current one then stays.
    if (s.stored_text() >= 0) {
        oSession.m_iCurrent = s.stored_text();
    }
}

bool stored_window(TReaderSession& oSession, RECT& rWindow, bool& blMaximized) {
    const TWindowValues o = oSession.m_oSettings.stored_window();
    // Taken before the geometry is looked at, so the parallel texts are kept even when the
    // window's place is not usable.
    g_aStoredParallel = o.m_aParallelTexts;
    if (!o.m_blHasGeometry) {
        return false;
    }
    rWindow = {o.m_iX, o.m_iY, o.m_iX + o.m_iWidth, o.m_iY + o.m_iHeight};
    // Only the top 40 pixels count, because the user drags the window by its title bar.
    RECT rTop = {rWindow.left, rWindow.top, rWindow.right, rWindow.top + kReachable};
    RECT rOn;
    const RECT rScreen = {0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN),
                          GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    if (!IntersectRect(&rOn, &rTop, &rScreen) || rOn.right - rOn.left < kReachable ||
        rOn.bottom - rOn.top < kReachable) {
        return false;
    }
    blMaximized = o.m_blMaximized;
    return true;
}

std::vector<int> stored_parallel_texts(const TReaderSession& oSession) {
    const std::vector<std::string> aNames = text_names(oSession);
    std::vector<int> aTexts;
    for (const std::string& strName : g_aStoredParallel) {
        const auto it = std::find(aNames.begin(), aNames.end(), strName);
        // Skips names no longer listed and the text now shown: with texts A, B, C, A shown and C,
        // A stored, the result is just index 2.
        if (it != aNames.end() && it - aNames.begin() != oSession.m_iCurrent) {
            aTexts.push_back(static_cast<int>(it - aNames.begin()));
        }
    }
    return aTexts;
}

void restore_position(TReaderSession& oSession, int iIndex) {
    TSettingsFile& s = oSession.m_oSettings;
    const long long llVers = s.pending_vers(
        iIndex, oSession.m_pList->data(static_cast<unsigned>(iIndex))->absolute_vers_count());
    // The position is marked as restored only once the navigator has accepted it; otherwise it
    // stays pending and write_settings() passes it on.
    if (llVers != kNoVers &&
        oSession.m_pNavigators[iIndex]->set_absolute_vers(static_cast<ulong32>(llVers)) != 0) {
        s.restored(iIndex);
    }
}

void write_settings(TReaderSession& oSession, HWND hwnd) {
    TSettingsFile& s = oSession.m_oSettings;
    if (s.file().empty() || oSession.m_pList == nullptr) {
        return;
    }
    TWindowValues oWindow;
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    if (GetWindowPlacement(hwnd, &wp)) {
        // rcNormalPosition is the window's place when neither maximized nor minimized, so a
        // maximized window keeps its normal size for later.
        const RECT& r = wp.rcNormalPosition;
        oWindow.m_blHasGeometry = true;
        oWindow.m_iX = r.left;
        oWindow.m_iY = r.top;
        oWindow.m_iWidth = r.right - r.left;
        oWindow.m_iHeight = r.bottom - r.top;
        oWindow.m_blMaximized = wp.showCmd == SW_SHOWMAXIMIZED;
    }
    const std::vector<std::string> aNames = text_names(oSession);
    for (const int i : oSession.m_aParallelTexts) {
        oWindow.m_aParallelTexts.push_back(aNames[static_cast<std::size_t>(i)]);
    }
    std::vector<ulong32> aVerses;
    for (int i = 0; i < oSession.m_iNavigatorCount; ++i) {
        // Built in the same order as aNames, so one index means the same text in both.
        aVerses.push_back(oSession.m_pNavigators[i]->absolute_vers());
    }
    // One instance runs per user (the reader's mutex), so no other writes meanwhile; the
    // lock's path is not needed, only the directory it makes.
    s.lock_for_write();
    s.write(current_values(aNames, oSession.m_iCurrent, s.pending(), aVerses, oWindow));
}
