// A study text (.qst) of arbitrary bytes: opened, and when it opens every entry's key, verses
// and text read, keys and verses looked up and words searched (a word, a phrase, a prefix,
// its first key as a headword). No crash, leak or runaway memory.
#include <cstdint>
#include <string>
#include <string_view>

#include "study/search.h"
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
    qrn::study::EntrySearch search;
    std::vector<std::uint32_t> found;
    const std::string first_key(view.size() > 0 ? view.key(0) : std::string_view());
    for (const std::vector<std::string>& query :
         {std::vector<std::string>{"love", "g26"}, {"so loved"}, {"a*"}, {first_key}}) {
        for (const qrn::Marks marks : {qrn::Marks::kIgnored, qrn::Marks::kKept}) {
            if (search.prepare(query, marks, error)) {
                search.run(view, 100, found, error);
                search.run_headwords(view, 100, found, error);
            }
        }
    }
    return 0;
}
