// Whether the reader's text of the .qrw format (reader/widetext.h), which the reader's
// session, navigators and commands read, and the checked view (every qrn command's reader)
// agree on a file: both open it or both refuse it (a .qrn file is the store's); when it opens, both
// count and name the text alike, a navigator set to each verse stands where the view places it, and
// every verse fills a buffer as the view writes it, or is refused by both. A buffer too small for a
// verse keeps a start of it that ends before no continuation byte (or nothing). Used by the
// reader's wide test and the fuzz target.
#ifndef QRN_TESTS_WIDEAGREEMENT_H
#define QRN_TESTS_WIDEAGREEMENT_H

#include <cstring>
#include <string>
#include <vector>

#include "navigat.h"
#include "reader/widetext.h"
#include "view/opentext.h"

namespace qrnagree {

// Verses longer than this are left out, and a file stops being compared once this much text
// has been written: a few kilobytes of codes can name gigabytes of text.
constexpr std::size_t kMaxWideProbe = std::size_t(1) << 20;
constexpr std::size_t kMaxWideCompared = std::size_t(16) << 20;
// Of a text of more verses, the first and the last this many are probed: the navigator's
// upward search walks the chapters, as the store's does.
constexpr std::uint32_t kMaxWideEnds = 1000;

inline std::string wide_disagreement(const std::string& path) {
    qrn::OpenText view;
    std::string error;
    // A .qrn file, whatever its name, is the store's: the reader's .qrw text refuses it.
    const bool view_opens = view.open(path, error) && view.view().wide;
    TWideText text(path);
    if (text.opened() != view_opens) {
        return std::string("the view ") + (view_opens ? "opens" : "refuses") +
               " the file, the reader's text " + (text.opened() ? "opens" : "refuses");
    }
    if (!view_opens) {
        return "";
    }
    const qrn::QrnView& v = view.view();
    text.lock();
    struct Unlock {
        TWideText& t;
        ~Unlock() { t.unlock(); }
    } unlock{text};
    if (text.name() != v.name() || text.copyright() != v.copyright()) {
        return "name or copyright";
    }
    if (text.absolute_part_count() != v.part_count() ||
        text.absolute_book_count() != v.book_count() ||
        text.absolute_chapter_count() != v.chapter_count() ||
        text.absolute_vers_count() != v.verse_count()) {
        return "counts";
    }
    for (ulong32 p = 0; p < v.part_count(); ++p) {
        if (std::string(text.part_name(p)) != v.part_names[p]) {
            return "part name " + std::to_string(p);
        }
        for (ulong32 b = 0; b < text.book_count(p); ++b) {
            const char* name = text.book_name(p, b);
            if (name == nullptr || name != view.book_names()[v.part_start[p] + b]) {
                return "book name " + std::to_string(b) + " of part " + std::to_string(p);
            }
        }
    }
    TNavigator nav(static_cast<IQuirnTextData*>(&text));
    std::size_t compared = 0;
    std::string expected;
    std::vector<char> buffer;
    const std::uint32_t verses = v.verse_count();
    for (std::uint32_t verse = 0; verse < verses && compared < kMaxWideCompared; ++verse) {
        if (verse == kMaxWideEnds && verses > 2 * kMaxWideEnds) {
            verse = verses - kMaxWideEnds;
        }
        const std::uint32_t chapter = v.chapter_of_verse(verse);
        const std::uint32_t book = v.book_of_chapter(chapter);
        const bool placed = nav.set_absolute_vers(verse) != 0;
        // A navigator stands only on a verse both numberings name; the view places every
        // verse of an opened file somewhere, also those of an empty chapter's neighbours.
        if (placed && (nav.absolute_chapter() != chapter || nav.absolute_book() != book ||
                       nav.absolute_vers() != verse)) {
            return "verse " + std::to_string(verse) + " placed elsewhere";
        }
        if (!placed) {
            continue;
        }
        const qrn::OpenText::Whole whole = view.verse_text(verse, expected, kMaxWideProbe);
        if (whole == qrn::OpenText::Whole::kTooLong) {
            continue;
        }
        buffer.assign(expected.size() + 2, '\x7f');
        const int filled =
            text.fill_buffer(static_cast<ulong32>(buffer.size()), buffer.data(), &nav, 1);
        if (whole == qrn::OpenText::Whole::kDamaged) {
            if (filled != 0) {
                return "verse " + std::to_string(verse) + " read, the view refuses it";
            }
            continue;
        }
        compared += expected.size();
        if (filled == 0 || expected != buffer.data()) {
            return "verse " + std::to_string(verse) + " reads \"" + buffer.data() +
                   "\", the view \"" + expected + "\"";
        }
        // Cut short: a start of the verse, ending on a whole character.
        if (expected.size() > 1) {
            const std::size_t room = expected.size() / 2 + 1;
            buffer.assign(room, '\x7f');
            text.fill_buffer(static_cast<ulong32>(room), buffer.data(), &nav, 1);
            const std::size_t got = std::strlen(buffer.data());
            if (got >= room || expected.compare(0, got, buffer.data()) != 0 ||
                (got > 0 && got < expected.size() &&
                 (static_cast<unsigned char>(expected[got]) & 0xC0) == 0x80)) {
                return "verse " + std::to_string(verse) + " cut short to \"" + buffer.data() +
                       "\" in " + std::to_string(room) + " bytes, the view \"" + expected + "\"";
            }
        }
    }
    return "";
}

}  // namespace qrnagree

#endif
