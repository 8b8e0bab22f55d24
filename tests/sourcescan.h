// A plain scan of the bundled source texts (data/*.tsv.gz), to check what the search engine
// finds against: verses split into lower-case words as a reader sees them.
#ifndef QRN_TESTS_SOURCESCAN_H
#define QRN_TESTS_SOURCESCAN_H

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace sourcescan {

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// The verses of a source text, and a plain scan of it for words.
struct SourceVerse {
    std::string book;
    std::string ref;  // "Book C:V"
    std::string text;
};

inline std::vector<SourceVerse> read_source(const std::string& name) {
    gzFile gz = gzopen((std::string(QRN_DATA "/") + name + ".tsv.gz").c_str(), "rb");
    std::string all;
    char chunk[1 << 16];
    for (int n; gz && (n = gzread(gz, chunk, sizeof chunk)) > 0;) {
        all.append(chunk, static_cast<std::size_t>(n));
    }
    gzclose(gz);
    std::vector<SourceVerse> verses;
    for (const std::string& line : lines(all)) {
        std::vector<std::string> f;
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
            f.push_back(line.substr(from, tab - from));
        }
        f.push_back(line.substr(from));
        if (f.size() == 5 && f[0] != "part") {
            verses.push_back({f[1], f[1] + " " + f[2] + ":" + f[3], f[4]});
        }
    }
    return verses;
}

// Lower case for ASCII and the accented capitals of Latin-1 (two UTF-8 bytes, C3 80-9E).
inline std::string lower(const std::string& s) {
    std::string out = s;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            const unsigned char d = static_cast<unsigned char>(out[i + 1]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97) {
                out[i + 1] = static_cast<char>(d + 32);
            }
            ++i;
        }
    }
    return out;
}

// The words of a verse as a reader sees them: split at blanks, punctuation and quotes around
// each piece taken off.
inline std::vector<std::string> words_of(const std::string& text) {
    static const char* const kMarks[] = {"“", "”", "‘", "’", "¿", "¡", "«", "»", "—", "–"};
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        for (bool trimmed = true; trimmed && !w.empty();) {
            trimmed = false;
            if (std::ispunct(static_cast<unsigned char>(w.front()))) {
                w.erase(0, 1), trimmed = true;
            } else if (std::ispunct(static_cast<unsigned char>(w.back()))) {
                w.pop_back(), trimmed = true;
            }
            for (const std::string m : kMarks) {
                if (w.compare(0, m.size(), m) == 0) {
                    w.erase(0, m.size()), trimmed = true;
                } else if (w.size() >= m.size() &&
                           w.compare(w.size() - m.size(), m.size(), m) == 0) {
                    w.erase(w.size() - m.size()), trimmed = true;
                }
            }
        }
        if (!w.empty()) {
            out.push_back(lower(w));
        }
    }
    return out;
}

// Whether every term (a word, a prefix "lov*", or several words "so loved" that must follow
// one another) is among the words.
inline bool holds_all(const std::vector<std::string>& words,
                      const std::vector<std::string>& terms) {
    auto matches = [](const std::string& word, const std::string& term) {
        const bool prefix = !term.empty() && term.back() == '*';
        const std::string stem = prefix ? term.substr(0, term.size() - 1) : term;
        return prefix ? word.compare(0, stem.size(), stem) == 0 : word == stem;
    };
    for (const std::string& term : terms) {
        std::vector<std::string> phrase;
        std::istringstream in(lower(term));
        for (std::string w; in >> w;) {
            phrase.push_back(w);
        }
        bool found = false;
        for (std::size_t i = 0; !found && i + phrase.size() <= words.size(); ++i) {
            found = !phrase.empty();
            for (std::size_t k = 0; found && k < phrase.size(); ++k) {
                found = matches(words[i + k], phrase[k]);
            }
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

}  // namespace sourcescan

#endif
