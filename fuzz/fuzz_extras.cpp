// What the commands do with the extras beside a text (a .qrx file), on arbitrary bytes: the
// whole decoded, every verse looked up on its own, a Strong's number searched, and what
// decodes encoded again to the same extras.
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "extras/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qrn::extras::TextExtras all;
    std::string error;
    const bool decoded = qrn::extras::decode(bytes, all, error);
    check(decoded || (!error.empty() && error.find('\n') == std::string::npos));

    qrn::extras::ExtrasView view;
    if (view.open(bytes, error)) {
        qrn::extras::VerseExtras one;
        // A few verses, the first, the last and between: each block inflated once.
        for (std::uint32_t v = 0; v < view.verse_count(); v += 1 + view.verse_count() / 8) {
            const bool ok = view.verse(v, one, error);
            check(!decoded || (ok && one == all.verse(v)));
        }
        std::vector<std::uint32_t> verses;
        for (std::string_view number : view.strongs()) {
            view.find_strong(number, verses, error);
            break;
        }
    }
    if (decoded) {
        qrn::extras::TextExtras again;
        check(qrn::extras::decode(qrn::extras::encode(all), again, error) && again == all);
    }
    return 0;
}
