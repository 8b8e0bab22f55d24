// Hostile inputs and surroundings for the qrn command line: files that check as sound but
// hold what could flood memory or the terminal, and a shell around the program that could
// shadow or block what it reads. Each runs the freshly built qrn as a process.
#include <gtest/gtest.h>
#include <elf.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>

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

// A shell prefix that caps the address space of what follows at `kib` KiB. Sanitizer builds
// reserve terabytes of shadow memory and cannot start under any such cap: there the commands
// run without one (the memory bound itself is checked by the plain build).
#ifdef QRN_SANITIZED
constexpr bool kCanLimitMemory = false;
#else
constexpr bool kCanLimitMemory = true;
#endif
std::string memory_limit(const std::string& kib) {
    return kCanLimitMemory ? "ulimit -v " + kib + "; " : "";
}

// The KiB that the segments of the ELF program at path take once loaded (0 when it is no
// 64-bit ELF file): below that cap, the program is not loaded at all.
unsigned long long loaded_kib(const std::string& path) {
    const std::string image = qrntest::read_file(path);
    Elf64_Ehdr header;
    if (image.size() < sizeof header) {
        return 0;
    }
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_phoff + std::uint64_t(header.e_phnum) * sizeof(Elf64_Phdr) > image.size()) {
        return 0;
    }
    unsigned long long bytes = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, image.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD) {
            bytes += segment.p_memsz + 4096;  // each mapping starts on a page of its own
        }
    }
    return (bytes + 1023) / 1024;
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
    const std::string limit = memory_limit("150000");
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
    if (!kCanLimitMemory) {
        GTEST_SKIP() << "a sanitizer build cannot run under a memory limit";
    }
    qrntest::TempDir dir;
    const std::string kjv = QRN_OUT_DIR "/kjv.qrn";
    const std::vector<std::string> commands = {
        "list " QRN_OUT_DIR,
        "info " + kjv,
        "read " + kjv + " Genesis",
        "search " + kjv + " god",
        "check " + kjv,
        "pack " QRN_DATA "/kjv.tsv.gz " + dir.file("out.qrn"),
        "notes import " +
            dir.write("marks.json",
                      R"({"format":"quirn marks","version":1,"labels":["L"],"marks":[)"
                      R"({"book":"GEN","chapter":1,"verse":1,"bookmark":{"labels":["L"]},)"
                      R"("note":{"text":"N"}}]})"),
        "notes export",
    };
    const std::string data_home = "XDG_DATA_HOME='" + dir.path() + "' ";
    // The smallest cap is just above what the statically linked program (SQLite included)
    // needs to be loaded at all: below it, no code of ours runs.
    const std::string smallest = std::to_string(std::max(loaded_kib(kQrn) + 1024, 6000ULL));
    for (const std::string& kib :
         {smallest, std::string("8000"), std::string("16000"), std::string("40000")}) {
        for (const std::string& command : commands) {
            const qrntest::ShellRun r = qrntest::shell(memory_limit(kib) + data_home + kQrn + " " +
                                                       command + " >/dev/null");
            EXPECT_TRUE(r.status >= 0 && r.status <= 2)
                << kib << " KiB: " << command << ": " << r.status;
            if (r.status == 2) {
                EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1)
                    << command << ": " << r.err;
            }
        }
    }
}

// Whether text holds a byte that a terminal takes as a control: C0 (a line end aside), DEL,
// or a C1 control in UTF-8.
bool holds_control(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7F ||
            (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
            return true;
        }
    }
    return false;
}

// A sound text whose name, copyright, part, book and words hold escape sequences, a bell, a
// line end and the bytes that would read as C1 controls: every command shows them as U+FFFD.
TEST(Hostile, ControlCharactersOfATextAreShownAsReplacement) {
    qrntest::TempDir dir;
    qrntest::RawText raw;
    raw.misc = {"Evil\x1b]0;pwned\x07\x1b[2J", "Copy\x90right"};
    raw.words = {"a\x1b[201~\nb", "x\x81\x8d\x8f\x9dy", "plain"};
    raw.verses = {qrntest::code(0) + qrntest::code(1) + qrntest::code(2)};
    raw.chapter_sizes = {1};
    raw.books = {"Book\x1b[K"};
    raw.book_sizes = {1};
    raw.parts = {"Part\r"};
    raw.part_sizes = {1};
    const std::string file = dir.write("evil\x1b[1m.qrn", qrntest::build_raw(raw));
    const std::string quoted = "'" + file + "'";
    ASSERT_EQ(qrn("check " + quoted).status, 0);
    for (const std::string& args :
         {"info " + quoted, "list " + dir.path(), "search " + quoted + " plain"}) {
        const qrntest::ShellRun r = qrn(args);
        EXPECT_FALSE(holds_control(r.out)) << args << ": " << r.out;
        EXPECT_FALSE(holds_control(r.err)) << args << ": " << r.err;
        EXPECT_NE(r.out.find("\xEF\xBF\xBD"), std::string::npos) << args << ": " << r.out;
    }
    EXPECT_EQ(qrn("search --plain " + quoted + " plain").out,
              "a\xEF\xBF\xBD[201~\xEF\xBF\xBD"
              "b x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy "
              "plain\n");
}

// What pack says about a source quotes its fields without their control characters.
TEST(Hostile, PackMessagesShowNoControlCharacters) {
    qrntest::TempDir dir;
    const std::string head = "# name\tN\n# copyright\tC\npart\tbook\tchapter\tverse\ttext\n";
    for (const std::string& body : {
             std::string("P\tB\t1\x1b]0;x\x07\t1\tw\n"),
             std::string("P\tB\x1b[2J\t1\t1\tw\nP\tB\x1b[2J\t1\t3\tw\n"),
             std::string("P\xc2\x9b\tB\t1\t1\tw\nQ\tC\t1\t1\tw\nP\xc2\x9b\tD\t1\t1\tw\n"),
             std::string("P\tB\t1\t1\tw\x1b[201~\n"),
         }) {
        dir.write("s.tsv", head + body);
        const qrntest::ShellRun r = qrn("pack " + dir.file("s.tsv") + " " + dir.file("o.qrn"));
        EXPECT_EQ(r.status, 2) << body;
        EXPECT_FALSE(holds_control(r.err)) << body << ": " << r.err;
    }
}

// A FIFO named like a text, beside the program and given by path, and a sparse file of
// 5 GiB: every command answers at once (a FIFO is never opened for reading) and none maps or
// reads the large file.
TEST(Hostile, FifoAndHugeSparseFileAreRefusedAtOnce) {
    qrntest::TempDir dir;
    dir.write("qrn", qrntest::read_file(kQrn));
    dir.write("kjv.qrn", qrntest::read_file(QRN_OUT_DIR "/kjv.qrn"));
    const std::string fifo = dir.file("z.qrn"), big = dir.file("big.qrn");
    ASSERT_EQ(qrntest::shell("chmod +x " + dir.file("qrn") + " && mkfifo " + fifo +
                             " && truncate -s 5G " + big)
                  .status,
              0);
    const std::string local = "timeout 20 " + dir.file("qrn") + " ";
    struct Case {
        std::string args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"list", 0, ""},
        {"read --plain kjv 'John 11:35'", 0, ""},
        {"read --plain zz 'John 11:35'", 2, "qrn: read: no text named 'zz' in "},
        {"check " + fifo, 2, "qrn: check: " + fifo + ": not a regular file\n"},
        {"info " + fifo, 2, "qrn: info: " + fifo + ": not a regular file\n"},
        {"check " + big, 2, "qrn: check: " + big + ": larger than 4 GiB"},
        {"read " + big + " Genesis", 2, "qrn: read: " + big + ": larger than 4 GiB"},
    };
    for (const Case& c : cases) {
        const qrntest::ShellRun r = qrntest::shell(memory_limit("200000") + local + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
    }
}

// A file in the working directory named like an installed text does not stand in for it;
// TEXT is a path only when it holds a '/' or ends in ".qrn".
TEST(Hostile, WorkingDirectoryDoesNotShadowInstalledTexts) {
    qrntest::TempDir dir;
    qrntest::RawText raw = qrntest::example_raw();
    const std::string fake = qrntest::build_raw(raw);
    dir.write("kjv", fake);
    dir.write("kjv.qrn", fake);
    const std::string in_dir = "cd " + dir.path() + " && " + kQrn + " ";
    qrntest::ShellRun r = qrntest::shell(in_dir + "read --plain kjv 'John 11:35'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Jesus wept.\n");
    r = qrntest::shell(in_dir + "info kjv.qrn");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Probe"), std::string::npos) << r.out;
    r = qrntest::shell(in_dir + "info ./kjv");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Probe"), std::string::npos) << r.out;
}

// A gzip source of 300 MB of one repeated verse line (280 KB compressed): pack stops at the
// first repeated verse, line 5, without holding what follows it.
TEST(Hostile, GzipSourceStopsAtItsFirstFault) {
    qrntest::TempDir dir;
    const std::string path = dir.file("bomb.tsv.gz");
    gzFile gz = gzopen(path.c_str(), "wb9");
    ASSERT_NE(gz, nullptr);
    const std::string head = "# name\tN\n# copyright\tC\npart\tbook\tchapter\tverse\ttext\n";
    gzwrite(gz, head.data(), unsigned(head.size()));
    std::string block;
    while (block.size() < (1u << 20)) {
        block += "Part\tBook\t1\t1\tThe same verse again and again.\n";
    }
    for (std::size_t written = 0; written < (300u << 20); written += block.size()) {
        ASSERT_EQ(gzwrite(gz, block.data(), unsigned(block.size())), int(block.size()));
    }
    ASSERT_EQ(gzclose(gz), Z_OK);
    const qrntest::ShellRun r =
        qrntest::shell(memory_limit("200000") + kQrn + " pack " + path + " " + dir.file("o.qrn"));
    // A verse given again is joined to the first, so the fault is the verse grown too long.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, 12 + path.size()), "qrn: pack: " + path + ":") << r.err;
    EXPECT_NE(r.err.find(": Book 1:1: the verse is longer than 1048576 bytes\n"), std::string::npos)
        << r.err;
}

// qrn is linked statically (no program interpreter) and as a PIE (a position-independent
// ELF file, ET_DYN), so that its addresses are randomised at each start.
TEST(Hostile, QrnIsAStaticPie) {
#ifdef QRN_SANITIZED
    GTEST_SKIP() << "sanitizer builds link qrn dynamically";
#endif
    const std::string image = qrntest::read_file(kQrn);
    ASSERT_GE(image.size(), sizeof(Elf64_Ehdr));
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    EXPECT_EQ(header.e_type, ET_DYN);
    ASSERT_LE(header.e_phoff + header.e_phnum * sizeof(Elf64_Phdr), image.size());
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, image.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        EXPECT_NE(segment.p_type, PT_INTERP) << "linked dynamically";
    }
}

}  // namespace
