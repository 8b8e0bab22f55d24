/*
 * Reads sources as decompressed bytes, from single files through zlib and from zip archives
 * through minizip. for_each_member() walks a zip archive with read_zip() or a directory with
 * read_chunks(), gathers a member's whole content in memory and hands it to take. The same budget
 * counter is passed down through all of them and shrinks with the bytes produced, so it bounds the
 * sum over a source's members, not each one alone. When take returns false the walk ends with
 * false and error is left as take set it.
 */
#include "sources/input.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "charset/cp1252.h"

namespace qrn::sources {
namespace {

std::string too_large(const std::string& name) {
    return utf8_for_display(name) +
           ": the source is too large once decompressed (no source may be larger than 512 MiB)";
}

bool has_suffix(const std::string& name, const std::vector<std::string>& suffixes) {
    for (const std::string& s : suffixes) {
        // The name must be longer than the suffix: for ".xml", "a.XML" matches and a file named
        // just ".xml" does not.
        if (name.size() > s.size() &&
            std::equal(s.begin(), s.end(), name.end() - std::ptrdiff_t(s.size()),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
            return true;
        }
    }
    return false;
}

// A member path that would leave the directory it is unpacked into.
bool leaves_archive(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) {
        return true;
    }
    // Compares whole path segments, split at either kind of slash: "a/../b" is refused, while
    // "a/..b" passes because its segment is not exactly "..".
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", start);
        if (name.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") ==
            0) {
            return true;
        }
        if (end == std::string::npos) {
            return false;
        }
        start = end + 1;
    }
}

bool read_zip(const std::string& path, const std::vector<std::string>& suffixes,
              std::size_t* budget, const std::function<bool(Member&)>& take,
              std::vector<std::string>& skipped, std::string& error) {
    const std::string shown = utf8_for_display(path);
    // The archive is closed on every return by the deleter, which unique_ptr does not call for a
    // null handle.
    std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen64(path.c_str()), unzClose);
    if (!zip) {
        error = shown + ": cannot open as a zip archive (damaged or not a zip file)";
        return false;
    }
    std::vector<char> chunk(1 << 16);
    for (int at = unzGoToFirstFile(zip.get()); at != UNZ_END_OF_LIST_OF_FILE;
         at = unzGoToNextFile(zip.get())) {
        if (at != UNZ_OK) {
            error = shown + ": the archive's list of files is damaged";
            return false;
        }
        unz_file_info64 info;
        char name_buf[1024];
        if (unzGetCurrentFileInfo64(zip.get(), &info, name_buf, sizeof name_buf, nullptr, 0,
                                    nullptr, 0) != UNZ_OK) {
            error = shown + ": the archive's list of files is damaged";
            return false;
        }
        // minizip leaves out the terminating zero when a name fills the buffer, so the length is
        // bounded by the buffer's size.
        const std::string name(name_buf, strnlen(name_buf, sizeof name_buf));
        Member member{path + "/" + name, {}};
        // Tested before the suffix, so such a path refuses the whole archive even for a member
        // that would have been skipped.
        if (leaves_archive(name)) {
            error = utf8_for_display(member.name) + ": a member whose path leaves the archive";
            return false;
        }
        if (!name.empty() && name.back() == '/') {
            continue;
        }
        if (!has_suffix(name, suffixes)) {
            skipped.push_back(member.name);
            continue;
        }
        if (unzOpenCurrentFile(zip.get()) != UNZ_OK) {
            error = utf8_for_display(member.name) + ": cannot read (damaged or encrypted)";
            return false;
        }
        int n;
        while ((n = unzReadCurrentFile(zip.get(), chunk.data(), unsigned(chunk.size()))) > 0) {
            // Counts the bytes really produced, not the size the archive declares for the member.
            // Comparing before subtracting also keeps the unsigned budget from wrapping below
            // zero.
            if (std::size_t(n) > *budget) {
                unzCloseCurrentFile(zip.get());
                error = too_large(member.name);
                return false;
            }
            *budget -= std::size_t(n);
            member.bytes.append(chunk.data(), std::size_t(n));
        }
        // minizip reports a checksum mismatch on closing a member read to its end, so the result
        // of the close matters as much as that of the last read.
        const int closed = unzCloseCurrentFile(zip.get());
        if (n < 0 || closed != UNZ_OK) {
            error = utf8_for_display(member.name) + ": cannot read: the member is damaged";
            return false;
        }
        if (!take(member)) {
            return false;
        }
    }
    return true;
}

using GzFile = std::unique_ptr<gzFile_s, int (*)(gzFile)>;

// A file opened for reading, decompressed if it is gzip-compressed; empty with a message.
GzFile open_gz(const std::string& path, std::string& error) {
    // gzopen() can fail for lack of memory without setting errno; clearing it first lets a zero
    // afterwards mean just that.
    errno = 0;
    GzFile f(gzopen(path.c_str(), "rb"), gzclose_r);
    if (!f) {
        error = utf8_for_display(path) +
                ": cannot open: " + (errno ? std::strerror(errno) : "out of memory");
    }
    return f;
}

}  // namespace

bool read_chunks(const std::string& path, std::size_t* budget,
                 const std::function<bool(std::string_view)>& take, std::string& error) {
    const std::string shown = utf8_for_display(path);
    const GzFile f = open_gz(path, error);
    if (!f) {
        return false;
    }
    std::vector<char> chunk(std::size_t(1) << 18);
    for (;;) {
        const int n = gzread(f.get(), chunk.data(), unsigned(chunk.size()));
        if (n < 0) {
            int code = 0;
            const char* msg = gzerror(f.get(), &code);
            // Z_ERRNO says that the failure came from the file system, where errno holds the
            // reason and zlib's own message does not.
            error = shown + ": cannot read: " + (code == Z_ERRNO ? std::strerror(errno) : msg);
            return false;
        }
        if (n == 0) {
            break;
        }
        if (std::size_t(n) > *budget) {
            error = too_large(path);
            return false;
        }
        *budget -= std::size_t(n);
        if (!take(std::string_view(chunk.data(), std::size_t(n)))) {
            return false;
        }
    }
    // gzread() returns 0 for a gzip stream cut short as it does at a proper end; the error state
    // is what tells the two apart.
    int code = Z_OK;
    gzerror(f.get(), &code);
    if (code == Z_BUF_ERROR) {
        error = shown + ": cannot read: the compressed data ends early (truncated file?)";
        return false;
    }
    return true;
}

bool read_head(const std::string& path, std::size_t n, std::string& head, std::string& error) {
    const std::string shown = utf8_for_display(path);
    const GzFile f = open_gz(path, error);
    if (!f) {
        return false;
    }
    // Sized for the read and then cut to what came, so a file shorter than n gives a shorter head,
    // and an empty file an empty one. No budget is charged.
    head.resize(n);
    const int got = gzread(f.get(), head.data(), unsigned(n));
    if (got < 0) {
        error = shown + ": cannot read";
        return false;
    }
    head.resize(std::size_t(got));
    return true;
}

bool looks_like_zip(std::string_view head) {
    // The second signature is how an archive without members starts. A head shorter than four
    // bytes matches neither.
    return head.substr(0, 4) == std::string_view("PK\x03\x04", 4) ||
           head.substr(0, 4) == std::string_view("PK\x05\x06", 4);
}

bool for_each_member(const std::string& path, bool is_zip, const std::vector<std::string>& suffixes,
                     std::size_t* budget, const std::function<bool(Member&)>& take,
                     std::vector<std::string>& skipped, std::string& error) {
    if (is_zip) {
        return read_zip(path, suffixes, budget, take, skipped, error);
    }
    std::error_code failure;
    std::vector<std::string> names;
    // Subdirectories are not entered, and entries that are not regular files are left out without
    // being listed in skipped.
    for (const auto& entry : std::filesystem::directory_iterator(path, failure)) {
        if (entry.is_regular_file(failure)) {
            names.push_back(entry.path().filename().string());
        }
    }
    if (failure) {
        error = utf8_for_display(path) + ": cannot list: " + failure.message();
        return false;
    }
    // A directory is listed in no fixed order, so sorting makes runs repeatable. The order is by
    // bytes: "10-X" comes before "2-X", unlike "02-X". Zip members keep the archive's order
    // instead.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        Member member{path + "/" + name, {}};
        if (!has_suffix(name, suffixes)) {
            skipped.push_back(member.name);
            continue;
        }
        // Goes through zlib as well, so a gzip-compressed file in the directory arrives
        // decompressed. take is called only after the whole file was read.
        if (!read_chunks(
                member.name, budget,
                [&](std::string_view bytes) {
                    member.bytes.append(bytes);
                    return true;
                },
                error) ||
            !take(member)) {
            return false;
        }
    }
    return true;
}

}  // namespace qrn::sources
