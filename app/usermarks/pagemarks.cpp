#include "usermarks/pagemarks.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include "look/colours.h"
#include "marks/store.h"
#include "state/readermarks.h"
#include "usermarks/marksign.h"

using qrn::marks::Colour;
using qrn::marks::VerseKey;
using qrn::marks::VerseMarks;

// The small sign beside a verse's reference: a ribbon for a bookmark, a sheet for a note.
// Its tool tip and accessible description tell what it stands for (the note's text).
class TMarkSign : public QWidget {
  public:
    explicit TMarkSign(QWidget* pParent) : QWidget(pParent) {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }
    bool m_blNote = false;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paint_mark_sign(p, QRectF(rect()), m_blNote, palette());
    }
};

TPageMarks::TPageMarks(QPlainTextEdit* pPane) : QObject(pPane), m_pPane(pPane) {
    setObjectName("PageMarks");
    pPane->viewport()->installEventFilter(this);
    // The signs stand beside text that moves when the pane scrolls or wraps anew.
    connect(pPane, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
        if (dy != 0) {
            place_signs();
        }
    });
}

TPageMarks* TPageMarks::of(QPlainTextEdit* pPane) {
    auto* pMarks = pPane->findChild<TPageMarks*>("PageMarks", Qt::FindDirectChildrenOnly);
    return pMarks != nullptr ? pMarks : new TPageMarks(pPane);
}

void TPageMarks::set_page(IQuirnTextData* pText, std::vector<TPageVerse> aVerses) {
    m_pText = pText;
    m_aVerses = std::move(aVerses);
    m_aKeys.assign(m_aVerses.size(), VerseKey{});
    for (std::size_t i = 0; i < m_aVerses.size(); ++i) {
        const TPageVerse& v = m_aVerses[i];
        if (!verse_key(pText, v.dwAbsVerse, m_aKeys[i])) {
            m_aKeys[i] = VerseKey{};
        }
    }
    refresh();
}

void TPageMarks::refresh() {
    m_aMarks.assign(m_aVerses.size(), VerseMarks{});
    qrn::marks::MarksStore* pStore = reader_marks(false);
    const VerseKey* pFirst = nullptr;
    const VerseKey* pLast = nullptr;
    for (const VerseKey& k : m_aKeys) {
        if (k.book.empty()) {
            continue;
        }
        if (pFirst == nullptr || qrn::marks::canonical_less(k, *pFirst)) {
            pFirst = &k;
        }
        if (pLast == nullptr || qrn::marks::canonical_less(*pLast, k)) {
            pLast = &k;
        }
    }
    std::vector<VerseMarks> aFound;
    if (pStore != nullptr && pFirst != nullptr) {
        pStore->changed_elsewhere();  // this read sees every change so far
        pStore->marks_in_range(*pFirst, *pLast, aFound);
    }
    for (VerseMarks& m : aFound) {
        for (std::size_t i = 0; i < m_aKeys.size(); ++i) {
            if (m_aKeys[i] == m.key) {
                m_aMarks[i] = m;
            }
        }
    }
    show_marks();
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
    if (i >= m_aKeys.size() || m_aKeys[i].book.empty()) {
        return false;
    }
    key = m_aKeys[i];
    return true;
}

VerseMarks TPageMarks::marks_of(const TPageVerse& oVerse) const {
    const std::size_t i = static_cast<std::size_t>(&oVerse - m_aVerses.data());
    return i < m_aMarks.size() ? m_aMarks[i] : VerseMarks{};
}

void TPageMarks::show_marks() {
    m_pPane->viewport()->update();  // the highlights are painted with the viewport
    place_signs();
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
    return QRect(0, iTop, m_pPane->viewport()->width(), iBottom - iTop);
}

bool TPageMarks::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // Behind the text: the pane paints its text over what is painted here.
    if (pEvent->type() == QEvent::Paint && pWatched == m_pPane->viewport()) {
        const bool blDark = palette_is_dark(m_pPane->palette());
        QPainter oPainter(m_pPane->viewport());
        for (std::size_t i = 0; i < m_aVerses.size(); ++i) {
            const int iColour = static_cast<int>(m_aMarks[i].highlight);
            if (iColour == 0) {
                continue;
            }
            const QRect r = verse_rect(m_aVerses[i]);
            if (r.isNull()) {
                break;  // below the pane
            }
            oPainter.fillRect(r, highlight_background(iColour, blDark));
        }
    }
    return false;
}

TMarkSign* TPageMarks::sign(std::size_t uIndex) {
    while (m_aSigns.size() <= uIndex) {
        m_aSigns.push_back(new TMarkSign(m_pPane->viewport()));
    }
    return m_aSigns[uIndex];
}

void TPageMarks::place_signs() {
    std::size_t uUsed = 0;
    const int iBottom = m_pPane->viewport()->height();
    for (std::size_t i = 0; i < m_aVerses.size(); ++i) {
        const VerseMarks& m = m_aMarks[i];
        if (!m.bookmark && m.note.empty()) {
            continue;
        }
        const QTextBlock heading = m_pPane->document()->findBlock(m_aVerses[i].iStart);
        const QRect r = m_pPane->cursorRect(QTextCursor(heading));
        if (r.top() >= iBottom || heading.layout() == nullptr ||
            heading.layout()->lineCount() == 0) {
            break;  // below the pane: no sign can be seen from here on
        }
        const int iSide = mark_sign_side(r.height());
        int x =
            r.left() + static_cast<int>(heading.layout()->lineAt(0).naturalTextWidth()) + iSide / 2;
        for (int iKind = 0; iKind < 2; ++iKind) {
            const bool blNote = iKind == 1;
            if (blNote ? m.note.empty() : !m.bookmark) {
                continue;
            }
            TMarkSign* pSign = sign(uUsed++);
            pSign->m_blNote = blNote;
            QString strLabels;
            for (const std::string& l : m.labels) {
                strLabels += (strLabels.isEmpty() ? QString() : QStringLiteral(", ")) +
                             QString::fromStdString(l);
            }
            const QString name = blNote ? QCoreApplication::translate("Marks", "Notiz")
                                        : QCoreApplication::translate("Marks", "Lesezeichen");
            const QString about = blNote ? QString::fromStdString(m.note) : strLabels;
            pSign->setAccessibleName(name);
            pSign->setAccessibleDescription(about);
            pSign->setToolTip(about.isEmpty() ? name : about);
            pSign->setGeometry(x, r.top() + (r.height() - iSide) / 2, iSide, iSide);
            pSign->show();
            pSign->update();
            x += iSide + kMarkSignGap;
        }
    }
    for (std::size_t i = uUsed; i < m_uSignsUsed && i < m_aSigns.size(); ++i) {
        m_aSigns[i]->hide();
    }
    m_uSignsUsed = uUsed;
}
