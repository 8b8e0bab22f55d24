// Finding verses by what they hold beside their text: Strong's numbers, the words of their
// headings or of their notes. One search for the command line and the reader.
#ifndef QRN_EXTRASFIND_FIND_H
#define QRN_EXTRASFIND_FIND_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "extras/codec.h"

namespace qrn::extras {

// The verses whose marks hold every one of `words`: their Strong's numbers (every word a
// Strong's number: "H430", "strong:G26"), else their headings, or (`in_notes`) their notes'
// texts, whole words matched with case and accents ignored ('*' at the end: a beginning).
// Within [first, end), at most max. False with error when the extras are damaged.
bool find_in_extras(const ExtrasView& view, const std::vector<std::string>& words, bool in_notes,
                    std::uint32_t first, std::uint32_t end, std::size_t max,
                    std::vector<std::uint32_t>& verses, std::string& error);

// The words of every heading of a text, gathered in one walk of its extras and then searched
// as often as asked, as find_in_extras() searches headings (the search dialog at each
// keystroke).
class HeadingWords {
  public:
    // False with error when the extras are damaged (what was gathered before stays).
    bool build(const ExtrasView& view, std::string& error);
    // The verses within [first, end) whose headings hold every one of words, in order.
    void find(const std::vector<std::string>& words, std::uint32_t first, std::uint32_t end,
              std::vector<std::uint32_t>& verses) const;

  private:
    std::vector<std::pair<std::uint32_t, std::vector<std::string>>> m_verses;
};

// Whether every word is a Strong's number.
bool all_strongs(const std::vector<std::string>& words);

}  // namespace qrn::extras

#endif
