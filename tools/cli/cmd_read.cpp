// qrn read [--plain] [--headings] [--notes] [--strong] [--morph] [--jesus] [--extras LIST]
//          TEXT[,TEXT...] RANGE...
#include <algorithm>
#include <cstdio>
#include <memory>

#include "commands.h"
#include "extrasout.h"
#include "options.h"
#include "output.h"
#include "textfind.h"
#include "view/numbered.h"
#include "view/reference.h"

namespace qrn::cli {
namespace {

// The texts a TEXT operand names: the one it names as a whole, else those its comma-separated
// parts name, so that a file whose name holds a comma still opens as it always did.
bool open_texts(const std::string& operand, std::vector<std::unique_ptr<OpenText>>& texts,
                std::string& error) {
    texts.clear();
    texts.push_back(std::make_unique<OpenText>());
    if (open_text(operand, *texts.back(), error)) {
        return true;
    }
    if (operand.find(',') == std::string::npos) {
        return false;
    }
    texts.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = std::min(operand.find(',', start), operand.size());
        const std::string name = operand.substr(start, comma - start);
        if (name.empty()) {
            error = "empty text name in '" + operand + "'";
            return false;
        }
        texts.push_back(std::make_unique<OpenText>());
        if (!open_text(name, *texts.back(), error)) {
            return false;
        }
        if (comma == operand.size()) {
            return true;
        }
        start = comma + 1;
    }
}

// A text read side by side with the others, with what it holds beside its verses when they
// are asked for.
struct ParallelText {
    const OpenText* text;
    std::string label;
    extras::AttachedExtras extras;
};

// Writes each verse of a run of one text as part of a line: its text, preceded by its own
// reference in brackets where the reader cannot take it from the row ("[Joel 3:1] ..."),
// with its marks as `shown` asks, its notes into `notes`. False, with the verse's damage in
// `error`, when a verse's codes or its extras are damaged.
bool print_run(const ParallelText& p, Output& out, VerseRun run, bool own_references,
               const Shown& shown, std::vector<std::string>& notes, OpenText::Place& place,
               std::string& error) {
    const OpenText& text = *p.text;
    notes.clear();
    std::size_t note_number = 0;
    std::string verse;
    extras::VerseExtras marks;
    for (std::uint32_t v = run.first; v < run.first + run.count; ++v) {
        char* o = out.room(text.reference_room() + 3);
        if (v != run.first) {
            *o++ = ' ';
        }
        if (own_references) {
            *o++ = '[';
            o = text.write_reference(v, o, place);
            o[-1] = ']';
            *o++ = ' ';
        }
        out.commit(o);
        if (shown.any() && p.extras.found()) {
            if (!p.extras.view().verse(v, marks, error)) {
                error = p.extras.path() + ": " + error;
                return false;
            }
            if (!marks.empty()) {
                if (text.verse_text(v, verse) != OpenText::Whole::kWritten) {
                    error = text.damage(v);
                    return false;
                }
                Shown in_line = shown;
                in_line.headings = false;  // printed before the line
                MarkedVerse one;
                mark_verse(text, verse, marks, in_line, note_number, one);
                out.append(one.text);
                notes.insert(notes.end(), one.notes.begin(), one.notes.end());
                continue;
            }
        }
        OpenText::VerseCursor cursor = text.start_verse(v);
        while (!cursor.done()) {
            o = text.write_verse(cursor, out.room(text.piece_room()), out.limit());
            if (!o) {
                error = text.damage(v);
                return false;
            }
            out.commit(o);
        }
    }
    return true;
}

// The headings of a run's verses, as `shown` asks.
bool run_headings(const ParallelText& p, VerseRun run, const Shown& shown,
                  std::vector<std::string>& headings, std::string& error) {
    headings.clear();
    if (!shown.headings || !p.extras.found()) {
        return true;
    }
    Shown only = shown;
    only.notes = only.jesus = false;
    std::size_t note_number = 0;
    extras::VerseExtras marks;
    for (std::uint32_t v = run.first; v < run.first + run.count; ++v) {
        if (!p.extras.view().verse(v, marks, error)) {
            error = p.extras.path() + ": " + error;
            return false;
        }
        MarkedVerse one;
        mark_verse(*p.text, "", marks, only, note_number, one);
        headings.insert(headings.end(), one.headings.begin(), one.headings.end());
    }
    return true;
}

// The place of an absolute verse in its text's own numbering.
ChapterVerse own_place(const OpenText& text, std::uint32_t verse) {
    const QrnView& view = text.view();
    const std::uint32_t chapter = view.chapter_of_verse(verse);
    const std::uint32_t book = view.book_of_chapter(chapter);
    return {chapter - view.book_start[book] + 1, verse - view.chapter_start[chapter] + 1};
}

// The first text of a row that holds a verse of it: the first text, but in a row of a verse
// that it lacks.
std::size_t first_holding(const AlignedRow& row) {
    std::size_t head = 0;
    while (head + 1 < row.cells.size() && row.cells[head].empty()) {
        ++head;
    }
    return head;
}

// The reference of a row: that of its first verse in texts[head], and where the row holds
// several verses of that text, the last one's chapter and verse after a dash ("Psalms
// 13:5-6", "Revelation 12:18-13:1"); in a row of a verse the first text lacks, followed by
// the label of the text it is from ("Psalmen 3:1 (luther)").
void write_row_reference(const OpenText& text, std::size_t head, const AlignedRow& row,
                         const std::string& label, Output& out,
                         std::vector<OpenText::Place>& places) {
    const VerseRun run = row.cells[head];
    char* o = out.room(text.reference_room() + 24);
    o = text.write_reference(run.first, o, places[head]) - 1;
    if (run.count > 1) {
        const ChapterVerse first = own_place(text, run.first);
        const ChapterVerse last = own_place(text, run.first + run.count - 1);
        o += last.chapter != first.chapter
                 ? std::snprintf(o, 24, "-%u:%u", unsigned(last.chapter), unsigned(last.verse))
                 : std::snprintf(o, 24, "-%u", unsigned(last.verse));
    }
    out.commit(o);
    if (head != 0) {
        out.append(" (" + label + ")");
    }
    out.append("\n");
}

// Texts side by side: for each row, its reference on a line of its own (left out with
// `plain`), then one line per text: two spaces, the text's label padded to the longest, two
// spaces and its verses; a text without the verse gives its label alone. A verse whose
// chapter and verse differ from the row's, or that shares the row with others of its own
// text or beside several of the row's first text, is preceded by its own reference. What a
// text holds beside its verses, as `shown` asks, is marked as for one text; its headings go
// on lines of their own before its line, its notes after it, indented to the verses.
int read_parallel(const Command& self, const std::vector<std::unique_ptr<OpenText>>& texts,
                  const std::vector<VerseRange>& ranges, bool plain, const Shown& shown) {
    std::vector<NumberedText> numbered;
    std::vector<ParallelText> parallel(texts.size());
    std::size_t width = 0;
    std::string error;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        numbered.push_back(numbered_text(*texts[t]));
        parallel[t].text = texts[t].get();
        parallel[t].label = text_label(texts[t]->path());
        width = std::max(width, parallel[t].label.size());
        if (shown.any() && !parallel[t].extras.open(texts[t]->path(), texts[t]->view(), error)) {
            return unsound_error(self, error);
        }
    }
    std::vector<const NumberedText*> aligned;
    for (const NumberedText& n : numbered) {
        aligned.push_back(&n);
    }
    const std::string indent(width + 4, ' ');
    Output out;
    std::vector<OpenText::Place> places(texts.size());
    std::vector<std::string> lines;
    for (const VerseRange& range : ranges) {
        for (const AlignedRow& row : align_rows(aligned, range.first, range.end)) {
            if (out.stopped()) {
                return out.finish(self, kExitOk);
            }
            const std::size_t head = first_holding(row);
            if (!plain) {
                write_row_reference(*texts[head], head, row, parallel[head].label, out, places);
            }
            const ChapterVerse row_place = own_place(*texts[head], row.cells[head].first);
            for (std::size_t t = 0; t < texts.size(); ++t) {
                const VerseRun run = row.cells[t];
                const std::string& label = parallel[t].label;
                if (!run_headings(parallel[t], run, shown, lines, error)) {
                    out.finish(self, kExitError);
                    return unsound_error(self, error);
                }
                for (const std::string& heading : lines) {
                    out.append(indent + heading + "\n");
                }
                std::string head_text = "  " + label;
                if (!run.empty()) {
                    head_text.append(width - label.size() + 2, ' ');
                }
                out.append(head_text);
                const bool own = !plain && !run.empty() &&
                                 (run.count > 1 || row.cells[head].count > 1 ||
                                  own_place(*texts[t], run.first) != row_place);
                lines.clear();
                if (!run.empty() &&
                    !print_run(parallel[t], out, run, own, shown, lines, places[t], error)) {
                    out.finish(self, kExitError);
                    return unsound_error(self, error);
                }
                out.append("\n");
                for (const std::string& note : lines) {
                    out.append(indent + "  " + note + "\n");
                }
            }
        }
    }
    return out.finish(self, kExitOk);
}

// One text's verses with what it holds beside them, as `shown` asks.
int read_marked(const Command& self, const OpenText& text, const std::vector<VerseRange>& ranges,
                bool plain, const Shown& shown) {
    extras::AttachedExtras attached;
    std::string error;
    if (!attached.open(text.path(), text.view(), error)) {
        return unsound_error(self, error);
    }
    Output out;
    OpenText::Place place;
    std::string verse, prefix(text.reference_room(), '\0');
    extras::VerseExtras marks;
    for (const VerseRange& range : ranges) {
        for (std::uint32_t v = range.first; v < range.end && !out.stopped(); ++v) {
            if (!attached.found()) {
                marks = extras::VerseExtras{};
            } else if (!attached.view().verse(v, marks, error)) {
                out.finish(self, kExitError);
                return unsound_error(self, attached.path() + ": " + error);
            }
            if (marks.empty()) {
                if (!print_verse(text, out, v, plain, place)) {
                    out.finish(self, kExitError);
                    return unsound_error(self, text.damage(v));
                }
                continue;
            }
            if (text.verse_text(v, verse) != OpenText::Whole::kWritten) {
                out.finish(self, kExitError);
                return unsound_error(self, text.damage(v));
            }
            std::string head;
            if (!plain) {
                prefix.resize(text.reference_room());
                head.assign(prefix.data(), text.write_reference(v, prefix.data(), place));
            }
            out.append(marked_verse(text, head, verse, marks, shown));
        }
    }
    return out.finish(self, kExitOk);
}

}  // namespace

int run_read(const Command& self, const std::vector<std::string>& args) {
    bool plain = false;
    Shown shown;
    std::string listed;
    bool list_given = false;
    Options options;
    options.flag("plain", 0, plain)
        .flag("headings", 0, shown.headings)
        .flag("notes", 0, shown.notes)
        .flag("strong", 0, shown.strong)
        .flag("morph", 0, shown.morph)
        .flag("jesus", 0, shown.jesus)
        .value("extras", 0, listed, &list_given);
    std::vector<std::string> operands;
    if (const std::optional<int> done = options.parse(self, args, operands)) {
        return *done;
    }
    std::string error;
    if (list_given && !shown.add(listed, error)) {
        return usage_error(self, "--extras: " + error);
    }
    if (operands.size() < 2) {
        return usage_error(self, "expected TEXT and at least one RANGE");
    }
    std::vector<std::unique_ptr<OpenText>> texts;
    if (!open_texts(operands[0], texts, error)) {
        // The text that failed is the last one tried.
        const bool unsound = !texts.empty() && texts.back()->unsound();
        return unsound ? unsound_error(self, error) : input_error(self, error);
    }
    const OpenText& text = *texts[0];
    // Every range is checked before anything is printed.
    std::vector<VerseRange> ranges(operands.size() - 1);
    for (std::size_t i = 1; i < operands.size(); ++i) {
        if (!parse_range(text, operands[i], ranges[i - 1], error)) {
            return input_error(self, error);
        }
    }
    if (texts.size() > 1) {
        return read_parallel(self, texts, ranges, plain, shown);
    }
    if (shown.any()) {
        return read_marked(self, text, ranges, plain, shown);
    }
    // The codes of a verse are checked as it is decoded: a damaged one ends the command after
    // the verses before it.
    Output out;
    OpenText::Place place;
    for (const VerseRange& range : ranges) {
        for (std::uint32_t v = range.first; v < range.end && !out.stopped(); ++v) {
            if (!print_verse(text, out, v, plain, place)) {
                out.finish(self, kExitError);
                return unsound_error(self, text.damage(v));
            }
        }
    }
    return out.finish(self, kExitOk);
}

}  // namespace qrn::cli
