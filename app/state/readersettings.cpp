#include "state/readersettings.h"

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
#include <QStandardPaths>

#include "state/appstate.h"
#include "state/charset1252.h"
#include "navigat.h"
#include "qrnimp.h"
#include "quirnlist.h"

namespace {

// Our file takes some 60 kB for 881 texts. A larger one is not ours: it is not read (that
// would cost the start its time), and the next exit replaces it.
constexpr qint64 kMaxFileBytes = 1 << 20;
// A stored window smaller or larger than this, or placed farther out, is damage.
constexpr int kMinWindowSide = 100;
constexpr int kMaxWindowSide = 16384;
constexpr int kMaxCoordinate = 1 << 20;
// A window can be reached when a strip along its top (where its menu lies), this high and at
// least this wide, lies on some screen.
constexpr int kTopStripHeight = 16;
constexpr int kMinReachableWidth = 64;

const char* const kKeyText = "reader/text";
const char* const kKeyTypeSize = "reader/typeSize";
const char* const kKeyX = "window/x";
const char* const kKeyY = "window/y";
const char* const kKeyWidth = "window/width";
const char* const kKeyHeight = "window/height";
const char* const kKeyMaximized = "window/maximized";
const char* const kKeyState = "window/state";
// Positions are numbered groups "positions/<n>" of "text" (the name) and "verse" (the
// absolute verse number), as names may hold any character.
const char* const kGroupPositions = "positions";
const char* const kKeyPositionText = "text";
const char* const kKeyPositionVers = "verse";
// The texts shown beside the shown one: "parallel/1", "parallel/2", their names.
const char* const kGroupParallel = "parallel";
constexpr int kMaxParallelKept = 2;

constexpr long long kNoVers = -1;

// What was read at start, kept until shutdown.
struct TStoredState {
    QString m_strFile;                  // empty: nothing is read or written
    std::vector<long long> m_aPending;  // per installed text: verse to restore, or kNoVers
    std::vector<std::pair<QString, long long>> m_aGone;  // positions of texts not installed
    TWindowSettings m_oWindow;
};

TStoredState g_oStored;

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

int index_of_text(const QString& strName) {
    for (int i = 0; i < g_App.m_iNavigatorCount; ++i) {
        if (text_name(i) == strName) {
            return i;
        }
    }
    return -1;
}

void read_positions(QSettings& oFile, TStoredState& s) {
    std::vector<QString> aSeen;
    oFile.beginGroup(QString::fromLatin1(kGroupPositions));
    for (const QString& strGroup : oFile.childGroups()) {
        QString strName;
        long long llVers = 0;
        if (!read_string(oFile, strGroup + '/' + kKeyPositionText, strName) ||
            !read_number(oFile, strGroup + '/' + kKeyPositionVers, 0, LLONG_MAX, llVers) ||
            std::find(aSeen.begin(), aSeen.end(), strName) != aSeen.end()) {
            continue;
        }
        aSeen.push_back(strName);
        const int iText = index_of_text(strName);
        if (iText >= 0) {
            s.m_aPending[static_cast<std::size_t>(iText)] = llVers;
        } else {
            // Kept for the day the text is installed again.
            s.m_aGone.emplace_back(strName, llVers);
        }
    }
    oFile.endGroup();
}

void read_window(const QSettings& oFile, TStoredState& s) {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    TWindowSettings& o = s.m_oWindow;
    read_int(oFile, kKeyTypeSize, kMinTextPoints, kMaxTextPoints, o.m_iTextPoints);
    o.m_blHasGeometry = read_int(oFile, kKeyX, -kMaxCoordinate, kMaxCoordinate, x) &&
                        read_int(oFile, kKeyY, -kMaxCoordinate, kMaxCoordinate, y) &&
                        read_int(oFile, kKeyWidth, kMinWindowSide, kMaxWindowSide, w) &&
                        read_int(oFile, kKeyHeight, kMinWindowSide, kMaxWindowSide, h);
    o.m_rGeometry = QRect(x, y, w, h);
    QString strMaximized;
    o.m_blMaximized = read_string(oFile, QString::fromLatin1(kKeyMaximized), strMaximized) &&
                      strMaximized == QLatin1String("true");
    for (int i = 1; i <= kMaxParallelKept; ++i) {
        QString strName;
        if (read_string(oFile, QStringLiteral("%1/%2").arg(QLatin1String(kGroupParallel)).arg(i),
                        strName) &&
            !strName.isEmpty() && !o.m_aParallelTexts.contains(strName)) {
            o.m_aParallelTexts << strName;
        }
    }
    const QVariant vState = oFile.value(QString::fromLatin1(kKeyState));
    if (vState.metaType().id() == QMetaType::QByteArray) {
        o.m_aState = vState.toByteArray();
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
    const QString strDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return strDir.isEmpty() ? QString() : strDir + QStringLiteral("/quirn/quirn32.ini");
}

void read_settings(const QString& strFile) {
    TStoredState& s = g_oStored;
    s = TStoredState();
    s.m_strFile = strFile;
    s.m_aPending.assign(static_cast<std::size_t>(g_App.m_iNavigatorCount), kNoVers);
    // Only a plain file of a sensible size: a directory or a pipe in its place would fail
    // or wait.
    const QFileInfo oInfo(strFile);
    if (strFile.isEmpty() || !oInfo.isFile() || oInfo.size() > kMaxFileBytes) {
        return;
    }
    QSettings oFile(strFile, QSettings::IniFormat);
    QString strText;
    if (read_string(oFile, QString::fromLatin1(kKeyText), strText)) {
        const int iText = index_of_text(strText);
        if (iText >= 0) {
            g_App.m_iCurrent = iText;
        }
    }
    read_window(oFile, s);
    read_positions(oFile, s);
}

TWindowSettings stored_window() {
    TWindowSettings o = g_oStored.m_oWindow;
    o.m_blHasGeometry = o.m_blHasGeometry && reachable_on_a_screen(o.m_rGeometry);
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
        return;  // not loaded: the stored verse is written back at exit
    }
    // Past the end: the last verse, as the navigator keeps a position inside its text.
    const long long llVers =
        std::min(aPending[static_cast<std::size_t>(iIndex)], static_cast<long long>(dwCount) - 1);
    if (g_App.m_pNavigators[iIndex]->set_absolute_vers(static_cast<ulong32>(llVers)) != 0) {
        aPending[static_cast<std::size_t>(iIndex)] = kNoVers;
    }
}

void write_settings(const TWindowSettings& oWindow) {
    const TStoredState& s = g_oStored;
    const TAppState& a = g_App;
    if (s.m_strFile.isEmpty() || a.m_pList == nullptr) {
        return;
    }
    // Written whole into a new file that then takes the old one's place: a damaged or
    // foreign file is never read at exit, and no reader ever sees half a file.
    const QString strNew = s.m_strFile + QStringLiteral(".new");
    QDir().mkpath(QFileInfo(s.m_strFile).absolutePath());
    // Leftovers of an exit that died half-way; only this instance writes (it holds the
    // single-instance lock), so a lock file of QSettings' here is stale and would only wait.
    QFile::remove(strNew);
    QFile::remove(strNew + QStringLiteral(".lock"));
    {
        QSettings oFile(strNew, QSettings::IniFormat);
        oFile.setValue(QString::fromLatin1(kKeyText), text_name(a.m_iCurrent));
        oFile.setValue(QString::fromLatin1(kKeyTypeSize), oWindow.m_iTextPoints);
        const QRect& r = oWindow.m_rGeometry;
        oFile.setValue(QString::fromLatin1(kKeyX), r.x());
        oFile.setValue(QString::fromLatin1(kKeyY), r.y());
        oFile.setValue(QString::fromLatin1(kKeyWidth), r.width());
        oFile.setValue(QString::fromLatin1(kKeyHeight), r.height());
        oFile.setValue(QString::fromLatin1(kKeyMaximized), oWindow.m_blMaximized);
        oFile.setValue(QString::fromLatin1(kKeyState), oWindow.m_aState);
        for (int i = 0; i < std::min(kMaxParallelKept, int(oWindow.m_aParallelTexts.size())); ++i) {
            oFile.setValue(QStringLiteral("%1/%2").arg(QLatin1String(kGroupParallel)).arg(i + 1),
                           oWindow.m_aParallelTexts[i]);
        }

        oFile.beginGroup(QString::fromLatin1(kGroupPositions));
        int iEntry = 0;
        auto add = [&oFile, &iEntry](const QString& strName, long long llVers) {
            const QString strGroup = QString::number(++iEntry) + '/';
            oFile.setValue(strGroup + kKeyPositionText, strName);
            oFile.setValue(strGroup + kKeyPositionVers, llVers);
        };
        for (int i = 0; i < a.m_iNavigatorCount; ++i) {
            // A text not shown in this run keeps the verse read at start.
            const std::size_t u = static_cast<std::size_t>(i);
            const long long llPending = u < s.m_aPending.size() ? s.m_aPending[u] : kNoVers;
            add(text_name(i), llPending != kNoVers
                                  ? llPending
                                  : static_cast<long long>(a.m_pNavigators[i]->absolute_vers()));
        }
        for (const auto& oGone : s.m_aGone) {
            add(oGone.first, oGone.second);
        }
        oFile.endGroup();
        oFile.sync();
        if (oFile.status() != QSettings::NoError) {
            QFile::remove(strNew);
            return;
        }
    }
    // rename(2) replaces the old file in one step. When it cannot (a directory in its
    // place), everything stays as it was.
    if (std::rename(QFile::encodeName(strNew).constData(),
                    QFile::encodeName(s.m_strFile).constData()) != 0) {
        QFile::remove(strNew);
    }
}

void forget_settings() {
    g_oStored = TStoredState();
}
