#include "window/keyhook.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QWheelEvent>

#include "state/appstate.h"
#include "window/mainwindow.h"
#include "window/pageview.h"
#include "window/textpane.h"

TRepostedKeyEvent::TRepostedKeyEvent(const QKeyEvent& key)
    : QKeyEvent(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                key.count()) {}

bool key_hook_proc(TMainWindow* hwnd, QKeyEvent* pKey) {
    TAppState& a = hwnd->state();
    TTextPane* pPane = a.m_hTextEdit;
    if (a.m_blShuttingDown || pPane == nullptr || a.m_hMainWnd == nullptr) {
        return false;
    }
    int iStart = 0;
    int iEnd = 0;
    pPane->get_sel(iStart, iEnd);
    int iDirection = -1;
    bool blRepost = false;
    switch (pKey->key()) {
        case Qt::Key_PageUp:
            iDirection = 0;
            break;
        case Qt::Key_PageDown:
            iDirection = 1;
            break;
        case Qt::Key_Left:
            if (iStart == 0) {
                iDirection = 0;
                blRepost = true;
            }
            break;
        case Qt::Key_Up:
            if (pPane->line_from_char(iStart) == 0) {
                iDirection = 0;
                blRepost = true;
            }
            break;
        case Qt::Key_Right:
            if (iEnd >= a.m_iLastVisibleEnd) {
                iDirection = 1;
                blRepost = true;
            }
            break;
        case Qt::Key_Down:
            if (pPane->line_from_char(iEnd) == a.m_iLines - 1) {
                iDirection = 1;
                blRepost = true;
            }
            break;
        default:
            break;
    }
    if (iDirection < 0) {
        return false;  // the pane handles the key itself
    }
    // A key that was already posted again after a step and still stands at the edge (a
    // single visible line, or the end of the text) is dropped: it stepped once already, and
    // stepping again would post it again, for ever.
    if (dynamic_cast<TRepostedKeyEvent*>(pKey) != nullptr) {
        return true;
    }
    QCoreApplication::postEvent(a.m_hMainWnd, new TVerseStepEvent(iDirection, iStart, iEnd));
    if (blRepost) {
        QCoreApplication::postEvent(pPane, new TRepostedKeyEvent(*pKey));
    }
    return true;
}

TKeyHook::TKeyHook(TMainWindow* pMain, TTextPane* pPane) : m_pMain(pMain), m_pPane(pPane) {
    m_pPane->installEventFilter(this);
    m_pPane->viewport()->installEventFilter(this);
}

TKeyHook::~TKeyHook() {
    m_pPane->viewport()->removeEventFilter(this);
    m_pPane->removeEventFilter(this);
}

bool TKeyHook::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == m_pPane && pEvent->type() == QEvent::KeyPress) {
        return key_hook_proc(m_pMain, static_cast<QKeyEvent*>(pEvent));
    }
    if (pWatched == m_pPane->viewport() && pEvent->type() == QEvent::Wheel) {
        const auto* pWheel = static_cast<QWheelEvent*>(pEvent);
        const int iNotches = m_oWheel.take(pWheel);
        TMainWindow* hwnd = m_pMain;
        if (pWheel->modifiers() & Qt::ControlModifier) {
            // Ctrl: the type one point larger or smaller per notch.
            if (iNotches != 0 && hwnd != nullptr) {
                hwnd->set_text_point_size(hwnd->text_point_size() + iNotches);
            }
            return true;
        }
        // One verse per notch, the way the scroll bar's arrows step.
        for (int i = 0; i < std::abs(iNotches); ++i) {
            on_vscroll(hwnd, hwnd->state().m_hScrollBar, iNotches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        }
        return true;
    }
    return QObject::eventFilter(pWatched, pEvent);
}
