// The rows of the search dialog: what a typed query finds in one text, through the same
// search engine as the command line's (library qrnview). A query that reads as a reference
// ("John 3,16", "Ps 23") first gives a row that goes there; then one row per verse that holds
// every word and phrase. Rows are decoded when they are shown, so that a query matching tens
// of thousands of verses is ready as soon as its count is.
#ifndef QRN_APP_SEARCH_SEARCHMODEL_H
#define QRN_APP_SEARCH_SEARCHMODEL_H

#include <memory>
#include <vector>

#include <QAbstractListModel>
#include <QCoreApplication>

#include "QRNDLL.h"
#include "view/search.h"

namespace qrn {
class OpenText;
}

class TSearchModel : public QAbstractListModel {
    Q_DECLARE_TR_FUNCTIONS(TSearchModel)

  public:
    // Where a query looks: the whole text, or the part or book of a position.
    enum TScope { kWholeText = 0, kThisPart = 1, kThisBook = 2 };

    explicit TSearchModel(QObject* pParent = nullptr);
    ~TSearchModel() override;

    // Opens the text file at cszPath for searching (nothing else reads it); false, with no
    // rows, when it cannot be read.
    bool open(const char* cszPath);
    bool is_open() const { return m_pText != nullptr; }

    // Finds what strTyped names within eScope of the position (dwPart, dwAbsBook), ignoring
    // accents unless blExact (case is ignored either way).
    void set_query(const QString& strTyped, TScope eScope, ulong32 dwPart, ulong32 dwAbsBook,
                   bool blExact = false);

    // The verses found, the row that goes to a reference aside.
    int hit_count() const { return static_cast<int>(m_aHits.size()); }
    const std::vector<ulong32>& hits() const { return m_aHits; }
    // Whether row 0 goes to a typed reference.
    bool has_reference_row() const { return m_blReference; }
    // The absolute verse a row leads to.
    ulong32 verse_of_row(int iRow) const;
    // "1 Fundstelle", "N Fundstellen" or "Keine Fundstelle"; for a query the search refuses
    // (too many words, a word without letters), why.
    QString count_text() const;
    // The heading the page writes for an absolute verse: "John 3,16".
    QString heading(ulong32 dwVerse) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int iRole) const override;

  private:
    QString verse_start(ulong32 dwVerse) const;

    std::unique_ptr<qrn::OpenText> m_pText;
    std::vector<ulong32> m_aHits;
    qrn::WordSearch::Refusal m_eRefusal = qrn::WordSearch::Refusal::kNone;
    QString m_strRefused;  // the word the refusal names
    bool m_blReference = false;
    ulong32 m_dwReference = 0;
};

#endif
