// Abstract interfaces of the text store: what a client of the library works with.
// The order of the virtual operations is part of the library's binary interface.
#ifndef QRN_QRNIMP_H
#define QRN_QRNIMP_H

#include "QRNDLL.h"

class INavigator;

// One installed text. No virtual destructor: a client cannot delete a text.
//
// Threads. The list (quirn_list()) and its texts may be used from any thread. lock() and
// unlock() may be called by any thread at any time: the count is kept under the text's own
// critical section, and the first lock loads the text, the last unloads it. Different texts
// may be decoded by different threads at once. One text is decoded by one thread at a time:
// fill_buffer(), and every navigator operation that reads the text, read through the
// text's single file position, and the library does not serialise them. A client that
// decodes one text from several threads holds a lock of its own (a mutex per text) around
// each call; two threads decoding one text at once get wrong verses, without a report.
class IQuirnTextData {
  public:
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual const char* name() const = 0;
    virtual const char* copyright() const = 0;
    virtual const char* part_name(ulong32 dwIndex) const = 0;
    virtual const char* book_name(ulong32 dwPartNr, ulong32 dwBookNr) const = 0;
    virtual ulong32 part_count() const = 0;
    virtual ulong32 book_count(ulong32 dwPartNr) const = 0;
    virtual ulong32 chapter_count(ulong32 dwPartNr, ulong32 dwBookNr) const = 0;
    virtual ulong32 vers_count(ulong32 dwPartNr, ulong32 dwBookNr, ulong32 dwChapterNr) const = 0;
    virtual ulong32 absolute_part_count() = 0;
    virtual ulong32 absolute_book_count() = 0;
    virtual ulong32 absolute_chapter_count() = 0;
    virtual ulong32 absolute_vers_count() = 0;
    virtual ulong32 absolute_word_count() = 0;
    virtual ulong32 part_index(ulong32 dwIndex) const = 0;
    virtual ulong32 book_index(ulong32 dwIndex) const = 0;
    virtual ulong32 chapter_index(ulong32 dwIndex) const = 0;
    virtual ulong32 vers_index(ulong32 dwIndex) const = 0;
    virtual int fill_buffer(ulong32 dwBufSize, char* szBuffer, const INavigator* pIBegin,
                            ulong32 lVersCount) = 0;
    virtual ulong32 mem_size() = 0;
    virtual ulong32 file_size() const = 0;
};

// A position in one text. No virtual destructor: navigators are deleted as TNavigator.
class INavigator {
  public:
    virtual int part() const = 0;
    virtual int book() const = 0;
    virtual int chapter() const = 0;
    virtual int vers() const = 0;
    virtual int set_part(int uPart) = 0;
    virtual int set_book(int uBook) = 0;
    virtual int set_chapter(int uChapter) = 0;
    virtual int set_vers(int uVers) = 0;
    virtual ulong32 absolute_part() const = 0;
    virtual ulong32 absolute_book() const = 0;
    virtual ulong32 absolute_chapter() const = 0;
    virtual ulong32 absolute_vers() const = 0;
    virtual int set_absolute_part(ulong32 dwPart) = 0;
    virtual int set_absolute_book(ulong32 dwBook) = 0;
    virtual int set_absolute_chapter(ulong32 dwChapter) = 0;
    virtual int set_absolute_vers(ulong32 dwVers) = 0;
    virtual int prev() = 0;
    virtual int next() = 0;
    virtual void set_pos(const INavigator* pNav) = 0;
    virtual int position_name(char* szBuffer, int iBufferSize) = 0;
    virtual IQuirnTextData* text_data() const = 0;
};

// The installed texts. No virtual destructor: the library owns its list.
class IQuirnList {
  public:
    virtual int count() const = 0;
    virtual IQuirnTextData* data(unsigned int uIndex) const = 0;
};

#endif
