#include "sources/read.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <future>

#include "charset/cp1252.h"
#include "extras/codec.h"
#include "format/wideformat.h"
#include "sources/builder.h"
#include "sources/documents.h"
#include "files/memory.h"
#include "sources/formats.h"
#include "sources/input.h"
#include "sources/order.h"
#include "sword/locate.h"
#include "writer/guard.h"
#include "writer/pack.h"
#include "writer/tokenize.h"
#include "writer/widefile.h"

namespace qrn::sources {
namespace {

// The name of the XML document's root element, or "" if head is not XML.
std::string_view xml_root(std::string_view head) {
    std::size_t p = 0;
    for (;;) {
        p = head.find('<', p);
        if (p == std::string_view::npos || p + 1 >= head.size()) {
            return {};
        }
        const char next = head[p + 1];
        if (next == '?' || next == '!') {
            // A declaration, comment or document type: skip to its end.
            const std::string_view close = head.compare(p, 4, "<!--") == 0 ? "-->" : ">";
            const std::size_t end = head.find(close, p);
            if (end == std::string_view::npos) {
                return {};
            }
            p = end + close.size();
            continue;
        }
        std::size_t end = p + 1;
        while (end < head.size() && head[end] != ' ' && head[end] != '>' && head[end] != '/' &&
               head[end] != '\t' && head[end] != '\r' && head[end] != '\n') {
            ++end;
        }
        std::string_view name = head.substr(p + 1, end - p - 1);
        const std::size_t colon = name.rfind(':');
        return colon == std::string_view::npos ? name : name.substr(colon + 1);
    }
}

// Whether a name the source gives is a file's path, as a converter that put the name of its
// input there writes it ("oeb/usfm/00-Front Page.usfm"): a last part with a suffix of a
// few letters or digits after a directory, or a suffix of a source form.
bool looks_like_file_path(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || last.size() - dot - 1 > 4 ||
        last.size() == dot + 1) {
        return false;
    }
    const std::string_view suffix = last.substr(dot + 1);
    for (char c : suffix) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    if (slash != std::string_view::npos) {
        return true;
    }
    for (const char* known : {"usfm", "sfm", "ptx", "usfx", "osis", "xml", "tsv", "txt", "zip"}) {
        if (suffix == known) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string source_stem(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    if (name.empty()) {
        name = std::filesystem::path(path).parent_path().filename().string();
    }
    for (const char* suffix : {".gz", ".zip", ".xml", ".osis", ".tsv", ".usfm", ".sfm", ".usfx"}) {
        const std::string s = suffix;
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
            name.resize(name.size() - s.size());
        }
    }
    return name;
}

namespace {

// Whether path is a directory or a zip archive of books rather than one file.
bool is_collection(const std::string& path, bool& is_zip, std::string& error) {
    std::string head;
    is_zip = false;
    if (std::filesystem::is_directory(path)) {
        return true;
    }
    is_zip = read_head(path, 4, head, error) && looks_like_zip(head);
    return is_zip;
}

// The OSIS books of a directory or a zip archive, one document each: members that are XML
// of another root (a versification map beside the books) are left out with a note.
bool read_osis_books(const std::string& path, bool is_zip, std::size_t* budget,
                     TextBuilder& builder, SourceMeta& meta, std::vector<std::string>& notes,
                     std::string& error) {
    std::vector<std::string> skipped;
    // Side by side first; one by one where that would not read them as one builder does.
    if (SideBySide::worthwhile() && &notes == builder.notes()) {
        const std::size_t before = *budget;
        bool joined = false;
        {
            SideBySide books(builder, meta, read_osis_bytes);
            joined = for_each_member(
                         path, is_zip, {".xml", ".osis"}, budget,
                         [&](Member& m) {
                             const std::string_view head =
                                 std::string_view(m.bytes).substr(0, 4096);
                             if (xml_root(head) != "osis") {
                                 books.add_note(utf8_for_display(m.name) +
                                                ": not an OSIS document; left out");
                             } else {
                                 books.add(m.name, std::move(m.bytes));
                             }
                             return true;
                         },
                         skipped, error) &&
                     books.finish(path);
        }
        // What the threads freed goes back: the text read is in this thread's heap now.
        files::release_free_memory();
        if (joined) {
            for (const std::string& s : skipped) {
                notes.push_back(utf8_for_display(s) + ": not an OSIS file; left out");
            }
            builder.set_file(path);
            return true;
        }
        *budget = before;
        skipped.clear();
        error.clear();
    }
    const bool ok = for_each_member(
        path, is_zip, {".xml", ".osis"}, budget,
        [&](Member& m) {
            std::string_view head = std::string_view(m.bytes).substr(0, 4096);
            if (xml_root(head) != "osis") {
                notes.push_back(utf8_for_display(m.name) + ": not an OSIS document; left out");
                return true;
            }
            builder.set_file(m.name);
            return read_osis_bytes(m.bytes, builder, meta, error);
        },
        skipped, error);
    for (const std::string& s : skipped) {
        notes.push_back(utf8_for_display(s) + ": not an OSIS file; left out");
    }
    builder.set_file(path);
    return ok;
}

bool read_usfm(const std::string& path, std::size_t* budget, TextBuilder& builder, SourceMeta& meta,
               std::vector<std::string>& notes, std::string& error) {
    bool is_zip = false;
    if (is_collection(path, is_zip, error)) {
        std::vector<std::string> skipped;
        std::size_t books = 0;
        const bool ok = for_each_member(
            path, is_zip, {".usfm", ".sfm", ".ptx"}, budget,
            [&](Member& m) {
                builder.set_file(m.name);
                ++books;
                return read_usfm_book(m.bytes, true, builder, error);
            },
            skipped, error);
        // A collection without USFM books may be one of OSIS books.
        if (ok && books == 0 &&
            std::any_of(skipped.begin(), skipped.end(), [](const std::string& s) {
                return s.size() > 4 && (s.compare(s.size() - 4, 4, ".xml") == 0 ||
                                        s.compare(s.size() - 4, 4, ".XML") == 0);
            })) {
            builder.set_file(path);
            return read_osis_books(path, is_zip, budget, builder, meta, notes, error);
        }
        for (const std::string& s : skipped) {
            notes.push_back(utf8_for_display(s) + ": not a USFM file; left out");
        }
        builder.set_file(path);
        return ok;
    }
    if (!error.empty()) {
        return false;
    }
    std::string bytes;
    return read_chunks(
               path, budget,
               [&](std::string_view chunk) {
                   bytes.append(chunk);
                   return true;
               },
               error) &&
           read_usfm_book(bytes, false, builder, error);
}

// The extras of a tab-separated source lie beside it in its stem's .qrx file ("kjv.tsv.gz",
// "kjv.qrx"), in the form the packer writes them: they must be those of its verses.
bool read_extras_beside(const std::string& path, SourceText& text, std::vector<std::string>& notes,
                        std::string& error) {
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    const std::string beside = (dir / (source_stem(path) + std::string(extras::kSuffix))).string();
    std::error_code failure;
    if (!std::filesystem::is_regular_file(beside, failure)) {
        return true;
    }
    std::string bytes, why;
    extras::TextExtras found;
    std::size_t budget = kMaxSourceBytes;
    if (!read_chunks(
            beside, &budget,
            [&](std::string_view chunk) {
                bytes.append(chunk);
                return bytes.size() <= kMaxSourceBytes;
            },
            why) ||
        !extras::decode(bytes, found, why)) {
        error = utf8_for_display(beside) + ": " + (why.empty() ? "too large" : why);
        return false;
    }
    if (found.size() != text.verses.size()) {
        error = utf8_for_display(beside) + ": the extras of " + std::to_string(found.size()) +
                " verses beside a source of " + std::to_string(text.verses.size());
        return false;
    }
    std::vector<std::string_view> words;
    for (std::size_t v = 0; v < found.size(); ++v) {
        const std::uint64_t last = found.reach(v);
        if (last == 0) {
            continue;
        }
        words.clear();
        tokenize(text.verses[v].text, words);
        if (last > words.size()) {
            error = utf8_for_display(beside) + ": " + verse_reference(text.verses[v]) +
                    ": marks up to word " + std::to_string(last) + " of a verse of " +
                    std::to_string(words.size());
            return false;
        }
    }
    notes.push_back("extras from " + utf8_for_display(beside));
    text.extras = std::move(found);
    return true;
}

bool read_text_impl(const std::string& path, const ReadOptions& options, SourceText& text,
                    std::vector<std::string>& notes, std::string& error) {
    error.clear();  // a message left from before would read as one of this source's
    Format format;
    if (options.format) {
        format = *options.format;
    } else if (!detect_format(path, format, error)) {
        return false;
    }
    SourceMeta meta;
    const std::string shown = utf8_for_display(path);
    if (format == Format::Tsv) {
        if (!read_source_file(path, text, error, kMaxSourceBytes, VerseOrderRule::WithinChapter)) {
            return false;
        }
        put_verses_in_order(text, notes);
        if (!read_extras_beside(path, text, notes, error)) {
            return false;
        }
        meta.name = text.name;
        meta.name_place.line = text.name_line;
        meta.copyright = text.copyright;
        meta.copyright_place.line = text.copyright_line;
    } else {
        TextBuilder builder(&notes);
        builder.set_file(path);
        std::size_t budget = kMaxSourceBytes;
        bool ok = false;
        std::function<void(std::string&)> relabel;
        std::size_t from = notes.size();
        switch (format) {
            case Format::Osis: {
                bool is_zip = false;
                ok = is_collection(path, is_zip, error)
                         ? read_osis_books(path, is_zip, &budget, builder, meta, notes, error)
                         : error.empty() && read_osis(path, &budget, builder, meta, error);
                break;
            }
            case Format::Zefania:
                ok = read_zefania(path, &budget, builder, meta, error);
                break;
            case Format::Usfx:
                ok = read_usfx(path, &budget, builder, meta, error);
                break;
            case Format::Sword:
                from = notes.size();
                ok = read_sword(path, &budget, builder, meta, relabel, error);
                break;
            case Format::Usfm:
            case Format::Tsv:
                ok = read_usfm(path, &budget, builder, meta, notes, error);
                break;
        }
        const std::string language = options.language.empty() ? meta.language : options.language;
        text = SourceText{};
        text.source_name = path;
        ok = ok && builder.finish(language, text, error);
        if (relabel) {
            relabel(error);
            for (std::size_t i = from; i < notes.size(); ++i) {
                relabel(notes[i]);
            }
        }
        if (!ok) {
            return false;
        }
        if (format == Format::Sword) {
            // A module's verses are on no line of a file: messages name them by reference.
            for (SourceVerse& v : text.verses) {
                v.line = 0;
            }
        }
    }
    // The name and the copyright line: given, else the source's, else the file name and none.
    const auto choose = [&](const char* what, const std::string& given, const std::string& found,
                            Place place, const std::string& fallback, const char* fallback_from,
                            std::string& field) {
        std::string from;
        if (!given.empty()) {
            field = given;
            from = std::string("from --") + what;
        } else if (!found.empty() && !looks_like_file_path(found)) {
            field = found;
            from = "from " + shown + (place.line ? ":" + std::to_string(place.line) : "");
        } else {
            field = fallback;
            from = fallback_from;
            if (!found.empty()) {
                from += " (the source's '" + utf8_for_display(found) + "' is a file's path)";
            }
        }
        notes.push_back(std::string(what) + " '" + utf8_for_display(field) + "': " + from);
    };
    choose("name", options.name, meta.name, meta.name_place, source_stem(path),
           "from the file name", text.name);
    choose("copyright", options.copyright, meta.copyright, meta.copyright_place, "",
           "none in the source (see --copyright)", text.copyright);
    // The language: given, else the source's, kept when it has the form of a tag.
    std::string tag = options.language.empty() ? meta.language : options.language;
    std::replace(tag.begin(), tag.end(), '_', '-');  // "zh_CN", as locales write it
    if (wide::is_language_tag(tag)) {
        text.language = tag;
        notes.push_back("language '" + tag +
                        "': " + (options.language.empty() ? "from " + shown : "from --language"));
    } else if (!tag.empty()) {
        notes.push_back("language '" + utf8_for_display(tag) + "' left out: no language tag");
    }
    // A name or copyright given or found elsewhere is not on a line of the source.
    if (!options.name.empty() || format != Format::Tsv) {
        text.name_line = 0;
    }
    if (!options.copyright.empty() || format != Format::Tsv) {
        text.copyright_line = 0;
    }
    return true;
}

}  // namespace

bool is_warning(std::string_view note) {
    const std::string marker = ": " + std::string(kWarning);
    return note.find(marker) != std::string_view::npos ||
           note.substr(0, kWarning.size()) == kWarning;
}

std::optional<Format> format_by_name(std::string_view name) {
    for (Format f :
         {Format::Tsv, Format::Usfm, Format::Osis, Format::Zefania, Format::Usfx, Format::Sword}) {
        if (name == format_name(f)) {
            return f;
        }
    }
    return std::nullopt;
}

const char* format_name(Format format) {
    switch (format) {
        case Format::Tsv:
            return "tsv";
        case Format::Usfm:
            return "usfm";
        case Format::Osis:
            return "osis";
        case Format::Zefania:
            return "zefania";
        case Format::Usfx:
            return "usfx";
        case Format::Sword:
            return "sword";
    }
    return "?";
}

bool detect_format(const std::string& path, Format& format, std::string& error) {
    // A module: its .conf, its library or data directory, or its name where no file is.
    if (sword::names_module(path)) {
        format = Format::Sword;
        return true;
    }
    std::error_code failure;
    if (std::filesystem::is_directory(path, failure)) {
        format = Format::Usfm;
        return true;
    }
    std::string head;
    if (!read_head(path, 4096, head, error)) {
        return false;
    }
    if (looks_like_zip(head)) {
        format = Format::Usfm;
        return true;
    }
    std::string_view h = head;
    if (h.substr(0, 3) == "\xEF\xBB\xBF") {
        h.remove_prefix(3);
    }
    h.remove_prefix(std::min(h.size(), h.find_first_not_of(" \t\r\n")));
    if (!h.empty() && h[0] == '<') {
        const std::string_view root = xml_root(h);
        if (root == "osis") {
            format = Format::Osis;
        } else if (root == "XMLBIBLE" || root == "xmlbible") {
            format = Format::Zefania;
        } else if (root == "usfx") {
            format = Format::Usfx;
        } else {
            error = utf8_for_display(path) + ": XML whose root element '" + utf8_for_display(root) +
                    "' is not one of osis (OSIS), XMLBIBLE (Zefania) or usfx (USFX)";
            return false;
        }
        return true;
    }
    format = !h.empty() && h[0] == '\\' ? Format::Usfm : Format::Tsv;
    return true;
}

bool read_text(const std::string& path, const ReadOptions& options, SourceText& text,
               std::vector<std::string>& notes, std::string& error) {
    return detail::guarded(error,
                           [&] { return read_text_impl(path, options, text, notes, error); });
}

bool pack_source(const std::string& path, const std::string& out_path, const ReadOptions& options,
                 std::string& error, BuildStats* stats, std::vector<std::string>* notes,
                 Packed* packed) {
    SourceText text;
    std::vector<std::string> kept_notes;
    if (!read_text(path, options, text, notes ? *notes : kept_notes, error)) {
        return false;
    }
    // What reading freed, given back before the text is laid out.
    files::release_free_memory();
    if (options.numbering) {
        text.numbering = options.numbering;
    }
    // What the text holds beside its verses is encoded before anything is written; a .qrw
    // text keeps it in a section of its own, a .qrn text beside it. An old file beside a .qrn
    // text that now holds none is removed, and so is the old one when the new one cannot be
    // written (the text is then refused).
    const bool extras =
        options.write_extras && text.extras.size() == text.verses.size() && !text.extras.empty();
    std::string bytes;
    std::vector<ExtraSection> sections(extras ? 1 : 0);
    Packed outcome{out_path, false, {}};
    using Form = ReadOptions::Form;
    // The extras are encoded on a thread of their own while the text is laid out, which takes
    // them once its own sections are made.
    std::string encode_error;
    const auto encode = [&] {
        return detail::guarded(encode_error, [&] {
            sections[0] = {wide::kExtrasSection, extras::encode(text.extras)};
            return true;
        });
    };
    bool encoded = !extras;
    std::future<bool> encoding;
    if (extras) {
        try {
            encoding = std::async(std::launch::async, encode);
        } catch (const std::exception&) {
            encoded = encode();  // no thread to be had
        }
    }
    const auto encoded_sections = [&]() -> const std::vector<ExtraSection>& {
        if (encoding.valid()) {
            encoded = encoding.get();
        }
        return sections;
    };
    if (options.form != Form::kWide &&
        !detail::guarded(error, [&] { return build_qrn(text, bytes, error, stats); })) {
        if (options.form == Form::kQrn) {
            return false;
        }
        // Whatever .qrn cannot hold; a text that .qrw refuses too keeps the .qrn message,
        // which names the first fault of the source.
        outcome.why = error;
        outcome.wide = true;
        std::string wide_error;
        if (!build_wide_with(text, bytes, wide_error, stats, encoded_sections)) {
            return false;
        }
    } else if (options.form == Form::kWide) {
        outcome.wide = true;
        if (!build_wide_with(text, bytes, error, stats, encoded_sections)) {
            return false;
        }
    }
    encoded_sections();
    if (!encoded) {
        error = encode_error;
        return false;
    }
    if (outcome.wide) {
        outcome.path = wide_path(out_path);
    }
    if (!write_file_atomically(outcome.path, bytes, error)) {
        return false;
    }
    if (packed) {
        *packed = outcome;
    }
    if (!options.write_extras) {
        return true;
    }
    const std::string extras_path = extras::extras_path(outcome.path);
    // The .qrx beside a .qrw file is that of a .qrn text of its name, if any: left alone.
    const bool beside = extras && !outcome.wide;
    if (!outcome.wide &&
        (!beside || !write_file_atomically(extras_path, sections[0].bytes, error))) {
        std::error_code ignored;
        std::filesystem::remove(extras_path, ignored);
        if (beside) {
            return false;
        }
    }
    if (!extras) {
        return true;
    }
    if (notes) {
        const extras::Counts c = text.extras.counts();
        const auto n = [](std::uint64_t k) { return std::to_string(k); };
        const std::string where = outcome.wide ? outcome.path + " (section " +
                                                     wide::section_name(wide::kExtrasSection) + ")"
                                               : extras_path;
        notes->push_back(utf8_for_display(where) + ": " + n(c.headings + c.titles) + " headings, " +
                         n(c.footnotes) + " footnotes, " + n(c.cross_references) +
                         " cross references, " + n(c.jesus_verses) +
                         " verses with the words of Jesus, " + n(c.tagged_words) +
                         " tagged words, " + n(c.paragraphs + c.lines) + " breaks, " +
                         n(sections[0].bytes.size()) + " bytes");
    }
    return true;
}

}  // namespace qrn::sources
