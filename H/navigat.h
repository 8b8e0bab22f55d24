// TNavigator: a position (one verse) in one text, named both by relative numbers (part,
// book in the part, chapter in the book, verse in the chapter) and by absolute numbers
// (book, chapter and verse counted over the whole text).
#ifndef QRN_NAVIGAT_H
#define QRN_NAVIGAT_H

#include "QRNDLL.h"
#include "qrnimp.h"

class TQuirnTextData;

class QRNEXPORT TNavigator : public INavigator {
  public:
    explicit TNavigator(TQuirnTextData* pQuirn);
    // A position in a text made outside the store (the reader's texts of the .qrw format),
    // which it reaches through the interface alone. Not exported: the library's clients
    // hold the store's texts only.
    QRNHIDDEN explicit TNavigator(IQuirnTextData* pText);
    TNavigator(const TNavigator& oNav);
    TNavigator& operator=(const TNavigator&) = default;

    int part() const override { return m_uPart; }
    int book() const override { return m_uBook; }
    int chapter() const override { return m_uChapter; }
    int vers() const override { return m_uVers; }
    int set_part(int uPart) override;
    int set_book(int uBook) override;
    int set_chapter(int uChapter) override;
    int set_vers(int uVers) override;
    ulong32 absolute_part() const override { return part(); }
    ulong32 absolute_book() const override { return m_dwAbsBook; }
    ulong32 absolute_chapter() const override { return m_dwAbsChapter; }
    ulong32 absolute_vers() const override { return m_dwAbsVers; }
    int set_absolute_part(ulong32 dwPart) override { return set_part(static_cast<int>(dwPart)); }
    int set_absolute_book(ulong32 dwBook) override;
    int set_absolute_chapter(ulong32 dwChapter) override;
    int set_absolute_vers(ulong32 dwVers) override;
    int prev() override;
    int next() override;
    void set_pos(const INavigator* pNav) override;
    int position_name(char* szBuffer, int iBufferSize) override;
    IQuirnTextData* text_data() const override;

  private:
    friend class TQuirnTextData;  // fill_buffer starts at m_dwAbsVers

    // Re-derives the levels below the one just set, keeping relative numbers and clamping
    // them to the last element of a smaller container. Level 1 = book, 2 = chapter,
    // 3 = verse. Returns 0 when a container on the way is empty.
    QRNHIDDEN int descend(int iFromLevel);
    // Counts of the containers the position lies in (0 for an empty one).
    QRNHIDDEN ulong32 books_in_part(int uPart) const;
    QRNHIDDEN ulong32 chapters_in_book(ulong32 dwAbsBook) const;
    QRNHIDDEN ulong32 verses_in_chapter(ulong32 dwAbsChapter) const;
    // Whether both numberings name one existing verse (checked before a move is kept).
    QRNHIDDEN int is_valid() const;
    QRNHIDDEN void write_back(int uPart, int uBook, int uChapter, int uVers);
    QRNHIDDEN void set_book_from_chapter();
    // The element of an index list of the text (part_index, book_index or chapter_index)
    // that contains dwSearch, as eval_index() finds it, read through the interface.
    QRNHIDDEN ulong32 index_holding(ulong32 (IQuirnTextData::*fnIndex)(ulong32) const,
                                    ulong32 dwSize, ulong32 dwSearch) const;

    ulong32 m_dwAbsBook;
    ulong32 m_dwAbsChapter;
    ulong32 m_dwAbsVers;
    int m_uPart;
    int m_uBook;
    int m_uChapter;
    int m_uVers;
    IQuirnTextData* m_pQuirn;
};

// Index of the element of an index list that contains dwSearch: the element just before
// the first entry greater than dwSearch, scanning entries 0 ... dwSize.
ulong32 eval_index(ulong32* pdwList, ulong32 dwSize, ulong32 dwSearch);

// Appends cszAdd to szBuffer when it fits in the room iBufSize (which then shrinks by its
// length). Returns 1 when appended, 0 when refused.
int add_text(char* szBuffer, int& iBufSize, const char* cszAdd);

#endif
