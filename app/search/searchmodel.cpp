#include "search/searchmodel.h"

#include <algorithm>
#include <string>

#include "state/charset1252.h"
#include "state/versereference.h"
#include "view/opentext.h"
#include "view/reference.h"

namespace {

// Characters of a verse shown after its heading; the list elides what does not fit.
constexpr int kShownChars = 160;

}  // namespace

TSearchModel::TSearchModel(QObject* pParent) : QAbstractListModel(pParent) {}

TSearchModel::~TSearchModel() = default;

bool TSearchModel::open(const char* cszPath) {
    beginResetModel();
    m_aHits.clear();
    m_blReference = false;
    m_pText = std::make_unique<qrn::OpenText>();
    std::string strError;
    if (cszPath == nullptr || !m_pText->open(cszPath, strError)) {
        m_pText.reset();
    }
    endResetModel();
    return m_pText != nullptr;
}

void TSearchModel::set_query(const QString& strTyped, TScope eScope, ulong32 dwPart,
                             ulong32 dwAbsBook, bool blExact) {
    beginResetModel();
    m_aHits.clear();
    m_blReference = false;
    m_eRefusal = qrn::WordSearch::Refusal::kNone;
    m_strRefused.clear();
    if (m_pText != nullptr) {
        const qrn::QrnView& v = m_pText->view();
        const std::string strUtf8 = strTyped.trimmed().toStdString();
        std::string strError;
        qrn::VerseRange oRange;
        if (!strUtf8.empty() && qrn::parse_range(*m_pText, strUtf8, oRange, strError) &&
            oRange.first < oRange.end) {
            m_blReference = true;
            m_dwReference = oRange.first;
        }
        // The verses of the scope.
        ulong32 dwFirst = 0;
        ulong32 dwEnd = v.verse_count();
        if (eScope == kThisPart && dwPart < v.part_count()) {
            dwFirst = v.chapter_start[v.book_start[v.part_start[dwPart]]];
            dwEnd = v.chapter_start[v.book_start[v.part_start[dwPart + 1]]];
        } else if (eScope == kThisBook && dwAbsBook < v.book_count()) {
            dwFirst = v.chapter_start[v.book_start[dwAbsBook]];
            dwEnd = v.chapter_start[v.book_start[dwAbsBook + 1]];
        }
        qrn::WordSearch oSearch;
        const std::vector<std::string> aPhrases = qrn::split_query(strUtf8);
        const auto eLetters =
            blExact ? qrn::WordSearch::Letters::kExact : qrn::WordSearch::Letters::kLoose;
        if (!aPhrases.empty() && oSearch.prepare(v, aPhrases, strError, eLetters)) {
            // A damaged verse ends the search there; what was found before it stays.
            m_aHits = oSearch.run(dwFirst, dwEnd);
        } else if (!aPhrases.empty() && !m_blReference) {
            m_eRefusal = oSearch.refusal();
            m_strRefused = QString::fromStdString(oSearch.refused_word());
        }
    }
    endResetModel();
}

ulong32 TSearchModel::verse_of_row(int iRow) const {
    if (m_blReference) {
        if (iRow == 0) {
            return m_dwReference;
        }
        --iRow;
    }
    return iRow >= 0 && iRow < hit_count() ? m_aHits[static_cast<std::size_t>(iRow)] : 0;
}

QString TSearchModel::count_text() const {
    using Refusal = qrn::WordSearch::Refusal;
    switch (m_eRefusal) {
        case Refusal::kTooManyWords:
            return tr("Höchstens %1 Wörter").arg(qrn::WordSearch::kMaxTerms);
        case Refusal::kStarInsideWord:
            return tr("„%1“: * darf nur am Ende eines Wortes stehen").arg(m_strRefused);
        case Refusal::kNoLetter:
            return tr("„%1“ enthält weder Buchstaben noch Ziffern").arg(m_strRefused);
        case Refusal::kNoWords:
        case Refusal::kNone:
            break;
    }
    switch (hit_count()) {
        case 0:
            return tr("Keine Fundstelle");
        case 1:
            return tr("1 Fundstelle");
        default:
            return tr("%1 Fundstellen").arg(hit_count());
    }
}

QString TSearchModel::heading(ulong32 dwVerse) const {
    if (m_pText == nullptr || dwVerse >= m_pText->view().verse_count()) {
        return QString();
    }
    const qrn::QrnView& v = m_pText->view();
    const ulong32 dwChapter = v.chapter_of_verse(dwVerse);
    const ulong32 dwBook = v.book_of_chapter(dwChapter);
    const std::string_view name = v.book_names[dwBook];
    return verse_reference(from_cp1252(name.data(), name.size()),
                           dwChapter - v.book_start[dwBook] + 1,
                           dwVerse - v.chapter_start[dwChapter] + 1);
}

QString TSearchModel::verse_start(ulong32 dwVerse) const {
    // One piece of the verse is enough for the start a row shows; a long verse stops there.
    std::string strOut(std::max<std::size_t>(m_pText->piece_room(), 4 * kShownChars), '\0');
    qrn::OpenText::VerseCursor oCursor = m_pText->start_verse(dwVerse);
    const char* pEnd = m_pText->write_verse(oCursor, strOut.data(), strOut.data() + strOut.size());
    if (pEnd == nullptr) {
        return QString();
    }
    QString strText = QString::fromUtf8(strOut.data(), pEnd - strOut.data());
    if (strText.size() > kShownChars || oCursor.next < oCursor.end) {
        strText.truncate(kShownChars);
        strText += QChar(0x2026);
    }
    return strText;
}

int TSearchModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : hit_count() + (m_blReference ? 1 : 0);
}

QVariant TSearchModel::data(const QModelIndex& index, int iRole) const {
    if (!index.isValid() || index.row() >= rowCount() || iRole != Qt::DisplayRole) {
        return QVariant();
    }
    const ulong32 dwVerse = verse_of_row(index.row());
    if (m_blReference && index.row() == 0) {
        return tr("Gehe zu %1").arg(heading(dwVerse));
    }
    return heading(dwVerse) + QStringLiteral("  ") + verse_start(dwVerse);
}
