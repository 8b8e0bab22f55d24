// Small texts for the GUI tests, packed in memory and written where the reader finds them.
#ifndef QRN_TESTS_GUI_FIXTURES_H
#define QRN_TESTS_GUI_FIXTURES_H

#include <QString>
#include <QtGlobal>

#include <string>
#include <utility>
#include <vector>

#include "writer/pack.h"
#include "writer/qrnfile.h"
#include "writer/source.h"

// Alpha: "Erster Teil" with "Anfang" (two chapters of 3 verses) and "Mitte" (one of 2),
// "Zweiter Teil" with "Ende" (one of 3). Absolute verses 0-5, 6-7, 8-10. The text of each
// verse is verse_text(book, chapter, verse).
template <class VerseText>
std::string alpha_source(VerseText verse_text) {
    std::string s = "# name\tAlpha\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n";
    auto add = [&](const char* part, const char* book, int c, int v) {
        s += std::string(part) + "\t" + book + "\t" + std::to_string(c) + "\t" + std::to_string(v) +
             "\t" + verse_text(book, c, v) + "\n";
    };
    for (int c = 1; c <= 2; ++c) {
        for (int v = 1; v <= 3; ++v) {
            add("Erster Teil", "Anfang", c, v);
        }
    }
    add("Erster Teil", "Mitte", 1, 1);
    add("Erster Teil", "Mitte", 1, 2);
    for (int v = 1; v <= 3; ++v) {
        add("Zweiter Teil", "Ende", 1, v);
    }
    return s;
}

// A text of the given Old Testament books, each with the verse count of its chapters, each
// verse saying "<name> <c>:<v>". The counts tell which numbering the text is in.
inline std::string counted_source(
    const char* name, const std::vector<std::pair<std::string, std::vector<int>>>& books) {
    std::string s =
        std::string("# name\t") + name + "\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n";
    for (const auto& [book, verses] : books) {
        for (std::size_t c = 0; c < verses.size(); ++c) {
            for (int v = 1; v <= verses[c]; ++v) {
                const std::string place = std::to_string(c + 1) + ":" + std::to_string(v);
                s += "AT\t" + book + "\t" + std::to_string(c + 1) + "\t" + std::to_string(v) +
                     "\t" + name + " " + place + "\n";
            }
        }
    }
    return s;
}

// The .qrn file of a source text. withCopyright false: the file's misc list holds the name
// only, and the store names the copyright "No Copyright".
inline std::string packed(const std::string& source, bool withCopyright = true) {
    qrn::SourceText text;
    qrn::QrnLayout layout;
    std::string error;
    std::string out;
    if (!qrn::parse_source(source, "fixture", text, error) ||
        !qrn::layout_qrn(text, layout, error)) {
        qFatal("fixture: %s", error.c_str());
    }
    if (!withCopyright) {
        layout.misc.resize(1);
    }
    if (!qrn::encode_qrn(layout, out, error)) {
        qFatal("fixture: %s", error.c_str());
    }
    return out;
}

inline void write_file(const QString& path, const std::string& bytes) {
    std::string error;
    if (!qrn::write_file_atomically(path.toStdString(), bytes, error)) {
        qFatal("fixture: %s", error.c_str());
    }
}

#endif
