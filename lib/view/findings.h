// The findings of a parse kept in its view: every one counted by its kind, the first
// max_findings faults and the first max_findings accepted departures kept, in file order.
// Both parsers, of .qrn and of .qrw files, keep them so.
#ifndef QRN_VIEW_FINDINGS_H
#define QRN_VIEW_FINDINGS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "view/qrnview.h"

namespace qrn {

class FindingKeeper {
  public:
    FindingKeeper(QrnView& view, std::size_t max_findings) : m_view(view), m_max(max_findings) {}

    void fault(std::uint64_t offset, std::string message, Finding::Kind kind = Finding::kLayout) {
        std::uint64_t& count = kind == Finding::kLayout ? m_view.layout_faults
                               : kind == Finding::kCode ? m_view.code_faults
                                                        : m_view.accepted;
        std::size_t& kept = kind == Finding::kAccepted ? m_kept_accepted : m_kept_faults;
        ++count;
        if (kept < m_max) {
            ++kept;
            m_view.findings.push_back(Finding{offset, std::move(message), kind});
        }
    }
    void accept(std::uint64_t offset, std::string message) {
        fault(offset, std::move(message) + " (the reader accepts this)", Finding::kAccepted);
    }

  private:
    QrnView& m_view;
    std::size_t m_max;
    std::size_t m_kept_faults = 0;
    std::size_t m_kept_accepted = 0;
};

// Whether a parser walks the words of the dictionary, or reads only what decides whether the
// file opens.
enum class Words { kRead, kSkip };

// What the parsers of both formats start from: the bytes, the view they fill and its
// findings.
class ViewParser {
  protected:
    ViewParser(std::string_view bytes, std::size_t max_findings, Codes codes, Words words,
               QrnView& view)
        : m_data(reinterpret_cast<const unsigned char*>(bytes.data())),
          m_size(bytes.size()),
          m_findings(view, max_findings),
          m_codes(codes),
          m_words(words),
          m_view(view) {
        m_view.bytes = bytes;
    }
    void fault(std::uint64_t offset, std::string message, Finding::Kind kind = Finding::kLayout) {
        m_findings.fault(offset, std::move(message), kind);
    }
    void accept(std::uint64_t offset, std::string message) {
        m_findings.accept(offset, std::move(message));
    }
    // Decodes every code of the word data, reporting each fault of each verse, and sets the
    // view's code_count and codes_checked.
    void check_codes();

    const unsigned char* m_data;
    std::size_t m_size;
    FindingKeeper m_findings;
    Codes m_codes;
    Words m_words;
    QrnView& m_view;
};

// The view a parser of type P makes of bytes.
template <typename P>
QrnView parsed(std::string_view bytes, std::size_t max_findings, Codes codes, Words words) {
    QrnView view;
    P(bytes, max_findings, codes, words, view).run();
    return view;
}

}  // namespace qrn

#endif
