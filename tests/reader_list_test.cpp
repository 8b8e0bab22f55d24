// The reader's list of texts: the program's own, then those of further directories (the
// user's), a text whose name is listed already left out; and where the user's directory is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "textdirs/textdirs.h"
#include "qrntext.h"
#include "testutil.h"
#include "reader/textlist.h"

namespace {

// Compares lists and paths against real files and a real environment. The first test counts what a
// list without further directories holds, then measures what five more paths add to it. The second
// runs a table of settings through user_text_directory() and user_text_dirs(), changing the whole
// process's environment and putting it back at the end.
std::string text_named(const std::string& name) {
    qrntest::RawText raw = qrntest::example_raw();
    raw.misc[0] = name;
    return qrntest::build_raw(raw);
}

TEST(ReaderList, LaterDirectoriesAddTheirTextsWithoutDuplicates) {
    const int own = TQuirnList(nullptr).count();  // whatever lies beside the test program
    qrntest::TempDir root;
    const std::string first = root.file("erste Sammlung ä");
    const std::string second = root.file("second");
    // The quotes keep the blank in the first name from splitting it into two arguments for the
    // shell.
    ASSERT_EQ(std::system(("mkdir '" + first + "' '" + second + "'").c_str()), 0);
    root.write("erste Sammlung ä/b.qrn", text_named("Probe"));
    root.write("second/a.qrn", text_named("Probe"));  // the same name: left out
    root.write("second/c.qrn", text_named("Zweite"));
    root.write("not a directory", "");
    const std::string missing = root.file("missing");
    const std::string overlong = "/" + std::string(5000, 'x');

    // The three paths that yield no text stand between the two good ones, so finding "Zweite"
    // shows that they do not end the walk.
    TReaderList list(nullptr, {first, missing, root.file("not a directory"), overlong, second});
    // Three files less one repeated name; a shorter list stops here, before the indices below pass
    // its end.
    ASSERT_EQ(list.count(), own + 2);
    EXPECT_STREQ(list.data(static_cast<unsigned>(own))->name(), "Probe");
    EXPECT_STREQ(list.data(static_cast<unsigned>(own + 1))->name(), "Zweite");
}

TEST(ReaderList, TheUsersDirectoryFollowsTheEnvironment) {
    struct Case {
        const char* data_home;  // nullptr: unset
        const char* home;
        std::string dir;
    };
    const Case cases[] = {
        {"/data", "/home/u", "/data/quirn"},
        {"/data home/ü", nullptr, "/data home/ü/quirn"},
        {nullptr, "/home/u", "/home/u/.local/share/quirn"},
        {"", "/home/u", "/home/u/.local/share/quirn"},
        {"relative", "/home/u", "/home/u/.local/share/quirn"},  // ignored, as XDG prescribes
        {nullptr, nullptr, ""},
    };
    const char* saved_data = std::getenv("XDG_DATA_HOME");
    const char* saved_home = std::getenv("HOME");
    // Copied, because setenv() and unsetenv() may invalidate what getenv() returned; afterwards
    // the pointers only tell set from unset.
    const std::string data_before = saved_data ? saved_data : "";
    const std::string home_before = saved_home ? saved_home : "";
    for (const Case& c : cases) {
        c.data_home ? setenv("XDG_DATA_HOME", c.data_home, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(qrn::cli::user_text_directory(), c.dir);
        // No directory must give an empty list, not a list of one empty path.
        EXPECT_EQ(user_text_dirs(),
                  c.dir.empty() ? std::vector<std::string>() : std::vector<std::string>{c.dir});
    }
    // Reached even after a failed case, since the loop uses EXPECT and not ASSERT.
    saved_data ? setenv("XDG_DATA_HOME", data_before.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    saved_home ? setenv("HOME", home_before.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
