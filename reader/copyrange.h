// The text of a range of verses, as a copy takes it: decoded into one block that grows until
// the range fits, within a bound.
#ifndef QRN_READER_COPYRANGE_H
#define QRN_READER_COPYRANGE_H

#include <cstdint>
#include <string>

#include "QRNDLL.h"

class IQuirnTextData;
class TNavigator;

enum class TCopyResult {
    Copied,
    NoMemory,    // no block big enough could be had
    Unreadable,  // the store could not decode the range (file unreadable or damaged)
    TooLarge,    // the range decodes to more than kLargestCopy characters
};
// The most characters a copy takes, about fifteen times a whole bundled text. A text can
// decode to far more (one long word used many times), and no clipboard wants that.
constexpr std::uint64_t kLargestCopy = std::uint64_t(64) << 20;
// Decodes lVersCount verses of pText from pFrom's verse into strText, in the text's
// Windows-1252. The block grows until the text fits, but never past the longest text the
// range can decode to nor past kLargestCopy + 1 bytes.
TCopyResult decode_range(IQuirnTextData* pText, const TNavigator* pFrom, ulong32 lVersCount,
                         std::string& strText);

// After one end of a range was chosen (the start oFrom with blFromChosen, else the end oTo):
// when the ends now cross, the other end moves onto the chosen one, so that the start never
// lies after the end. Returns whether the other end moved.
bool join_crossed_ends(TNavigator& oFrom, TNavigator& oTo, bool blFromChosen);

#endif
