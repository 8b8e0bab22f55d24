// Folding UTF-8 words for matching what a user types against the words of a .qrw text:
// case folded in every script (Greek final sigma as sigma, Cyrillic, Armenian), with the marks
// taken off unless they are asked for (Hebrew points and cantillation, Greek accents and
// breathings, Latin accents: "corazon" is "corazón"), the marks of an apostrophe alike, and
// without the punctuation around the word.
#ifndef QRN_VIEW_WIDEFOLD_H
#define QRN_VIEW_WIDEFOLD_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qrn {

enum class Marks { kIgnored, kKept };

// The folded core of a UTF-8 word: "" when it holds no letter or digit.
std::string fold_wide(std::string_view utf8, Marks marks);

// The folded cores of every word of a dictionary, made once for a text and kept for every
// search of it.
class FoldedWords {
  public:
    template <typename Words>
    void build(const Words& words, Marks marks) {
        m_chars.clear();
        m_starts.assign(1, 0);
        m_starts.reserve(words.size() + 1);
        for (std::string_view w : words) {
            m_chars += fold_wide(w, marks);
            m_starts.push_back(static_cast<std::uint32_t>(m_chars.size()));
        }
    }
    std::size_t size() const { return m_starts.size() - 1; }
    std::string_view operator[](std::size_t i) const {
        return std::string_view(m_chars).substr(m_starts[i], m_starts[i + 1] - m_starts[i]);
    }

  private:
    std::string m_chars;
    std::vector<std::uint32_t> m_starts{0};
};

}  // namespace qrn

#endif
