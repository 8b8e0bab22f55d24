#include "reader/settingsfile.h"

#include "files/paths.h"
#include "files/read.h"
#include "files/replace.h"
#include "files/userdirs.h"
#include "reader/inifile.h"

namespace {

// The directory part of a path: "" for a name alone.
std::string directory_of(const std::string& strPath) {
    const std::size_t uSlash = qrn::files::last_separator(strPath);
    return uSlash == std::string::npos ? std::string()
                                       : strPath.substr(0, uSlash == 0 ? 1 : uSlash);
}

}  // namespace

TSettingsValues read_settings_file(const std::string& strFile) {
    if (strFile.empty()) {
        return TSettingsValues();
    }
    qrn::files::MappedFile oFile;
    std::string strError;
    if (oFile.open(strFile, kMaxSettingsBytes, qrn::files::Pages::kAll, strError) !=
        qrn::files::MappedFile::Opened::kOpen) {
        return TSettingsValues();
    }
    return read_values(TIniFile(oFile.bytes()));
}

void TSettingsFile::read(const std::string& strFile, const std::vector<std::string>& aNames) {
    *this = TSettingsFile();
    m_strFile = strFile;
    m_aPending.assign(aNames.size(), kNoVers);
    if (strFile.empty()) {
        return;
    }
    m_oBase = read_settings_file(strFile);
    m_blSuspect = start_marker_found(strFile);
    if (m_blSuspect) {
        // Not used, so not kept either: what this run has is written in their place.
        m_oBase.m_strText.clear();
        m_oBase.m_oWindow = TWindowValues();
    }
    m_iStoredText = stored_text_index(m_oBase, aNames);
    m_aPending = stored_positions(m_oBase, aNames);
}

TWindowValues TSettingsFile::stored_window() {
    if (!m_strFile.empty() && !m_blSuspect) {
        m_blMarked = make_start_marker(m_strFile);
    }
    // A marker found stays until this run has written values of its own.
    m_blMarked = m_blMarked || m_blSuspect;
    return m_oBase.m_oWindow;
}

long long TSettingsFile::pending_vers(int iIndex, ulong32 dwCount) const {
    if (iIndex < 0 || static_cast<std::size_t>(iIndex) >= m_aPending.size()) {
        return kNoVers;
    }
    return restored_vers(m_aPending[static_cast<std::size_t>(iIndex)], dwCount);
}

void TSettingsFile::restored(int iIndex) {
    if (iIndex >= 0 && static_cast<std::size_t>(iIndex) < m_aPending.size()) {
        m_aPending[static_cast<std::size_t>(iIndex)] = kNoVers;
    }
}

std::string TSettingsFile::lock_for_write() const {
    if (m_strFile.empty()) {
        return std::string();
    }
    // A settings file that is a link (kept by a dotfile manager) is written where it points.
    const std::string strTarget = qrn::files::link_target(m_strFile);
    std::string strError;
    const std::string strDir = directory_of(strTarget);
    if (!strDir.empty()) {
        qrn::files::make_private_directories(strDir, strError);
    }
    return strTarget + ".lock";
}

bool TSettingsFile::write(const TSettingsValues& oMine) {
    if (m_strFile.empty()) {
        return false;
    }
    const TSettingsValues oMerged =
        merge(oMine, m_oBase, read_settings_file(qrn::files::link_target(m_strFile)));
    // The settings are the user's alone (0600) unless the file they replace was shared.
    // When the file cannot be replaced (a directory in its place), everything stays as it
    // was.
    std::string strError;
    if (!qrn::files::replace_file(m_strFile, ini_file_text(settings_entries(oMerged)),
                                  qrn::files::NewMode::Private, strError)) {
        return false;
    }
    m_oBase = oMerged;
    remove_start_marker();
    return true;
}

void TSettingsFile::remove_start_marker() {
    if (m_blMarked) {
        ::remove_start_marker(m_strFile);
        m_blMarked = false;
    }
}
