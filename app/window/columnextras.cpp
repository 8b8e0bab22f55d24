/*
 * Keeps the extras of the columns last composed with the pane they are drawn on, formats them into
 * its document and answers the mouse there. Tips, clicks and the menu look things up through
 * extras_at(), so they agree on what stands at a position. set_page() has to run again after each
 * new composition, since the stored offsets are positions in that one text.
 */
#include "window/columnextras.h"

#include <QTextEdit>

#include "window/extrasshow.h"

TColumnExtras* TColumnExtras::of(QTextEdit* pPane) {
    if (auto* pView = pPane->findChild<TColumnExtras*>(QString(), Qt::FindDirectChildrenOnly)) {
        return pView;
    }
    return new TColumnExtras(pPane);
}

TColumnExtras::TColumnExtras(QTextEdit* pPane) : QObject(pPane), m_pPane(pPane) {
    // Mouse and tool tip events arrive at the viewport, not at the text edit around it.
    pPane->viewport()->installEventFilter(this);
}

void TColumnExtras::set_actions(std::function<void(ulong32)> fnJump,
                                std::function<void(const QString&)> fnAllPlaces,
                                std::function<std::string(const std::string&)> fnLexicon) {
    m_fnJump = std::move(fnJump);
    m_fnAllPlaces = std::move(fnAllPlaces);
    m_fnLexicon = std::move(fnLexicon);
}

void TColumnExtras::set_page(IQuirnTextData* pShown, TPageExtras oExtras, bool blRed) {
    // Only the pointer is kept, so the text must live as long as follow_at() may use it.
    m_pShown = pShown;
    m_oExtras = std::move(oExtras);
    // The offsets already are document positions, so they are passed through unchanged.
    format_extras(m_pPane->document(), m_oExtras, blRed, m_pPane->palette(),
                  [](int iPosition) { return iPosition; });
}

QString TColumnExtras::tip_at(int iPosition) const {
    return extras_tip(extras_at(m_oExtras, iPosition), m_fnLexicon);
}

bool TColumnExtras::follow_at(int iPosition) {
    return follow_cross_reference(extras_at(m_oExtras, iPosition), m_pShown, m_fnJump);
}

void TColumnExtras::add_actions(QMenu* pMenu, int iPosition) {
    add_extras_actions(pMenu, extras_at(m_oExtras, iPosition), m_fnAllPlaces);
}

bool TColumnExtras::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (!m_oExtras.empty() &&
        extras_event(
            pEvent, m_pPane->viewport(), m_pPane->textCursor().hasSelection(),
            [this](const QPoint& oAt) { return m_pPane->cursorForPosition(oAt).position(); },
            [this](int i) { return tip_at(i); }, [this](int i) { return follow_at(i); },
            [this](int i) { return extras_at(m_oExtras, i).pWord != nullptr; })) {
        return true;
    }
    return QObject::eventFilter(pWatched, pEvent);
}
