#include "state/readersettings.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>
#include <vector>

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

#include "files/replace.h"
#include "files/userdirs.h"
#include "state/appstate.h"
#include "state/charset1252.h"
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
// The texts shown beside the shown one: "parallel/1", "parallel/2", their names.
const char* const kGroupParallel = "parallel";
constexpr int kMaxParallelKept = 2;

QString parallel_key(int iEntry) {
    return QStringLiteral("%1/%2").arg(QLatin1String(kGroupParallel)).arg(iEntry);
}

constexpr long long kNoVers = -1;

// The values of a settings file, each checked as it is read; one that cannot be used is
// absent. The window's state as Qt saves it is not kept: the window has no tool bars or
// docks to restore, and Qt trusts those bytes blindly.
struct TValues {
    QString m_strText;  // empty: none
    TWindowSettings m_oWindow;
    // In the file's order, the first of each name.
    std::vector<std::pair<QString, long long>> m_aPositions;

    bool same_geometry(const TValues& o) const {
        const TWindowSettings& a = m_oWindow;
        const TWindowSettings& b = o.m_oWindow;
        return a.m_blHasGeometry == b.m_blHasGeometry && a.m_rGeometry == b.m_rGeometry &&
               a.m_blMaximized == b.m_blMaximized;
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

void read_window(const QSettings& oFile, TWindowSettings& o) {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    read_int(oFile, kKeyTypeSize, kMinTextPoints, kMaxTextPoints, o.m_iTextPoints);
    o.m_blHasGeometry = read_int(oFile, kKeyX, -kMaxCoordinate, kMaxCoordinate, x) &&
                        read_int(oFile, kKeyY, -kMaxCoordinate, kMaxCoordinate, y) &&
                        read_int(oFile, kKeyWidth, kMinWindowSide, kMaxWindowSide, w) &&
                        read_int(oFile, kKeyHeight, kMinWindowSide, kMaxWindowSide, h);
    o.m_rGeometry = o.m_blHasGeometry ? QRect(x, y, w, h) : QRect();
    QString strMaximized;
    o.m_blMaximized = o.m_blHasGeometry &&
                      read_string(oFile, QString::fromLatin1(kKeyMaximized), strMaximized) &&
                      strMaximized == QLatin1String("true");
    for (int i = 1; i <= kMaxParallelKept; ++i) {
        QString strName;
        if (read_string(oFile, parallel_key(i), strName) && !strName.isEmpty() &&
            !o.m_aParallelTexts.contains(strName)) {
            o.m_aParallelTexts << strName;
        }
    }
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
    read_window(oFile, v.m_oWindow);
    read_positions(oFile, v);
    return v;
}

// This instance's values now, with the window as the window gives it.
TValues current_values(const TWindowSettings& oWindow) {
    const TStoredState& s = g_oStored;
    const TAppState& a = g_App;
    TValues v;
    v.m_strText = text_name(a.m_iCurrent);
    v.m_oWindow = oWindow;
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
    const int iMine = oMine.m_oWindow.m_iTextPoints;
    const int iTheirs = oTheirs.m_oWindow.m_iTextPoints;
    m.m_oWindow.m_iTextPoints =
        iMine != oBase.m_oWindow.m_iTextPoints || iTheirs == 0 ? iMine : iTheirs;
    const TWindowSettings& oWindow =
        !oMine.same_geometry(oBase) || !oTheirs.m_oWindow.m_blHasGeometry ? oMine.m_oWindow
                                                                          : oTheirs.m_oWindow;
    m.m_oWindow.m_blHasGeometry = oWindow.m_blHasGeometry;
    m.m_oWindow.m_rGeometry = oWindow.m_rGeometry;
    m.m_oWindow.m_blMaximized = oWindow.m_blMaximized;
    m.m_oWindow.m_aParallelTexts =
        oMine.m_oWindow.m_aParallelTexts != oBase.m_oWindow.m_aParallelTexts
            ? oMine.m_oWindow.m_aParallelTexts
            : oTheirs.m_oWindow.m_aParallelTexts;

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
    std::string strError;
    qrn::files::make_private_directories(QFile::encodeName(strDir).toStdString(), strError);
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
        const TWindowSettings& w = v.m_oWindow;
        if (w.m_iTextPoints != 0) {
            oFile.setValue(QString::fromLatin1(kKeyTypeSize), w.m_iTextPoints);
        }
        if (w.m_blHasGeometry) {
            oFile.setValue(QString::fromLatin1(kKeyX), w.m_rGeometry.x());
            oFile.setValue(QString::fromLatin1(kKeyY), w.m_rGeometry.y());
            oFile.setValue(QString::fromLatin1(kKeyWidth), w.m_rGeometry.width());
            oFile.setValue(QString::fromLatin1(kKeyHeight), w.m_rGeometry.height());
            oFile.setValue(QString::fromLatin1(kKeyMaximized), w.m_blMaximized);
        }
        for (int i = 0; i < std::min(kMaxParallelKept, int(w.m_aParallelTexts.size())); ++i) {
            oFile.setValue(parallel_key(i + 1), w.m_aParallelTexts[i]);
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
    // The settings are the user's alone (0600) unless the file they replace was shared.
    // When rename(2) cannot replace the target (a directory in its place), everything
    // stays as it was.
    return qrn::files::take_mode_of(QFile::encodeName(strNew).toStdString(),
                                    QFile::encodeName(strTarget).toStdString(),
                                    qrn::files::NewMode::Private, strError) &&
           std::rename(QFile::encodeName(strNew).constData(),
                       QFile::encodeName(strTarget).constData()) == 0;
}

// "quirn32.ini.starting": made when the stored window is handed to the window, removed once the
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
        s.m_oBase.m_oWindow = TWindowSettings();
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

TWindowSettings stored_window() {
    TStoredState& s = g_oStored;
    if (!s.m_strFile.isEmpty() && !s.m_blSuspect) {
        QFile oMarker(start_marker(s.m_strFile));
        s.m_blMarked = oMarker.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    // A marker found stays until this run has written values of its own.
    s.m_blMarked = s.m_blMarked || s.m_blSuspect;
    TWindowSettings o = s.m_oBase.m_oWindow;
    if (o.m_blHasGeometry && !reachable_on_a_screen(o.m_rGeometry)) {
        o.m_blHasGeometry = false;
        o.m_blMaximized = false;
    }
    return o;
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

void write_settings(const TWindowSettings& oWindow) {
    TStoredState& s = g_oStored;
    if (g_pWriteTimer != nullptr) {
        g_pWriteTimer->stop();
    }
    if (s.m_strFile.isEmpty() || g_App.m_pList == nullptr) {
        return;
    }
    const TValues oMine = current_values(oWindow);
    const QString strTarget = resolved_file(s.m_strFile);
    // Another instance on the same file (one without the single-instance lock) writes under
    // this lock too: each reads the file afresh and writes back only what it changed itself.
    std::string strError;
    qrn::files::make_private_directories(
        QFile::encodeName(QFileInfo(strTarget).absolutePath()).toStdString(), strError);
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

void keep_settings_written(QObject* pWindow, std::function<TWindowSettings()> fnWindow) {
    delete g_pWriteTimer;
    g_pWriteTimer = new QTimer(pWindow);
    g_pWriteTimer->setSingleShot(true);
    g_pWriteTimer->setInterval(kWriteDelayMs);
    QObject::connect(g_pWriteTimer, &QTimer::timeout, pWindow,
                     [fnWindow] { write_settings(fnWindow()); });
    QObject::connect(g_pWriteTimer, &QObject::destroyed, [] { g_pWriteTimer = nullptr; });
    // The desktop asks before a logout or shutdown; a quit by other means passes here.
    auto write_unless_closed = [fnWindow] {
        if (!g_App.m_blShuttingDown) {
            write_settings(fnWindow());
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
