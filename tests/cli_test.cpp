// The qrn command line, run as a process against the bundled texts packed by the build.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "testutil.h"

namespace {

struct QrnRun {
    int status;
    std::string out, err;
};

QrnRun qrn(const std::string& args) {
    qrntest::TempDir capture;
    const std::string cmd = std::string(QRN_OUT_DIR "/qrn ") + args + " >" + capture.file("out") +
                            " 2>" + capture.file("err");
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, qrntest::read_file(capture.file("out")),
            qrntest::read_file(capture.file("err"))};
}

const std::string kKjv = QRN_OUT_DIR "/kjv.qrn";

TEST(Read, RangesOfTheBundledKjv) {
    struct Case {
        std::string range;
        std::size_t lines;
        std::string first, last;
    };
    const Case cases[] = {
        {"Genesis 1:1", 1, "Genesis 1:1 In the beginning God created the heaven and the earth.",
         ""},
        {"genesis 1,1", 1, "Genesis 1:1 In the beginning", ""},
        {"Genesis 1", 31, "Genesis 1:1 ", "Genesis 1:31 "},
        {"Obadiah", 21, "Obadiah 1:1 ", "Obadiah 1:21 "},
        {"John 3:16-18", 3, "John 3:16 For God so loved", "John 3:18 "},
        {"Genesis 50:26-Exodus 1:1", 2, "Genesis 50:26 ", "Exodus 1:1 "},
        {"Malachi 4:6-Matthew 1:1", 2, "Malachi 4:6 ", "Matthew 1:1 "},  // part boundary
        {"Genesis 1:1-Revelation of John 22:21", 31102, "Genesis 1:1 ",
         "Revelation of John 22:21 The grace of our Lord Jesus Christ be with you all. Amen."},
    };
    for (const Case& c : cases) {
        const QrnRun r = qrn("read " + kKjv + " '" + c.range + "'");
        EXPECT_EQ(r.status, 0) << c.range << ": " << r.err;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), long(c.lines)) << c.range;
        EXPECT_EQ(r.out.compare(0, c.first.size(), c.first), 0) << c.range;
        const std::size_t last_line = r.out.rfind('\n', r.out.size() - 2);
        const std::string last =
            last_line == std::string::npos ? r.out : r.out.substr(last_line + 1);
        EXPECT_EQ(last.compare(0, c.last.size(), c.last), 0) << c.range << ": " << last;
    }
}

TEST(Read, WrongRangesAndFiles) {
    struct Case {
        std::string args;
        std::string err;
    };
    const Case cases[] = {
        {"read " + kKjv + " 'Hezekiah 1:1'", "qrn: read: no book named 'Hezekiah'\n"},
        {"read " + kKjv + " 'Genesis 51'", "qrn: read: Genesis has 50 chapters\n"},
        {"read " + kKjv + " 'Genesis 1:32'", "qrn: read: Genesis 1 has 31 verses\n"},
        {"read " + kKjv + " 'Exodus 1:1-Genesis 1:1'",
         "qrn: read: 'Exodus 1:1-Genesis 1:1' ends before it begins\n"},
        {"read /nonexistent.qrn 'Genesis 1:1'", "qrn: read: /nonexistent.qrn: no such file\n"},
        {"read " QRN_FIXTURES "/probe.tsv 'Genesis 1:1'",
         "qrn: read: " QRN_FIXTURES "/probe.tsv: not a readable .qrn text"},
    };
    for (const Case& c : cases) {
        const QrnRun r = qrn(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err.compare(0, c.err.size(), c.err), 0) << c.args << ": " << r.err;
    }
}

TEST(Read, AccentsArePrintedInUtf8) {
    const QrnRun r = qrn("read " QRN_OUT_DIR "/rv1909.qrn 'Génesis 1:1'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Génesis 1:1 EN el principio crió Dios los cielos y la tierra.\n");
}

}  // namespace
