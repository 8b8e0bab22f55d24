// The text list, run against both builds of the text store.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "b_except.h"
#include "faults.h"
#include "qrntext.h"
#include "quirnlist.h"
#include "testutil.h"
#include "writer/qrnfile.h"
#include "writer/source.h"
#include "buildmode.h"

using qrntest::BoxRecorder;
using qrntest::TempDir;

namespace {

std::string pack(const std::string& name) {
    const std::string tsv = "# name\t" + name + "\n# copyright\t(c) " + name +
                            "\npart\tbook\tchapter\tverse\ttext\nP\tB\t1\t1\tWord.\n";
    qrn::SourceText source;
    std::string bytes, error;
    if (!qrn::parse_source(tsv, name, source, error) || !qrn::build_qrn(source, bytes, error)) {
        ADD_FAILURE() << error;
    }
    return bytes;
}

// A list of the texts in one directory. The list made for the test program's own directory
// is empty (no texts lie beside it); the test then searches the directory it names.
class TDirectoryList : public TQuirnList {
  public:
    explicit TDirectoryList(const std::string& strDir) : TQuirnList(nullptr) {
        search_in_path((strDir + "/").c_str());
    }
};

std::vector<std::string> names(const IQuirnList& list) {
    std::vector<std::string> result;
    for (int i = 0; i < list.count(); ++i) {
        result.push_back(list.data(static_cast<unsigned int>(i))->name());
    }
    return result;
}

TEST(TextList, ListsPlainQrnFilesInNameOrderOncePerTextName) {
    TempDir dir;
    dir.write("b.qrn", pack("Beta"));
    dir.write("A.QRN", pack("Alpha"));  // the pattern ignores case
    dir.write("c.qrn", pack("Beta"));   // same text name as b.qrn: dropped
    dir.write("d.Qrn", pack("Delta"));
    dir.write(".hidden.qrn", pack("Hidden"));  // hidden
    dir.write("e.qrn.txt", pack("Epsilon"));   // other extension
    dir.write("f.qrnx", pack("Phi"));          // found by "*.qrn", as its short name would be
    dir.write("readme.txt", "not a text");
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("x.qrn")));  // a directory
    BoxRecorder recorder;
    TDirectoryList list(dir.path());
    EXPECT_EQ(names(list), (std::vector<std::string>{"Alpha", "Beta", "Delta"}));
    EXPECT_STREQ(list.data(1)->copyright(), "(c) Beta");
    // The text that stayed is the one of the file enumerated first.
    IQuirnTextData* beta = list.data(1);
    beta->lock();
    EXPECT_EQ(beta->file_size(), pack("Beta").size());
    beta->unlock();
    EXPECT_TRUE(recorder.boxes().empty());
}

TEST(TextList, EmptyDirectoryGivesAnEmptyListWithoutReport) {
    TempDir dir;
    BoxRecorder recorder;
    TDirectoryList list(dir.path());
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(recorder.boxes().empty());
}

TEST(TextList, PathsLongerThanTheClassicLimitWork) {
    TempDir dir;
    std::string path = dir.path();
    // Three levels of 120 characters: a path of about 400 characters, a file name of 200.
    for (int i = 0; i < 3; ++i) {
        path += "/" + std::string(120, static_cast<char>('a' + i));
        ASSERT_TRUE(std::filesystem::create_directory(path));
    }
    const std::string file = std::string(196, 'n') + ".qrn";
    const std::string bytes = pack("Deep");
    FILE* f = std::fopen((path + "/" + file).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    TDirectoryList list(path);
#ifdef _WIN32
    // Windows' A functions take no path of MAX_PATH characters or more: the directory is
    // skipped, without a report.
    EXPECT_EQ(list.count(), 0);
    return;
#endif
    ASSERT_EQ(names(list), std::vector<std::string>{"Deep"});
    IQuirnTextData* text = list.data(0);
    text->lock();  // the whole path was kept: the text loads from it
    EXPECT_EQ(text->absolute_vers_count(), 1u);
    text->unlock();
}

TEST(TextList, IndexOutOfRange) {
    TempDir dir;
    dir.write("a.qrn", pack("Alpha"));
    dir.write("b.qrn", pack("Beta"));
    TDirectoryList two(dir.path());
    TempDir empty_dir;
    TDirectoryList none(empty_dir.path());
    const struct {
        const TQuirnList* list;
        unsigned int index;
        const char* message;
    } cases[] = {{&two, 2, "Index zu groß: 2, (gültig:0-1) in data()"},
                 {&two, 4000000000u, "Index zu groß: -294967296, (gültig:0-1) in data()"},
                 {&none, 0, "Index zu groß: 0, (gültig:0--1) in data()"}};
    for (const auto& c : cases) {
        BoxRecorder recorder;
        IQuirnTextData* result = reinterpret_cast<IQuirnTextData*>(1);
        try {
            result = c.list->data(c.index);
        } catch (EExceptError* error) {
            delete error;
        }
        if (kReporting) {
            ASSERT_EQ(recorder.boxes().size(), 1u) << c.message;
            EXPECT_EQ(qrntest::report_message(recorder.boxes()[0].text), c.message);
            EXPECT_EQ(qrntest::report_module(recorder.boxes()[0].text), "..\\cpp\\quirnlist");
        } else {
            EXPECT_EQ(result, nullptr);
            EXPECT_TRUE(recorder.boxes().empty());
        }
    }
}

// A file that is no text: the reporting build reports it out of the list's constructor and
// gives back the texts made so far; the quiet build lists it as a text without a name.
TEST(TextList, FileThatCannotBeRead) {
    TempDir dir;
    dir.write("a.qrn", pack("Alpha"));
    dir.write("b.qrn", "");
    dir.write("c.qrn", pack("Gamma"));
    BoxRecorder recorder;
    std::unique_ptr<TDirectoryList> list;
    try {
        list = std::make_unique<TDirectoryList>(dir.path());
    } catch (EExceptError* error) {
        delete error;
    }
    if (kReporting) {
        EXPECT_EQ(list, nullptr);
        ASSERT_EQ(recorder.boxes().size(), 1u);
        EXPECT_EQ(qrntest::report_message(recorder.boxes()[0].text),
                  "Cant read header in ReadStringList()");
    } else {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(names(*list), (std::vector<std::string>{"Alpha", "No Name", "Gamma"}));
        EXPECT_TRUE(recorder.boxes().empty());
    }
}

// Every allocation of a search is made to fail in turn. None crashes or leaves a text half
// made; among them is the text object itself, which the reporting build reports as
// "Cant load quirn" and the quiet build answers by ending the search with the texts so far.
TEST(TextList, NoMemoryDuringTheSearch) {
    TempDir dir;
    dir.write("a.qrn", pack("Alpha"));
    dir.write("b.qrn", pack("Beta"));
    platform::count_faults();
    { TDirectoryList probe(dir.path()); }
    const unsigned total = platform::fault_calls(platform::Fault::Alloc);
    platform::reset_faults();
    ASSERT_GT(total, 2u);

    bool saw_no_memory_report = false, saw_first_text_only = false;
    for (unsigned n = 1; n <= total; ++n) {
        BoxRecorder recorder;
        std::unique_ptr<TDirectoryList> list;
        platform::fail_nth(platform::Fault::Alloc, n);
        try {
            list = std::make_unique<TDirectoryList>(dir.path());
        } catch (EExceptError* error) {
            delete error;
        } catch (std::bad_alloc&) {
            // no memory for the list object itself
        }
        platform::reset_faults();
        for (const qrntest::Box& box : recorder.boxes()) {
            saw_no_memory_report |=
                qrntest::report_message(box.text) == "Cant load quirn in search_in_path()";
        }
        if (list) {
            EXPECT_LE(list->count(), 2) << n;
            saw_first_text_only |= names(*list) == std::vector<std::string>{"Alpha"};
        }
    }
    EXPECT_EQ(saw_no_memory_report, kReporting);
    EXPECT_EQ(saw_first_text_only, !kReporting);
}

}  // namespace
