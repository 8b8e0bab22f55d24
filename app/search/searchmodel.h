// The rows of the search dialog: the query of the reader's core (reader/searchquery.h) in
// words. Rows are decoded when they are shown, so that a query matching tens of thousands of
// verses is ready as soon as its count is.
#ifndef QRN_APP_SEARCH_SEARCHMODEL_H
#define QRN_APP_SEARCH_SEARCHMODEL_H

#include <vector>

#include <QAbstractListModel>
#include <QCoreApplication>

#include "QRNDLL.h"
#include "reader/searchquery.h"

class TSearchModel : public QAbstractListModel {
    Q_DECLARE_TR_FUNCTIONS(TSearchModel)

  public:
    using TScope = TSearchScope;
    static constexpr TScope kWholeText = ::kWholeText;
    static constexpr TScope kThisPart = ::kThisPart;
    static constexpr TScope kThisBook = ::kThisBook;

    explicit TSearchModel(QObject* pParent = nullptr);
    ~TSearchModel() override;

    // Opens the text file at cszPath for searching (nothing else reads it); false, with no
    // rows, when it cannot be read.
    bool open(const char* cszPath);
    bool is_open() const { return m_oQuery.is_open(); }

    // Finds what strTyped names within eScope of the position (dwPart, dwAbsBook), ignoring
    // accents unless blExact (case is ignored either way).
    void set_query(const QString& strTyped, TScope eScope, ulong32 dwPart, ulong32 dwAbsBook,
                   bool blExact = false, bool blInNotes = false);
    // Whether the open text holds extras: Strong's numbers, headings and notes are searched.
    bool has_extras() const { return m_oQuery.has_extras(); }

    // The verses found, the row that goes to a reference aside.
    int hit_count() const { return m_oQuery.hit_count(); }
    const std::vector<ulong32>& hits() const { return m_oQuery.hits(); }
    // Whether row 0 goes to a typed reference.
    bool has_reference_row() const { return m_oQuery.has_reference_row(); }
    // The absolute verse a row leads to.
    ulong32 verse_of_row(int iRow) const { return m_oQuery.verse_of_row(iRow); }
    // "1 Fundstelle", "N Fundstellen" or "Keine Fundstelle"; for a query the search refuses
    // (too many words, a word without letters), why.
    QString count_text() const;
    // The same words for any search: a refusal, else the count of what was found.
    static QString count_words(qrn::WordSearch::Refusal eRefusal, const QString& strRefused,
                               int iHits);
    // The heading the page writes for an absolute verse: "John 3,16".
    QString heading(ulong32 dwVerse) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int iRole) const override;

  private:
    QString verse_start(ulong32 dwVerse) const;

    TSearchQuery m_oQuery;
};

#endif
