/*
 * Lists the entries of one study text that match a query. The directories must be set first, which
 * builds the shelf that does the searching and reading; a query then stores the entry numbers
 * found and the text they belong to. Rows and places are looked up from that pair on demand, so
 * both must change together within a model reset.
 */
#include "search/studysearchmodel.h"

#include "search/searchmodel.h"

namespace {

// Characters of an entry shown after its heading; the list elides what does not fit.
constexpr int kShownChars = 160;

}  // namespace

TStudySearchModel::TStudySearchModel(QObject* pParent) : QAbstractListModel(pParent) {}

TStudySearchModel::~TStudySearchModel() = default;

void TStudySearchModel::set_directories(const std::vector<std::string>& aDirs) {
    beginResetModel();
    m_pShelf = std::make_unique<TStudyShelf>(aDirs);
    m_aTexts = m_pShelf->texts();
    // Entry numbers found through the old shelf mean nothing to the new one.
    m_aFound.clear();
    m_strError.clear();
    endResetModel();
}

void TStudySearchModel::set_query(int iText, const QString& strTyped, bool blExact) {
    beginResetModel();
    m_aFound.clear();
    m_strError.clear();
    // An index outside the list, such as -1, leaves the model with no rows and no error.
    if (m_pShelf != nullptr && iText >= 0 && iText < static_cast<int>(m_aTexts.size())) {
        m_uFile = m_aTexts[static_cast<std::size_t>(iText)].m_uFile;
        m_pShelf->search(m_uFile, strTyped.trimmed().toStdString(), blExact, m_aFound, m_strError);
    }
    endResetModel();
}

QString TStudySearchModel::count_text() const {
    // A read error comes before the count, which would otherwise pass an unreadable text off as
    // one without matches.
    if (!m_strError.empty()) {
        return tr("Der Studientext kann nicht gelesen werden: %1")
            .arg(QString::fromStdString(m_strError));
    }
    if (m_pShelf == nullptr) {
        return TSearchModel::count_words(qrn::WordSearch::Refusal::kNone, QString(), 0);
    }
    const qrn::study::EntrySearch& oSearch = m_pShelf->last_search();
    return TSearchModel::count_words(oSearch.refusal(),
                                     QString::fromStdString(oSearch.refused_word()), hit_count());
}

bool TStudySearchModel::place_of_row(int iRow, TStudyPlace& oOut) const {
    TStudyRow oRow;
    // The range test must come first: with no hits it ends the condition before m_pShelf, null
    // until directories are set, is used. On false, oOut is left untouched.
    if (iRow < 0 || iRow >= hit_count() ||
        !m_pShelf->row(m_uFile, m_aFound[static_cast<std::size_t>(iRow)], oRow)) {
        return false;
    }
    oOut = oRow.m_oPlace;
    return true;
}

int TStudySearchModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : hit_count();
}

QVariant TStudySearchModel::data(const QModelIndex& index, int iRole) const {
    TStudyRow oRow;
    // Other roles are turned away before the shelf is asked, so only display text costs a lookup.
    if (!index.isValid() || index.row() >= hit_count() || iRole != Qt::DisplayRole ||
        !m_pShelf->row(m_uFile, m_aFound[static_cast<std::size_t>(index.row())], oRow)) {
        return QVariant();
    }
    QString strStart = QString::fromStdString(oRow.m_strStart);
    if (strStart.size() > kShownChars) {
        strStart.truncate(kShownChars);
        strStart += QChar(0x2026);
    }
    return QString::fromStdString(oRow.m_strHeading) + QStringLiteral("  ") + strStart;
}
