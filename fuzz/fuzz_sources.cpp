// One reader of the published formats (chosen by QRN_FUZZ_FORMAT when compiled) on
// arbitrary bytes, from reading through packing: no crash, leak or runaway memory, and a
// text that reads must pack or be refused with a message.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "memfile.h"
#include "sources/read.h"
#include "writer/qrnfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemFile file(data, size);
    if (!file.ok()) {
        return 0;
    }
    qrn::sources::ReadOptions options;
    options.format = qrn::sources::Format::QRN_FUZZ_FORMAT;
    qrn::SourceText text;
    std::vector<std::string> notes;
    std::string error, packed;
    if (!qrn::sources::read_text(file.path(), options, text, notes, error)) {
        if (error.empty()) {
            std::abort();  // every refusal says why
        }
        return 0;
    }
    if (text.verses.empty() || text.book_codes.empty()) {
        std::abort();
    }
    if (!qrn::build_qrn(text, packed, error) && error.empty()) {
        std::abort();
    }
    return 0;
}
