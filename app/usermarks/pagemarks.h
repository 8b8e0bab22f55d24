// app/usermarks/: the user's marks in the reader: on the page (the highlight behind a verse,
// a sign beside its reference for a bookmark and for a note), the verse actions of the
// pane's context menu, and the marks window. It reaches the store through state and gets
// from the main window what it needs of it (the pane, the page's verses, a jump), so that
// it includes nothing from the window.
//
// The marks on the page: which verses the page holds, where, and what the store has for
// them. Showing them changes no character of the page, so a mark set or removed leaves the
// page as it stands (same first verse, same lines, same selection).
#ifndef QRN_APP_USERMARKS_PAGEMARKS_H
#define QRN_APP_USERMARKS_PAGEMARKS_H

#include <vector>

#include <QObject>
#include <QRect>

#include "QRNDLL.h"
#include "marks/marks.h"

class IQuirnTextData;
class QPlainTextEdit;
class TMarkSign;

// One verse on the page: where it stands in the shown text and in the pane's document.
struct TPageVerse {
    ulong32 dwAbsVerse = 0;
    int iStart = 0;  // document position of its reference line
    int iEnd = 0;    // document position of the end of its text on the page
};

class TPageMarks : public QObject {
  public:
    // The marks of pPane's page, made with the pane and kept until it goes.
    static TPageMarks* of(QPlainTextEdit* pPane);

    // The page now holds these verses of pText: reads their marks and shows them.
    void set_page(IQuirnTextData* pText, std::vector<TPageVerse> aVerses);
    // Reads the marks of the page's verses again and shows them (after a change).
    void refresh();

    // The verse holding document position iPosition, or null.
    const TPageVerse* verse_at(int iPosition) const;
    IQuirnTextData* text() const { return m_pText; }
    // The key of a verse of the page; false when its book has no canonical code.
    bool key_of(const TPageVerse& oVerse, qrn::marks::VerseKey& key) const;
    // What the store held for the verse at the last read (empty marks when none).
    qrn::marks::VerseMarks marks_of(const TPageVerse& oVerse) const;

    // Where a verse stands in the pane's viewport, across its width; null when it starts
    // below the pane.
    QRect verse_rect(const TPageVerse& oVerse) const;

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    explicit TPageMarks(QPlainTextEdit* pPane);
    void show_marks();
    void place_signs();
    TMarkSign* sign(std::size_t uIndex);

    QPlainTextEdit* m_pPane;
    IQuirnTextData* m_pText = nullptr;
    std::vector<TPageVerse> m_aVerses;
    std::vector<qrn::marks::VerseKey> m_aKeys;     // per verse; empty book: no code
    std::vector<qrn::marks::VerseMarks> m_aMarks;  // per verse
    std::vector<TMarkSign*> m_aSigns;              // made once, reused page after page
    std::size_t m_uSignsUsed = 0;
};

#endif
