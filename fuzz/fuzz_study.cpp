// A study text (.qst) of arbitrary bytes: opened, and when it opens every entry's key, verses
// and text read and keys and verses looked up. No crash, leak or runaway memory.
#include <cstdint>
#include <string>
#include <string_view>

#include "study/study.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qrn::study::StudyView view;
    std::string error, text;
    if (!view.open(std::string_view(reinterpret_cast<const char*>(data), size), error)) {
        return 0;
    }
    for (std::uint32_t i = 0; i < view.size(); ++i) {
        view.key(i);
        view.span(i);
        view.verses(i);
        view.text(i, text, error);
    }
    view.find_key("G26");
    view.find_key("faith");
    view.find_verse(43, 3, 16);
    return 0;
}
