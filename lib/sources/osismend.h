// Mends, on their way to the XML parser, the shapes of malformed OSIS whose meaning is clear,
// as SWORD's export writes them:
//
// - an element that may run across others (a list, an item, a poetry line, a quotation, the
//   divine name, ...) left open when the element that holds it ends (`<verse><list>...
//   </verse>`) is closed there, and an end tag of such an element that closes nothing open
//   (`</list>` in a later verse) is left out;
// - USFM's character markers left in the text (`\nd LORD\+nd*`) are read as the OSIS elements
//   they stand for (`<divineName>LORD</divineName>`); one that closes nothing is left out.
//
// Everything else goes on as it is, for the parser to take or refuse: an element of any other
// kind left open (a note that runs into the next verse) stays an error at its place. Nothing
// is held back but a tag's end or a marker (a few hundred bytes at most), and no line break is
// added or removed, so that the parser's lines are the source's; source_place() gives back
// the columns.
#ifndef QRN_SOURCES_OSISMEND_H
#define QRN_SOURCES_OSISMEND_H

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "sources/builder.h"

namespace qrn::sources {

// The mends of a document noted one by one; the rest are counted.
constexpr std::uint64_t kNotedMends = 100;

class OsisMender {
  public:
    // Each mend is a note (-v) of places: "FILE:LINE:COLUMN: mended: ...".
    explicit OsisMender(const TextBuilder& places) : m_places(places) {}

    // Appends the mended form of the document's next bytes to out; a few may be held back
    // until the next call.
    void mend(std::string_view bytes, std::string& out);
    // At the end of the document: appends what is held back.
    void finish(std::string& out);

    // The place in the source of a place the parser gives, with the mended byte offset it
    // gives for it. Places must be asked for in the document's order.
    Place source_place(Place mended, std::uint64_t offset);
    // Whether a place on that line may have moved (else source_place() gives it back as is).
    bool moves(std::uint32_t line) const { return !m_edits.empty() || line == m_sum_line; }

    // For the parser's error at a mended byte offset: what the end tag there does not fit
    // (": </verse> while <note> of line 3 is open"), or "".
    std::string explain(std::uint64_t offset) const;

  private:
    enum class State {
        kText,
        kLess,
        kStartName,
        kTagBody,
        kQuote,
        kEndTag,
        kBang,
        kComment,
        kCdata,
        kPi,
        kDeclaration,
        kMarker,
        kVerbatim
    };
    struct Open {
        std::string name;
        std::uint32_t line;
    };
    struct Edit {
        std::uint32_t line;
        std::uint64_t from;  // mended offsets from here on are moved
        std::int64_t delta;  // bytes the mended form has more
    };

    Place here(std::string_view bytes, std::size_t i);
    Place held_place();
    void emit(std::string_view s, std::string& out);
    void replace_held(const std::string& with, std::string& out);
    void end_tag(std::string& out);
    void marker(std::string& out);
    // Closes the element `name` where the bytes held stand, with `end` for its end tag: the
    // elements opened inside it first, when they may run across; an element that may run
    // across and is not open is left out. False when it does neither.
    bool close(const std::string& name, const std::string& end, const std::string& as_written,
               std::string& out);
    void note(const std::string& what);
    // Follows the tag at b[i] == '<' without holding it, when it lies whole in b and needs
    // no mending; i then lies past what was followed.
    bool tag_in_place(std::string_view b, std::size_t& i);
    void give_up(std::string& out);

    const TextBuilder& m_places;
    State m_state = State::kText;
    char m_quote = 0;
    int m_match = 0;  // of the characters that end a comment, a CDATA section, an instruction
    char m_previous = 0;
    std::string m_name;  // of the start tag being read
    std::uint32_t m_name_line = 0;
    std::string m_held;  // an end tag or a marker being read, not yet handed on
    Place m_held_place;  // its column 0 until counted (at m_held_index of m_chunk)
    std::size_t m_held_index = 0;
    std::string_view m_chunk;  // the bytes being mended
    std::vector<Open> m_open;
    // The place in the source: line, and the characters of the line counted up to m_counted.
    std::uint32_t m_line = 1, m_column = 0;
    std::uint64_t m_counted = 0;
    std::uint64_t m_in = 0;   // source bytes before those being mended
    std::uint64_t m_out = 0;  // mended bytes handed on
    std::deque<Edit> m_edits;
    std::uint32_t m_sum_line = 0;
    std::int64_t m_sum = 0;
    std::uint64_t m_mends = 0;
    // The first end tag handed on that does not fit the open element, and where it lies.
    std::string m_misfit;
    std::uint64_t m_misfit_at = 0, m_misfit_end = 0;
};

}  // namespace qrn::sources

#endif
