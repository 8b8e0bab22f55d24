#include "reader/copyrange.h"

#include <algorithm>
#include <cstring>

#include "navigat.h"
#include "qrnimp.h"
#include "reader/memory.h"

namespace {

// The first block; a few verses fit into it.
constexpr std::uint64_t kFirstBlock = 1024;
// A byte of word codes decodes to about 3.5 characters in the bundled texts (a one-byte
// code names one of the 128 commonest words, which are short). A second block with room for
// 8 per byte takes almost any range at once; should it still be too small, the block doubles.
constexpr std::uint64_t kExpectedExpansion = 8;
// The text of the largest copy and its terminating zero.
constexpr std::uint64_t kLargestBlock = kLargestCopy + 1;
// Written before each attempt: the store changes it as soon as it decodes anything, so a
// call that returns 0 and leaves it has failed before decoding (file unreadable).
constexpr char kUntouched = '\x01';

// A block of the reader's memory, freed with the object.
class TTransferBlock {
  public:
    // Allocates uSize bytes; data() is null when that fails.
    explicit TTransferBlock(std::uint64_t uSize)
        : m_pData(static_cast<char*>(reader_alloc(static_cast<std::size_t>(uSize)))) {}
    ~TTransferBlock() { reader_free(m_pData); }
    TTransferBlock(const TTransferBlock&) = delete;
    TTransferBlock& operator=(const TTransferBlock&) = delete;
    char* data() const { return m_pData; }

  private:
    char* m_pData;
};

}  // namespace

bool join_crossed_ends(TNavigator& oFrom, TNavigator& oTo, bool blFromChosen) {
    if (oFrom.absolute_vers() <= oTo.absolute_vers()) {
        return false;
    }
    if (blFromChosen) {
        oTo.set_pos(&oFrom);
    } else {
        oFrom.set_pos(&oTo);
    }
    return true;
}

TCopyResult decode_range(IQuirnTextData* pText, const TNavigator* pFrom, ulong32 lVersCount,
                         std::string& strText) {
    const std::uint64_t uFirst = pFrom->absolute_vers();
    if (lVersCount == 0 || uFirst + lVersCount > pText->absolute_vers_count()) {
        return TCopyResult::Unreadable;
    }
    // No word is longer than the word list, which mem_size() counts; every code is at least
    // one byte and adds at most one space to its word. So no text of the range is longer
    // than uBound - 1 characters.
    const std::uint64_t uCodeBytes =
        static_cast<std::uint64_t>(pText->vers_index(static_cast<ulong32>(uFirst + lVersCount)) -
                                   pText->vers_index(static_cast<ulong32>(uFirst)));
    const std::uint64_t uLongestWord = pText->mem_size();
    const std::uint64_t uBound = uCodeBytes * (uLongestWord + 1) + 1;

    std::uint64_t uSize = std::min(kFirstBlock, uBound);
    for (;;) {
        TTransferBlock oBlock(uSize);
        char* pBuffer = oBlock.data();
        if (pBuffer == nullptr) {
            return TCopyResult::NoMemory;
        }
        pBuffer[0] = kUntouched;
        if (pText->fill_buffer(static_cast<ulong32>(uSize), pBuffer, pFrom, lVersCount) != 0) {
            strText.assign(pBuffer);
            return TCopyResult::Copied;
        }
        // Out of room, the store has written the words that fitted, and the next word is
        // longer than the room left. Anything else is a failure that a bigger block cannot
        // mend: nothing written, or a stop far from the block's end.
        if (pBuffer[0] == kUntouched) {
            return TCopyResult::Unreadable;
        }
        const std::uint64_t uWritten = std::strlen(pBuffer);
        if (uSize - 1 - uWritten > uLongestWord || uSize >= uBound) {
            return TCopyResult::Unreadable;
        }
        if (uSize >= kLargestBlock) {
            return TCopyResult::TooLarge;
        }
        std::uint64_t uNext = uSize == kFirstBlock
                                  ? std::max(uSize * 2, uCodeBytes * kExpectedExpansion + 1024)
                                  : uSize * 2;
        uSize = std::min({uNext, uBound, kLargestBlock});
    }
}
