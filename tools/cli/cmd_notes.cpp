// qrn notes export [--format json|csv] [FILE], qrn notes import FILE
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "commands.h"
#include "marks/exchange.h"
#include "marks/store.h"
#include "output.h"

namespace qrn::cli {
namespace {

using marks::MarksStore;

bool ends_with(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Writes `bytes` to `path` through a temporary file beside it, synced and renamed into
// place: the file is whole or as it was before.
bool write_whole(const std::string& path, const std::string& bytes, std::string& error) {
    const std::string temporary = path + ".partial-" + std::to_string(getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = temporary + ": " + std::strerror(errno);
        return false;
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    int failure = 0;
    while (left > 0 && failure == 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno != EINTR) {
            failure = errno;
        } else if (n > 0) {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    if (failure == 0 && ::fsync(fd) != 0) {
        failure = errno;
    }
    if (::close(fd) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        std::remove(temporary.c_str());
        error = path + ": " + std::strerror(failure);
        return false;
    }
    return true;
}

bool read_whole(const std::string& path, std::string& bytes, std::string& error) {
    if (path == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = path + ": " + std::strerror(EISDIR);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream whole;
    whole << in.rdbuf();
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    bytes = whole.str();
    return true;
}

// The user's marks database, opened for the command. A database that does not open is left
// where it is for the reader to set aside: the command only reports it.
std::unique_ptr<MarksStore> open_store(std::string& error) {
    MarksStore::Opened opened =
        MarksStore::open(marks::default_marks_path(), MarksStore::OnDamage::Refuse);
    error = opened.error;
    return std::move(opened.store);
}

int run_export(const Command& self, const std::vector<std::string>& args) {
    std::string format, file;
    bool options_done = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!options_done && a == "--") {
            options_done = true;
        } else if (!options_done && (a == "--format" || a.rfind("--format=", 0) == 0)) {
            if (a == "--format" && i + 1 == args.size()) {
                return usage_error(self, "--format needs json or csv");
            }
            format = a == "--format" ? args[++i] : a.substr(9);
            if (format != "json" && format != "csv") {
                return usage_error(self, "--format is json or csv, not '" + format + "'");
            }
        } else if (!options_done && a.size() > 1 && a[0] == '-') {
            return usage_error(self, "unknown option '" + a + "'");
        } else if (file.empty()) {
            file = a;
        } else {
            return usage_error(self, "too many arguments");
        }
    }
    if (format.empty()) {
        format = ends_with(file, ".csv") || ends_with(file, ".CSV") ? "csv" : "json";
    }
    // No database yet: nothing is marked, and exporting that makes no database.
    marks::MarksSet set;
    struct stat st {};
    const std::string path = marks::default_marks_path();
    if (path.empty() || lstat(path.c_str(), &st) == 0) {
        std::string error;
        std::unique_ptr<MarksStore> store = open_store(error);
        if (!store) {
            return input_error(self, error);
        }
        if (!store->read_all(set)) {
            return input_error(self, store->error());
        }
    }
    const std::string bytes = format == "csv" ? marks::write_csv(set) : marks::write_json(set);
    if (file.empty() || file == "-") {
        Output out;
        out.append(bytes);
        return out.finish(self, kExitOk);
    }
    std::string error;
    if (!write_whole(file, bytes, error)) {
        return input_error(self, error);
    }
    return kExitOk;
}

int run_import(const Command& self, const std::vector<std::string>& args) {
    std::vector<std::string> operands;
    bool options_done = false;
    for (const std::string& a : args) {
        if (!options_done && a == "--") {
            options_done = true;
        } else if (!options_done && a.size() > 1 && a[0] == '-') {
            return usage_error(self, "unknown option '" + a + "'");
        } else {
            operands.push_back(a);
        }
    }
    if (operands.size() != 1) {
        return usage_error(self, operands.empty() ? "expected FILE" : "too many arguments");
    }
    const std::string& file = operands[0];
    std::string bytes, error;
    if (!read_whole(file, bytes, error)) {
        return input_error(self, error);
    }
    marks::MarksSet set;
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
    if (args.empty()) {
        return usage_error(self, "expected export or import");
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "export") {
        return run_export(self, rest);
    }
    if (args[0] == "import") {
        return run_import(self, rest);
    }
    return usage_error(self, "unknown action '" + args[0] + "' (export or import)");
}

}  // namespace qrn::cli
