/*
 * Makes, hands out and frees the reader's texts, each with one navigator and one history. One
 * index runs through the list, m_pNavigators and m_aHistories alike. After list_texts() or
 * make_texts(), lock_text() picks the shown text and check_readable() judges it; unlock_text()
 * must come before free_texts(), which clears m_pText. Around a change of list,
 * histories_by_name() copies the histories out first and take_histories() puts them back.
 */
#include "reader/session.h"

#include <new>
#include <utility>

#include "navigat.h"
#include "qrnimp.h"
#include "qrntext.h"
#include "reader/memory.h"
#include "reader/textcodes.h"
#include "reader/widetext.h"

TReportAnswer TReaderSession::report(const TReport& oReport) const {
    return m_fnReport ? m_fnReport(oReport) : TReportAnswer::Ok;
}

// The tests stop at the first that fails, so a text without parts is not asked for any part or
// book name.
bool text_readable(IQuirnTextData* pText, TNavigator* nav) {
    return pText->part_count() > 0 && pText->part_name(0) != nullptr &&
           pText->absolute_vers_count() > 0 &&
           pText->book_name(static_cast<ulong32>(nav->part()), static_cast<ulong32>(nav->book())) !=
               nullptr;
}

// Expects a session without texts: the pointers are overwritten, not freed first.
TTextsFault TReaderSession::make_texts(const std::vector<std::string>& aDirs,
                                       bool blBesideProgram) {
    if (blBesideProgram) {
        m_pList = new (std::nothrow) TReaderList(m_hInstance, aDirs);
    } else {
        m_pList = new (std::nothrow) TQuirnDirList(aDirs);
    }
    if (m_pList == nullptr) {
        return TTextsFault::NoList;
    }
    const int iCount = m_pList->count();
    if (iCount == 0) {
        return TTextsFault::NoTexts;
    }
    // One navigator per text for the whole run.
    m_pNavigators = static_cast<TNavigator**>(reader_alloc(sizeof(TNavigator*) * iCount));
    if (m_pNavigators == nullptr) {
        return TTextsFault::NoMemory;
    }
    // Nulled before any navigator is made, so free_texts() can walk the whole array after a fault:
    // with 5 texts and a failed allocation at index 2, it destroys 0 and 1 and skips the rest.
    for (int i = 0; i < iCount; ++i) {
        m_pNavigators[i] = nullptr;
    }
    m_iNavigatorCount = iCount;
    m_aHistories.resize(static_cast<std::size_t>(iCount));
    for (int i = 0; i < iCount; ++i) {
        void* pMem = reader_alloc(sizeof(TNavigator));
        if (pMem == nullptr) {
            return TTextsFault::NoMemory;
        }
        m_pNavigators[i] = new (pMem) TNavigator(m_pList->data(static_cast<unsigned>(i)));
    }
    return TTextsFault::None;
}

TTextsFault TReaderSession::list_texts() {
    std::vector<std::string> aDirs;
    const bool blBesideProgram = m_strTextDir.empty();
    if (!blBesideProgram) {
        aDirs.push_back(m_strTextDir);
    }
    if (blBesideProgram || m_blWithUserTexts) {
        for (std::string& strDir : user_text_dirs()) {
            aDirs.push_back(std::move(strDir));
        }
    }
    return make_texts(aDirs, blBesideProgram);
}

void TReaderSession::free_texts() {
    if (m_pNavigators != nullptr) {
        for (int i = 0; i < m_iNavigatorCount; ++i) {
            if (m_pNavigators[i] != nullptr) {
                // The navigator was built in memory from reader_alloc(), so its destructor is
                // called by hand before that memory is given back.
                m_pNavigators[i]->~TNavigator();
                reader_free(m_pNavigators[i]);
            }
        }
        reader_free(m_pNavigators);
    }
    forget_numbered_texts();
    // The list owns the texts the navigators were made from, so it goes after them.
    delete m_pList;
    m_pList = nullptr;
    m_pNavigators = nullptr;
    m_iNavigatorCount = 0;
    m_aHistories.clear();
    m_pText = nullptr;
    m_pNavigator = nullptr;
}

// iIndex is not checked, and m_iCurrent is left to the caller. A text locked before must be
// unlocked first, since m_pText is overwritten here.
void TReaderSession::lock_text(int iIndex) {
    m_pText = m_pList->data(static_cast<unsigned>(iIndex));
    m_pText->lock();
    m_blTextLocked = true;
    m_pNavigator = m_pNavigators[iIndex];
}

bool TReaderSession::check_readable() {
    m_blTextReadable = text_readable(m_pText, m_pNavigator);
    return m_blTextReadable;
}

void TReaderSession::unlock_text() {
    if (m_blTextLocked) {
        m_pText->unlock();
        m_blTextLocked = false;
    }
    m_blTextReadable = false;
}

THistory* TReaderSession::shown_history() {
    return const_cast<THistory*>(static_cast<const TReaderSession*>(this)->shown_history());
}

const THistory* TReaderSession::shown_history() const {
    // m_iCurrent starts at 0 even while no text is listed; 0 is then not below the size 0, and the
    // answer is null.
    return m_iCurrent >= 0 && static_cast<std::size_t>(m_iCurrent) < m_aHistories.size()
               ? &m_aHistories[static_cast<std::size_t>(m_iCurrent)]
               : nullptr;
}

std::vector<std::pair<std::string, THistory>> TReaderSession::histories_by_name() const {
    std::vector<std::pair<std::string, THistory>> aHistories;
    for (int i = 0; i < m_iNavigatorCount; ++i) {
        aHistories.emplace_back(m_pList->data(static_cast<unsigned>(i))->name(),
                                m_aHistories[static_cast<std::size_t>(i)]);
    }
    return aHistories;
}

void TReaderSession::take_histories(
    const std::vector<std::pair<std::string, THistory>>& aHistories) {
    for (int i = 0; i < m_iNavigatorCount; ++i) {
        const char* cszName = m_pList->data(static_cast<unsigned>(i))->name();
        for (const auto& oHistory : aHistories) {
            // With the old names A, B and the new list B, C, the history of B moves from index 1
            // to 0 and C keeps its own. Of several entries with one name, the last wins.
            if (oHistory.first == cszName) {
                m_aHistories[static_cast<std::size_t>(i)] = oHistory.second;
            }
        }
    }
}

int TReaderSession::text_to_show(const std::string& strShown,
                                 const std::string& strShowFile) const {
    int iShow = -1;
    for (int i = 0; i < m_iNavigatorCount; ++i) {
        const IQuirnTextData* pText = m_pList->data(static_cast<unsigned>(i));
        const char* cszFile = text_file_name(pText);
        // A file name, when given, decides alone; a text whose file name is null cannot match it.
        if (strShowFile.empty() ? strShown == pText->name()
                                : cszFile != nullptr && strShowFile == cszFile) {
            iShow = i;
        }
    }
    return iShow;
}
