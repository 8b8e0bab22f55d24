// Hostile inputs and surroundings for the qrn command line: files that check as sound but
// hold what could flood memory or the terminal, and a shell around the program that could
// shadow or block what it reads. Each runs the freshly built qrn as a process.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testutil.h"

namespace {

const std::string kQrn = QRN_OUT_DIR "/qrn";

qrntest::ShellRun qrn(const std::string& args) {
    return qrntest::shell(kQrn + " " + args);
}

// One text of one verse whose words are all the given words, one code each.
std::string one_verse_text(const std::vector<std::string>& words, const std::string& codes,
                           const std::string& name = "Name") {
    qrntest::RawText raw;
    raw.misc = {name, "Copyright"};
    raw.words = words;
    raw.verses = {codes};
    raw.chapter_sizes = {1};
    raw.books = {"Book"};
    raw.book_sizes = {1};
    raw.parts = {"Part"};
    raw.part_sizes = {1};
    return qrntest::build_raw(raw);
}

// A word of 8000 letters used 30000 times in one verse: a 38 KB file whose verse reads as
// 240 MB. Reading and searching it must stream the verse in a bounded memory, and a command
// that runs out of memory must end with one line, never an abort.
TEST(Hostile, LongWordUsedOftenReadsInBoundedMemory) {
    qrntest::TempDir dir;
    const std::size_t kLetters = 8000, kUses = 30000;
    const std::string file = dir.write(
        "long.qrn", one_verse_text({std::string(kLetters, 'a')}, std::string(kUses, '\0')));
    ASSERT_EQ(qrn("check " + file).status, 0);
    const std::string expected = std::to_string(kUses * (kLetters + 1)) + "\n";
    const std::string limit = "ulimit -v 150000; ";
    for (const std::string& args : {"read --plain " + file + " Book",
                                    "search --plain " + file + " " + std::string(kLetters, 'a')}) {
        const qrntest::ShellRun r = qrntest::shell(limit + kQrn + " " + args + " | wc -c");
        EXPECT_EQ(r.out, expected) << args;
        EXPECT_EQ(r.err, "") << args;
    }
    const qrntest::ShellRun r = qrntest::shell(limit + kQrn + " read " + file + " Book >/dev/null");
    EXPECT_EQ(r.status, 0) << r.err;
}

// Under a memory limit too small for the work, every command ends with its normal status or
// with one line and status 2, never with a signal.
TEST(Hostile, EveryCommandUnderASmallMemoryLimit) {
    qrntest::TempDir dir;
    const std::string kjv = QRN_OUT_DIR "/kjv.qrn";
    const std::vector<std::string> commands = {
        "list " QRN_OUT_DIR,
        "info " + kjv,
        "read " + kjv + " Genesis",
        "search " + kjv + " god",
        "check " + kjv,
        "pack " QRN_DATA "/kjv.tsv.gz " + dir.file("out.qrn"),
    };
    for (const char* kib : {"4000", "8000", "16000", "40000"}) {
        for (const std::string& command : commands) {
            const qrntest::ShellRun r = qrntest::shell(std::string("ulimit -v ") + kib + "; " +
                                                       kQrn + " " + command + " >/dev/null");
            EXPECT_TRUE(r.status >= 0 && r.status <= 2)
                << kib << " KiB: " << command << ": " << r.status;
            if (r.status == 2) {
                EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1)
                    << command << ": " << r.err;
            }
        }
    }
}

}  // namespace
