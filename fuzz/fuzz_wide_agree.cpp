// The reader's text of the .qrw format and the checked view on arbitrary bytes: they must
// agree on whether the file opens and, when it does, on its counts, names, places and the
// text of every verse.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "memfile.h"
#include "wideagreement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemFile file(data, size);
    if (!file.ok()) {
        return 0;
    }
    const std::string difference = qrnagree::wide_disagreement(file.path());
    if (!difference.empty()) {
        std::fprintf(stderr, "the readers disagree: %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
