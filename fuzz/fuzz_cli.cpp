// What `qrn check`, `qrn read` and `qrn search` do with a file, on arbitrary bytes: the full
// check, opening with the codes left for later, every verse's reference and text written
// into exactly the room the reader asks for, the file read side by side with itself in both
// numberings, and searches for words of the file's own dictionary.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "check.h"
#include "view/qrnview.h"
#include "view/search.h"
#include "view/numbered.h"
#include "view/opentext.h"
#include "memfile.h"
#include "readverses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // qrn check: every fault, each with an offset inside the file.
    const qrn::QrnView full = qrn::parse_qrn(bytes, 100, qrn::Codes::kCheck);
    for (const qrn::Finding& finding : full.findings) {
        qrn::describe(finding);
    }

    // qrn read: the layout at once, each verse's codes as it is written.
    MemFile file(data, size);
    qrn::OpenText text;
    if (!open_text(file, text)) {
        return 0;
    }
    std::string error;
    const qrn::QrnView& view = text.view();
    const std::uint32_t verses = view.verse_count();
    read_verses(text, full);

    // qrn read A,B: the text beside itself as recognised and as German, every cell inside it.
    const qrn::NumberedText recognised = qrn::numbered_text(text);
    const qrn::NumberedText german(text.book_codes(), view.book_start, view.chapter_start,
                                   qrn::Numbering::kGerman);
    for (const qrn::AlignedRow& row : qrn::align_rows({&recognised, &german}, 0, 4096)) {
        for (const qrn::VerseRun& cell : row.cells) {
            check(cell.empty() || std::uint64_t(cell.first) + cell.count <= verses);
        }
    }

    // qrn search: words of the dictionary, a prefix and a word that is not there.
    std::vector<std::string> terms;
    if (!view.words.empty()) {
        terms.push_back(std::string(view.words[0]));
        terms.push_back(std::string(view.words[view.words.size() - 1]));
        const std::string_view middle = view.words[view.words.size() / 2];
        terms.push_back(std::string(middle.substr(0, 2)) + "*");
        // A phrase of two words of the dictionary.
        terms.push_back(std::string(view.words[0]) + " " + std::string(middle));
    }
    terms.push_back("zzzq");
    for (std::size_t n = 1; n <= terms.size(); ++n) {
        qrn::WordSearch search;
        const std::vector<std::string> query(terms.begin(), terms.begin() + n);
        if (search.prepare(view, query, error)) {
            for (std::uint32_t verse : search.run(0, verses, 64)) {
                check(verse < verses);
            }
        }
    }
    return 0;
}
