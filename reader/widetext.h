// A text of the .qrw format as the reader reaches every text: through the store's interface
// (lock and unlock, counts, index lists, a run of verses filled into a buffer), over the
// checked view of lib/view, with its strings in UTF-8 where the store's are Windows-1252.
// The session, the navigators and the commands take it as they take a .qrn text; what shows
// a string asks text_is_utf8() how to read it.
#ifndef QRN_READER_WIDETEXT_H
#define QRN_READER_WIDETEXT_H

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "qrnimp.h"

namespace qrn {
class OpenText;
}

class TWideText : public IQuirnTextData {
  public:
    // Reads the file's layout for its name, holding nothing of it afterwards; each first
    // lock opens it, the last unlock closes it. opened() is false when the file is no text
    // that opens (docs/format.md, "What opens"): such a text is not listed.
    explicit TWideText(const std::string& strFile);
    virtual ~TWideText();
    TWideText(const TWideText&) = delete;
    TWideText& operator=(const TWideText&) = delete;

    bool opened() const { return m_blOpened; }
    const std::string& file_name() const { return m_strFile; }
    bool right_to_left() const { return m_blRightToLeft; }
    // The text's language tag ("he"), empty when the file names none.
    const std::string& language() const { return m_strLanguage; }

    void lock() override;
    void unlock() override;
    const char* name() const override { return m_strName.c_str(); }
    const char* copyright() const override { return m_strCopyright.c_str(); }
    const char* part_name(ulong32 dwIndex) const override;
    const char* book_name(ulong32 dwPartNr, ulong32 dwBookNr) const override;
    ulong32 part_count() const override;
    ulong32 book_count(ulong32 dwPartNr) const override;
    ulong32 chapter_count(ulong32 dwPartNr, ulong32 dwBookNr) const override;
    ulong32 vers_count(ulong32 dwPartNr, ulong32 dwBookNr, ulong32 dwChapterNr) const override;
    ulong32 absolute_part_count() override { return part_count(); }
    ulong32 absolute_book_count() override;
    ulong32 absolute_chapter_count() override;
    ulong32 absolute_vers_count() override;
    ulong32 absolute_word_count() override;
    ulong32 part_index(ulong32 dwIndex) const override;
    ulong32 book_index(ulong32 dwIndex) const override;
    ulong32 chapter_index(ulong32 dwIndex) const override;
    ulong32 vers_index(ulong32 dwIndex) const override;
    // The verses from pIBegin's on, in UTF-8, spaced as one run as the store spaces it. A run
    // that does not fit keeps what fits up to a whole character and gives 0; a damaged verse
    // gives 0 with the verses before it.
    int fill_buffer(ulong32 dwBufSize, char* szBuffer, const INavigator* pIBegin,
                    ulong32 lVersCount) override;
    ulong32 mem_size() override;
    ulong32 file_size() const override { return m_dwFileSize; }

  private:
    // Opens the file into m_pOpen; false, with m_pOpen empty, when it does not open.
    bool open();

    std::string m_strFile;
    std::string m_strName;
    std::string m_strCopyright;
    bool m_blOpened = false;
    bool m_blRightToLeft = false;
    std::string m_strLanguage;
    ulong32 m_dwFileSize = 0;
    ulong32 m_dwWordCount = 0;  // running words, once counted
    std::mutex m_oLockCount;    // lock() and unlock() may come from any thread
    int m_iLock = 0;
    std::unique_ptr<qrn::OpenText> m_pOpen;  // while open
    std::vector<std::string> m_aPartNames;
    std::vector<std::string> m_aBookNames;
};

// Whether the strings and verses of pText are UTF-8 (a .qrw text); else Windows-1252.
bool text_is_utf8(const IQuirnTextData* pText);
// Whether pText's script runs right to left.
bool text_right_to_left(const IQuirnTextData* pText);
// pText's language tag ("he"); empty when it is not known (every .qrn text).
std::string text_language(const IQuirnTextData* pText);
// The file pText was opened from; null when there is none.
const char* text_file_name(const IQuirnTextData* pText);

#endif
