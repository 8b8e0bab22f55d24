// The user's marks on the text: bookmarks with labels, highlights and notes, each on one verse.
//
// A verse is named by its book's canonical code and its chapter and verse numbers in one
// numbering for every text, the English one (that of the King James Version). A text
// numbered otherwise maps its verses into it before it asks for or sets a mark, and maps the
// keys it gets back; the store itself never sees another numbering. So a mark made in one
// text shows in every other.
#ifndef QRN_MARKS_MARKS_H
#define QRN_MARKS_MARKS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qrn::marks {

// The largest chapter and verse number a key may carry.
constexpr int kMaxNumber = 999;

struct VerseKey {
    std::string book;  // canonical code: "GEN", "1SA", "JHN"
    int chapter = 0;
    int verse = 0;

    friend bool operator==(const VerseKey& a, const VerseKey& b) {
        return a.chapter == b.chapter && a.verse == b.verse && a.book == b.book;
    }
    friend bool operator!=(const VerseKey& a, const VerseKey& b) { return !(a == b); }
};

// Whether the key names a book of the canon (its code in upper case) and numbers from 1 to
// kMaxNumber.
bool valid_key(const VerseKey& key);

// Canonical order: books as the canon orders them, then chapter, then verse.
bool canonical_less(const VerseKey& a, const VerseKey& b);

// "JHN 3:16"
std::string key_text(const VerseKey& key);

// The highlight colours; None is no highlight.
enum class Colour : int { None = 0, Yellow, Green, Blue, Pink, Orange, Violet };
constexpr int kColourCount = 6;

// "yellow", "green", "blue", "pink", "orange", "violet"; "" for None.
const char* colour_name(Colour colour);
// The colour of a name above (case as written); false for any other name.
bool colour_from_name(std::string_view name, Colour& colour);

// Whether a label name can be stored: not empty, without control characters and without
// blanks at its ends, and well-formed UTF-8.
bool valid_label(std::string_view name);
// Whether text is well-formed UTF-8 (a note must be).
bool valid_utf8(std::string_view text);
// The text with case folded ("Gnade", "GNADE" and "gnade" alike; "Ärger" and "ärger"), for
// searching; ill-formed UTF-8 is left as it is.
std::string fold_case(std::string_view text);

// The words of a search in the notes, each case folded: the blank-separated parts of `words`.
std::vector<std::string> search_words(std::string_view words);
// Whether a note, case folded, contains every one of words (any note, when there are none).
bool has_words(std::string_view folded_note, const std::vector<std::string>& words);

// Text from a file or the user quoted for a one-line message: in double quotes, control
// characters as '?', cut after 40 bytes (at a character's start) with "...".
std::string quote(std::string_view text);

// Everything marked on one verse. Times are seconds since 1970 (UTC).
struct VerseMarks {
    VerseKey key;
    bool bookmark = false;
    std::vector<std::string> labels;  // of the bookmark, sorted, each once
    std::int64_t bookmark_created = 0;
    Colour highlight = Colour::None;
    std::int64_t highlight_modified = 0;
    std::string note;  // "" is no note
    std::int64_t note_modified = 0;

    bool empty() const { return !bookmark && highlight == Colour::None && note.empty(); }
};

// All of a user's marks, as exported and imported: the labels (those no bookmark carries
// included) and every verse with a mark, in canonical order.
struct MarksSet {
    std::vector<std::string> labels;
    std::vector<VerseMarks> verses;
};

}  // namespace qrn::marks

#endif
