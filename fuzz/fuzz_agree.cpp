// The two readers of .qrn files on arbitrary bytes: the text store (built once per store
// build) and the checked view every qrn command reads through must agree on whether the
// file opens and, when it does, on the text of every verse.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "agreement.h"
#include "memfile.h"
#include "silentboxes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    silence_message_boxes();
    MemFile file(data, size);
    if (!file.ok()) {
        return 0;
    }
    const std::string difference = qrnagree::disagreement(file.path(), size);
    if (!difference.empty()) {
        std::fprintf(stderr, "the readers disagree: %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
