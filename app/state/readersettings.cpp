#include "state/readersettings.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QFile>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QLockFile>
#include <QTimer>

#include "reader/session.h"
#include "state/charset1252.h"
#include "state/textstring.h"
#include "navigat.h"
#include "qrnimp.h"
#include "quirnlist.h"

namespace {

// A window can be reached when a strip along its top (where its menu lies), this high and at
// least this wide, lies on some screen.
constexpr int kTopStripHeight = 16;
constexpr int kMinReachableWidth = 64;
// How long after a jump its place is written (a run of jumps writes once).
constexpr int kWriteDelayMs = 2000;
// How long the lock of another writer is waited for; then the file is written without it.
constexpr int kLockWaitMs = 2000;

QString text_name(const TReaderSession& o, int iIndex) {
    const IQuirnTextData* pText = o.m_pList->data(static_cast<unsigned>(iIndex));
    return text_string(pText, pText->name());
}

// The listed texts' names, as the file keeps them (UTF-8).
std::vector<std::string> text_names(const TReaderSession& o) {
    std::vector<std::string> aNames;
    for (int i = 0; i < o.m_iNavigatorCount; ++i) {
        aNames.push_back(text_name(o, i).toStdString());
    }
    return aNames;
}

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
    o.m_blRedLetters = v.m_blRedLetters;
    o.m_blParagraphs = v.m_blParagraphs;
    o.m_aParallelTexts = qt_names(v.m_aParallelTexts);
    o.m_blStudyShown = v.m_blStudyShown;
    o.m_strCommentary = QString::fromStdString(v.m_strCommentary);
    o.m_strLexicon = QString::fromStdString(v.m_strLexicon);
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
    v.m_blRedLetters = o.m_blRedLetters;
    v.m_blParagraphs = o.m_blParagraphs;
    v.m_aParallelTexts = std_names(o.m_aParallelTexts);
    v.m_blStudyShown = o.m_blStudyShown;
    v.m_strCommentary = o.m_strCommentary.toStdString();
    v.m_strLexicon = o.m_strLexicon.toStdString();
    return v;
}

// This instance's values now, with the window as the window gives it.
TSettingsValues current_values(const TReaderSession& a, const TWindowSettings& oWindow) {
    std::vector<ulong32> aVerses;
    for (int i = 0; i < a.m_iNavigatorCount; ++i) {
        aVerses.push_back(a.m_pNavigators[i]->absolute_vers());
    }
    return current_values(text_names(a), a.m_iCurrent, a.m_oSettings.pending(), aVerses,
                          window_values(oWindow));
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
    TSettingsFile& s = oSession.m_oSettings;
    s.read(QFile::encodeName(strFile).toStdString(), text_names(oSession));
    if (s.stored_text() >= 0) {
        oSession.m_iCurrent = s.stored_text();
    }
}

TWindowSettings stored_window(TReaderSession& oSession) {
    TWindowSettings o = window_settings(oSession.m_oSettings.stored_window());
    if (o.m_blHasGeometry && !reachable_on_a_screen(o.m_rGeometry)) {
        o.m_blHasGeometry = false;
        o.m_blMaximized = false;
    }
    return o;
}

void restore_position(TReaderSession& oSession, int iIndex) {
    TSettingsFile& s = oSession.m_oSettings;
    if (iIndex < 0 || iIndex >= oSession.m_iNavigatorCount) {
        return;
    }
    // Past the end: the last verse, as the navigator keeps a position inside its text. A
    // text not loaded has none: the stored verse is written back.
    const long long llVers = s.pending_vers(
        iIndex, oSession.m_pList->data(static_cast<unsigned>(iIndex))->absolute_vers_count());
    if (llVers != kNoVers &&
        oSession.m_pNavigators[iIndex]->set_absolute_vers(static_cast<ulong32>(llVers)) != 0) {
        s.restored(iIndex);
    }
}

void write_settings(TReaderSession& oSession, const TWindowSettings& oWindow) {
    TSettingsFile& s = oSession.m_oSettings;
    if (s.file().empty() || oSession.m_pList == nullptr) {
        return;
    }
    const TSettingsValues oMine = current_values(oSession, oWindow);
    // Another instance on the same file (one without the single-instance lock) writes under
    // this lock too: each reads the file afresh and writes back only what it changed itself.
    QLockFile oLock(QFile::decodeName(s.lock_for_write().c_str()));
    oLock.tryLock(kLockWaitMs);
    s.write(oMine);
}

TSettingsWriter::TSettingsWriter(TReaderSession& oSession, QObject* pWindow,
                                 std::function<TWindowSettings()> fnWindow)
    : m_oSession(oSession), m_fnWindow(std::move(fnWindow)), m_pTimer(new QTimer(pWindow)) {
    m_pTimer->setSingleShot(true);
    m_pTimer->setInterval(kWriteDelayMs);
    QObject::connect(m_pTimer, &QTimer::timeout, pWindow, [this] { write_now(); });
    // The desktop asks before a logout or shutdown; a quit by other means passes here.
    auto write_unless_closed = [this] {
        if (!m_oSession.m_blShuttingDown) {
            write_now();
        }
    };
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, pWindow, write_unless_closed);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, pWindow, write_unless_closed);
    // A start that gets this far with the stored window has shown that it works with it.
    TReaderSession* pSession = &oSession;
    QTimer::singleShot(kWriteDelayMs, pWindow,
                       [pSession] { pSession->m_oSettings.remove_start_marker(); });
}

void TSettingsWriter::write_soon() {
    if (m_pTimer) {
        m_pTimer->start();
    }
}

void TSettingsWriter::write_now() {
    if (m_pTimer) {
        m_pTimer->stop();
    }
    write_settings(m_oSession, m_fnWindow());
}

void forget_settings(TReaderSession& oSession) {
    oSession.m_oSettings.remove_start_marker();
    oSession.m_oSettings = TSettingsFile();
}
