/*
 * Presents the verses a query found as a flat Qt list. Opening a text or setting a query swaps all
 * rows inside a model reset, while the query object keeps the hits and any refusal. The count line
 * and the rows are then read back from that object, so they describe the last query. A row is just
 * a verse number until the view asks for its text.
 */
#include "search/searchmodel.h"

#include <string>
#include <string_view>

#include "state/charset1252.h"
#include "reader/referenceplace.h"
#include "state/language.h"

namespace {

// Characters of a verse shown after its heading; the list elides what does not fit.
constexpr int kShownChars = 160;

}  // namespace

TSearchModel::TSearchModel(QObject* pParent) : QAbstractListModel(pParent) {}

TSearchModel::~TSearchModel() = default;

// The reset is closed on failure too, so attached views drop their old indexes either way.
bool TSearchModel::open(const char* cszPath) {
    beginResetModel();
    const bool blOpen = m_oQuery.open(cszPath);
    endResetModel();
    return blOpen;
}

void TSearchModel::set_query(const QString& strTyped, TScope eScope, ulong32 dwPart,
                             ulong32 dwAbsBook, bool blExact, bool blInNotes) {
    beginResetModel();
    m_oQuery.set_query(strTyped.trimmed().toStdString(), eScope, dwPart, dwAbsBook, blExact,
                       blInNotes);
    endResetModel();
}

QString TSearchModel::count_text() const {
    return count_words(m_oQuery.refusal(), QString::fromStdString(m_oQuery.refused_word()),
                       hit_count());
}

// A refusal outranks the count. Blank input is not worded as a refusal: kNoWords falls through to
// the count, so 0 hits read "Keine Fundstelle". Being static, it also serves the study text model.
QString TSearchModel::count_words(qrn::WordSearch::Refusal eRefusal, const QString& strRefused,
                                  int iHits) {
    using Refusal = qrn::WordSearch::Refusal;
    switch (eRefusal) {
        case Refusal::kTooManyWords:
            return tr("Höchstens %1 Wörter").arg(qrn::WordSearch::kMaxTerms);
        case Refusal::kStarInsideWord:
            return tr("„%1“: * darf nur am Ende eines Wortes stehen").arg(strRefused);
        case Refusal::kNoLetter:
            return tr("„%1“ enthält weder Buchstaben noch Ziffern").arg(strRefused);
        case Refusal::kNoWords:
        case Refusal::kNone:
            break;
    }
    switch (iHits) {
        case 0:
            return tr("Keine Fundstelle");
        case 1:
            return tr("1 Fundstelle");
        default:
            return tr("%1 Fundstellen").arg(iHits);
    }
}

QString TSearchModel::heading(ulong32 dwVerse) const {
    std::string_view svBook;
    ulong32 dwChapter = 0;
    ulong32 dwVerseNo = 0;
    if (!m_oQuery.place(dwVerse, svBook, dwChapter, dwVerseNo)) {
        return QString();
    }
    // The heading is put together in the text's own encoding and converted once as a whole;
    // is_utf8() picks the decoder.
    const std::string strHeading = verse_reference(svBook, dwChapter, dwVerseNo, reference_style());
    return m_oQuery.is_utf8() ? QString::fromStdString(strHeading)
                              : from_cp1252(strHeading.data(), strHeading.size());
}

QString TSearchModel::verse_start(ulong32 dwVerse) const {
    std::string strStart;
    bool blMore = false;
    // UTF-8 needs at most four bytes for a character, so a limit of 640 leaves room for the 160
    // shown.
    if (!m_oQuery.verse_start(dwVerse, 4 * kShownChars, strStart, blMore)) {
        return QString();
    }
    QString strText = QString::fromStdString(strStart);
    // Either condition earns the ellipsis: 200 characters become 160 plus the mark, while 150 with
    // blMore set stay whole and still get it.
    if (strText.size() > kShownChars || blMore) {
        strText.truncate(kShownChars);
        strText += QChar(0x2026);
    }
    return strText;
}

int TSearchModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_oQuery.row_count();
}

QVariant TSearchModel::data(const QModelIndex& index, int iRole) const {
    if (!index.isValid() || index.row() >= rowCount() || iRole != Qt::DisplayRole) {
        return QVariant();
    }
    const ulong32 dwVerse = verse_of_row(index.row());
    // The reference row shows its target without verse text.
    if (has_reference_row() && index.row() == 0) {
        return tr("Gehe zu %1").arg(heading(dwVerse));
    }
    return heading(dwVerse) + QStringLiteral("  ") + verse_start(dwVerse);
}
