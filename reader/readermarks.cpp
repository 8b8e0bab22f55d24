/*
 * Keeps one marks store for the whole process, opened when first needed, and works out which marks
 * each verse on show carries. reader_marks() opens the store or remembers that it could not;
 * close_reader_marks() drops both states. The other functions touch no store: key_span() and
 * marks_of_keys() take the same keys and held counts, matched by index, and add_held_marks()
 * merges the marks of several stored verses into one.
 */
#include "reader/readermarks.h"

#include <algorithm>
#include <memory>

#include "books/canon.h"
#include "files/lookup.h"
#include "marks/store.h"
#include "reader/textcodes.h"

namespace {

using qrn::marks::MarksStore;

struct TReaderMarks {
    std::unique_ptr<MarksStore> store;
    bool failed = false;  // the database did not open and could not be replaced: no marks
};

TReaderMarks& held() {
    static TReaderMarks h;
    return h;
}

// A report of the marks' database: an error captioned with the marks' window's name.
TReport marks_report(const char* cszText, std::vector<TReportArgument> aArguments) {
    TReport oReport;
    oReport.m_eKind = TReportKind::Error;
    oReport.m_strContext = "Marks";
    oReport.m_strCaption = QRN_REPORT_TEXT("Marks", "Lesezeichen und Notizen");
    oReport.m_strText = cszText;
    oReport.m_aArguments = std::move(aArguments);
    return oReport;
}

}  // namespace

MarksStore* reader_marks(bool blCreate, const TReporter& fnReport) {
    TReaderMarks& h = held();
    // A failed open is remembered too: later calls return null here, without a second try or
    // report, until close_reader_marks().
    if (h.store || h.failed) {
        return h.store.get();
    }
    const std::string strPath = qrn::marks::default_marks_path();
    // Not followed: a directory or a dangling link in the file's place is the store's to set
    // aside.
    if (strPath.empty() ||
        (!blCreate && qrn::files::presence(strPath) != qrn::files::Presence::kPresent)) {
        // Nothing is remembered on this path, so the next call looks for the file again.
        return nullptr;
    }
    MarksStore::Opened oOpened = MarksStore::open(strPath, MarksStore::OnDamage::SetAside);
    // A database set aside and a store that is still null are separate outcomes; one call can
    // report both.
    if (!oOpened.set_aside_as.empty() && fnReport) {
        fnReport(marks_report(
            QRN_REPORT_TEXT("Marks",
                            "Die Datei der Lesezeichen und Notizen %1 ließ sich nicht öffnen (%2). "
                            "Sie wurde unverändert unter %3 beiseitegelegt; der Leser beginnt mit "
                            "einer leeren."),
            {{strPath}, {oOpened.set_aside_reason}, {oOpened.set_aside_as}}));
    }
    if (!oOpened.store) {
        h.failed = true;
        if (fnReport) {
            fnReport(marks_report(QRN_REPORT_TEXT("Marks",
                                                  "Lesezeichen und Notizen sind in dieser Sitzung "
                                                  "nicht verfügbar: %1"),
                                  {{oOpened.error, true}}));
        }
        return nullptr;
    }
    h.store = std::move(oOpened.store);
    return h.store.get();
}

// Pointers handed out by reader_marks() are invalid after this; its next call starts afresh, even
// after a failure.
void close_reader_marks() {
    TReaderMarks& h = held();
    h.store.reset();
    h.failed = false;
}

// When no key has a book, first and last are left as the caller passed them.
bool key_span(const std::vector<qrn::marks::VerseKey>& aKeys, qrn::marks::VerseKey& first,
              qrn::marks::VerseKey& last, const std::vector<int>* pHeld) {
    bool blAny = false;
    for (std::size_t i = 0; i < aKeys.size(); ++i) {
        const qrn::marks::VerseKey& k = aKeys[i];
        if (k.book.empty()) {
            continue;
        }
        qrn::marks::VerseKey end = k;
        if (pHeld != nullptr && i < pHeld->size()) {
            // A key at verse 5 that holds 2 ends at 5 + 2 - 1 = 6. A count below 1 is taken as 1,
            // and the end never passes kMaxNumber.
            end.verse = std::min(qrn::marks::kMaxNumber, k.verse + std::max(1, (*pHeld)[i]) - 1);
        }
        if (!blAny || qrn::marks::canonical_less(k, first)) {
            first = k;
        }
        // Compares the held end rather than the key itself, since the keys may come in any order
        // and an earlier one may reach further.
        if (!blAny || qrn::marks::canonical_less(last, end)) {
            last = end;
        }
        blAny = true;
    }
    return blAny;
}

void add_held_marks(qrn::marks::VerseMarks& oInto, const qrn::marks::VerseMarks& oMore) {
    if (oMore.bookmark) {
        oInto.bookmark = true;
        oInto.labels.insert(oInto.labels.end(), oMore.labels.begin(), oMore.labels.end());
        // Sorted first because std::unique drops only neighbouring duplicates.
        std::sort(oInto.labels.begin(), oInto.labels.end());
        oInto.labels.erase(std::unique(oInto.labels.begin(), oInto.labels.end()),
                           oInto.labels.end());
    }
    // The highlight already there wins, so callers must merge in verse order.
    if (oInto.highlight == qrn::marks::Colour::None) {
        oInto.highlight = oMore.highlight;
    }
    if (!oMore.note.empty()) {
        oInto.note += (oInto.note.empty() ? "" : "\n") + oMore.note;
    }
}

std::vector<qrn::marks::VerseMarks> marks_of_keys(const std::vector<qrn::marks::VerseKey>& aKeys,
                                                  const std::vector<qrn::marks::VerseMarks>& aRead,
                                                  const std::vector<int>* pHeld) {
    // One entry per key at the same index; skipped keys keep their empty one.
    std::vector<qrn::marks::VerseMarks> aMarks(aKeys.size());
    const auto less = [](const qrn::marks::VerseMarks& m, const qrn::marks::VerseKey& k) {
        return qrn::marks::canonical_less(m.key, k);
    };
    for (std::size_t i = 0; i < aKeys.size(); ++i) {
        if (aKeys[i].book.empty()) {
            continue;
        }
        // The binary search needs aRead sorted by canonical_less.
        auto it = std::lower_bound(aRead.begin(), aRead.end(), aKeys[i], less);
        if (it != aRead.end() && it->key == aKeys[i]) {
            aMarks[i] = *it;
        }
        // A key without a count holds just itself, so the loop below does not run.
        const int iHeld = pHeld != nullptr && i < pHeld->size() ? (*pHeld)[i] : 1;
        qrn::marks::VerseKey k = aKeys[i];
        for (int j = 1; j < iHeld && k.verse < qrn::marks::kMaxNumber; ++j) {
            ++k.verse;
            // Resumes from the last position, as k only moves forward.
            it = std::lower_bound(it, aRead.end(), k, less);
            if (it != aRead.end() && it->key == k) {
                // Needed when the key's own verse has no marks: for verse 5 holding 5 and 6 with
                // marks only on 6, the entry must still carry 5.
                aMarks[i].key = aKeys[i];
                add_held_marks(aMarks[i], *it);
            }
        }
    }
    return aMarks;
}
