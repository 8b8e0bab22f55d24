/*
 * Builds a NumberedText from an open text's codes, counts and stored numbering, if any.
 */
#include "view/numbered.h"

#include <optional>

namespace qrn {

NumberedText numbered_text(const OpenText& text) {
    const QrnView& view = text.view();
    std::optional<Numbering> stored;
    Numbering numbering;
    if (stored_numbering(view.misc, numbering)) {
        stored = numbering;
    }
    const std::vector<std::uint32_t>& starts = view.verse_start;
    // The last argument tells whether a verse's range holds anything; the final start only ends
    // the range before.
    return NumberedText(
        text.book_codes(), view.book_start, view.chapter_start, stored,
        [&starts](std::uint32_t v) { return v + 1 < starts.size() && starts[v + 1] > starts[v]; });
}

}  // namespace qrn
