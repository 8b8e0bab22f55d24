// The checked view of .qrw files on arbitrary bytes, as every qrn command reads them: the
// full check, opening with the codes left for later, every verse written in the least room
// a piece needs, the sections found by id, and searches in every script for words of the
// file's own dictionary. A verse the reader refuses must be one the full check faults.
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "format/wideformat.h"
#include "memfile.h"
#include "readverses.h"
#include "view/opentext.h"
#include "view/qrnview.h"
#include "view/search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // qrn check: every fault, each with an offset inside the file.
    const qrn::QrnView full = qrn::parse_qrw(bytes, 100, qrn::Codes::kCheck);
    for (const qrn::Finding& finding : full.findings) {
        check(finding.offset <= size);
        qrn::describe(finding);
    }
    const qrn::QrnView layout = qrn::parse_qrw_layout(bytes);
    check(layout.opens() == full.opens());
    if (full.opens()) {
        for (const qrn::WideSection& s : full.sections) {
            std::string_view found;
            check(full.find_section(s.id, found));
            check(found.data() >= bytes.data() &&
                  found.data() + found.size() <= bytes.data() + size);
        }
    }

    // qrn read: the layout at once, each verse's codes as it is written.
    MemFile file(data, size);
    qrn::OpenText text;
    if (!open_text(file, text)) {
        check(!file.ok() || !full.opens());
        return 0;
    }
    std::string error;
    const qrn::QrnView& view = text.view();
    const std::uint32_t verses = view.verse_count();
    read_verses(text, full);

    // qrn search: words of the dictionary, loose and exact, a prefix and a phrase.
    std::vector<std::string> terms;
    if (!view.words.empty()) {
        terms.push_back(std::string(view.words[0]));
        const std::string_view middle = view.words[view.words.size() / 2];
        terms.push_back(std::string(middle) + "*");
        terms.push_back(std::string(view.words[view.words.size() - 1]) + " " + std::string(middle));
    }
    terms.push_back("\xE7\xA5\x9E\xE6\x84\x9B");  // two Chinese characters
    for (std::size_t n = 1; n <= terms.size(); ++n) {
        for (const auto letters :
             {qrn::WordSearch::Letters::kLoose, qrn::WordSearch::Letters::kExact}) {
            qrn::WordSearch search;
            const std::vector<std::string> query(terms.begin(), terms.begin() + n);
            if (search.prepare(view, query, error, letters)) {
                for (std::uint32_t verse : search.run(0, verses, 64)) {
                    check(verse < verses);
                }
            }
        }
    }
    return 0;
}
