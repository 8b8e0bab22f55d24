#include "usermarks/rowmarks.h"

#include <utility>

#include <QCoreApplication>
#include <QWidget>

#include "books/canon.h"
#include "look/colours.h"
#include "marks/store.h"
#include "state/readermarks.h"
#include "usermarks/marksign.h"

using qrn::marks::VerseKey;
using qrn::marks::VerseMarks;

bool store_key(const qrn::VerseKey& oKey, VerseKey& out) {
    if (oKey.book >= qrn::canon_size()) {
        return false;
    }
    out.book = qrn::canon_begin()[oKey.book].code;
    out.chapter = static_cast<int>(std::min<std::uint32_t>(oKey.place.chapter, 1u << 20));
    out.verse = static_cast<int>(std::min<std::uint32_t>(oKey.place.verse, 1u << 20));
    return qrn::marks::valid_key(out);
}

std::vector<VerseMarks> read_marks(const std::vector<VerseKey>& aKeys) {
    std::vector<VerseMarks> aMarks(aKeys.size());
    qrn::marks::MarksStore* pStore = reader_marks(false);
    const VerseKey* pFirst = nullptr;
    const VerseKey* pLast = nullptr;
    for (const VerseKey& k : aKeys) {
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
    if (pStore == nullptr || pFirst == nullptr) {
        return aMarks;
    }
    std::vector<VerseMarks> aFound;
    pStore->changed_elsewhere();  // this read sees every change so far
    pStore->marks_in_range(*pFirst, *pLast, aFound);
    for (VerseMarks& m : aFound) {
        for (std::size_t i = 0; i < aKeys.size(); ++i) {
            if (aKeys[i] == m.key) {
                aMarks[i] = m;
            }
        }
    }
    return aMarks;
}

void mark_sign_texts(const VerseMarks& oMarks, bool blNote, QString& strName, QString& strAbout) {
    strName = blNote ? QCoreApplication::translate("Marks", "Notiz")
                     : QCoreApplication::translate("Marks", "Lesezeichen");
    strAbout.clear();
    if (blNote) {
        strAbout = QString::fromStdString(oMarks.note);
        return;
    }
    for (const std::string& l : oMarks.labels) {
        strAbout +=
            (strAbout.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromStdString(l);
    }
}

TRowMarks::TRowMarks(QWidget* pViewport) : QObject(pViewport), m_pViewport(pViewport) {}

void TRowMarks::set_rows(std::vector<VerseKey> aKeys) {
    m_aKeys = std::move(aKeys);
    refresh();
}

void TRowMarks::refresh() {
    m_aMarks = read_marks(m_aKeys);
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

QColor TRowMarks::row_colour(std::size_t uRow, const QPalette& oPalette) const {
    const int iColour = uRow < m_aMarks.size() ? static_cast<int>(m_aMarks[uRow].highlight) : 0;
    return iColour == 0 ? QColor() : highlight_background(iColour, palette_is_dark(oPalette));
}

TMarkSign* TRowMarks::sign(std::size_t uIndex) {
    while (m_aSigns.size() <= uIndex) {
        m_aSigns.push_back(new TMarkSign(m_pViewport));
    }
    return m_aSigns[uIndex];
}

void TRowMarks::place_signs(const std::function<QRect(std::size_t)>& fnReference) {
    std::size_t uUsed = 0;
    for (std::size_t i = 0; i < m_aMarks.size(); ++i) {
        const VerseMarks& m = m_aMarks[i];
        if (!m.bookmark && m.note.empty()) {
            continue;
        }
        const QRect r = fnReference(i);
        if (r.isNull()) {
            continue;
        }
        const int iSide = mark_sign_side(r.height());
        int x = r.left() + iSide / 2;
        for (const bool blNote : {false, true}) {
            if (blNote ? m.note.empty() : !m.bookmark) {
                continue;
            }
            TMarkSign* pSign = sign(uUsed++);
            QString strName;
            QString strAbout;
            mark_sign_texts(m, blNote, strName, strAbout);
            // Page after page most signs stay what they were: only a change is passed on.
            if (pSign->m_blNote != blNote) {
                pSign->m_blNote = blNote;
                pSign->update();
            }
            if (pSign->accessibleName() != strName) {
                pSign->setAccessibleName(strName);
            }
            if (pSign->accessibleDescription() != strAbout) {
                pSign->setAccessibleDescription(strAbout);
            }
            const QString strTip = strAbout.isEmpty() ? strName : strAbout;
            if (pSign->toolTip() != strTip) {
                pSign->setToolTip(strTip);
            }
            pSign->setGeometry(x, r.top() + (r.height() - iSide) / 2, iSide, iSide);
            pSign->show();
            x += iSide + kMarkSignGap;
        }
    }
    for (std::size_t i = uUsed; i < m_uSignsUsed && i < m_aSigns.size(); ++i) {
        m_aSigns[i]->hide();
    }
    m_uSignsUsed = uUsed;
}
