#include "usermarks/pagemarks.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>

#include "look/colours.h"
#include "marks/store.h"
#include "state/readermarks.h"
#include "usermarks/accessiblesigns.h"
#include "usermarks/marksign.h"

using qrn::marks::canonical_less;
using qrn::marks::VerseKey;
using qrn::marks::VerseMarks;

TPageMarks::TPageMarks(QPlainTextEdit* pPane) : QObject(pPane), m_pPane(pPane) {
    setObjectName("PageMarks");
    install_accessible_signs();
    pPane->viewport()->installEventFilter(this);
}

TPageMarks* TPageMarks::of(QPlainTextEdit* pPane) {
    TPageMarks* pMarks = find(pPane);
    return pMarks != nullptr ? pMarks : new TPageMarks(pPane);
}

TPageMarks* TPageMarks::find(const QPlainTextEdit* pPane) {
    return pPane->findChild<TPageMarks*>("PageMarks", Qt::FindDirectChildrenOnly);
}

void TPageMarks::set_page(IQuirnTextData* pText, std::vector<TPageVerse> aVerses) {
    m_pText = pText;
    m_aVerses = std::move(aVerses);
    m_aKeys.clear();
    m_aHeld.clear();
    m_blKeysKnown = false;
    m_aMarks.assign(m_aVerses.size(), VerseMarks{});
    m_aShown.clear();
    if (m_blPainted) {
        read_marks(false);
        show_marks();
    }
}

void TPageMarks::refresh() {
    if (m_blPainted) {
        read_marks(true);
        show_marks();
    }
}

const std::vector<VerseKey>& TPageMarks::keys() const {
    if (!m_blKeysKnown) {
        m_aKeys.assign(m_aVerses.size(), VerseKey{});
        m_aHeld.assign(m_aVerses.size(), 1);
        for (std::size_t i = 0; i < m_aVerses.size(); ++i) {
            if (!verse_key(m_pText, m_aVerses[i].dwAbsVerse, m_aKeys[i], &m_aHeld[i])) {
                m_aKeys[i] = VerseKey{};
            }
        }
        m_blKeysKnown = true;
    }
    return m_aKeys;
}

void TPageMarks::read_marks(bool blForce) {
    m_aMarks.assign(m_aVerses.size(), VerseMarks{});
    m_aShown.clear();
    // Without a database (nothing marked yet) the page needs no keys.
    qrn::marks::MarksStore* pStore = reader_marks(false);
    if (pStore == nullptr) {
        return;
    }
    VerseKey first, last;
    if (!key_span(keys(), first, last, &m_aHeld)) {
        return;
    }
    // Another program's change, a change of our own, or a page outside what was read:
    // read again. changed_elsewhere() is asked every time, so that this read sees every
    // change so far.
    const bool blElsewhere = pStore->changed_elsewhere();
    if (blForce || blElsewhere || pStore != m_pReadFrom || pStore->path() != m_strReadPath ||
        pStore->changes_made_here() != m_llChangesSeen || canonical_less(first, m_readFirst) ||
        canonical_less(m_readLast, last)) {
        m_readFirst = {first.book, first.chapter, 1};
        m_readLast = {last.book, last.chapter, qrn::marks::kMaxNumber};
        m_aRead.clear();
        m_pReadFrom = nullptr;
        if (!pStore->marks_in_range(m_readFirst, m_readLast, m_aRead)) {
            m_aRead.clear();
            return;
        }
        m_pReadFrom = pStore;
        m_strReadPath = pStore->path();
        m_llChangesSeen = pStore->changes_made_here();
    }
    m_aMarks = marks_of_keys(m_aKeys, m_aRead);
    if (std::any_of(m_aHeld.begin(), m_aHeld.end(), [](int i) { return i > 1; })) {
        m_aShown = marks_of_keys(m_aKeys, m_aRead, &m_aHeld);
    }
}

const std::vector<VerseMarks>& TPageMarks::shown() const {
    return m_aShown.empty() ? m_aMarks : m_aShown;
}

const TPageVerse* TPageMarks::verse_at(int iPosition) const {
    for (const TPageVerse& v : m_aVerses) {
        if (iPosition >= v.iStart && iPosition <= v.iEnd) {
            return &v;
        }
    }
    return nullptr;
}

bool TPageMarks::key_of(const TPageVerse& oVerse, VerseKey& key) const {
    const std::size_t i = static_cast<std::size_t>(&oVerse - m_aVerses.data());
    if (i >= keys().size() || m_aKeys[i].book.empty()) {
        return false;
    }
    key = m_aKeys[i];
    return true;
}

VerseMarks TPageMarks::marks_of(const TPageVerse& oVerse) const {
    const std::size_t i = static_cast<std::size_t>(&oVerse - m_aVerses.data());
    return i < m_aMarks.size() ? m_aMarks[i] : VerseMarks{};
}

VerseMarks TPageMarks::shown_marks_of(const TPageVerse& oVerse) const {
    const std::size_t i = static_cast<std::size_t>(&oVerse - m_aVerses.data());
    return i < shown().size() ? shown()[i] : VerseMarks{};
}

void TPageMarks::show_marks() {
    // Highlights and signs are painted with the viewport, where the text is laid out.
    m_pPane->viewport()->update();
    announce_signs_changed(m_pPane->viewport());
}

QRect TPageMarks::verse_rect(const TPageVerse& oVerse) const {
    const QTextBlock first = m_pPane->document()->findBlock(oVerse.iStart);
    const QTextBlock last = m_pPane->document()->findBlock(oVerse.iEnd);
    if (!first.isValid() || !last.isValid()) {
        return {};
    }
    // A cursor made from a block does not lay the block out; cursorRect lays out only the
    // blocks from the pane's top to it, which the pane shows anyway.
    const int iTop = m_pPane->cursorRect(QTextCursor(first)).top();
    if (iTop >= m_pPane->viewport()->height()) {
        return {};
    }
    const QRect end = m_pPane->cursorRect(QTextCursor(last));
    const int iBottom = last.layout() != nullptr
                            ? end.top() + static_cast<int>(last.layout()->boundingRect().height())
                            : end.bottom();
    if (first.position() != oVerse.iStart || last.position() + last.length() - 1 != oVerse.iEnd) {
        // A verse that shares its blocks with others (the page in paragraphs): the lines from
        // its start to its end.
        QTextCursor c(m_pPane->document());
        c.setPosition(oVerse.iStart);
        const int iLineTop = m_pPane->cursorRect(c).top();
        c.setPosition(oVerse.iEnd);
        return QRect(0, iLineTop, m_pPane->viewport()->width(),
                     m_pPane->cursorRect(c).bottom() + 1 - iLineTop);
    }
    return QRect(0, iTop, m_pPane->viewport()->width(), iBottom - iTop);
}

std::vector<TShownSign> TPageMarks::shown_signs() const {
    std::vector<TShownSign> aSigns;
    const int iBottom = m_pPane->viewport()->height();
    const std::vector<VerseMarks>& aShown = shown();
    for (std::size_t i = 0; i < m_aVerses.size() && i < aShown.size(); ++i) {
        const VerseMarks& m = aShown[i];
        if (!m.bookmark && m.note.empty()) {
            continue;
        }
        const QTextBlock heading = m_pPane->document()->findBlock(m_aVerses[i].iStart);
        const QRect r = m_pPane->cursorRect(QTextCursor(heading));
        if (r.top() >= iBottom || heading.layout() == nullptr ||
            heading.layout()->lineCount() == 0) {
            break;  // below the pane: no sign can be seen from here on
        }
        // Beside the reference, half a sign after its end.
        const int iEnd =
            r.left() + static_cast<int>(heading.layout()->lineAt(0).naturalTextWidth());
        add_mark_signs(m, QRect(iEnd, r.top(), std::max(1, r.right() - iEnd), r.height()), aSigns);
    }
    return aSigns;
}

void TPageMarks::paint(QPainter& oPainter) const {
    const bool blDark = palette_is_dark(m_pPane->palette());
    const std::vector<VerseMarks>& aShown = shown();
    for (std::size_t i = 0; i < m_aVerses.size() && i < aShown.size(); ++i) {
        const int iColour = static_cast<int>(aShown[i].highlight);
        if (iColour == 0) {
            continue;
        }
        const QRect r = verse_rect(m_aVerses[i]);
        if (r.isNull()) {
            break;  // below the pane
        }
        oPainter.fillRect(r, highlight_background(iColour, blDark));
    }
    for (const TShownSign& oSign : shown_signs()) {
        paint_mark_sign(oPainter, QRectF(oSign.rect), oSign.blNote, m_pPane->palette());
    }
}

bool TPageMarks::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched != m_pPane->viewport()) {
        return false;
    }
    if (pEvent->type() == QEvent::Paint) {
        // Behind the text: the pane paints its text over what is painted here; the signs
        // stand where the reference line has no text.
        QPainter oPainter(m_pPane->viewport());
        paint(oPainter);
        if (!m_blPainted) {
            // The first page is on the screen: its marks follow at once, and so the reader
            // opens the store and maps the text's verses after the page is shown, not before.
            m_blPainted = true;
            QTimer::singleShot(0, this, [this] {
                read_marks(false);
                show_marks();
            });
        }
    } else if (pEvent->type() == QEvent::ToolTip) {
        return show_sign_tool_tip(shown_signs(), *static_cast<QHelpEvent*>(pEvent),
                                  m_pPane->viewport());
    }
    return false;
}
