// qrn notes export [--format json|csv] [FILE], qrn notes import FILE
#include <cstdio>

#include "commands.h"
#include "files/lookup.h"
#include "files/read.h"
#include "files/replace.h"
#include "marks/exchange.h"
#include "marks/store.h"
#include "options.h"
#include "output.h"

namespace qrn::cli {
namespace {

using marks::MarksStore;

// The whole of a file, or of standard input for "-".
bool read_whole(const std::string& path, std::string& bytes, std::string& error) {
    // A file really named "-" has to be given as "./-".
    return path == "-" ? files::read_standard_input(bytes, error)
                       : files::read_whole_file(path, bytes, error);
}

// The user's marks database, opened for the command. A database that does not open is left
// where it is for the reader to set aside: the command only reports it.
std::unique_ptr<MarksStore> open_store(std::string& error) {
    // Callers must test the returned pointer: it is null when the database did not open, and
    // `error` then holds the reason. `error` is overwritten in either case.
    MarksStore::Opened opened =
        MarksStore::open(marks::default_marks_path(), MarksStore::OnDamage::Refuse);
    error = opened.error;
    return std::move(opened.store);
}

int run_export(const Command& self, const std::string& format_option, const std::string& file) {
    // An explicit --format wins over the file name, so a .csv name with --format json gets JSON.
    // Empty means the option was not given, since run_notes refuses an empty value.
    const std::string format = !format_option.empty()     ? format_option
                               : marks::is_csv_name(file) ? "csv"
                                                          : "json";
    // No database yet: nothing is marked, and exporting that makes no database.
    marks::MarksSet set;
    const std::string path = marks::default_marks_path();
    // An empty path goes to open_store as well, so that it is not mistaken for a database that
    // does not exist yet and exported as an empty set.
    if (path.empty() || files::presence(path) == files::Presence::kPresent) {
        std::string error;
        std::unique_ptr<MarksStore> store = open_store(error);
        if (!store) {
            return input_error(self, error);
        }
        if (!store->read_all(set)) {
            return input_error(self, store->error());
        }
    }
    // The whole export is built before the target is touched, so a database that fails to open or
    // read leaves an existing file as it was.
    const std::string bytes = format == "csv" ? marks::write_csv(set) : marks::write_json(set);
    if (file.empty() || file == "-") {
        Output out;
        out.append(bytes);
        return out.finish(self, kExitOk);
    }
    std::string error;
    // The user's marks: private unless the file it replaces was shared.
    if (!files::replace_file(file, bytes, files::NewMode::Private, error)) {
        return input_error(self, error);
    }
    return kExitOk;
}

int run_import(const Command& self, const std::string& file) {
    std::string bytes, error;
    if (!read_whole(file, bytes, error)) {
        return input_error(self, error);
    }
    marks::MarksSet set;
    // The input is parsed completely before the database is opened, which is what makes "nothing
    // was imported" true for a malformed file.
    if (!marks::read_marks(bytes, set, error)) {
        return input_error(self, file + ": " + error + "; nothing was imported");
    }
    std::unique_ptr<MarksStore> store = open_store(error);
    if (!store) {
        return input_error(self, error);
    }
    marks::ImportCounts counts;
    if (!store->import(set, &counts)) {
        return input_error(self, store->error());
    }
    std::printf("%zu marks added, %zu changed, %zu there already\n", counts.added, counts.changed,
                counts.kept);
    return kExitOk;
}

}  // namespace

int run_notes(const Command& self, const std::vector<std::string>& args) {
    std::string format;
    bool format_given = false;
    std::vector<std::string> operands;
    if (const std::optional<int> done =
            Options().value("format", 0, format, &format_given).parse(self, args, operands)) {
        return *done;
    }
    if (operands.empty()) {
        return usage_error(self, "expected export or import");
    }
    const std::string action = operands[0];
    // With the action removed, operands holds only what follows it, and both branches below count
    // and index it from 0.
    operands.erase(operands.begin());
    if (action == "export") {
        // format_given tells `--format ""` from no option at all: the first is refused here, the
        // second lets run_export choose.
        if (format_given && format != "json" && format != "csv") {
            return usage_error(self, "--format is json or csv, not '" + format + "'");
        }
        if (operands.size() > 1) {
            return usage_error(self, "too many arguments");
        }
        // An empty name stands for standard output, the same as "-".
        return run_export(self, format, operands.empty() ? "" : operands[0]);
    }
    if (action == "import") {
        if (format_given) {
            return usage_error(self, "--format is for export; import reads either form");
        }
        // Unlike export, import has no default: standard input must be asked for with "-".
        if (operands.size() != 1) {
            return usage_error(self, operands.empty() ? "expected FILE" : "too many arguments");
        }
        return run_import(self, operands[0]);
    }
    return usage_error(self, "unknown action '" + action + "' (export or import)");
}

}  // namespace qrn::cli
