// The user's marks on the rows of the parallel view. A row is one verse in the English
// numbering, the numbering the store keys by, so a row has one key and one set of marks
// whatever text each column shows: its highlight is painted behind the whole row, its signs
// stand beside the row's reference. The view says where the rows stand; this reads the store
// (once for a page) and keeps the signs, small widgets that carry the tool tip and what a
// screen reader says of them.
#ifndef QRN_APP_USERMARKS_ROWMARKS_H
#define QRN_APP_USERMARKS_ROWMARKS_H

#include <functional>
#include <vector>

#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>

#include "marks/marks.h"
#include "versify/versify.h"

class QPalette;
class QWidget;
class TMarkSign;

// The store's key of a verse keyed in the numbering tables' form (canonical book index,
// chapter and verse from 1); false for a book past the canon or numbers the store refuses.
bool store_key(const qrn::VerseKey& oKey, qrn::marks::VerseKey& out);

// What the store holds for each of aKeys, read in one go: empty marks for a key with an empty
// book, for a key without marks, and for every key while there is no store.
std::vector<qrn::marks::VerseMarks> read_marks(const std::vector<qrn::marks::VerseKey>& aKeys);

// What a sign is called and what it tells: "Notiz" and the note's text, or "Lesezeichen" and
// the bookmark's labels.
void mark_sign_texts(const qrn::marks::VerseMarks& oMarks, bool blNote, QString& strName,
                     QString& strAbout);

class TRowMarks : public QObject {
  public:
    // The signs are made on pViewport, the widget the rows are painted on.
    explicit TRowMarks(QWidget* pViewport);

    // The page now holds rows of these keys (an empty book for a row without one): reads
    // their marks.
    void set_rows(std::vector<qrn::marks::VerseKey> aKeys);
    // Reads the marks of the same rows again (after a change).
    void refresh();

    std::size_t row_count() const { return m_aKeys.size(); }
    // The key of a row; false for a row without one.
    bool key_of(std::size_t uRow, qrn::marks::VerseKey& key) const;
    // What the store held for a row at the last read.
    qrn::marks::VerseMarks marks_of(std::size_t uRow) const;
    // The colour behind a row on oPalette; invalid for a row without a highlight.
    QColor row_colour(std::size_t uRow, const QPalette& oPalette) const;

    // Puts the signs of the rows' bookmarks and notes beside their references: fnReference
    // gives, in the viewport, the line of a row's reference from the end of its text on
    // (a null rect for a row out of sight).
    void place_signs(const std::function<QRect(std::size_t uRow)>& fnReference);

  private:
    TMarkSign* sign(std::size_t uIndex);

    QWidget* m_pViewport;
    std::vector<qrn::marks::VerseKey> m_aKeys;
    std::vector<qrn::marks::VerseMarks> m_aMarks;
    std::vector<TMarkSign*> m_aSigns;  // made once, reused page after page
    std::size_t m_uSignsUsed = 0;
};

#endif
