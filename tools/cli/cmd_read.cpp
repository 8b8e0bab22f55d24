// qrn read [--plain] TEXT RANGE...
#include "commands.h"
#include "options.h"
#include "output.h"
#include "view/reference.h"
#include "textfind.h"

namespace qrn::cli {

int run_read(const Command& self, const std::vector<std::string>& args) {
    bool plain = false;
    Options options;
    options.flag("plain", 0, plain);
    std::vector<std::string> operands;
    if (const std::optional<int> done = options.parse(self, args, operands)) {
        return *done;
    }
    if (operands.size() < 2) {
        return usage_error(self, "expected TEXT and at least one RANGE");
    }
    OpenText text;
    std::string error;
    if (!open_text(operands[0], text, error)) {
        return input_error(self, error);
    }
    // Every range is checked before anything is printed.
    std::vector<VerseRange> ranges(operands.size() - 1);
    for (std::size_t i = 1; i < operands.size(); ++i) {
        if (!parse_range(text, operands[i], ranges[i - 1], error)) {
            return input_error(self, error);
        }
    }
    // The codes of a verse are checked as it is decoded: a damaged one ends the command after
    // the verses before it.
    Output out;
    OpenText::Place place;
    for (const VerseRange& range : ranges) {
        for (std::uint32_t v = range.first; v < range.end && !out.stopped(); ++v) {
            if (!print_verse(text, out, v, plain, place)) {
                out.finish(self, kExitError);
                return input_error(self, text.damage(v));
            }
        }
    }
    return out.finish(self, kExitOk);
}

}  // namespace qrn::cli
