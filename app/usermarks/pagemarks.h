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

#include <cstdint>
#include <string>
#include <vector>

#include <QObject>
#include <QRect>
#include <QString>

#include "QRNDLL.h"
#include "marks/marks.h"
#include "usermarks/marksign.h"

class IQuirnTextData;
class QPainter;
class QPlainTextEdit;

namespace qrn::marks {
class MarksStore;
}

// One verse on the page: where it stands in the shown text and in the pane's document.
struct TPageVerse {
    ulong32 dwAbsVerse = 0;
    int iStart = 0;  // document position of its reference line
    int iEnd = 0;    // document position of the end of its text on the page
};

// The signs are painted with the pane's viewport, as the highlights are, and placed when it
// paints, when the text is laid out anyway: composing a page with marks costs no more layout
// than one without. Their tool tips come from the viewport's tool-tip events, and a screen
// reader finds each as a child of the viewport (usermarks/accessiblesigns.h).
class TPageMarks : public QObject {
  public:
    // The marks of pPane's page, made with the pane and kept until it goes.
    static TPageMarks* of(QPlainTextEdit* pPane);
    // The marks of pPane's page when they were made, else null.
    static TPageMarks* find(const QPlainTextEdit* pPane);

    // The page now holds these verses of pText: shows their marks, read from the store
    // unless what was read before still holds. Until the pane has painted its first page,
    // the marks wait for it: the store is opened, and the text's verses keyed, after the
    // first page is on the screen.
    void set_page(IQuirnTextData* pText, std::vector<TPageVerse> aVerses);
    // Reads the marks of the page's verses again and shows them (after a change).
    void refresh();

    // The verse holding document position iPosition, or null.
    const TPageVerse* verse_at(int iPosition) const;
    IQuirnTextData* text() const { return m_pText; }
    // The key of a verse of the page; false when it has none (see verse_key()).
    bool key_of(const TPageVerse& oVerse, qrn::marks::VerseKey& key) const;
    // What the store held for the verse's key at the last read (empty marks when none).
    qrn::marks::VerseMarks marks_of(const TPageVerse& oVerse) const;
    // What the verse shows: its key's marks with those of the further verses of the store's
    // numbering it holds (add_held_marks()).
    qrn::marks::VerseMarks shown_marks_of(const TPageVerse& oVerse) const;

    // Where a verse stands in the pane's viewport, across its width; null when it starts
    // below the pane.
    QRect verse_rect(const TPageVerse& oVerse) const;
    // The signs in the pane's viewport, top to bottom.
    std::vector<TShownSign> shown_signs() const;

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    explicit TPageMarks(QPlainTextEdit* pPane);
    // The marks of the page's verses: from the marks read before when they still hold and
    // cover the page, else read from the store (whole chapters, for the pages that follow).
    void read_marks(bool blForce);
    // The keys of the page's verses, found at the first need.
    const std::vector<qrn::marks::VerseKey>& keys() const;
    void show_marks();
    void paint(QPainter& oPainter) const;

    QPlainTextEdit* m_pPane;
    IQuirnTextData* m_pText = nullptr;
    std::vector<TPageVerse> m_aVerses;
    mutable std::vector<qrn::marks::VerseKey> m_aKeys;  // per verse; empty book: no key
    mutable std::vector<int> m_aHeld;  // per verse, the verses of the store's numbering it holds
    mutable bool m_blKeysKnown = false;
    bool m_blPainted = false;                      // the pane has painted a page
    std::vector<qrn::marks::VerseMarks> m_aMarks;  // per verse, of its key
    // Per verse, the marks of every verse it holds; empty while each holds one.
    std::vector<qrn::marks::VerseMarks> m_aShown;
    const std::vector<qrn::marks::VerseMarks>& shown() const;

    // What was read from the store: the marks of every verse from m_readFirst to m_readLast
    // with one, in canonical order, as they were after m_llChangesSeen changes of its own.
    const qrn::marks::MarksStore* m_pReadFrom = nullptr;
    std::string m_strReadPath;  // the file of m_pReadFrom
    qrn::marks::VerseKey m_readFirst;
    qrn::marks::VerseKey m_readLast;
    std::int64_t m_llChangesSeen = 0;
    std::vector<qrn::marks::VerseMarks> m_aRead;
};

#endif
