// qrn read TEXT RANGE...
#include <cstdio>

#include "commands.h"
#include "reference.h"
#include "textfile.h"

namespace qrn::cli {

int run_read(const Command& self, const std::vector<std::string>& args) {
    bool plain = false;
    std::vector<std::string> operands;
    for (const std::string& a : args) {
        if (a == "--plain") {
            plain = true;
        } else if (a.size() > 1 && a[0] == '-' && operands.size() < 1) {
            return usage_error(self, "unknown option '" + a + "'");
        } else {
            operands.push_back(a);
        }
    }
    if (operands.size() < 2) {
        return usage_error(self, "expected TEXT and at least one RANGE");
    }
    OpenText text;
    std::string error;
    if (!text.open(operands[0], error)) {
        return input_error(self, error);
    }
    std::string line, verse;
    for (std::size_t i = 1; i < operands.size(); ++i) {
        VerseRange range;
        if (!parse_range(text, operands[i], range, error)) {
            return input_error(self, error);
        }
        TNavigator nav(&text.text());
        nav.set_absolute_vers(range.first);
        for (ulong32 v = range.first; v <= range.last; ++v) {
            if (!text.decode(nav, 1, verse)) {
                return input_error(self, operands[0] + ": cannot decode " + text.reference(nav));
            }
            line = plain ? verse : text.reference(nav) + " " + verse;
            line += '\n';
            if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) {
                return kExitError;
            }
            nav.next();
        }
    }
    return std::fflush(stdout) == 0 ? kExitOk : kExitError;
}

}  // namespace qrn::cli
