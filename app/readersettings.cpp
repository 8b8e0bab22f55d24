#include "readersettings.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QHash>
#include <QLockFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include "appstate.h"
#include "charset1252.h"
#include "mainwindow.h"
#include "navigat.h"
#include "qrnimp.h"
#include "quirnlist.h"

namespace {

// Our file takes some 60 kB for 881 texts. A larger one is not ours: it is not read (that
// would cost the start its time), and the next write replaces it.
constexpr qint64 kMaxFileBytes = 1 << 20;
// Positions kept at most: every installed text's, then those of texts that have gone, the
// ones gone longest dropped first. Some 70 bytes each, well within kMaxFileBytes.
constexpr std::size_t kMaxPositions = 4096;
// A stored window smaller or larger than this, or placed farther out, is damage.
constexpr int kMinWindowSide = 100;
constexpr int kMaxWindowSide = 16384;
constexpr int kMaxCoordinate = 1 << 20;
// A window can be reached when a strip along its top (where its menu lies), this high and at
// least this wide, lies on some screen.
constexpr int kTopStripHeight = 16;
constexpr int kMinReachableWidth = 64;
// How long after a jump its place is written (a run of jumps writes once).
constexpr int kWriteDelayMs = 2000;
// How long the lock of another writer is waited for; then the file is written without it.
constexpr int kLockWaitMs = 2000;

const char* const kKeyText = "reader/text";
const char* const kKeyTypeSize = "reader/typeSize";
const char* const kKeyX = "window/x";
const char* const kKeyY = "window/y";
const char* const kKeyWidth = "window/width";
const char* const kKeyHeight = "window/height";
const char* const kKeyMaximized = "window/maximized";
// Positions are numbered groups "positions/<n>" of "text" (the name) and "verse" (the
// absolute verse number), as names may hold any character.
const char* const kGroupPositions = "positions";
const char* const kKeyPositionText = "text";
const char* const kKeyPositionVers = "verse";

constexpr long long kNoVers = -1;

// The values of a settings file, each checked as it is read; one that cannot be used is
// absent. The window's state as Qt saves it is not kept: the window has no tool bars or
// docks to restore, and Qt trusts those bytes blindly.
struct TValues {
    QString m_strText;      // empty: none
    int m_iTextPoints = 0;  // 0: none
    bool m_blHasWindow = false;
    bool m_blMaximized = false;
    QRect m_rWindow;  // the window's normal geometry, without its frame
    // In the file's order, the first of each name.
    std::vector<std::pair<QString, long long>> m_aPositions;

    bool same_window(const TValues& o) const {
        return m_blHasWindow == o.m_blHasWindow && m_rWindow == o.m_rWindow &&
               m_blMaximized == o.m_blMaximized;
    }
};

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

QString text_name(int iIndex) {
    return from_cp1252(g_App.m_pList->data(static_cast<unsigned>(iIndex))->name());
}

// A value written as text, as the INI format gives back everything it wrote itself; a list,
// a byte array or a variant of another type is not one of ours.
bool read_string(const QSettings& oFile, const QString& strKey, QString& strOut) {
    const QVariant v = oFile.value(strKey);
    if (v.metaType().id() != QMetaType::QString) {
        return false;
    }
    strOut = v.toString();
    return true;
}

// A whole decimal number within llMin..llMax.
bool read_number(const QSettings& oFile, const QString& strKey, long long llMin, long long llMax,
                 long long& llOut) {
    QString strValue;
    if (!read_string(oFile, strKey, strValue)) {
        return false;
    }
    bool blOk = false;
    const long long llValue = strValue.toLongLong(&blOk);
    if (!blOk || llValue < llMin || llValue > llMax) {
        return false;
    }
    llOut = llValue;
    return true;
}

bool read_int(const QSettings& oFile, const char* cszKey, int iMin, int iMax, int& iOut) {
    long long llValue = 0;
    if (!read_number(oFile, QString::fromLatin1(cszKey), iMin, iMax, llValue)) {
        return false;
    }
    iOut = static_cast<int>(llValue);
    return true;
}

void read_positions(QSettings& oFile, TValues& v) {
    QSet<QString> oSeen;
    oFile.beginGroup(QString::fromLatin1(kGroupPositions));
    // In the order of their numbers (QSettings gives "10" before "2"); the order says which
    // came first of a name, and which texts went longest ago.
    std::vector<std::pair<long long, QString>> aGroups;
    for (const QString& strGroup : oFile.childGroups()) {
        bool blNumber = false;
        const long long llNumber = strGroup.toLongLong(&blNumber);
        aGroups.emplace_back(blNumber ? llNumber : LLONG_MAX, strGroup);
    }
    std::stable_sort(aGroups.begin(), aGroups.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& oGroup : aGroups) {
        const QString& strGroup = oGroup.second;
        QString strName;
        long long llVers = 0;
        if (!read_string(oFile, strGroup + '/' + kKeyPositionText, strName) ||
            !read_number(oFile, strGroup + '/' + kKeyPositionVers, 0, LLONG_MAX, llVers) ||
            oSeen.contains(strName)) {
            continue;
        }
        oSeen.insert(strName);
        v.m_aPositions.emplace_back(strName, llVers);
    }
    oFile.endGroup();
}

void read_window(const QSettings& oFile, TValues& v) {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    v.m_blHasWindow = read_int(oFile, kKeyX, -kMaxCoordinate, kMaxCoordinate, x) &&
                      read_int(oFile, kKeyY, -kMaxCoordinate, kMaxCoordinate, y) &&
                      read_int(oFile, kKeyWidth, kMinWindowSide, kMaxWindowSide, w) &&
                      read_int(oFile, kKeyHeight, kMinWindowSide, kMaxWindowSide, h);
    v.m_rWindow = v.m_blHasWindow ? QRect(x, y, w, h) : QRect();
    QString strMaximized;
    v.m_blMaximized = v.m_blHasWindow &&
                      read_string(oFile, QString::fromLatin1(kKeyMaximized), strMaximized) &&
                      strMaximized == QLatin1String("true");
}

// The values of the file at strFile; none of a file that is missing or not ours. Only a plain
// file of a sensible size is read: a directory or a pipe in its place would fail or wait.
TValues read_values(const QString& strFile) {
    TValues v;
    const QFileInfo oInfo(strFile);
    if (strFile.isEmpty() || !oInfo.isFile() || oInfo.size() > kMaxFileBytes) {
        return v;
    }
    QSettings oFile(strFile, QSettings::IniFormat);
    read_string(oFile, QString::fromLatin1(kKeyText), v.m_strText);
    read_int(oFile, kKeyTypeSize, kMinTextPoints, kMaxTextPoints, v.m_iTextPoints);
    read_window(oFile, v);
    read_positions(oFile, v);
    return v;
}

// This instance's values now.
TValues current_values(const TMainWindow* hwnd) {
    const TStoredState& s = g_oStored;
    const TAppState& a = g_App;
    TValues v;
    v.m_strText = text_name(a.m_iCurrent);
    v.m_iTextPoints = hwnd->text_point_size();
    v.m_blHasWindow = true;
    v.m_rWindow = hwnd->isMaximized() ? hwnd->normalGeometry() : hwnd->geometry();
    v.m_blMaximized = hwnd->isMaximized();
    for (int i = 0; i < a.m_iNavigatorCount; ++i) {
        // A text not shown in this run keeps the verse read at start.
        const std::size_t u = static_cast<std::size_t>(i);
        const long long llPending = u < s.m_aPending.size() ? s.m_aPending[u] : kNoVers;
        v.m_aPositions.emplace_back(
            text_name(i), llPending != kNoVers
                              ? llPending
                              : static_cast<long long>(a.m_pNavigators[i]->absolute_vers()));
    }
    return v;
}

// What to write: each value this instance changed since oBase, and for every other one
// what the file holds now (oTheirs, which another instance may have written meanwhile), or
// this instance's when the file has none. Positions: the installed texts', then those of
// the file's other texts in its order (the ones that went most recently come first, as
// they were written among the installed ones), at most kMaxPositions in all.
TValues merge(const TValues& oMine, const TValues& oBase, const TValues& oTheirs) {
    TValues m;
    m.m_strText = oMine.m_strText != oBase.m_strText || oTheirs.m_strText.isEmpty()
                      ? oMine.m_strText
                      : oTheirs.m_strText;
    m.m_iTextPoints = oMine.m_iTextPoints != oBase.m_iTextPoints || oTheirs.m_iTextPoints == 0
                          ? oMine.m_iTextPoints
                          : oTheirs.m_iTextPoints;
    const TValues& oWindow = !oMine.same_window(oBase) || !oTheirs.m_blHasWindow ? oMine : oTheirs;
    m.m_blHasWindow = oWindow.m_blHasWindow;
    m.m_rWindow = oWindow.m_rWindow;
    m.m_blMaximized = oWindow.m_blMaximized;

    QHash<QString, long long> oBaseVers;
    QHash<QString, long long> oTheirVers;
    for (const auto& p : oBase.m_aPositions) {
        oBaseVers.insert(p.first, p.second);
    }
    for (const auto& p : oTheirs.m_aPositions) {
        oTheirVers.insert(p.first, p.second);
    }
    QSet<QString> oWritten;
    for (const auto& p : oMine.m_aPositions) {
        if (oWritten.contains(p.first)) {
            continue;  // two installed texts of one name: the first counts, as when read
        }
        oWritten.insert(p.first);
        const bool blChanged = p.second != oBaseVers.value(p.first, 0);
        const auto it = oTheirVers.constFind(p.first);
        m.m_aPositions.emplace_back(
            p.first, blChanged || it == oTheirVers.constEnd() ? p.second : it.value());
    }
    // The file's other texts; those of the file as read before, should it have lost them.
    for (const TValues* pFrom : {&oTheirs, &oBase}) {
        for (const auto& p : pFrom->m_aPositions) {
            if (m.m_aPositions.size() >= std::max(kMaxPositions, oMine.m_aPositions.size())) {
                break;
            }
            if (!oWritten.contains(p.first)) {
                oWritten.insert(p.first);
                m.m_aPositions.push_back(p);
            }
        }
    }
    return m;
}

// The file a path names, its symbolic links followed: a settings file that is a link (kept
// by a dotfile manager) is written where it points, and stays a link.
QString resolved_file(const QString& strFile) {
    QFileInfo oInfo(strFile);
    for (int iDepth = 0; iDepth < 32 && oInfo.isSymLink(); ++iDepth) {
        oInfo.setFile(oInfo.symLinkTarget());
    }
    return oInfo.isSymLink() ? strFile : oInfo.absoluteFilePath();
}

// Writes v whole into a new file that then takes the place of strTarget in one step: no
// reader ever sees half a file. The new file is made in a directory of its own, made
// afresh beside the target (mkdtemp), so that nothing put there beforehand, a link least of
// all, is written through.
bool write_values(const QString& strTarget, const TValues& v) {
    const QString strDir = QFileInfo(strTarget).absolutePath();
    QDir().mkpath(strDir);
    QTemporaryDir oScratch(strDir + QStringLiteral("/.quirn32-XXXXXX"));
    if (!oScratch.isValid()) {
        return false;
    }
    const QString strNew = oScratch.filePath(QStringLiteral("quirn32.ini"));
    {
        QSettings oFile(strNew, QSettings::IniFormat);
        if (!v.m_strText.isEmpty()) {
            oFile.setValue(QString::fromLatin1(kKeyText), v.m_strText);
        }
        if (v.m_iTextPoints != 0) {
            oFile.setValue(QString::fromLatin1(kKeyTypeSize), v.m_iTextPoints);
        }
        if (v.m_blHasWindow) {
            oFile.setValue(QString::fromLatin1(kKeyX), v.m_rWindow.x());
            oFile.setValue(QString::fromLatin1(kKeyY), v.m_rWindow.y());
            oFile.setValue(QString::fromLatin1(kKeyWidth), v.m_rWindow.width());
            oFile.setValue(QString::fromLatin1(kKeyHeight), v.m_rWindow.height());
            oFile.setValue(QString::fromLatin1(kKeyMaximized), v.m_blMaximized);
        }
        oFile.beginGroup(QString::fromLatin1(kGroupPositions));
        int iEntry = 0;
        for (const auto& p : v.m_aPositions) {
            const QString strGroup = QString::number(++iEntry) + '/';
            oFile.setValue(strGroup + kKeyPositionText, p.first);
            oFile.setValue(strGroup + kKeyPositionVers, p.second);
        }
        oFile.endGroup();
        oFile.sync();
        if (oFile.status() != QSettings::NoError) {
            return false;
        }
    }
    // When rename(2) cannot replace the target (a directory in its place), everything
    // stays as it was.
    return std::rename(QFile::encodeName(strNew).constData(),
                       QFile::encodeName(strTarget).constData()) == 0;
}

// "quirn32.ini.starting": made before the stored window is restored, removed once the
// reader has written its settings or run for a while. Found at start, it says the last start
// with these settings did not get that far: their window and type size are then not used.
QString start_marker(const QString& strFile) {
    return strFile + QStringLiteral(".starting");
}

void remove_start_marker() {
    TStoredState& s = g_oStored;
    if (s.m_blMarked) {
        QFile::remove(start_marker(s.m_strFile));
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

void read_settings(const QString& strFile) {
    TStoredState& s = g_oStored;
    s = TStoredState();
    s.m_strFile = strFile;
    s.m_aPending.assign(static_cast<std::size_t>(g_App.m_iNavigatorCount), kNoVers);
    if (strFile.isEmpty()) {
        return;
    }
    s.m_oBase = read_values(strFile);
    s.m_blSuspect = QFileInfo::exists(start_marker(strFile));
    if (s.m_blSuspect) {
        // Not used, so not kept either: what this run has is written in their place.
        s.m_oBase.m_strText.clear();
        s.m_oBase.m_iTextPoints = 0;
        s.m_oBase.m_blHasWindow = false;
        s.m_oBase.m_blMaximized = false;
    }
    QHash<QString, int> oIndex;  // installed texts by name, the first of a name
    for (int i = g_App.m_iNavigatorCount - 1; i >= 0; --i) {
        oIndex.insert(text_name(i), i);
    }
    const auto itText = oIndex.constFind(s.m_oBase.m_strText);
    if (itText != oIndex.constEnd()) {
        g_App.m_iCurrent = itText.value();
    }
    for (const auto& p : s.m_oBase.m_aPositions) {
        const auto it = oIndex.constFind(p.first);
        if (it != oIndex.constEnd()) {
            s.m_aPending[static_cast<std::size_t>(it.value())] = p.second;
        }
    }
}

bool restore_window(TMainWindow* hwnd) {
    TStoredState& s = g_oStored;
    if (!s.m_strFile.isEmpty() && !s.m_blSuspect) {
        QFile oMarker(start_marker(s.m_strFile));
        s.m_blMarked = oMarker.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    // A marker found stays until this run has written values of its own.
    s.m_blMarked = s.m_blMarked || s.m_blSuspect;
    const TValues& v = s.m_oBase;
    if (v.m_iTextPoints != 0) {
        hwnd->set_text_point_size(v.m_iTextPoints);
    }
    if (!v.m_blHasWindow || !reachable_on_a_screen(v.m_rWindow)) {
        return false;
    }
    hwnd->setGeometry(v.m_rWindow);
    hwnd->keep_geometry();
    if (v.m_blMaximized) {
        hwnd->setWindowState(hwnd->windowState() | Qt::WindowMaximized);
    }
    return true;
}

void restore_position(int iIndex) {
    std::vector<long long>& aPending = g_oStored.m_aPending;
    if (iIndex < 0 || static_cast<std::size_t>(iIndex) >= aPending.size() ||
        aPending[static_cast<std::size_t>(iIndex)] == kNoVers) {
        return;
    }
    const ulong32 dwCount =
        g_App.m_pList->data(static_cast<unsigned>(iIndex))->absolute_vers_count();
    if (dwCount == 0) {
        return;  // not loaded: the stored verse is written back
    }
    // Past the end: the last verse, as the navigator keeps a position inside its text.
    const long long llVers =
        std::min(aPending[static_cast<std::size_t>(iIndex)], static_cast<long long>(dwCount) - 1);
    if (g_App.m_pNavigators[iIndex]->set_absolute_vers(static_cast<ulong32>(llVers)) != 0) {
        aPending[static_cast<std::size_t>(iIndex)] = kNoVers;
    }
}

void write_settings(const TMainWindow* hwnd) {
    TStoredState& s = g_oStored;
    if (g_pWriteTimer != nullptr) {
        g_pWriteTimer->stop();
    }
    if (s.m_strFile.isEmpty() || g_App.m_pList == nullptr || hwnd == nullptr) {
        return;
    }
    const TValues oMine = current_values(hwnd);
    const QString strTarget = resolved_file(s.m_strFile);
    // Another instance on the same file (one without the single-instance lock) writes under
    // this lock too: each reads the file afresh and writes back only what it changed itself.
    QDir().mkpath(QFileInfo(strTarget).absolutePath());
    QLockFile oLock(strTarget + QStringLiteral(".lock"));
    oLock.tryLock(kLockWaitMs);
    const TValues oMerged = merge(oMine, s.m_oBase, read_values(strTarget));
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

void keep_settings_written(TMainWindow* hwnd) {
    delete g_pWriteTimer;
    g_pWriteTimer = new QTimer(hwnd);
    g_pWriteTimer->setSingleShot(true);
    g_pWriteTimer->setInterval(kWriteDelayMs);
    QObject::connect(g_pWriteTimer, &QTimer::timeout, hwnd, [hwnd] { write_settings(hwnd); });
    QObject::connect(g_pWriteTimer, &QObject::destroyed, [] { g_pWriteTimer = nullptr; });
    // The desktop asks before a logout or shutdown; a quit by other means passes here.
    auto write_unless_closed = [hwnd] {
        if (!g_App.m_blShuttingDown) {
            write_settings(hwnd);
        }
    };
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, hwnd, write_unless_closed);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, hwnd, write_unless_closed);
    // A start that gets this far with the stored window has shown that it works with it.
    QTimer::singleShot(kWriteDelayMs, hwnd, [] { remove_start_marker(); });
}

void forget_settings() {
    remove_start_marker();
    g_oStored = TStoredState();
}
