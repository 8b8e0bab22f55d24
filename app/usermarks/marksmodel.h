// The rows of the marks window: every bookmark and note, read from the store once per
// refresh and filtered in memory by label and by the words of the notes, so that a keystroke
// in the search costs no query. A row's text (reference, labels, start of the verse, start of
// the note) is made when a view first asks for it, so that only the rows on the screen are
// looked up in the shown text.
#ifndef QRN_APP_USERMARKS_MARKSMODEL_H
#define QRN_APP_USERMARKS_MARKSMODEL_H

#include <functional>
#include <string>
#include <vector>

#include <QAbstractListModel>

#include "marks/marks.h"
#include "reader/markslist.h"

namespace qrn::marks {
class MarksStore;
}

class TMarksModel : public QAbstractListModel {
  public:
    // fnRowText makes a row's text from its marks.
    TMarksModel(QObject* pParent, std::function<QString(const qrn::marks::VerseMarks&)> fnRowText);

    // Reads every mark of pStore (none when it is null) and lists those the filter lets
    // through. False when the store could not be read (then nothing is listed).
    bool reload(qrn::marks::MarksStore* pStore);
    // What is listed: iLabel 0 every mark, 1 bookmarks without a label, 2 and above those with
    // the label strLabel; and of those, with words, only marks whose note holds every word
    // (case ignored).
    void set_filter(int iLabel, const std::string& strLabel, const QString& strWords);
    // The height of a row of one line and of two (a row with a note), for the view's layout.
    void set_row_heights(int iOneLine, int iTwoLines);

    const qrn::marks::VerseMarks& marks_at(int iRow) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int iRole = Qt::DisplayRole) const override;

  private:
    struct TEntry {
        qrn::marks::VerseMarks marks;
        mutable std::string folded;  // the note case folded, made at the first search
        mutable QString text;        // the row's text, made at the first need
        mutable bool blFolded = false;
    };
    bool passes(const TEntry& e) const;
    void apply_filter();

    std::function<QString(const qrn::marks::VerseMarks&)> m_fnRowText;
    std::vector<TEntry> m_aAll;  // every bookmark and note, in canonical order
    std::vector<int> m_aShown;   // indexes into m_aAll of the rows listed
    int m_iLabel = 0;
    std::string m_strLabel;
    std::vector<std::string> m_aWords;  // case folded
    TMarksFilter m_oFilter;             // the three above
    int m_iOneLine = 0;
    int m_iTwoLines = 0;
};

#endif
