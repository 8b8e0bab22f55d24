// The writer's source parser and builder on arbitrary bytes. A source that packs must read
// back, verse by verse through the text store, as its normal form: a differential check of
// the writer against the reader.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "charset/cp1252.h"
#include "memfile.h"
#include "navigat.h"
#include "qrntext.h"
#include "view/bookcodes.h"
#include "view/qrnview.h"
#include "writer/qrnfile.h"
#include "writer/source.h"
#include "writer/tokenize.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qrn::SourceText source;
    std::string error, packed;
    if (!qrn::parse_source(bytes, "fuzz.tsv", source, error) ||
        !qrn::build_qrn(source, packed, error)) {
        return 0;
    }
    MemFile file(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size());
    if (!file.ok()) {
        return 0;
    }
    TQuirnTextData text(file.path(), static_cast<ulong32>(packed.size()));
    text.lock();
    if (text.absolute_vers_count() != source.verses.size()) {
        std::abort();
    }
    TNavigator nav(&text);
    std::vector<char> buffer(packed.size() * 2 + 64);
    for (std::size_t i = 0; i < source.verses.size(); ++i) {
        std::string want;
        qrn::utf8_to_cp1252(qrn::normalize_text(source.verses[i].text), want);
        if (!nav.set_absolute_vers(static_cast<ulong32>(i)) ||
            !text.fill_buffer(static_cast<ulong32>(buffer.size()), buffer.data(), &nav, 1) ||
            want != buffer.data()) {
            std::abort();
        }
    }
    text.unlock();
    // The book codes the source gives are stored and read back for their books.
    if (!source.book_codes.empty()) {
        const qrn::QrnView view = qrn::parse_qrn(packed, 1, qrn::Codes::kLater);
        std::vector<std::string> stored;
        if (!qrn::stored_book_codes(view.misc, source.book_codes.size(), stored) &&
            std::any_of(source.book_codes.begin(), source.book_codes.end(),
                        [](const std::string& c) { return !c.empty(); })) {
            std::abort();
        }
        for (std::size_t b = 0; b < stored.size(); ++b) {
            if (!source.book_codes[b].empty() && stored[b] != source.book_codes[b]) {
                std::abort();
            }
        }
    }
    return 0;
}
