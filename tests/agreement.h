// Whether the text store (the reader's and the library's reader) and the checked view (every
// qrn command's reader) agree on a file: both open it or both refuse it, and when it opens,
// every verse the store can decode alone reads the same through the view, in the display
// form (control characters as U+FFFD) that the view writes,
// and a verse the store refuses is refused by the view. The view's read of the layout alone
// (what `qrn list` reads) opens, counts and names the text as the whole view does. Used by
// the agreement test and the fuzz target over both builds of the store.
#ifndef QRN_TESTS_AGREEMENT_H
#define QRN_TESTS_AGREEMENT_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "b_except.h"
#include "charset/cp1252.h"
#include "navigat.h"
#include "qrntext.h"
#include "view/filebytes.h"
#include "view/opentext.h"
#include "view/qrnview.h"

namespace qrnagree {

// Verses whose text would be longer than this are left out of the comparison, and a file
// stops being compared once this much text has been decoded: a few kilobytes of codes can
// name gigabytes of text, and a check of every verse of such a file would take minutes (the
// bounded memory of reading them is the hostile-input tests' business).
constexpr std::size_t kMaxProbe = std::size_t(1) << 20;
constexpr std::size_t kMaxCompared = std::size_t(32) << 20;

// Runs one store operation; a report of the reporting build counts as a failure (false).
template <class F>
bool store_ok(F operation) {
#ifdef QRN_REPORTING
    try {
        return operation();
    } catch (EExceptError* error) {
        delete error;
        return false;
    }
#else
    return operation();
#endif
}

// "" when the store and the view agree on the file at path (its bytes are `size` long);
// otherwise what differs.
inline std::string disagreement(const std::string& path, std::size_t size) {
    qrn::OpenText view;
    std::string error;
    const bool view_opens = view.open(path, error);
    qrn::FileBytes bytes;
    std::string unread;
    const bool layout_opens = bytes.open(path, unread, qrn::Pages::kWhenRead) &&
                              qrn::parse_qrn_layout(bytes.bytes()).opens();
    if (layout_opens != view_opens) {
        return std::string("the view ") + (view_opens ? "opens" : "refuses") +
               " the file, its layout alone " + (layout_opens ? "opens" : "refuses");
    }

    std::unique_ptr<TQuirnTextData> text;
    bool store_opens = store_ok([&] {
        text.reset(new TQuirnTextData(path.c_str(), static_cast<ulong32>(size)));
        text->lock();
        // Only a loaded text names its first part.
        return text->part_name(0) != nullptr;
    });
    if (store_opens != view_opens) {
        return std::string("the store ") + (store_opens ? "opens" : "refuses") +
               " the file, the view " + (view_opens ? "opens it" : "refuses it: " + error);
    }
    if (!store_opens) {
        return "";
    }
    const qrn::QrnView& v = view.view();
    const std::uint32_t verses = v.verse_count();
    const qrn::QrnView layout = qrn::parse_qrn_layout(bytes.bytes());
    if (layout.verse_count() != verses || layout.chapter_count() != v.chapter_count() ||
        layout.book_count() != v.book_count() || layout.part_count() != v.part_count() ||
        layout.misc != v.misc || layout.book_names != v.book_names ||
        layout.part_names != v.part_names) {
        return "the view and its layout alone count or name the text differently";
    }
    if (text->absolute_vers_count() != verses || text->part_count() != v.part_count() ||
        std::string(text->name()) != v.name() || std::string(text->copyright()) != v.copyright()) {
        return "the store and the view count or name the text differently";
    }
    std::size_t longest_word = 0;
    for (std::string_view word : v.words) {
        longest_word = std::max(longest_word, word.size());
    }
    std::string utf8;
    std::vector<char> buffer;
    TNavigator nav(text.get());
    std::size_t compared = 0;
    for (std::uint32_t verse = 0; verse < verses && compared < kMaxCompared; ++verse) {
        if (!store_ok([&] { return nav.set_absolute_vers(verse) != 0; })) {
            continue;  // a position the store cannot name: the reader never decodes it alone
        }
        const qrn::OpenText::Whole whole = view.verse_text(verse, utf8, kMaxProbe);
        if (whole == qrn::OpenText::Whole::kTooLong) {
            compared += kMaxProbe;
            continue;
        }
        const bool written = whole == qrn::OpenText::Whole::kWritten;
        std::size_t room = 0;
        if (written) {
            // The Windows-1252 text is never longer than its display form; the store keeps
            // one byte beyond the zero free.
            room = utf8.size() + 2;
        } else {
            const std::size_t bytes = v.verse_start[verse + 1] - v.verse_start[verse];
            room = bytes * (longest_word + 1) + 2;
            if (room > kMaxProbe) {
                compared += kMaxProbe;
                continue;
            }
        }
        compared += room;
        buffer.assign(room, '\x7f');
        const bool decoded = store_ok([&] {
            return text->fill_buffer(static_cast<ulong32>(room), buffer.data(), &nav, 1) != 0;
        });
        if (decoded != written) {
            return "verse " + std::to_string(verse) + ": the store " +
                   (decoded ? "decodes" : "refuses") + " it, the view " +
                   (written ? "decodes it" : "refuses it");
        }
        if (decoded && qrn::cp1252_to_display(buffer.data()) != utf8) {
            return "verse " + std::to_string(verse) + ": the store reads '" +
                   qrn::cp1252_to_display(buffer.data()) + "', the view '" + utf8 + "'";
        }
    }
    store_ok([&] {
        text->unlock();
        return true;
    });
    return "";
}

}  // namespace qrnagree

#endif
