/*
 * Serves a .qrw text through the interface the reader uses for the store's texts. The constructor
 * reads only the layout and keeps the names; lock() opens the file for its first holder and
 * unlock() closes it with the last. In between, the counts and indexes come from the open view's
 * index lists, and fill_buffer() writes verses out as UTF-8. While the text is not open, these
 * methods answer 0 or null. The functions at the end tell .qrw texts from the store's by their
 * type.
 */
#include "reader/widetext.h"

#include <cstring>

#include "navigat.h"
#include "qrntext.h"
#include "view/filebytes.h"
#include "view/opentext.h"
#include "view/qrnview.h"

namespace {

// Entry dwIndex of an index list with its closing entry; 0 past its end, as the quiet store
// answers.
ulong32 entry(const std::vector<std::uint32_t>& aList, ulong32 dwIndex) {
    return dwIndex < aList.size() ? aList[dwIndex] : 0;
}

// The entries between element dwIndex and the next one of an index list.
ulong32 span(const std::vector<std::uint32_t>& aList, ulong32 dwIndex) {
    // In {0, 3, 7} element 1 spans 7 - 3 = 4 and element 2, the closing entry, spans 0. A falling
    // pair also gives 0, where the unsigned subtraction would wrap to a huge count.
    return dwIndex + 1 < aList.size() && aList[dwIndex + 1] >= aList[dwIndex]
               ? aList[dwIndex + 1] - aList[dwIndex]
               : 0;
}

// Where a cut of p at most uRoom bytes in ends before a whole character: never just before a
// continuation byte (10xxxxxx), also in bytes that are no well-formed UTF-8.
std::size_t whole_characters(const char* p, std::size_t uRoom) {
    // Reads p[uRoom], so the piece must be longer than uRoom. With a two-byte character at bytes 2
    // and 3 and uRoom 3, p[3] is a continuation byte, so the cut moves back to 2 and the character
    // is left out whole.
    std::size_t u = uRoom;
    while (u > 0 && (static_cast<unsigned char>(p[u]) & 0xC0) == 0x80) {
        --u;
    }
    return u;
}

}  // namespace

TWideText::TWideText(const std::string& strFile) : m_strFile(strFile) {
    // The layout alone, as `qrn list` reads it: whether the text opens, and its names. Like
    // the store's texts, an unlocked text holds nothing of its file.
    qrn::FileBytes oFile;
    std::string strError;
    if (!oFile.open(strFile, strError, qrn::Pages::kWhenRead)) {
        return;
    }
    const qrn::QrnView oView = qrn::parse_text_layout(oFile.bytes());
    // A file that is not in the wide format is refused whatever its ending, because text_is_utf8()
    // goes by the class alone and would have its bytes read as UTF-8.
    if (!oView.opens() || !oView.wide) {
        return;
    }
    m_blOpened = true;
    // The names are copied because the file is let go when the constructor returns.
    m_strName = std::string(oView.name());
    m_strCopyright = std::string(oView.copyright());
    m_blRightToLeft = oView.right_to_left();
    m_strLanguage = std::string(oView.language());
}

TWideText::~TWideText() = default;

// The new view is built aside and moved in last, so m_pOpen is either complete or null. A failed
// attempt also drops a view opened earlier.
bool TWideText::open() {
    auto pOpen = std::make_unique<qrn::OpenText>();
    std::string strError;
    if (!pOpen->open(m_strFile, strError)) {
        m_pOpen.reset();
        return false;
    }
    const qrn::QrnView& oView = pOpen->view();
    m_dwFileSize = static_cast<ulong32>(oView.bytes.size());
    m_aPartNames.assign(oView.part_names.begin(), oView.part_names.end());
    m_aBookNames = pOpen->book_names();
    m_pOpen = std::move(pOpen);
    return true;
}

void TWideText::lock() {
    std::lock_guard<std::mutex> oGuard(m_oLockCount);
    // The count rises even when the file does not open, so every lock() needs its unlock().
    // Further locks do not try again until the count has been back at 0. The mutex covers only
    // lock() and unlock(); the other methods rely on their caller holding a lock.
    if (m_iLock++ == 0 && !m_pOpen) {
        open();
    }
}

void TWideText::unlock() {
    std::lock_guard<std::mutex> oGuard(m_oLockCount);
    // The test for a count above 0 keeps a surplus unlock() from taking it below 0, which would
    // make the next lock() skip opening the file.
    if (m_iLock > 0 && --m_iLock == 0) {
        m_pOpen.reset();
    }
}

const char* TWideText::part_name(ulong32 dwIndex) const {
    return m_pOpen && dwIndex < m_aPartNames.size() ? m_aPartNames[dwIndex].c_str() : nullptr;
}

const char* TWideText::book_name(ulong32 dwPartNr, ulong32 dwBookNr) const {
    // Without this bound a book number too large for its part would name a book of the next part.
    if (!m_pOpen || dwBookNr >= book_count(dwPartNr)) {
        return nullptr;
    }
    // The names are stored in absolute order: with part_start {0, 39, 66}, book 2 of part 1 is 39
    // + 2 = 41.
    const ulong32 dwBook = entry(m_pOpen->view().part_start, dwPartNr) + dwBookNr;
    return dwBook < m_aBookNames.size() ? m_aBookNames[dwBook].c_str() : nullptr;
}

ulong32 TWideText::part_count() const {
    return m_pOpen ? m_pOpen->view().part_count() : 0;
}

ulong32 TWideText::book_count(ulong32 dwPartNr) const {
    return m_pOpen ? span(m_pOpen->view().part_start, dwPartNr) : 0;
}

ulong32 TWideText::chapter_count(ulong32 dwPartNr, ulong32 dwBookNr) const {
    if (!m_pOpen || dwBookNr >= book_count(dwPartNr)) {
        return 0;
    }
    return span(m_pOpen->view().book_start, entry(m_pOpen->view().part_start, dwPartNr) + dwBookNr);
}

ulong32 TWideText::vers_count(ulong32 dwPartNr, ulong32 dwBookNr, ulong32 dwChapterNr) const {
    // chapter_count() checks the book against its part in turn, so one test covers all three
    // numbers.
    if (!m_pOpen || dwChapterNr >= chapter_count(dwPartNr, dwBookNr)) {
        return 0;
    }
    const qrn::QrnView& oView = m_pOpen->view();
    const ulong32 dwBook = entry(oView.part_start, dwPartNr) + dwBookNr;
    // Two steps down the lists: book_start gives the book's first absolute chapter, and the span
    // of the wanted chapter in chapter_start is its number of verses.
    return span(oView.chapter_start, entry(oView.book_start, dwBook) + dwChapterNr);
}

ulong32 TWideText::absolute_book_count() {
    return m_pOpen ? m_pOpen->view().book_count() : 0;
}

ulong32 TWideText::absolute_chapter_count() {
    return m_pOpen ? m_pOpen->view().chapter_count() : 0;
}

ulong32 TWideText::absolute_vers_count() {
    return m_pOpen ? m_pOpen->view().verse_count() : 0;
}

ulong32 TWideText::absolute_word_count() {
    if (!m_pOpen) {
        return 0;
    }
    // Counted at the first request by walking all the word codes, then kept; 0 stands for not yet
    // counted.
    if (m_dwWordCount == 0) {
        const std::string_view oCodes = m_pOpen->view().word_data;
        const auto* p = reinterpret_cast<const unsigned char*>(oCodes.data());
        ulong32 dwCount = 0;
        qrn::wide::walk_codes(p, p + oCodes.size(),
                              [&dwCount](std::uint32_t, const unsigned char*) {
                                  ++dwCount;
                                  return true;
                              });
        m_dwWordCount = dwCount;
    }
    return m_dwWordCount;
}

ulong32 TWideText::part_index(ulong32 dwIndex) const {
    return m_pOpen ? entry(m_pOpen->view().part_start, dwIndex) : 0;
}

ulong32 TWideText::book_index(ulong32 dwIndex) const {
    return m_pOpen ? entry(m_pOpen->view().book_start, dwIndex) : 0;
}

ulong32 TWideText::chapter_index(ulong32 dwIndex) const {
    return m_pOpen ? entry(m_pOpen->view().chapter_start, dwIndex) : 0;
}

ulong32 TWideText::vers_index(ulong32 dwIndex) const {
    return m_pOpen ? entry(m_pOpen->view().verse_start, dwIndex) : 0;
}

// Returns 1 only when all the verses fit. On 0 the buffer may still hold the beginning of the
// text, and it is closed with a zero byte unless it is null or has no size.
int TWideText::fill_buffer(ulong32 dwBufSize, char* szBuffer, const INavigator* pIBegin,
                           ulong32 lVersCount) {
    if (dwBufSize == 0 || szBuffer == nullptr) {
        return 0;
    }
    szBuffer[0] = '\0';
    if (!m_pOpen || pIBegin == nullptr || lVersCount == 0) {
        return 0;
    }
    const qrn::OpenText& oText = *m_pOpen;
    const ulong32 dwFirst = pIBegin->absolute_vers();
    const ulong32 dwVerses = oText.view().verse_count();
    // Compares with what is left instead of adding, as dwFirst + lVersCount could overflow: of 100
    // verses, from 98 on, 2 are allowed and 3 refused.
    if (dwFirst >= dwVerses || lVersCount > dwVerses - dwFirst) {
        return 0;
    }
    // Each piece is written into a block of its own and copied while it fits, so that a
    // buffer smaller than a piece needs still gets what fits.
    std::vector<char> aPiece(oText.piece_room() + 256);
    // Holds back one byte for the closing zero: a buffer of 10 takes 9 bytes of text.
    char* const pEnd = szBuffer + dwBufSize - 1;
    char* pOut = szBuffer;
    unsigned uSpace = 0;
    for (ulong32 v = dwFirst; v < dwFirst + lVersCount; ++v) {
        qrn::OpenText::VerseCursor oCursor = oText.start_verse(v);
        // The spacing state at the end of one verse is handed to the next, so the verses join as
        // running text; the first keeps what start_verse() gave it.
        if (v != dwFirst) {
            oCursor.space = uSpace;
        }
        while (!oCursor.done()) {
            char* pWritten =
                oText.write_verse(oCursor, aPiece.data(), aPiece.data() + aPiece.size());
            // The pieces copied so far stay in the buffer.
            if (pWritten == nullptr) {
                *pOut = '\0';
                return 0;
            }
            const std::size_t uLength = static_cast<std::size_t>(pWritten - aPiece.data());
            // The piece is longer than the room left, which is what whole_characters() needs to
            // look at the byte after the cut.
            if (uLength > static_cast<std::size_t>(pEnd - pOut)) {
                const std::size_t uFits =
                    whole_characters(aPiece.data(), static_cast<std::size_t>(pEnd - pOut));
                std::memcpy(pOut, aPiece.data(), uFits);
                pOut[uFits] = '\0';
                return 0;
            }
            std::memcpy(pOut, aPiece.data(), uLength);
            pOut += uLength;
        }
        uSpace = oCursor.space;
    }
    *pOut = '\0';
    return 1;
}

ulong32 TWideText::mem_size() {
    if (!m_pOpen) {
        return 0;
    }
    const qrn::QrnView& oView = m_pOpen->view();
    // Counts the entries of the index lists and the word list at 4 bytes each, not the bytes of
    // the file.
    const std::size_t uEntries = oView.verse_start.size() + oView.chapter_start.size() +
                                 oView.book_start.size() + oView.part_start.size() +
                                 oView.words.size() + 1;
    return static_cast<ulong32>(uEntries * sizeof(std::uint32_t));
}

bool text_is_utf8(const IQuirnTextData* pText) {
    // A null text gives false here, as the cast of a null pointer is null; the functions below
    // rest on the same rule.
    return dynamic_cast<const TWideText*>(pText) != nullptr;
}

bool text_right_to_left(const IQuirnTextData* pText) {
    const auto* pWide = dynamic_cast<const TWideText*>(pText);
    return pWide != nullptr && pWide->right_to_left();
}

std::string text_language(const IQuirnTextData* pText) {
    const auto* pWide = dynamic_cast<const TWideText*>(pText);
    return pWide != nullptr ? pWide->language() : std::string();
}

// The two classes keep their file names separately, so each is tried in turn; null or a text of
// another class gives null, which callers must expect.
const char* text_file_name(const IQuirnTextData* pText) {
    if (const auto* pWide = dynamic_cast<const TWideText*>(pText)) {
        return pWide->file_name().c_str();
    }
    if (const auto* pStore = dynamic_cast<const TQuirnTextData*>(pText)) {
        return pStore->file_name();
    }
    return nullptr;
}
