// The user's files are private from the start and stay as private as the user made them: the
// directories made for them, the marks database and its journals, a damaged copy set aside,
// and every file replaced whole (exports, settings, installed texts), under the usual umask.
// Below them, the rules of the file services that no program shows on its own: what a
// directory lists, what a path names, a new file that never replaces one, the base directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "files/lookup.h"
#include "files/replace.h"
#include "files/userdirs.h"
#include "marks/exchange.h"
#include "marks/store.h"
#include "testutil.h"

namespace {

using qrn::files::make_private_directories;
using qrn::files::NewMode;
using qrn::files::replace_file;
using qrntest::read_file;
using qrntest::shell;
using qrntest::TempDir;

const std::string kQrn = QRN_OUT_DIR "/qrn";

// The permission bits of a file, or -1 when there is none.
int mode_of(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Every test runs as a fresh account usually does: under umask 022.
class UserFiles : public ::testing::Test {
  protected:
    void SetUp() override { m_old_umask = ::umask(022); }
    void TearDown() override { ::umask(m_old_umask); }
    TempDir m_dir;

  private:
    mode_t m_old_umask = 0;
};

TEST_F(UserFiles, AReplacedFileKeepsItsModeAndANewOneGetsTheModeAskedFor) {
    struct Case {
        int before;  // -1: no file yet
        NewMode mode;
        int after;
    };
    const Case cases[] = {
        {-1, NewMode::FromUmask, 0644},   {-1, NewMode::Private, 0600},
        {0600, NewMode::FromUmask, 0600}, {0640, NewMode::Private, 0640},
        {0444, NewMode::Private, 0444},
    };
    for (const Case& c : cases) {
        const std::string path = m_dir.file("f-" + std::to_string(c.before) + "-" +
                                            std::to_string(static_cast<int>(c.mode)));
        if (c.before >= 0) {
            m_dir.write(path.substr(m_dir.path().size() + 1), "old");
            ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.before)), 0);
        }
        std::string error;
        ASSERT_TRUE(replace_file(path, "new", c.mode, error)) << error;
        EXPECT_EQ(read_file(path), "new");
        EXPECT_EQ(mode_of(path), c.after) << path;
    }
    // Nothing is left beside them.
    const auto r = shell("ls -A '" + m_dir.path() + "' | grep -c tmp");
    EXPECT_EQ(r.out, "0\n");
}

TEST_F(UserFiles, ALinkIsWrittenWhereItPointsAndAFailureNamesTheUsersFile) {
    const std::string real = m_dir.write("real.json", "old");
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("real.json", m_dir.file("link.json").c_str()), 0);
    std::string error;
    ASSERT_TRUE(replace_file(m_dir.file("link.json"), "new", NewMode::FromUmask, error)) << error;
    EXPECT_EQ(read_file(real), "new");
    EXPECT_EQ(mode_of(real), 0600);
    struct stat st {};
    ASSERT_EQ(::lstat(m_dir.file("link.json").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    const std::string missing = m_dir.file("no/such/dir/x.json");
    EXPECT_FALSE(replace_file(missing, "x", NewMode::Private, error));
    EXPECT_EQ(error, missing + ": cannot be written: No such file or directory");
}

TEST_F(UserFiles, DirectoriesAreMadePrivateAndThoseThereAreLeftAsTheyAre) {
    ASSERT_EQ(::mkdir(m_dir.file("shared").c_str(), 0755), 0);
    std::string error;
    ASSERT_TRUE(make_private_directories(m_dir.file("shared/a/b"), error)) << error;
    EXPECT_EQ(mode_of(m_dir.file("shared")), 0755);
    EXPECT_EQ(mode_of(m_dir.file("shared/a")), 0700);
    EXPECT_EQ(mode_of(m_dir.file("shared/a/b")), 0700);
    ASSERT_TRUE(make_private_directories(m_dir.file("shared/a/b/"), error)) << error;

    m_dir.write("file", "");
    EXPECT_FALSE(make_private_directories(m_dir.file("file/sub"), error));
    EXPECT_EQ(error, m_dir.file("file") + ": Not a directory");
}

// What the programs make on a fresh account: the directories of the user's texts and marks,
// the database with its journals, exports, installed texts; then files the user made private
// by hand, written again.
TEST_F(UserFiles, TheProgramsMakeThemPrivateAndKeepThemSo) {
    const std::string data = m_dir.file("home/.local/share");
    const std::string env = "env -u HOME XDG_DATA_HOME='" + data + "' " + kQrn + " ";
    qrn::marks::MarksSet set;
    qrn::marks::VerseMarks note;
    note.key = {"JHN", 3, 16};
    note.note = "for me";
    note.note_modified = 1700000000;
    set.verses = {note};
    const std::string marks = m_dir.write("in.json", qrn::marks::write_json(set));
    auto r = shell(env + "notes import " + marks);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(mode_of(m_dir.file("home")), 0700);
    EXPECT_EQ(mode_of(data + "/quirn"), 0700);
    EXPECT_EQ(mode_of(data + "/quirn/marks.db"), 0600);
    // The journals live while a connection is open.
    {
        auto opened = qrn::marks::MarksStore::open(data + "/quirn/marks.db",
                                                   qrn::marks::MarksStore::OnDamage::Refuse);
        ASSERT_TRUE(opened.store) << opened.error;
        EXPECT_EQ(mode_of(data + "/quirn/marks.db-wal"), 0600);
        EXPECT_EQ(mode_of(data + "/quirn/marks.db-shm"), 0600);
    }

    const std::string exported = m_dir.file("e.json");
    r = shell(env + "notes export " + exported);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(mode_of(exported), 0600);
    ASSERT_EQ(::chmod(exported.c_str(), 0640), 0);
    r = shell(env + "notes export " + exported);
    EXPECT_EQ(mode_of(exported), 0640);
    r = shell(env + "notes export " + m_dir.file("no/such/dir/x.json"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(m_dir.file("no/such/dir/x.json") + ": "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(".tmp"), std::string::npos) << r.err;

    // An installed text is a file like any other the user makes; made private, it stays so.
    const std::string source =
        m_dir.write("mine.tsv",
                    "# name\tMeine\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n"
                    "Neues Testament\tJohannes\t1\t1\tIm Anfang\n");
    r = shell(env + "pack --install " + source);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string installed = data + "/quirn/mine.qrn";
    EXPECT_EQ(mode_of(installed), 0644);
    ASSERT_EQ(::chmod(installed.c_str(), 0600), 0);
    r = shell(env + "pack --install " + source);  // an update of the user's own text
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(mode_of(installed), 0600);
    ASSERT_EQ(::chmod(installed.c_str(), 0640), 0);
    r = shell(env + "pack " + source + " " + installed);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(mode_of(installed), 0640);
}

TEST_F(UserFiles, ADamagedDatabaseIsSetAsidePrivate) {
    const std::string db = m_dir.write("marks.db", "not a database, but the user's notes");
    ASSERT_EQ(::chmod(db.c_str(), 0644), 0);
    auto opened = qrn::marks::MarksStore::open(db, qrn::marks::MarksStore::OnDamage::SetAside);
    ASSERT_TRUE(opened.store) << opened.error;
    ASSERT_FALSE(opened.set_aside_as.empty());
    EXPECT_EQ(read_file(opened.set_aside_as), "not a database, but the user's notes");
    EXPECT_EQ(mode_of(opened.set_aside_as), 0600);
    EXPECT_EQ(mode_of(db), 0600);
}

// ---- The seam's own rules, where no program shows them ------------------------------------

TEST_F(UserFiles, ADirectorysFilesAreItsNonDirectoriesOfTheSuffixInByteOrder) {
    for (const char* name : {"b.qrn", "A.QRN", "c.qrn.txt", ".qrn", "kjv"}) {
        m_dir.write(name, "");
    }
    ASSERT_EQ(::mkdir(m_dir.file("dir.qrn").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("b.qrn", m_dir.file("link.qrn").c_str()), 0);
    ASSERT_EQ(::symlink("dir.qrn", m_dir.file("dirlink.qrn").c_str()), 0);
    ASSERT_EQ(::symlink("gone.qrn", m_dir.file("dangling.qrn").c_str()), 0);
    ASSERT_EQ(::mkfifo(m_dir.file("fifo.qrn").c_str(), 0600), 0);
    const std::vector<std::string> expected = {".qrn", "A.QRN", "b.qrn", "fifo.qrn", "link.qrn"};
    EXPECT_EQ(qrn::files::files_in(m_dir.path(), ".qrn"), expected);
    EXPECT_EQ(qrn::files::files_in(m_dir.path() + "/", ".Qrn"), expected);
    EXPECT_TRUE(qrn::files::files_in(m_dir.file("missing"), ".qrn").empty());
    EXPECT_TRUE(qrn::files::files_in(m_dir.file("b.qrn"), ".qrn").empty());
}

TEST_F(UserFiles, APathNamesWhatIsThereLinksFollowedOnlyWhereSaid) {
    using qrn::files::Kind;
    using qrn::files::Presence;
    m_dir.write("file", "");
    ASSERT_EQ(::mkdir(m_dir.file("dir").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("dir", m_dir.file("dirlink").c_str()), 0);
    ASSERT_EQ(::symlink("gone", m_dir.file("dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo(m_dir.file("fifo").c_str(), 0600), 0);
    const struct {
        const char* name;
        Presence presence;
        Kind kind;
    } cases[] = {
        {"file", Presence::kPresent, Kind::kFile},
        {"dir", Presence::kPresent, Kind::kDirectory},
        {"dirlink", Presence::kPresent, Kind::kDirectory},
        {"dangling", Presence::kPresent, Kind::kNone},
        {"fifo", Presence::kPresent, Kind::kOther},
        {"missing", Presence::kAbsent, Kind::kNone},
        {"file/below", Presence::kUnknown, Kind::kNone},  // a file on the way: no answer
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qrn::files::presence(m_dir.file(c.name)), c.presence) << c.name;
        EXPECT_EQ(qrn::files::kind(m_dir.file(c.name)), c.kind) << c.name;
    }
    EXPECT_TRUE(qrn::files::same_file(m_dir.file("dirlink"), m_dir.path() + "//dir/"));
    EXPECT_FALSE(qrn::files::same_file(m_dir.file("dir"), m_dir.file("file")));
    EXPECT_FALSE(qrn::files::same_file(m_dir.file("dangling"), m_dir.file("dangling")));
    EXPECT_FALSE(qrn::files::same_file("", ""));
}

TEST_F(UserFiles, ANewFileNeverReplacesWhatHasThatName) {
    const std::string taken = m_dir.write("taken", "the user's");
    ASSERT_EQ(::symlink("nowhere", m_dir.file("dangling").c_str()), 0);
    for (const char* target : {"taken", "dangling"}) {
        const std::string fresh = m_dir.write("fresh", "new");
        const std::error_code failure = qrn::files::move_new(fresh, m_dir.file(target));
        EXPECT_EQ(failure, std::errc::file_exists) << target;
        EXPECT_EQ(read_file(fresh), "new");
    }
    EXPECT_EQ(read_file(taken), "the user's");
    EXPECT_EQ(qrn::files::presence(m_dir.file("nowhere")), qrn::files::Presence::kAbsent);

    const std::string fresh = m_dir.file("fresh");
    EXPECT_FALSE(qrn::files::move_new(fresh, m_dir.file("free")));
    EXPECT_EQ(read_file(m_dir.file("free")), "new");
    EXPECT_EQ(qrn::files::presence(fresh), qrn::files::Presence::kAbsent);
}

// The base directories as the XDG base directories define them: a relative value is invalid
// and ignored; the configuration's fallback wants an absolute HOME, the data's any HOME.
TEST(BaseDirectories, FollowTheEnvironment) {
    struct Case {
        const char* xdg;  // XDG_DATA_HOME and XDG_CONFIG_HOME; nullptr: unset
        const char* home;
        const char* data;
        const char* config;
    };
    const Case cases[] = {
        {"/x", "/home/u", "/x", "/x"},
        {nullptr, "/home/u", "/home/u/.local/share", "/home/u/.config"},
        {"", "/home/u", "/home/u/.local/share", "/home/u/.config"},
        {"relative", "/home/u", "/home/u/.local/share", "/home/u/.config"},
        {nullptr, "home", "home/.local/share", ""},
        {"relative", nullptr, "", ""},
    };
    const char* const names[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME"};
    std::string saved[3];
    bool was_set[3];
    for (int i = 0; i < 3; ++i) {
        const char* value = std::getenv(names[i]);
        was_set[i] = value != nullptr;
        saved[i] = value ? value : "";
    }
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            const char* value = i < 2 ? c.xdg : c.home;
            value ? setenv(names[i], value, 1) : unsetenv(names[i]);
        }
        EXPECT_EQ(qrn::files::data_home(), c.data) << (c.xdg ? c.xdg : "-");
        EXPECT_EQ(qrn::files::config_home(), c.config) << (c.home ? c.home : "-");
    }
    for (int i = 0; i < 3; ++i) {
        was_set[i] ? setenv(names[i], saved[i].c_str(), 1) : unsetenv(names[i]);
    }
}

}  // namespace
