#include "sources/read.h"

#include <cctype>
#include <filesystem>

#include "charset/cp1252.h"
#include "sources/builder.h"
#include "sources/formats.h"
#include "sources/input.h"
#include "sources/order.h"
#include "sword/locate.h"
#include "writer/guard.h"
#include "writer/pack.h"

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

bool read_usfm(const std::string& path, std::size_t* budget, TextBuilder& builder,
               std::vector<std::string>& notes, std::string& error) {
    std::string head;
    if (std::filesystem::is_directory(path) ||
        (read_head(path, 4, head, error) && looks_like_zip(head))) {
        std::vector<std::string> skipped;
        const bool is_zip = !std::filesystem::is_directory(path);
        const bool ok = for_each_member(
            path, is_zip, {".usfm", ".sfm", ".ptx"}, budget,
            [&](Member& m) {
                builder.set_file(m.name);
                return read_usfm_book(m.bytes, true, builder, error);
            },
            skipped, error);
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

bool read_text_impl(const std::string& path, const ReadOptions& options, SourceText& text,
                    std::vector<std::string>& notes, std::string& error) {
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
            case Format::Osis:
                ok = read_osis(path, &budget, builder, meta, error);
                break;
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
                ok = read_usfm(path, &budget, builder, notes, error);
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
                 std::string& error, BuildStats* stats, std::vector<std::string>* notes) {
    SourceText text;
    std::vector<std::string> kept_notes;
    if (!read_text(path, options, text, notes ? *notes : kept_notes, error)) {
        return false;
    }
    if (options.numbering) {
        text.numbering = options.numbering;
    }
    std::string bytes;
    return detail::guarded(error, [&] { return build_qrn(text, bytes, error, stats); }) &&
           write_file_atomically(out_path, bytes, error);
}

}  // namespace qrn::sources
