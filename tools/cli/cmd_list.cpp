// qrn list [DIR]
#include <cstdio>
#include <string>

#include "charset/cp1252.h"
#include "commands.h"
#include "qrntext.h"

namespace qrn::cli {
namespace {

// The directory of this program, where the reader's texts lie.
std::string program_directory() {
    char path[4096];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) {
        return ".";
    }
    std::string dir(path, n);
    const std::size_t slash = dir.find_last_of('/');
    return slash == std::string::npos ? "." : dir.substr(0, slash);
}

}  // namespace

int run_list(const Command& self, const std::vector<std::string>& args) {
    if (args.size() > 1) {
        return usage_error(self, "too many arguments");
    }
    const std::string dir = args.empty() ? program_directory() : args[0];
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((dir + "/*.qrn").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "qrn: list: no .qrn texts in %s\n", dir.c_str());
        return kExitNotFound;
    }
    int listed = 0;
    std::printf("%-14s %-28s %5s %5s %7s %10s\n", "FILE", "NAME", "PARTS", "BOOKS", "VERSES",
                "SIZE");
    do {
        if (entry.dwFileAttributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) {
            continue;
        }
        const std::string path = dir + "/" + entry.cFileName;
        TQuirnTextData text(path.c_str(), entry.nFileSizeLow);
        std::printf("%-14s %-28s %5u %5u %7u %10u\n", entry.cFileName,
                    cp1252_to_utf8(text.name()).c_str(), text.absolute_part_count(),
                    text.absolute_book_count(), text.absolute_vers_count(), text.file_size());
        ++listed;
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return listed > 0 ? kExitOk : kExitNotFound;
}

}  // namespace qrn::cli
