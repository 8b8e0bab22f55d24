// The user's marks on the rows of the parallel view. A row is one verse in the English
// numbering, the numbering the store keys by, or a few where a text holds them in one verse
// (German Psalm 13:6 holds English 13:5 and 13:6), so a row has one key, the first, and shows
// the marks of all its verses whatever text each column shows: its highlight lies behind the
// whole row, its signs stand beside the row's reference. The view says where the rows stand; this
// reads the store (once for a page), paints the signs with the view's viewport and answers for them
// there: their tool tips, and what a screen reader finds (usermarks/accessiblesigns.h).
#ifndef QRN_APP_USERMARKS_ROWMARKS_H
#define QRN_APP_USERMARKS_ROWMARKS_H

#include <functional>
#include <vector>

#include <QObject>
#include <QRect>

#include "marks/marks.h"
#include "usermarks/marksign.h"
#include "versify/versify.h"

class QPainter;
class QWidget;

// The store's key of a verse keyed in the numbering tables' form (canonical book index,
// chapter and verse from 1); false for a book past the canon or numbers the store refuses.
bool store_key(const qrn::VerseKey& oKey, qrn::marks::VerseKey& out);

class TRowMarks : public QObject {
  public:
    // Where a row stands in the viewport: the whole row, and the first line of its reference
    // from the end of its text to the row's right edge; both null for a row out of sight.
    struct TRowPlace {
        QRect row;
        QRect reference;
    };
    using TRowPlaces = std::function<TRowPlace(std::size_t uRow)>;

    // The marks of the rows painted on pViewport, kept until it goes.
    explicit TRowMarks(QWidget* pViewport);
    // The row marks of pViewport when they were made, else null.
    static TRowMarks* find(const QWidget* pViewport);

    // The page now holds rows of these keys (an empty book for a row without one), each
    // holding aHeld verses from its key on, which fnPlaces finds: reads their marks and shows
    // them. Until the viewport has painted its first page, the marks wait for it: the store is
    // opened after the first page is on the screen.
    void set_rows(std::vector<qrn::marks::VerseKey> aKeys, std::vector<int> aHeld,
                  TRowPlaces fnPlaces);
    // Reads the marks of the same rows again and shows them (after a change).
    void refresh();

    std::size_t row_count() const { return m_aKeys.size(); }
    // The key of a row; false for a row without one.
    bool key_of(std::size_t uRow, qrn::marks::VerseKey& key) const;
    // What the store held for a row's key at the last read.
    qrn::marks::VerseMarks marks_of(std::size_t uRow) const;
    // What the row shows: the marks of all its verses (add_held_marks()).
    qrn::marks::VerseMarks shown_marks_of(std::size_t uRow) const;
    // The signs in the viewport, top to bottom.
    std::vector<TShownSign> shown_signs() const;

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    void show_marks();
    void paint(QPainter& oPainter) const;

    QWidget* m_pViewport;
    std::vector<qrn::marks::VerseKey> m_aKeys;
    std::vector<int> m_aHeld;
    std::vector<qrn::marks::VerseMarks> m_aMarks;  // of each row's key
    // Of all the verses of each row; empty while each row holds one.
    std::vector<qrn::marks::VerseMarks> m_aShown;
    const std::vector<qrn::marks::VerseMarks>& shown() const;
    TRowPlaces m_fnPlaces;
    bool m_blPainted = false;  // the viewport has painted a page
};

#endif
