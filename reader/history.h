// The positions a reader jumped away from, per text: Back returns to them, Forward undoes a
// Back. Paging and scrolling are no jumps and leave the history alone.
#ifndef QRN_READER_HISTORY_H
#define QRN_READER_HISTORY_H

#include <cstddef>
#include <deque>

#include "QRNDLL.h"

class THistory {
  public:
    // Entries kept at most; the oldest go first.
    static constexpr std::size_t kMaxEntries = 100;

    // A jump leaves dwFrom for dwTo: dwFrom is remembered and the way forward forgotten.
    // A "jump" to where the reader already is changes nothing.
    void record(ulong32 dwFrom, ulong32 dwTo);
    bool can_back() const { return !m_aBack.empty(); }
    bool can_forward() const { return !m_aForward.empty(); }
    // The position to go back (forward) to from dwCurrent, which becomes the way forward
    // (back). Only when can_back() (can_forward()).
    ulong32 back(ulong32 dwCurrent);
    ulong32 forward(ulong32 dwCurrent);
    std::size_t size() const { return m_aBack.size() + m_aForward.size(); }

  private:
    std::deque<ulong32> m_aBack;
    std::deque<ulong32> m_aForward;
};

#endif
