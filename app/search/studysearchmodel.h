// The rows of the search dialog when it searches a study text instead of the shown Bible:
// the entries found (reader/studyshelf.h), each under its heading ("John 3:16-21", "G26",
// "FAITH") with the first line of its text. Rows are read when they are shown.
#ifndef QRN_APP_SEARCH_STUDYSEARCHMODEL_H
#define QRN_APP_SEARCH_STUDYSEARCHMODEL_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QCoreApplication>

#include "reader/studyshelf.h"

class TStudySearchModel : public QAbstractListModel {
    Q_DECLARE_TR_FUNCTIONS(TStudySearchModel)

  public:
    explicit TStudySearchModel(QObject* pParent = nullptr);
    ~TStudySearchModel() override;

    // Lists the study texts of aDirs (again); no rows until the next query.
    void set_directories(const std::vector<std::string>& aDirs);
    const std::vector<TStudyText>& texts() const { return m_aTexts; }

    // Finds what strTyped names in text iText of texts(), ignoring accents and points unless
    // blExact (case is ignored either way).
    void set_query(int iText, const QString& strTyped, bool blExact);
    int hit_count() const { return static_cast<int>(m_aFound.size()); }
    // As the Bible's search words it; for a text that cannot be read, why.
    QString count_text() const;
    // Where row iRow's entry stands; false when there is no such row.
    bool place_of_row(int iRow, TStudyPlace& oOut) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int iRole) const override;

  private:
    std::unique_ptr<TStudyShelf> m_pShelf;
    std::vector<TStudyText> m_aTexts;
    std::size_t m_uFile = 0;
    std::vector<std::uint32_t> m_aFound;
    std::string m_strError;
};

#endif
