// qrn info TEXT, qrn info --books TEXT
#include <algorithm>
#include <cstdio>

#include "charset/cp1252.h"
#include "commands.h"
#include "extrasout.h"
#include "options.h"
#include "output.h"
#include "qrntext.h"
#include "textfind.h"
#include "view/bookcodes.h"
#include "view/numbered.h"

namespace qrn::cli {
namespace {

// What the reader's text store holds in memory for the open text; 0 when it cannot open it.
unsigned long store_memory(const std::string& path, std::size_t file_size) {
    // The plain new would throw; this one gives null, which is answered with 0 like a text that
    // does not open.
    TQuirnTextData* text =
        new (std::nothrow) TQuirnTextData(path.c_str(), static_cast<ulong32>(file_size));
    if (!text) {
        return 0;
    }
    text->lock();
    // Both values are read under the lock, and the size is copied out because the object is
    // deleted before the return. A part count of 0 is taken as a text that did not open, and
    // run_info then prints "unknown".
    const unsigned long size = text->part_count() ? text->mem_size() : 0;
    text->unlock();
    delete text;
    return size;
}

// One line per book: its code ("-" for none), name, chapters and verses.
int print_books(const Command& self, const OpenText& text) {
    const QrnView& v = text.view();
    Output out;
    for (std::uint32_t b = 0; b < v.book_count(); ++b) {
        // book_start holds chapter indexes and chapter_start holds verse indexes, each with a
        // closing entry, so b + 1 is valid for the last book too. With book_start {0, 3, 5} and
        // chapter_start {0, 10, 25, 30, 42, 50}, book 0 has 3 chapters and 30 - 0 verses, and book
        // 1 has 2 chapters and 50 - 30 = 20 verses.
        const std::uint32_t chapters = v.book_start[b + 1] - v.book_start[b];
        const std::uint32_t verses =
            v.chapter_start[v.book_start[b + 1]] - v.chapter_start[v.book_start[b]];
        const std::string& code = text.book_codes()[b];
        // Room enough: two 32-bit numbers take at most 10 digits each, which with two tabs, the
        // newline and the closing zero makes 24 bytes.
        char counts[48];
        std::snprintf(counts, sizeof counts, "\t%u\t%u\n", chapters, verses);
        out.append((code.empty() ? std::string("-") : code) + "\t" + text.book_names()[b] + counts);
    }
    return out.finish(self, kExitOk);
}

}  // namespace

int run_info(const Command& self, const std::vector<std::string>& args) {
    std::vector<std::string> operands;
    bool books = false;
    if (const std::optional<int> done =
            Options().flag("books", 0, books).parse(self, args, operands)) {
        return *done;
    }
    if (operands.size() != 1) {
        return usage_error(self, operands.empty() ? "expected TEXT" : "too many arguments");
    }
    OpenText text;
    std::string error;
    // A text that was read but is unsound is reported through unsound_error, any other failure
    // through input_error, so the two cases stay apart for the user.
    if (!open_text(operands[0], text, error, books ? Codes::kLater : Codes::kCheck)) {
        return text.unsound() ? unsound_error(self, error) : input_error(self, error);
    }
    if (books) {
        return print_books(self, text);
    }
    const QrnView& v = text.view();
    Output out;
    // Pads the label to 12 characters and adds a space, so the values line up from the 14th
    // column. The buffer takes labels of up to 30 characters whole; snprintf cuts a longer one
    // instead of overrunning.
    auto field = [&out](const char* label, const std::string& value) {
        char head[32];
        std::snprintf(head, sizeof head, "%-12s ", label);
        out.append(head + value + "\n");
    };
    auto shown = [&v](std::string_view s) { return display_string(v, s); };
    auto list = [&shown](const std::vector<std::string_view>& names) {
        std::string s;
        for (std::size_t i = 0; i < names.size(); ++i) {
            s += (i ? ", " : "") + shown(names[i]);
        }
        return s;
    };
    field("file:", utf8_for_display(text.path()));
    field("name:", shown(v.name()));
    field("copyright:", shown(v.copyright()));
    // Shows the entries that get no line of their own. Book codes and numbering are skipped even
    // when their value cannot be used; check is what warns of those. The direction and language
    // entries are skipped only for a wide text, since only there do the lines below show them. The
    // 10 is the length of "direction=".
    for (std::size_t i = 2; i < v.misc.size(); ++i) {
        if (v.misc[i].substr(0, kBookCodesKey.size()) != kBookCodesKey &&
            v.misc[i].substr(0, kNumberingKey.size()) != kNumberingKey &&
            !(v.wide && (v.misc[i].substr(0, 10) == "direction=" ||
                         v.misc[i].substr(0, wide::kLanguageKey.size()) == wide::kLanguageKey))) {
            field("extra:", shown(v.misc[i]));
        }
    }
    if (v.wide) {
        std::string sections;
        for (const WideSection& s : v.sections) {
            sections += " " + wide::section_name(s.id) + " (" + std::to_string(s.size) + ")";
        }
        field("format:",
              ".qrw version " + std::to_string(wide::kVersion) + ", sections" + sections);
        field("direction:", v.right_to_left() ? "right to left" : "left to right");
        if (!v.language().empty()) {
            field("language:", std::string(v.language()));
        }
    }
    std::vector<std::string> stored;
    const bool has_codes = stored_book_codes(v.misc, v.book_count(), stored);
    // `coded` counts the books that have a code from either source, and `named` is what remains
    // after the stored ones. With 66 books all coded and 60 codes stored, the line reads "66 of
    // 66, stored in the file, 6 of them from the book names". `named` is used only when has_codes
    // is true.
    const auto coded = std::count_if(text.book_codes().begin(), text.book_codes().end(),
                                     [](const std::string& c) { return !c.empty(); });
    const auto named = coded - std::count_if(stored.begin(), stored.end(),
                                             [](const std::string& c) { return !c.empty(); });
    field("book codes:", std::to_string(coded) + " of " + std::to_string(v.book_count()) +
                             (!has_codes  ? ", from the book names"
                              : named > 0 ? ", stored in the file, " + std::to_string(named) +
                                                " of them from the book names"
                                          : ", stored in the file"));
    Numbering numbering;
    const bool has_numbering = stored_numbering(v.misc, numbering);
    // The verse counts are consulted only when the file stores no usable numbering; a stored one
    // takes precedence.
    if (!has_numbering) {
        numbering = numbered_text(text).numbering();
    }
    field("numbering:", std::string(numbering_name(numbering)) +
                            (has_numbering ? ", stored in the file" : ", from the verse counts"));
    field("parts:", std::to_string(v.part_count()) + " (" + list(v.part_names) + ")");
    field("books:", std::to_string(v.book_count()));
    field("chapters:", std::to_string(v.chapter_count()));
    field("verses:", std::to_string(v.verse_count()));
    field("words:", std::to_string(v.code_count));
    field("dictionary:", std::to_string(v.words.size()) + " distinct words, " +
                             std::to_string(v.words_bytes) + " bytes");
    field("word data:", std::to_string(v.word_data.size()) + " bytes, longest verse " +
                            std::to_string(v.longest_verse));
    field("file size:", std::to_string(v.bytes.size()) + " bytes");
    // The reader's text store reads .qrn files only.
    if (!v.wide) {
        // Only the size is needed here, so the store is opened, measured and deleted within the
        // call. A result of 0 is shown as unknown, not as a figure.
        const unsigned long memory = store_memory(text.path(), v.bytes.size());
        field("memory:", memory ? std::to_string(memory) + " bytes held by the reader when open"
                                : std::string("unknown (the reader cannot open it)"));
    }
    // What the text holds beside its verses, when it holds anything.
    extras::AttachedExtras attached;
    if (!attached.open(text.path(), v, error)) {
        // The fields gathered so far are still printed before the message. The value of finish is
        // dropped, because the exit status comes from unsound_error.
        out.finish(self, kExitError);
        return unsound_error(self, error);
    }
    if (attached.found()) {
        const auto fields = extras_fields(attached.view(), error);
        // A failure here is told by the text in `error`, not by a return value, so it has to be
        // tested before the fields are used.
        if (!error.empty()) {
            out.finish(self, kExitError);
            return unsound_error(self, attached.path() + ": " + error);
        }
        const std::string where = attached.in_section()
                                      ? "section " + wide::section_name(wide::kExtrasSection)
                                      : utf8_for_display(attached.path());
        field("extras:", where + ", " + std::to_string(attached.view().size()) + " bytes");
        // These labels carry their own colon and go through `field` unchanged, which keeps them in
        // the same columns as the rest.
        for (const auto& [label, value] : fields) {
            field(label.c_str(), value);
        }
    }
    return out.finish(self, kExitOk);
}

}  // namespace qrn::cli
