// What a reader of a source keeps beside the verse text (extras/extras.h), gathered while the
// verse's raw text grows: each mark is taken at a byte of the raw text, and when the verse is
// closed those bytes become word numbers, counted as the writer will count the verse's words.
#ifndef QRN_SOURCES_MARKUP_H
#define QRN_SOURCES_MARKUP_H

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "books/canon.h"
#include "extras/extras.h"

namespace qrn::sources {

// The words of a verse's raw source text as the writer will split its text once spaces are
// made single and invisible characters dropped (writer/tokenize.h): each as the bytes
// [first, second) of raw.
void word_bounds(std::string_view raw, std::vector<std::pair<std::size_t, std::size_t>>& words);

// The letter of a Strong's number of a book: H in the Old Testament, G else.
char testament_letter(const BookInfo* book);

// The targets of an OSIS reference: "Gen.1.1", "Gen.1.1-Gen.1.3", "Ps.23", "KJV:John.3.16",
// several separated by blanks. Appends those that parse; false when one did not.
bool osis_targets(std::string_view osis_ref, std::vector<extras::Target>& targets);

// The targets of a reference as a text writes it: "Gen 1:3; 2:4-6; John 3:16", "1,2.5" (a
// chapter and verses of `book`, which a target without a book of its own refers to, when not
// null). Appends those that parse; false when one did not.
bool text_targets(std::string_view text, const BookInfo* book,
                  std::vector<extras::Target>& targets);

// Tags whose places are bytes of raw (first, and first + count for their end) made tags of
// raw's words; those that hold no word are dropped.
void resolve_tags(std::string_view raw, std::vector<extras::Tag>& tags);

// The marks of the open verse, with places as bytes of its raw text until resolve().
class VerseMarkup {
  public:
    bool empty() const { return m_marks.empty(); }
    extras::VerseExtras& marks() { return m_marks; }
    // Places past `size` move back to it (the raw text lost its trailing spaces).
    void clamp(std::size_t size);
    // Turns the places into word numbers of raw's words, counted from `base` (the words the
    // verse held before), and moves the marks to into; a span that holds no word is dropped.
    // Returns the verse's words.
    std::uint32_t resolve(std::string_view raw, std::uint32_t base, extras::VerseExtras& into);
    void clear() { m_marks = extras::VerseExtras{}; }

  private:
    extras::VerseExtras m_marks;
};

}  // namespace qrn::sources

#endif
