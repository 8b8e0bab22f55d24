/*
 * Keeps two layers: the entries read from the store, and the indexes of those the filter lets
 * through. reload() replaces both, while set_filter() works out only the indexes, so texts and
 * folded notes already made survive a change of filter. Each wraps its work in a model reset,
 * after which a view's old indexes no longer hold. A row number is a position in m_aShown, which
 * leads to the entry in m_aAll.
 */
#include "usermarks/marksmodel.h"

#include <QSize>

#include "marks/store.h"

using qrn::marks::VerseMarks;

TMarksModel::TMarksModel(QObject* pParent, std::function<QString(const VerseMarks&)> fnRowText)
    : QAbstractListModel(pParent), m_fnRowText(std::move(fnRowText)) {}

bool TMarksModel::reload(qrn::marks::MarksStore* pStore) {
    beginResetModel();
    m_aAll.clear();
    qrn::marks::MarksSet set;
    // No store counts as a successful read of nothing.
    const bool blRead = pStore == nullptr || pStore->read_all(set);
    for (VerseMarks& m : set.verses) {
        if (listed_in_window(m)) {
            m_aAll.push_back(TEntry{std::move(m), {}, {}, false});
        }
    }
    apply_filter();
    endResetModel();
    return blRead;
}

void TMarksModel::set_filter(int iLabel, const std::string& strLabel, const QString& strWords) {
    std::vector<std::string> aWords = qrn::marks::search_words(strWords.toStdString());
    // Compares the split words, not the typed text: typing that yields the same words causes no
    // reset, and the view keeps its selection.
    if (iLabel == m_iLabel && strLabel == m_strLabel && aWords == m_aWords) {
        return;
    }
    beginResetModel();
    m_iLabel = iLabel;
    m_strLabel = strLabel;
    m_aWords = std::move(aWords);
    m_oFilter.eLabels = m_iLabel == 0   ? TMarksFilter::TLabels::All
                        : m_iLabel == 1 ? TMarksFilter::TLabels::Unlabelled
                                        : TMarksFilter::TLabels::Label;
    m_oFilter.strLabel = m_strLabel;
    m_oFilter.aWords = m_aWords;
    apply_filter();
    endResetModel();
}

void TMarksModel::set_row_heights(int iOneLine, int iTwoLines) {
    m_iOneLine = iOneLine;
    m_iTwoLines = iTwoLines;
}

bool TMarksModel::passes(const TEntry& e) const {
    return passes_filter(m_oFilter, e.marks, e.folded, e.blFolded);
}

void TMarksModel::apply_filter() {
    m_aShown.clear();
    for (std::size_t i = 0; i < m_aAll.size(); ++i) {
        if (passes(m_aAll[i])) {
            m_aShown.push_back(static_cast<int>(i));
        }
    }
}

// iRow must lie in 0 to rowCount() - 1, as nothing is checked here. The reference holds only until
// the next reload().
const VerseMarks& TMarksModel::marks_at(int iRow) const {
    return m_aAll[static_cast<std::size_t>(m_aShown[static_cast<std::size_t>(iRow)])].marks;
}

int TMarksModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_aShown.size());
}

QVariant TMarksModel::data(const QModelIndex& index, int iRole) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return QVariant();
    }
    const TEntry& e =
        m_aAll[static_cast<std::size_t>(m_aShown[static_cast<std::size_t>(index.row())])];
    switch (iRole) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            // Null means not made yet; an empty text that is not null would count as made.
            if (e.text.isNull()) {
                e.text = m_fnRowText(e.marks);
            }
            return e.text;
        case Qt::SizeHintRole:
            // Known without the row's text, so that laying out every row looks up none.
            if (m_iOneLine > 0) {
                return QSize(0, e.marks.note.empty() ? m_iOneLine : m_iTwoLines);
            }
            return QVariant();
        default:
            return QVariant();
    }
}
