/*
 * Each step back or forward takes one entry from one deque and puts one onto the other, so their
 * total stays within the limit record() trims to.
 */
#include "reader/history.h"

void THistory::record(ulong32 dwFrom, ulong32 dwTo) {
    if (dwFrom == dwTo) {
        return;
    }
    m_aForward.clear();
    m_aBack.push_back(dwFrom);
    while (m_aBack.size() > kMaxEntries) {
        m_aBack.pop_front();
    }
}

ulong32 THistory::back(ulong32 dwCurrent) {
    const ulong32 dwTo = m_aBack.back();
    m_aBack.pop_back();
    m_aForward.push_back(dwCurrent);
    return dwTo;
}

ulong32 THistory::forward(ulong32 dwCurrent) {
    const ulong32 dwTo = m_aForward.back();
    m_aForward.pop_back();
    m_aBack.push_back(dwCurrent);
    return dwTo;
}
