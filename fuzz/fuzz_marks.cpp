// What `qrn notes import` does with a file before it touches the database, on arbitrary
// bytes: read as JSON or CSV, and what reads is importable and survives its own export in
// both forms.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "check.h"
#include "marks/exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qrn::marks;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    MarksSet set;
    std::string error;
    if (!read_marks(bytes, set, error)) {
        check(!error.empty() && error.find('\n') == std::string::npos);
        check(set.verses.empty() && set.labels.empty());
        return 0;
    }
    for (const VerseMarks& m : set.verses) {
        check(valid_key(m.key) && valid_utf8(m.note));
        for (const std::string& label : m.labels) {
            check(valid_label(label));
        }
    }
    // JSON carries everything: its export reads back to the same export.
    const std::string json = write_json(set);
    MarksSet again;
    check(read_marks(json, again, error));
    check(write_json(again) == json);
    // CSV reads back too (without the labels no bookmark carries).
    MarksSet from_csv;
    check(read_marks(write_csv(set), from_csv, error));
    check(from_csv.verses.size() == set.verses.size());
    return 0;
}
