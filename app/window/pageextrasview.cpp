/*
 * Ties the extras of the shown page to the text pane: it formats them in the pane's document and
 * answers hovers, clicks, caret moves and the context menu. set_page() stores the text and its
 * extras, and every later query reads them. Queries come in as document positions, which
 * page_offset() turns into the page offsets the extras are kept in. The jump, the list of places
 * and the lookup of extras are callbacks handed in through set_actions().
 */
#include "window/pageextrasview.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QToolTip>

#include "qrnimp.h"
#include "reader/lexicon.h"
#include "reader/notescopy.h"
#include "reader/textcodes.h"
#include "reader/textlist.h"
#include "state/readermarks.h"
#include "usermarks/pagemarks.h"
#include "state/charset1252.h"
#include "state/language.h"
#include "window/extrasshow.h"
#include "window/textpane.h"

// The pane's direct children serve as the registry: the first call makes the view as a child of
// the pane, later calls find that one. So the event filter and the caret connection are set up
// once per pane, and the pane deletes the view.
TPageExtrasView* TPageExtrasView::of(TTextPane* pPane) {
    if (auto* pView = pPane->findChild<TPageExtrasView*>(QString(), Qt::FindDirectChildrenOnly)) {
        return pView;
    }
    return new TPageExtrasView(pPane);
}

TPageExtrasView::TPageExtrasView(TTextPane* pPane) : QObject(pPane), m_pPane(pPane) {
    // A scroll area gets its mouse and tool tip events on the viewport, so a filter on the pane
    // itself would miss them.
    pPane->viewport()->installEventFilter(this);
    // A screen reader hears what stands at the caret: a marker's note, a word's numbers.
    connect(pPane, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!m_oExtras.empty()) {
            m_pPane->setAccessibleDescription(tip_at(m_pPane->textCursor().position()));
        }
    });
}

void TPageExtrasView::set_actions(
    std::function<void(ulong32)> fnJump, std::function<void(const QString&)> fnAllPlaces,
    std::function<const qrn::extras::ExtrasView*(IQuirnTextData*)> fnExtrasOf) {
    m_fnJump = std::move(fnJump);
    m_fnAllPlaces = std::move(fnAllPlaces);
    m_fnExtrasOf = std::move(fnExtrasOf);
}

QString TPageExtrasView::verse_with_notes(ulong32 dwVerse) const {
    // The callback is empty until set_actions() and the text null until set_page(); either way the
    // result is an empty string.
    const qrn::extras::ExtrasView* pExtras =
        m_fnExtrasOf && m_pText != nullptr ? m_fnExtrasOf(m_pText) : nullptr;
    return pExtras == nullptr ? QString()
                              : QString::fromStdString(::verse_with_notes(
                                    m_pText, *pExtras, dwVerse, reference_style()));
}

void TPageExtrasView::set_page(IQuirnTextData* pText, TPageExtras oExtras, bool blRed) {
    // The text is kept as a bare pointer and not owned, so it has to stay valid until the next
    // set_page().
    m_pText = pText;
    m_oExtras = std::move(oExtras);
    format_extras(m_pPane->document(), m_oExtras, blRed, m_pPane->palette(),
                  [this](int iOffset) { return m_pPane->doc_position(iOffset); });
}

const TPageNote* TPageExtrasView::note_at(int iPosition) const {
    return extras_at(m_oExtras, m_pPane->page_offset(iPosition)).pNote;
}

const TPageWord* TPageExtrasView::word_at(int iPosition) const {
    return extras_at(m_oExtras, m_pPane->page_offset(iPosition)).pWord;
}

QString TPageExtrasView::name_at(int iPosition) const {
    // A note is asked for first, so it gives the name where a tagged word stands at the same
    // position.
    if (const TPageNote* pNote = note_at(iPosition)) {
        return note_name(pNote->oNote);
    }
    return word_at(iPosition) != nullptr ? tr("Strong-Nummer") : QString();
}

QString TPageExtrasView::tip_at(int iPosition) const {
    return extras_tip(extras_at(m_oExtras, m_pPane->page_offset(iPosition)), m_fnLexicon);
}

bool TPageExtrasView::follow_at(int iPosition) {
    return follow_cross_reference(extras_at(m_oExtras, m_pPane->page_offset(iPosition)), m_pText,
                                  m_fnJump);
}

void TPageExtrasView::add_actions(QMenu* pMenu, int iPosition) {
    const TPageMarks* pMarks = TPageMarks::find(m_pPane);
    const TPageVerse* pVerse = pMarks != nullptr ? pMarks->verse_at(iPosition) : nullptr;
    const QString strWithNotes =
        pVerse != nullptr ? verse_with_notes(pVerse->dwAbsVerse) : QString();
    if (!strWithNotes.isEmpty()) {
        QAction* pCopy = pMenu->addAction(tr("Vers mit Anmerkungen kopieren"));
        pCopy->setObjectName("CopyVerseWithNotes");
        // The text is captured by value, so the action does not depend on the page still being
        // shown.
        connect(pCopy, &QAction::triggered, pMenu,
                [strWithNotes] { QGuiApplication::clipboard()->setText(strWithNotes); });
    }
    add_extras_actions(pMenu, extras_at(m_oExtras, m_pPane->page_offset(iPosition)), m_fnAllPlaces);
}

bool TPageExtrasView::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // True keeps the event from the pane; without extras the pane's own handling stays untouched.
    if (!m_oExtras.empty() &&
        extras_event(
            pEvent, m_pPane->viewport(), m_pPane->textCursor().hasSelection(),
            [this](const QPoint& oAt) { return m_pPane->cursorForPosition(oAt).position(); },
            [this](int i) { return tip_at(i); }, [this](int i) { return follow_at(i); },
            [this](int i) { return word_at(i) != nullptr; })) {
        return true;
    }
    return QObject::eventFilter(pWatched, pEvent);
}
