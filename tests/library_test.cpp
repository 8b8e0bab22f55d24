// The shared library as clients see it: loaded with dlopen from a directory of its own, it
// lists the texts beside its file, reports to stderr or to a client's handler, throws reports
// into the client, and unloads so that the next load starts afresh.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "QRNDLL.h"
#include "b_except.h"
#include "navigat.h"
#include "qrntext.h"
#include "testutil.h"
#include "format/wideformat.h"
#include "writer/qrnfile.h"
#include "writer/widefile.h"
#include "writer/source.h"

using qrntest::TempDir;

namespace {

std::string pack(const std::string& name) {
    const std::string tsv = "# name\t" + name +
                            "\n# copyright\tfree\npart\tbook\tchapter\tverse\ttext\n"
                            "P\tB\t1\t1\tOne.\nP\tB\t1\t2\tTwo.\n";
    qrn::SourceText source;
    std::string bytes, error;
    if (!qrn::parse_source(tsv, name, source, error) || !qrn::build_qrn(source, bytes, error)) {
        ADD_FAILURE() << error;
    }
    return bytes;
}

// A copy of the library in a directory: a file of its own, so each test loads a fresh
// instance whatever other tests loaded.
std::string install_library(const TempDir& dir) {
    const std::string path = dir.file("libqrn32.so");
    std::filesystem::copy_file(QRN32_LIBRARY, path);
    return path;
}

// Runs f with stderr going to a file and returns what was written.
template <class F>
std::string capture_stderr(F f) {
    std::fflush(stderr);
    char name[] = "/tmp/qrnstderr-XXXXXX";
    const int fd = ::mkstemp(name);
    const int saved = ::dup(2);
    ::dup2(fd, 2);
    f();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(fd);
    std::string text = qrntest::read_file(name);
    ::unlink(name);
    return text;
}

struct Library {
    explicit Library(const std::string& path) {
        handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            ADD_FAILURE() << ::dlerror();
            return;
        }
        list = reinterpret_cast<IQuirnList* (*)()>(::dlsym(handle, "quirn_list"));
        entry = reinterpret_cast<int (*)(void*, ulong32, void*)>(::dlsym(handle, "DllEntryPoint"));
        set_handler = reinterpret_cast<TReportHandler (*)(TReportHandler)>(
            ::dlsym(handle, "set_report_handler"));
        delete_report =
            reinterpret_cast<void (*)(void*)>(::dlsym(handle, "_ZN12EExceptErrordlEPv"));
        EXPECT_TRUE(list && entry && set_handler && delete_report);
    }
    ~Library() {
        if (handle != nullptr) {
            ::dlclose(handle);
        }
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        IQuirnList* pList = list();
        for (int i = 0; pList != nullptr && i < pList->count(); ++i) {
            result.push_back(pList->data(static_cast<unsigned int>(i))->name());
        }
        return result;
    }
    void* handle = nullptr;
    IQuirnList* (*list)() = nullptr;
    int (*entry)(void*, ulong32, void*) = nullptr;
    TReportHandler (*set_handler)(TReportHandler) = nullptr;
    void (*delete_report)(void*) = nullptr;
};

TEST(Library, AttachInADirectoryWithoutTexts) {
    TempDir dir;
    const std::string path = install_library(dir);
    std::string err = capture_stderr([&] {
        Library lib(path);
        ASSERT_NE(lib.list(), nullptr);
        EXPECT_EQ(lib.list()->count(), 0);
    });
    EXPECT_EQ(err, "");
}

TEST(Library, ListsTheTextsBesideTheLibraryFileWithLinksResolved) {
    TempDir real, elsewhere;
    const std::string path = install_library(real);
    real.write("a.qrn", pack("Alpha"));
    elsewhere.write("b.qrn", pack("Beta"));
    const std::string link = elsewhere.file("libqrn32.so");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    Library lib(link);
    EXPECT_EQ(lib.names(), std::vector<std::string>{"Alpha"});
}

// A .qrw text lies beside it unseen: its clients get Windows-1252 strings, which such a
// text cannot give them. Its extension does not begin with ".qrn" (whose short 8.3 name
// "*.qrn" would match on Windows).
TEST(Library, ListsNoTextOfTheWideFormat) {
    TempDir dir;
    const std::string path = install_library(dir);
    dir.write("a.qrn", pack("Alpha"));
    qrn::SourceText source;
    std::string bytes, error;
    ASSERT_TRUE(
        qrn::parse_source("# name\tOmega\n# copyright\tfree\npart\tbook\tchapter\tverse\t"
                          "text\nP\tB\t1\t1\t\xCE\xA9.\n",
                          "omega", source, error))
        << error;
    ASSERT_TRUE(qrn::build_wide(source, bytes, error)) << error;
    dir.write("omega.qrw", bytes);
    EXPECT_NE(std::string(qrn::wide::kExtension).rfind(".qrn", 0), 0u);
    Library lib(path);
    EXPECT_EQ(lib.names(), std::vector<std::string>{"Alpha"});
}

// Loaded by a relative name, the library still lists the texts beside its own file, not
// those beside the program.
TEST(Library, LoadedByARelativeNameListsTheTextsBesideItself) {
    TempDir dir;
    install_library(dir);
    dir.write("a.qrn", pack("Alpha"));
    const std::string home = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    Library lib("./libqrn32.so");
    ASSERT_EQ(::chdir(home.c_str()), 0);
    EXPECT_EQ(lib.names(), std::vector<std::string>{"Alpha"});
}

TEST(Library, DetachAndReattachBuildAFreshList) {
    TempDir dir;
    const std::string path = install_library(dir);
    dir.write("a.qrn", pack("Alpha"));
    {
        Library lib(path);
        IQuirnList* pList = lib.list();
        ASSERT_NE(pList, nullptr);
        EXPECT_EQ(lib.names(), std::vector<std::string>{"Alpha"});
        // Thread notifications leave the list alone.
        EXPECT_EQ(lib.entry(nullptr, DLL_THREAD_ATTACH, nullptr), 1);
        EXPECT_EQ(lib.entry(nullptr, DLL_THREAD_DETACH, nullptr), 1);
        EXPECT_EQ(lib.list(), pList);
    }
    // Unloaded for real: nothing of it stays mapped.
    EXPECT_EQ(::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    dir.write("b.qrn", pack("Beta"));
    Library again(path);
    EXPECT_EQ(again.names(), (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST(Library, FailedAttachLeavesTheLibraryLoadedWithoutAList) {
    TempDir dir;
    const std::string path = install_library(dir);
    dir.write("a.qrn", pack("Alpha"));
    dir.write("b.qrn", "");  // not a text: its constructor reports
    std::string err = capture_stderr([&] {
        Library lib(path);
        ASSERT_NE(lib.handle, nullptr);
        EXPECT_EQ(lib.list(), nullptr);
    });
    EXPECT_EQ(qrntest::report_message(
                  err.substr(err.find(' ') + 1, err.size() - 1 - (err.find(' ') + 1))),
              "Cant read header in ReadStringList()")
        << err;
    EXPECT_EQ(err.rfind("Error:: ..\\cpp\\qrntext ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

std::vector<std::string> g_reports;
int record_report(void*, const char* cszText, const char* cszCaption, unsigned int uType) {
    g_reports.push_back(std::string(cszCaption) + "|" + cszText + "|" + std::to_string(uType));
    return 1;
}

TEST(Library, ReportsReachTheClientsHandlerAndAreThrownIntoTheClient) {
    TempDir dir;
    const std::string path = install_library(dir);
    dir.write("a.qrn", pack("Alpha"));
    Library lib(path);
    ASSERT_NE(lib.list(), nullptr);
    g_reports.clear();
    lib.set_handler(record_report);
    bool caught = false;
    try {
        lib.list()->data(1);
    } catch (EExceptError* pError) {
        caught = pError != nullptr;
        lib.delete_report(pError);
    }
    EXPECT_TRUE(caught);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].rfind("Error:|..\\cpp\\quirnlist ", 0), 0u) << g_reports[0];
    EXPECT_NE(g_reports[0].find(": Index zu groß: 1, (gültig:0-0) in data()|0"), std::string::npos)
        << g_reports[0];

    // Back to the default handler: one line on stderr.
    lib.set_handler(nullptr);
    const std::string err = capture_stderr([&] {
        try {
            lib.list()->data(7);
        } catch (EExceptError* pError) {
            lib.delete_report(pError);
        }
    });
    EXPECT_NE(err.find("Error:: ..\\cpp\\quirnlist "), std::string::npos) << err;
    EXPECT_EQ(g_reports.size(), 1u);
}

// Two processes load the same library file; each has a list of its own, and one unloading
// its copy does not disturb the other.
TEST(Library, TwoProcessesEachHaveTheirOwnList) {
    TempDir dir;
    const std::string path = install_library(dir);
    dir.write("a.qrn", pack("Alpha"));
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(go[1]);
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        auto list =
            handle ? reinterpret_cast<IQuirnList* (*)()>(::dlsym(handle, "quirn_list")) : nullptr;
        char c;
        if (list == nullptr || list() == nullptr || ::read(go[0], &c, 1) != 1) {
            ::_exit(2);
        }
        // The parent has loaded and unloaded its copy meanwhile.
        IQuirnTextData* pText = list()->data(0);
        pText->lock();
        const bool ok = list()->count() == 1 && pText->absolute_vers_count() == 2;
        pText->unlock();
        ::_exit(ok ? 0 : 1);
    }
    ::close(go[0]);
    {
        Library lib(path);
        EXPECT_EQ(lib.names(), std::vector<std::string>{"Alpha"});
    }
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    ::close(go[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
