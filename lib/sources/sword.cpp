// SWORD Bible modules (zText and RawText, with 2- or 4-byte sizes; OSIS, ThML, GBF or plain
// entries): each verse's entry, made well-formed OSIS (sword/markup.h), is read by the OSIS
// reader inside a document of books, chapters and verses made from the module's numbering, so
// that its markup is kept or left out as in any OSIS file. Headings of books and chapters
// (verse 0) are left out, as the OSIS reader leaves headings out.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "charset/cp1252.h"
#include "files/memory.h"
#include "sources/documents.h"
#include "sources/formats.h"
#include "sources/osismend.h"
#include "sword/locate.h"
#include "sword/markup.h"
#include "sword/module.h"

namespace qrn::sources {
namespace {

// The document's chunks are handed on at this size.
constexpr std::size_t kChunk = std::size_t(1) << 18;

// The place of a verse in the document made below, kept so that relabel can turn a line number
// back into a verse. book is not owned and is still read after read_sword() has returned, so it
// must point to data that outlives the module.
struct VerseRef {
    const BookInfo* book;
    std::uint32_t chapter, verse;
};

// Puts one blank for each break or tab, so the length stays the same and "\r\n" becomes two
// blanks.
std::string one_line(std::string s) {
    for (char& c : s) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    return s;
}

// The notes [from, end) of the books of `name` read apart, each with a mender of its own, made
// those of one mender of the whole: its first kNotedMends mends, then one line of how many more.
void join_mend_notes(std::vector<std::string>& notes, std::size_t from, const std::string& name) {
    const std::string place = name + ":", more_head = name + ": mended ",
                      more_tail = " more places like these";
    const auto digits = [](const std::string& s, std::size_t& at) {
        const std::size_t begin = at;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
            ++at;
        }
        return at > begin;
    };
    // "NAME:LINE[:COLUMN]: mended: what"
    const auto is_mend = [&](const std::string& n) {
        // Walks the note from left to right: the name, the line's digits, then perhaps a column.
        // at ends where ": mended: " must start.
        std::size_t at = place.size();
        if (n.compare(0, place.size(), place) != 0 || !digits(n, at)) {
            return false;
        }
        // A colon followed by a blank already starts ": mended: ", so a column is skipped only
        // when something else follows. In "NAME:12:5: mended: x" the 5 is passed over; in
        // "NAME:12: mended: x" nothing is.
        if (n.compare(at, 1, ":") == 0 && at + 1 < n.size() && n[at + 1] != ' ') {
            ++at;
            digits(n, at);
        }
        return n.compare(at, 10, ": mended: ") == 0;
    };
    // Example with a limit of 3: one book leaves three mends and "mended 2 more", the next leaves
    // two mends. The first three lines stay, and more becomes 2 + 2 = 4.
    std::uint64_t noted = 0, more = 0;
    std::size_t to = from;
    for (std::size_t i = from; i < notes.size(); ++i) {
        std::string& n = notes[i];
        bool keep = true;
        // The size test keeps head and tail from overlapping and leaves room for at least one
        // character of the count between them.
        if (n.size() > more_head.size() + more_tail.size() &&
            n.compare(0, more_head.size(), more_head) == 0 &&
            n.compare(n.size() - more_tail.size(), more_tail.size(), more_tail) == 0) {
            more += std::strtoull(n.c_str() + more_head.size(), nullptr, 10);
            keep = false;
        } else if (is_mend(n)) {
            keep = ++noted <= kNotedMends;
            more += keep ? 0 : 1;
        }
        // Kept notes close up over the dropped ones in their old order; to moves on only for a
        // kept note. The comparison avoids moving a string onto itself, which could lose its text.
        if (keep && to++ != i) {
            notes[to - 1] = std::move(n);
        }
    }
    notes.resize(to);
    if (more > 0) {
        notes.push_back(more_head + std::to_string(more) + more_tail);
    }
}

}  // namespace

// Makes an OSIS document from the module's entries and has it read in one of two ways: first one
// document per book side by side, where that is worthwhile, and if that fails or is not tried, as
// one stream. Text is charged to *budget as it is made. relabel is set only once the module has
// opened; the caller applies it to messages to replace document lines by verses.
bool read_sword(const std::string& what, std::size_t* budget, TextBuilder& builder,
                SourceMeta& meta, std::function<void(std::string&)>& relabel, std::string& error) {
    sword::ModuleInfo info;
    if (!sword::find_module(what, info, error)) {
        return false;
    }
    const std::string shown = utf8_for_display(info.name);
    if (info.kind != sword::Kind::kBible) {
        error =
            shown + ": " +
            (info.kind == sword::Kind::kOther ? std::string("a module")
                                              : std::string("a ") + sword::kind_name(info.kind)) +
            " (" + utf8_for_display(info.driver) +
            "), not a Bible: only Bibles pack into texts (a commentary or lexicon into a study "
            "text)";
        return false;
    }
    std::vector<std::string> warnings;
    auto module = std::make_unique<sword::VerseModule>();
    if (!module->open(info, warnings, error)) {
        return false;
    }
    std::vector<std::string>* notes = builder.notes();
    if (notes) {
        notes->insert(notes->end(), warnings.begin(), warnings.end());
    }
    meta.name = one_line(info.conf.get("Description", info.name));
    meta.copyright = one_line(sword::copyright_line(info.conf));
    meta.language = info.conf.get("Lang");
    // The reader's messages are expected to start with this name; relabel looks for its displayed
    // form before the line number.
    builder.set_file(info.name);
    const sword::Markup markup = sword::markup_of(info);
    // What the .conf claims. Entries are decoded by their own bytes, so this only decides which
    // warning is given at the end.
    const bool utf8 = sword::same_key(info.conf.get("Encoding"), "UTF-8");
    bool not_utf8 = false, utf8_seen = false, warned_mended = false;
    const auto warn = [&](const std::string& what_happened) {
        if (notes) {
            notes->push_back(shown + ": " + std::string(kWarning) + what_happened);
        }
    };

    // Line 1 opens the document; line 2 + i holds the i-th verse given. `take` is handed the
    // document in chunks of about kChunk bytes, or (per_book) one document per book, whose
    // lines and columns are those of the one document: newlines before its first verse, and
    // blanks where the one document closes the book before.
    auto refs = std::make_shared<std::vector<VerseRef>>();
    const sword::Versification& v11n = module->versification();
    // Stops at the first failure of an entry or of take. take must use up the document: the
    // stream's clears it, so that appending goes on with an empty string, while the per-book one
    // may move it away because a new one is assigned before the next book.
    const auto make = [&](bool per_book, const std::function<bool(std::string&)>& take,
                          const std::function<void(std::string)>& warn_here) {
        std::string doc = "<osis><osisText>";
        std::string entry;
        const BookInfo* open_book = nullptr;
        std::uint32_t open_chapter = 0;
        bool after_book = false;
        for (int t = 0; t < 2; ++t) {
            for (const sword::BookLayout& b : v11n.testaments[t].books) {
                for (std::uint32_t c = 1; c <= b.verses.size(); ++c) {
                    for (std::uint32_t v = 1; v <= b.verses[c - 1]; ++v) {
                        // chapter_heading holds the index of a chapter's heading entry and its
                        // verses follow it, so verse 3 is three entries further on. Starting v at
                        // 1 is what passes over the heading.
                        if (!module->entry(t, b.chapter_heading[c - 1] + v, entry, error)) {
                            return false;
                        }
                        // A blank entry gets neither a line nor a VerseRef, which keeps the two in
                        // step.
                        if (entry.find_first_not_of(" \t\r\n") == std::string::npos) {
                            continue;
                        }
                        // The .conf's encoding, unless the entry says otherwise: Latin-1
                        // (the default) that is UTF-8 throughout is UTF-8.
                        if (!sword::is_utf8(entry)) {
                            entry = sword::latin1_to_utf8(entry);
                            not_utf8 = true;
                        } else if (!utf8 && !utf8_seen) {
                            // Plain ASCII reads the same in both encodings and proves nothing, so
                            // a byte of 0x80 or above is needed before the module counts as UTF-8.
                            utf8_seen = std::any_of(entry.begin(), entry.end(), [](char ch) {
                                return static_cast<unsigned char>(ch) >= 0x80;
                            });
                        }
                        if (per_book && open_book && b.book != open_book) {
                            doc += "</chapter></div></osisText></osis>";
                            if (!take(doc)) {
                                return false;
                            }
                            doc = "<osis><osisText>" + std::string(refs->size(), '\n');
                            open_book = nullptr;
                            after_book = true;
                        }
                        // Lines are counted by this newline alone, so append_as_osis() must add
                        // none of its own, or later verses would be reported under wrong places.
                        doc += '\n';
                        if (b.book != open_book) {
                            // The 16 blanks are as long as "</chapter></div>", so columns on a
                            // book's first line agree as well.
                            doc += open_book    ? "</chapter></div>"
                                   : after_book ? std::string(16, ' ')
                                                : "";
                            doc +=
                                std::string("<div type=\"book\" osisID=\"") + b.book->osis + "\">";
                            open_book = b.book;
                            // The old chapter is already closed with its book. Zero prevents a
                            // second closing tag and makes a new chapter open even when the number
                            // is the same, as from Obadiah 1 to Jonah 1.
                            open_chapter = 0;
                        }
                        if (c != open_chapter) {
                            doc += open_chapter ? "</chapter>" : "";
                            doc += std::string("<chapter osisID=\"") + b.book->osis + "." +
                                   std::to_string(c) + "\">";
                            open_chapter = c;
                        }
                        doc += std::string("<verse osisID=\"") + b.book->osis + "." +
                               std::to_string(c) + "." + std::to_string(v) + "\">";
                        bool mended = false;
                        sword::append_as_osis(entry, markup, doc, mended);
                        if (mended && !warned_mended) {
                            warned_mended = true;
                            warn_here(std::string(b.book->code) + " " + std::to_string(c) + ":" +
                                      std::to_string(v) +
                                      ": markup that does not parse, mended (and perhaps more)");
                        }
                        doc += "</verse>";
                        // Added before the document is handed on, so refs covers each line the
                        // reader may report. Its size is also the number of newlines the next book
                        // starts with.
                        refs->push_back({b.book, c, v});
                        // A chunk is cut only after a whole verse, so it may exceed kChunk by part
                        // of one. Book and chapter stay open across the cut, and the reader has to
                        // carry them over.
                        if (!per_book && doc.size() >= kChunk && !take(doc)) {
                            return false;
                        }
                    }
                }
            }
        }
        doc += open_book ? "</chapter></div>" : "";
        doc += "</osisText></osis>";
        return take(doc);
    };
    // Counts the document's bytes against the budget, but for the newlines and blanks that
    // keep a book's places those of the one document.
    const auto spend = [&](std::size_t bytes) {
        // Compared before subtracting, because the unsigned budget would wrap around.
        if (bytes > *budget) {
            error = shown +
                    ": the module's text is too large (no source may be larger than "
                    "512 MiB)";
            return false;
        }
        *budget -= bytes;
        return true;
    };
    bool ok = false, joined = false;
    if (SideBySide::worthwhile()) {
        const std::size_t before = *budget;
        // Taken after the warnings from opening the module, so that join_mend_notes() looks only
        // at what this reading adds.
        const std::size_t first_note = notes ? notes->size() : 0;
        {
            SideBySide books(builder, meta, read_osis_bytes);
            // Newlines and blanks at the head of the next document that are not charged: none for
            // the first book, then one per verse so far plus 16, so 47 after 31 verses.
            std::size_t padding = 0;
            joined = make(
                         true,
                         [&](std::string& doc) {
                             if (!spend(doc.size() - std::min(doc.size(), padding))) {
                                 return false;
                             }
                             books.add(info.name, std::move(doc));
                             padding = refs->size() + 16;
                             return true;
                         },
                         [&](std::string what) {
                             books.add_note(shown + ": " + std::string(kWarning) + what);
                         }) &&
                     books.finish(info.name);
        }
        // Stands outside the block so that books has been destroyed and its memory can be given
        // back.
        files::release_free_memory();
        if (joined && notes) {
            join_mend_notes(*notes, first_note, shown);
        }
        ok = joined;
        // The stream starts afresh: the budget is restored, and refs must be empty or its lines
        // would point at verses of the first attempt. Clearing error means that a failure reported
        // to the caller is the stream's own. The same builder is used again, which relies on the
        // failed attempt leaving no text in it.
        if (!joined) {
            *budget = before;
            refs->clear();
            error.clear();
            not_utf8 = utf8_seen = warned_mended = false;
        }
    }
    // The reader calls this with its parse function, and make() then drives the parsing chunk by
    // chunk. A call adds to refs, so it may run only once after refs was empty. The view given to
    // parse ends with the clear below.
    const auto produce = [&](const std::function<bool(std::string_view)>& parse) {
        return make(
            false,
            [&](std::string& doc) {
                if (!spend(doc.size())) {
                    return false;
                }
                const bool parsed = parse(doc);
                doc.clear();
                return parsed;
            },
            warn);
    };
    const std::string prefix = utf8_for_display(info.name) + ":";
    // Captures by value because it is called after this function's locals are gone. refs is
    // shared, so verses added by the stream later are seen too.
    relabel = [refs, prefix](std::string& message) {
        if (message.compare(0, prefix.size(), prefix) != 0) {
            return;
        }
        // "NAME:LINE[:COLUMN]: what"
        std::size_t at = prefix.size(), line = 0;
        while (at < message.size() && message[at] >= '0' && message[at] <= '9' && line < 1u << 30) {
            line = line * 10 + std::size_t(message[at++] - '0');
        }
        // No digits after the name, as in "NAME: warning: ...", means there is no line to
        // translate, and the message stays as it is.
        if (at == prefix.size()) {
            return;
        }
        // The column counts within the made document and says nothing about the module, so it is
        // dropped. With or without one, at ends on the blank before the text.
        if (at < message.size() && message[at] == ':') {
            ++at;
            while (at < message.size() && message[at] >= '0' && message[at] <= '9') {
                ++at;
            }
        }
        if (message.compare(at, 1, ":") == 0) {
            ++at;
        }
        std::string place;
        if (line >= 2 && line - 2 < refs->size()) {
            const VerseRef& r = (*refs)[line - 2];
            place = std::string(", ") + r.book->code + " " + std::to_string(r.chapter) + ":" +
                    std::to_string(r.verse);
        }
        message = prefix.substr(0, prefix.size() - 1) + place + ":" + message.substr(at);
    };
    if (!joined) {
        ok = read_osis_stream(produce, builder, meta, error);
    }
    // Checked last, when the flags cover all entries read. Latin-1 entries without a UTF-8 claim
    // are what the default promises and give no warning.
    if (utf8 && not_utf8) {
        warn("the .conf says UTF-8, but some entries are not; those were read as Latin-1");
    } else if (!utf8 && utf8_seen) {
        warn("the .conf names no Encoding=UTF-8, but the entries are UTF-8; read as UTF-8");
    }
    return ok;
}

}  // namespace qrn::sources
