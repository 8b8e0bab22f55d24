#include "usermarks/rowmarks.h"

#include <algorithm>
#include <utility>

#include <QHelpEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "books/canon.h"
#include "look/colours.h"
#include "marks/store.h"
#include "state/readermarks.h"
#include "usermarks/accessiblesigns.h"

using qrn::marks::VerseKey;
using qrn::marks::VerseMarks;

namespace {

// What the store holds for each of aKeys, read in one go: empty marks for a key with an empty
// book, for a key without marks, and for every key while there is no store. aShown gets the
// marks of all the verses each key holds (aHeld), when one holds more than its own.
std::vector<VerseMarks> read_marks_of_keys(const std::vector<VerseKey>& aKeys,
                                           const std::vector<int>& aHeld,
                                           std::vector<VerseMarks>& aShown) {
    VerseKey first, last;
    qrn::marks::MarksStore* pStore =
        key_span(aKeys, first, last, &aHeld) ? reader_marks(false) : nullptr;
    std::vector<VerseMarks> aRead;
    if (pStore != nullptr) {
        pStore->changed_elsewhere();  // this read sees every change so far
        pStore->marks_in_range(first, last, aRead);
    }
    aShown.clear();
    if (std::any_of(aHeld.begin(), aHeld.end(), [](int i) { return i > 1; })) {
        aShown = marks_of_keys(aKeys, aRead, &aHeld);
    }
    return marks_of_keys(aKeys, aRead);
}

}  // namespace

bool store_key(const qrn::VerseKey& oKey, VerseKey& out) {
    if (oKey.book >= qrn::canon_size()) {
        return false;
    }
    out.book = qrn::canon_begin()[oKey.book].code;
    out.chapter = static_cast<int>(std::min<std::uint32_t>(oKey.place.chapter, 1u << 20));
    out.verse = static_cast<int>(std::min<std::uint32_t>(oKey.place.verse, 1u << 20));
    return qrn::marks::valid_key(out);
}

TRowMarks::TRowMarks(QWidget* pViewport) : QObject(pViewport), m_pViewport(pViewport) {
    setObjectName("RowMarks");
    pViewport->installEventFilter(this);
}

TRowMarks* TRowMarks::find(const QWidget* pViewport) {
    return pViewport != nullptr
               ? pViewport->findChild<TRowMarks*>("RowMarks", Qt::FindDirectChildrenOnly)
               : nullptr;
}

void TRowMarks::set_rows(std::vector<VerseKey> aKeys, std::vector<int> aHeld, TRowPlaces fnPlaces) {
    m_aKeys = std::move(aKeys);
    m_aHeld = std::move(aHeld);
    m_fnPlaces = std::move(fnPlaces);
    if (m_blPainted) {
        refresh();
    } else {
        m_aMarks.assign(m_aKeys.size(), VerseMarks{});
        m_aShown.clear();
    }
}

void TRowMarks::refresh() {
    m_aMarks = read_marks_of_keys(m_aKeys, m_aHeld, m_aShown);
    show_marks();
}

const std::vector<VerseMarks>& TRowMarks::shown() const {
    return m_aShown.empty() ? m_aMarks : m_aShown;
}

bool TRowMarks::key_of(std::size_t uRow, VerseKey& key) const {
    if (uRow >= m_aKeys.size() || m_aKeys[uRow].book.empty()) {
        return false;
    }
    key = m_aKeys[uRow];
    return true;
}

VerseMarks TRowMarks::marks_of(std::size_t uRow) const {
    return uRow < m_aMarks.size() ? m_aMarks[uRow] : VerseMarks{};
}

VerseMarks TRowMarks::shown_marks_of(std::size_t uRow) const {
    return uRow < shown().size() ? shown()[uRow] : VerseMarks{};
}

std::vector<TShownSign> TRowMarks::shown_signs() const {
    std::vector<TShownSign> aSigns;
    const std::vector<VerseMarks>& aShown = shown();
    for (std::size_t i = 0; i < aShown.size() && m_fnPlaces; ++i) {
        const VerseMarks& m = aShown[i];
        if (!m.bookmark && m.note.empty()) {
            continue;
        }
        const QRect r = m_fnPlaces(i).reference;
        if (!r.isNull()) {
            add_mark_signs(m, r, aSigns);
        }
    }
    return aSigns;
}

void TRowMarks::show_marks() {
    m_pViewport->update();  // the highlights and the signs are painted with the viewport
    announce_signs_changed(m_pViewport);
}

void TRowMarks::paint(QPainter& oPainter) const {
    const bool blDark = palette_is_dark(m_pViewport->palette());
    const std::vector<VerseMarks>& aShown = shown();
    for (std::size_t i = 0; i < aShown.size() && m_fnPlaces; ++i) {
        const int iColour = static_cast<int>(aShown[i].highlight);
        const QRect r = iColour != 0 ? m_fnPlaces(i).row : QRect();
        if (!r.isNull()) {
            oPainter.fillRect(r, highlight_background(iColour, blDark));
        }
    }
    for (const TShownSign& oSign : shown_signs()) {
        paint_mark_sign(oPainter, QRectF(oSign.rect), oSign.blNote, m_pViewport->palette());
    }
}

bool TRowMarks::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched != m_pViewport) {
        return false;
    }
    if (pEvent->type() == QEvent::Paint) {
        // Behind the text: the view paints its text over what is painted here; the signs
        // stand where the reference line has no text.
        QPainter oPainter(m_pViewport);
        paint(oPainter);
        if (!m_blPainted) {
            // The first page is on the screen: its marks follow at once.
            m_blPainted = true;
            QTimer::singleShot(0, this, [this] { refresh(); });
        }
    } else if (pEvent->type() == QEvent::ToolTip) {
        return show_sign_tool_tip(shown_signs(), *static_cast<QHelpEvent*>(pEvent), m_pViewport);
    }
    return false;
}
