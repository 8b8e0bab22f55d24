#include "state/readersettings.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimer>

#include "files/replace.h"
#include "files/userdirs.h"
#include "state/charset1252.h"
#include "navigat.h"
#include "qrnimp.h"
#include "quirnlist.h"
#include "reader/session.h"

namespace {

// Our file takes some 60 kB for 881 texts. A larger one is not ours: it is not read (that
// would cost the start its time), and the next write replaces it.
constexpr qint64 kMaxFileBytes = 1 << 20;
// A window can be reached when a strip along its top (where its menu lies), this high and at
// least this wide, lies on some screen.
constexpr int kTopStripHeight = 16;
constexpr int kMinReachableWidth = 64;
// How long after a jump its place is written (a run of jumps writes once).
constexpr int kWriteDelayMs = 2000;
// How long the lock of another writer is waited for; then the file is written without it.
constexpr int kLockWaitMs = 2000;

// The values of a settings file (reader/readersettings.h).
using TValues = TSettingsValues;

// What was read at start, kept until shutdown.
struct TStoredState {
    QString m_strFile;  // empty: nothing is read or written
    // What the file held when this instance last read or wrote it: a value of this
    // instance's that still equals it was not changed here, and the file's may have been
    // changed by another instance meanwhile.
    TValues m_oBase;
    std::vector<long long> m_aPending;  // per installed text: verse to restore, or kNoVers
    bool m_blSuspect = false;           // the last start with this file did not get far
    bool m_blMarked = false;            // the start marker is ours to remove
};

TStoredState g_oStored;
QTimer* g_pWriteTimer = nullptr;

QString text_name(const TReaderSession& o, int iIndex) {
    return from_cp1252(o.m_pList->data(static_cast<unsigned>(iIndex))->name());
}

// The listed texts' names, as the file keeps them (UTF-8).
std::vector<std::string> text_names(const TReaderSession& o) {
    std::vector<std::string> aNames;
    for (int i = 0; i < o.m_iNavigatorCount; ++i) {
        aNames.push_back(text_name(o, i).toStdString());
    }
    return aNames;
}

// The file's keys as QSettings reads them. A value written as text, as the INI format gives
// back everything it wrote itself; a list, a byte array or a variant of another type is not
// one of ours.
class TQtSettingsSource : public TSettingsSource {
  public:
    explicit TQtSettingsSource(const QString& strFile) : m_oFile(strFile, QSettings::IniFormat) {}
    bool text(const std::string& strKey, std::string& strOut) const override {
        const QVariant v = m_oFile.value(QString::fromStdString(strKey));
        if (v.metaType().id() != QMetaType::QString) {
            return false;
        }
        strOut = v.toString().toStdString();
        return true;
    }
    std::vector<std::string> groups(const std::string& strGroup) const override {
        m_oFile.beginGroup(QString::fromStdString(strGroup));
        std::vector<std::string> aGroups;
        for (const QString& strName : m_oFile.childGroups()) {
            aGroups.push_back(strName.toStdString());
        }
        m_oFile.endGroup();
        return aGroups;
    }

  private:
    mutable QSettings m_oFile;  // groups() steps into a group and out again
};

QStringList qt_names(const std::vector<std::string>& aNames) {
    QStringList a;
    for (const std::string& strName : aNames) {
        a << QString::fromStdString(strName);
    }
    return a;
}

std::vector<std::string> std_names(const QStringList& aNames) {
    std::vector<std::string> a;
    for (const QString& strName : aNames) {
        a.push_back(strName.toStdString());
    }
    return a;
}

TWindowSettings window_settings(const TWindowValues& v) {
    TWindowSettings o;
    o.m_iTextPoints = v.m_iTextPoints;
    o.m_blHasGeometry = v.m_blHasGeometry;
    o.m_rGeometry = v.m_blHasGeometry ? QRect(v.m_iX, v.m_iY, v.m_iWidth, v.m_iHeight) : QRect();
    o.m_blMaximized = v.m_blMaximized;
    o.m_aParallelTexts = qt_names(v.m_aParallelTexts);
    return o;
}

TWindowValues window_values(const TWindowSettings& o) {
    TWindowValues v;
    v.m_iTextPoints = o.m_iTextPoints;
    v.m_blHasGeometry = o.m_blHasGeometry;
    v.m_iX = o.m_rGeometry.x();
    v.m_iY = o.m_rGeometry.y();
    v.m_iWidth = o.m_rGeometry.width();
    v.m_iHeight = o.m_rGeometry.height();
    v.m_blMaximized = o.m_blMaximized;
    v.m_aParallelTexts = std_names(o.m_aParallelTexts);
    return v;
}

// The values of the file at strFile; none of a file that is missing or not ours. Only a plain
// file of a sensible size is read: a directory or a pipe in its place would fail or wait.
TValues read_file(const QString& strFile) {
    const QFileInfo oInfo(strFile);
    if (strFile.isEmpty() || !oInfo.isFile() || oInfo.size() > kMaxFileBytes) {
        return TValues();
    }
    return read_values(TQtSettingsSource(strFile));
}

// This instance's values now, with the window as the window gives it.
TValues current_values(const TReaderSession& a, const TWindowSettings& oWindow) {
    std::vector<ulong32> aVerses;
    for (int i = 0; i < a.m_iNavigatorCount; ++i) {
        aVerses.push_back(a.m_pNavigators[i]->absolute_vers());
    }
    return current_values(text_names(a), a.m_iCurrent, g_oStored.m_aPending, aVerses,
                          window_values(oWindow));
}

// The file a path names, its symbolic links followed: a settings file that is a link (kept
// by a dotfile manager) is written where it points, and stays a link.
QString resolved_file(const QString& strFile) {
    return QFileInfo(QFile::decodeName(
                         qrn::files::link_target(QFile::encodeName(strFile).toStdString()).c_str()))
        .absoluteFilePath();
}

// Writes v whole into a new file that then takes the place of strTarget in one step: no
// reader ever sees half a file. The new file is made in a directory of its own, made
// afresh beside the target (mkdtemp), so that nothing put there beforehand, a link least of
// all, is written through. The target's directory is there already (write_settings makes it).
bool write_values(const QString& strTarget, const TValues& v) {
    const QString strDir = QFileInfo(strTarget).absolutePath();
    std::string strError;
    QTemporaryDir oScratch(strDir + QStringLiteral("/.quirn32-XXXXXX"));
    if (!oScratch.isValid()) {
        return false;
    }
    const QString strNew = oScratch.filePath(QStringLiteral("quirn32.ini"));
    {
        QSettings oFile(strNew, QSettings::IniFormat);
        for (const auto& oEntry : settings_entries(v)) {
            oFile.setValue(QString::fromStdString(oEntry.first),
                           QString::fromStdString(oEntry.second));
        }
        oFile.sync();
        if (oFile.status() != QSettings::NoError) {
            return false;
        }
    }
    // The settings are the user's alone (0600) unless the file they replace was shared.
    // When rename(2) cannot replace the target (a directory in its place), everything
    // stays as it was.
    return qrn::files::take_mode_of(QFile::encodeName(strNew).toStdString(),
                                    QFile::encodeName(strTarget).toStdString(),
                                    qrn::files::NewMode::Private, strError) &&
           std::rename(QFile::encodeName(strNew).constData(),
                       QFile::encodeName(strTarget).constData()) == 0;
}

void remove_start_marker() {
    TStoredState& s = g_oStored;
    if (s.m_blMarked) {
        ::remove_start_marker(QFile::encodeName(s.m_strFile).toStdString());
        s.m_blMarked = false;
    }
}

// Whether the user can reach a window placed at r (see kTopStripHeight).
bool reachable_on_a_screen(const QRect& r) {
    const QRect rTop(r.x(), r.y(), r.width(), kTopStripHeight);
    const auto aScreens = QGuiApplication::screens();
    return std::any_of(aScreens.begin(), aScreens.end(), [&rTop](const QScreen* pScreen) {
        const QRect rOn = rTop.intersected(pScreen->availableGeometry());
        return rOn.width() >= kMinReachableWidth && rOn.height() >= kTopStripHeight;
    });
}

}  // namespace

QString default_settings_file() {
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base directories
    // prescribe (the user's texts directory ignores a relative XDG_DATA_HOME alike).
    const QString strConfig = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString strHome = qEnvironmentVariable("HOME");
    const QString strDir = strConfig.startsWith('/') ? strConfig
                           : strHome.startsWith('/') ? strHome + QStringLiteral("/.config")
                                                     : QString();
    return strDir.isEmpty() ? QString() : strDir + QStringLiteral("/quirn/quirn32.ini");
}

void read_settings(TReaderSession& oSession, const QString& strFile) {
    TStoredState& s = g_oStored;
    s = TStoredState();
    s.m_strFile = strFile;
    s.m_aPending.assign(static_cast<std::size_t>(oSession.m_iNavigatorCount), kNoVers);
    if (strFile.isEmpty()) {
        return;
    }
    s.m_oBase = read_file(strFile);
    s.m_blSuspect = start_marker_found(QFile::encodeName(strFile).toStdString());
    if (s.m_blSuspect) {
        // Not used, so not kept either: what this run has is written in their place.
        s.m_oBase.m_strText.clear();
        s.m_oBase.m_oWindow = TWindowValues();
    }
    const std::vector<std::string> aNames = text_names(oSession);
    const int iShown = stored_text_index(s.m_oBase, aNames);
    if (iShown >= 0) {
        oSession.m_iCurrent = iShown;
    }
    s.m_aPending = stored_positions(s.m_oBase, aNames);
}

TWindowSettings stored_window() {
    TStoredState& s = g_oStored;
    if (!s.m_strFile.isEmpty() && !s.m_blSuspect) {
        s.m_blMarked = make_start_marker(QFile::encodeName(s.m_strFile).toStdString());
    }
    // A marker found stays until this run has written values of its own.
    s.m_blMarked = s.m_blMarked || s.m_blSuspect;
    TWindowSettings o = window_settings(s.m_oBase.m_oWindow);
    if (o.m_blHasGeometry && !reachable_on_a_screen(o.m_rGeometry)) {
        o.m_blHasGeometry = false;
        o.m_blMaximized = false;
    }
    return o;
}

void restore_position(TReaderSession& oSession, int iIndex) {
    std::vector<long long>& aPending = g_oStored.m_aPending;
    if (iIndex < 0 || static_cast<std::size_t>(iIndex) >= aPending.size() ||
        aPending[static_cast<std::size_t>(iIndex)] == kNoVers) {
        return;
    }
    // Past the end: the last verse, as the navigator keeps a position inside its text. A
    // text not loaded has none: the stored verse is written back.
    const long long llVers =
        restored_vers(aPending[static_cast<std::size_t>(iIndex)],
                      oSession.m_pList->data(static_cast<unsigned>(iIndex))->absolute_vers_count());
    if (llVers != kNoVers &&
        oSession.m_pNavigators[iIndex]->set_absolute_vers(static_cast<ulong32>(llVers)) != 0) {
        aPending[static_cast<std::size_t>(iIndex)] = kNoVers;
    }
}

void write_settings(const TReaderSession& oSession, const TWindowSettings& oWindow) {
    TStoredState& s = g_oStored;
    if (g_pWriteTimer != nullptr) {
        g_pWriteTimer->stop();
    }
    if (s.m_strFile.isEmpty() || oSession.m_pList == nullptr) {
        return;
    }
    const TValues oMine = current_values(oSession, oWindow);
    const QString strTarget = resolved_file(s.m_strFile);
    // Another instance on the same file (one without the single-instance lock) writes under
    // this lock too: each reads the file afresh and writes back only what it changed itself.
    std::string strError;
    qrn::files::make_private_directories(
        QFile::encodeName(QFileInfo(strTarget).absolutePath()).toStdString(), strError);
    QLockFile oLock(strTarget + QStringLiteral(".lock"));
    oLock.tryLock(kLockWaitMs);
    const TValues oMerged = merge(oMine, s.m_oBase, read_file(strTarget));
    if (write_values(strTarget, oMerged)) {
        s.m_oBase = oMerged;
        remove_start_marker();
    }
}

void write_settings_soon() {
    if (g_pWriteTimer != nullptr) {
        g_pWriteTimer->start();
    }
}

void keep_settings_written(const TReaderSession& oSession, QObject* pWindow,
                           std::function<TWindowSettings()> fnWindow) {
    const TReaderSession* pSession = &oSession;
    delete g_pWriteTimer;
    g_pWriteTimer = new QTimer(pWindow);
    g_pWriteTimer->setSingleShot(true);
    g_pWriteTimer->setInterval(kWriteDelayMs);
    QObject::connect(g_pWriteTimer, &QTimer::timeout, pWindow,
                     [pSession, fnWindow] { write_settings(*pSession, fnWindow()); });
    QObject::connect(g_pWriteTimer, &QObject::destroyed, [] { g_pWriteTimer = nullptr; });
    // The desktop asks before a logout or shutdown; a quit by other means passes here.
    auto write_unless_closed = [pSession, fnWindow] {
        if (!pSession->m_blShuttingDown) {
            write_settings(*pSession, fnWindow());
        }
    };
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, pWindow, write_unless_closed);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, pWindow, write_unless_closed);
    // A start that gets this far with the stored window has shown that it works with it.
    QTimer::singleShot(kWriteDelayMs, pWindow, [] { remove_start_marker(); });
}

void forget_settings() {
    remove_start_marker();
    g_oStored = TStoredState();
}
