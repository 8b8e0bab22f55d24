// The file services on Windows (lib/files/windows.cpp): what posix.cpp promises, with
// Windows' paths, its rename and its file identity.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/lookup.h"
#include "files/read.h"
#include "files/replace.h"
#include "files/userdirs.h"
#include "testutil.h"

namespace files = qrn::files;
namespace fs = std::filesystem;
using qrntest::TempDir;

namespace {

// The directory in Windows' own spelling, with backslashes.
std::string native(const TempDir& dir) {
    // Slashes become backslashes, so a path built with "\\name" has one kind of separator and can
    // be looked for, as spelt, in an error message.
    return fs::path(dir.path()).make_preferred().string();
}

TEST(WindowsFiles, AFileIsReplacedWholeAndANewOneNeverReplacesWhatIsThere) {
    TempDir dir;
    const std::string path = native(dir) + "\\text.qrn";
    std::string error;
    ASSERT_TRUE(files::replace_file(path, "first", files::NewMode::FromUmask, error)) << error;
    // The target exists by now, so this call takes the replacing way, and with the other mode;
    // only the second content may remain.
    ASSERT_TRUE(files::replace_file(path, "second", files::NewMode::Private, error)) << error;
    EXPECT_EQ(qrntest::read_file(path), "second");
    // Nothing but the file itself is left in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    const std::string fresh = dir.write("fresh", "new");
    // The result is an error value, false on success. A refused move must leave both sides alone:
    // path still reads "second", and fresh has to be there for the move after this one.
    EXPECT_TRUE(files::move_new(fresh, path) == std::errc::file_exists);
    EXPECT_EQ(qrntest::read_file(path), "second");
    EXPECT_FALSE(files::move_new(fresh, native(dir) + "\\other.qrn"));
    EXPECT_EQ(files::presence(fresh), files::Presence::kAbsent);
    EXPECT_EQ(qrntest::read_file(dir.file("other.qrn")), "new");

    // Unlike move_new, rename_file takes the place of an existing target: path held "second" and
    // holds "new" afterwards.
    EXPECT_FALSE(files::rename_file(dir.file("other.qrn"), path));
    EXPECT_EQ(qrntest::read_file(path), "new");
    // The directory is not made on the way; the failure names the path as the caller spelt it.
    EXPECT_FALSE(files::replace_file(native(dir) + "\\missing\\text.qrn", "x",
                                     files::NewMode::Private, error));
    EXPECT_NE(error.find("missing\\text.qrn: cannot be written: "), std::string::npos) << error;
}

TEST(WindowsFiles, APathNamesOneFileHoweverItIsSpelt) {
    TempDir dir;
    const std::string path = dir.write("a.qrn", "bytes");
    // The same bytes as a.qrn, so that a comparison by content instead of identity would fail
    // below.
    dir.write("b.qrn", "bytes");
    ASSERT_TRUE(fs::create_directory(dir.file("sub")));
    EXPECT_TRUE(files::same_file(path, native(dir) + "\\sub\\..\\a.qrn"));
    EXPECT_TRUE(files::same_file(dir.file("sub"), native(dir) + "\\sub\\"));
    EXPECT_FALSE(files::same_file(path, dir.file("b.qrn")));
    EXPECT_FALSE(files::same_file(path, dir.file("missing")));
    EXPECT_FALSE(files::same_file("", path));

    EXPECT_EQ(files::kind(path), files::Kind::kFile);
    EXPECT_EQ(files::kind(native(dir) + "\\sub"), files::Kind::kDirectory);
    EXPECT_EQ(files::kind(dir.file("missing")), files::Kind::kNone);
    EXPECT_EQ(files::presence(path), files::Presence::kPresent);
    EXPECT_EQ(files::presence(dir.file("missing")), files::Presence::kAbsent);
    // Windows reports a missing directory on the way with another code than a missing last name;
    // both have to count as absent.
    EXPECT_EQ(files::presence(dir.file("missing/deeper")), files::Presence::kAbsent);
}

TEST(WindowsFiles, ADirectorysFilesEndInTheWholeSuffix) {
    TempDir dir;
    for (const char* name : {"b.qrn", "A.QRN", "c.qrnx", "d.qrn.txt", ".hidden.qrn"}) {
        dir.write(name, "x");
    }
    // A directory whose name has the suffix: it must not be listed among the files.
    ASSERT_TRUE(fs::create_directory(dir.file("x.qrn")));
    // The search's own pattern would take "c.qrnx" for "*.qrn" by its short name.
    EXPECT_EQ(files::files_in(native(dir), ".qrn"),
              (std::vector<std::string>{".hidden.qrn", "A.QRN", "b.qrn"}));
    // A backslash already at the end of the directory changes nothing: the same three files.
    EXPECT_EQ(files::files_in(native(dir) + "\\", ".qrn").size(), 3u);
    EXPECT_TRUE(files::files_in(dir.file("missing"), ".qrn").empty());
}

TEST(WindowsFiles, FilesAreMappedOrReadAndOthersRefused) {
    TempDir dir;
    // The length is given, 7 bytes. Read in text mode this would come back as "a\nb": CR LF
    // becomes one character and 0x1A ends the file.
    const std::string path = dir.write("t.qrn", std::string("a\r\nb\x1a z", 7));
    const std::string empty = dir.write("empty.qrn", "");
    std::string error;
    {
        files::MappedFile file;
        ASSERT_EQ(file.open(path, 100, files::Pages::kAll, error),
                  files::MappedFile::Opened::kOpen);
        EXPECT_EQ(file.bytes(), std::string("a\r\nb\x1a z", 7));  // bytes as they are
        files::MappedFile small;
        // The limit is one byte below the file's 7.
        EXPECT_EQ(small.open(path, 6, files::Pages::kWhenRead, error),
                  files::MappedFile::Opened::kTooLarge);
        files::MappedFile none;
        // Windows refuses to map a file of no bytes, yet an empty file has to open, with empty
        // bytes.
        ASSERT_EQ(none.open(empty, 100, files::Pages::kAll, error),
                  files::MappedFile::Opened::kOpen);
        EXPECT_TRUE(none.bytes().empty());
    }
    struct Refused {
        std::string path;
        std::string error;
    };
    const Refused refused[] = {
        {dir.file("missing"), dir.file("missing") + ": no such file"},
        {native(dir), native(dir) + ": not a regular file"},
    };
    for (const Refused& r : refused) {
        files::MappedFile file;
        EXPECT_EQ(file.open(r.path, 100, files::Pages::kAll, error),
                  files::MappedFile::Opened::kFailed);
        // The whole message is compared, so the path must appear in the caller's spelling.
        EXPECT_EQ(error, r.error);
    }

    std::string start;
    std::uint64_t size = 0;
    ASSERT_TRUE(files::read_start(path, 3, start, size));
    EXPECT_EQ(start, "a\r\n");
    // The size is the whole file's, not that of the 3 bytes read.
    EXPECT_EQ(size, 7u);
    EXPECT_FALSE(files::read_start(native(dir), 3, start, size));
    std::string whole;
    ASSERT_TRUE(files::read_whole_file(path, whole, error));
    EXPECT_EQ(whole.size(), 7u);
    EXPECT_FALSE(files::read_whole_file(native(dir), whole, error));
}

TEST(WindowsFiles, TheUsersPlacesAreInTheApplicationData) {
    const char* appdata = std::getenv("APPDATA");
    // Stops here when the variable is unset, as a null pointer must not reach the string
    // comparisons.
    ASSERT_NE(appdata, nullptr);
    EXPECT_EQ(files::data_home(), appdata);
    EXPECT_EQ(files::config_home(), appdata);

    TempDir dir;
    // Three levels, none there yet, with both kinds of separator in one path.
    const std::string deep = native(dir) + "\\one\\two/three";
    std::string error;
    ASSERT_TRUE(files::make_private_directories(deep, error)) << error;
    EXPECT_EQ(files::kind(deep), files::Kind::kDirectory);
    // Directories that exist already are no failure, so the call can be repeated.
    ASSERT_TRUE(files::make_private_directories(deep + "\\", error)) << error;
    dir.write("file", "x");
    // A plain file stands where a directory is needed.
    EXPECT_FALSE(files::make_private_directories(native(dir) + "\\file\\below", error));

    const std::string program = files::program_path();
    EXPECT_EQ(program.substr(program.size() - 4), ".exe") << program;
    EXPECT_EQ(files::kind(program), files::Kind::kFile);
}

}  // namespace
