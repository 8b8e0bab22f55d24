// Tests of the .qrn writer: byte layout, word numbering, tokenising, refusals, the
// Windows-1252 conversion, atomic output, the qrn command line and a round trip of the
// bundled texts through the text store.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "charset/cp1252.h"
#include "navigat.h"
#include "qrntext.h"
#include "writer/pack.h"
#include "writer/qrnfile.h"
#include "writer/source.h"
#include "writer/tokenize.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
  public:
    // mkdtemp replaces the XXXXXX in the string it is given, so it needs the writable buffer of
    // tmpl and not a literal. After the call tmpl holds the real name. If it fails, path_ stays
    // empty.
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "qrn-writer-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    // The error_code overload reports a file system failure through ec instead of throwing, which
    // matters in a destructor, where an escaping exception would end the program. An empty path_
    // names nothing, so nothing is removed then.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Lists files and directories of the top level alike, so a stray temporary file shows up here.
    // Directory order is unspecified: a caller that compares the whole list must sort it first.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path_)) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }

  private:
    std::string path_;
};

// A file that cannot be opened reads as the empty string, so a missing file shows up as a failed
// comparison or size check in the caller and not as an exception.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Comparing hex text instead of raw bytes makes a failed expectation on binary data readable.
std::string hex(const std::string& bytes) {
    std::string s;
    // Room for two digits, the space and the terminating zero.
    char buf[4];
    // The loop variable is unsigned so that a byte such as 0xFF prints as "FF". A signed char
    // would be widened to a negative int and print as FFFFFFFF, which does not fit buf.
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        s += buf;
    }
    return s;
}

// The worked example: "Probe", "frei", one part "Teil" with one book "Buch", chapters of two
// verses and one, verses "Am Anfang war Gott.", "(Gott)", "Gott war.". Its word list is
// numbered in order of first use.
const std::string kExample(
    "\x02\x00\x00\x00\x0B\x00\x00\x00"
    "Probe\0frei\0"
    "\x07\x00\x00\x00\x19\x00\x00\x00"
    "Am\0Anfang\0war\0Gott\0.\0(\0)\0"
    "\x03\x00\x00\x00\x00\x05\x03"
    "\x02\x00\x00\x00\x00\x02"
    "\x01\x00\x00\x00\x05\x00\x00\x00"
    "Buch\0\0"
    "\x01\x00\x00\x00\x05\x00\x00\x00"
    "Teil\0\0"
    "\x00\x02\x04\x06\x08\x0A\x06\x0C\x06\x04\x08",
    104);

// The layout behind kExample. The counts of each level add up to the size of the level below: 5 +
// 3 + 3 words are the 11 codes, 2 + 1 verses are the 3 entries of verse_words, 2 chapters are the
// entries of chapter_verses, and 1 book is the one in books. Tests that change one list must keep
// these sums or expect a refusal.
qrn::QrnLayout example_layout() {
    qrn::QrnLayout l;
    l.misc = {"Probe", "frei"};
    l.words = {"Am", "Anfang", "war", "Gott", ".", "(", ")"};
    // Each code is an index into words, verse after verse: 0 1 2 3 4 is "Am Anfang war Gott.", 5 3
    // 6 is "(Gott)" and 3 2 4 is "Gott war.". In the file a number below 128 takes one byte
    // holding twice its value, so 6 is written as 0C.
    l.codes = {0, 1, 2, 3, 4, 5, 3, 6, 3, 2, 4};
    l.verse_words = {5, 3, 3};
    l.chapter_verses = {2, 1};
    l.books = {"Buch"};
    l.book_chapters = {2};
    l.parts = {"Teil"};
    l.part_books = {1};
    return l;
}

// The source form of a text: metadata, header, then the given lines.
std::string source(const std::vector<std::string>& lines) {
    std::string s = "# name\tProbe\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n";
    for (const std::string& l : lines) {
        s += l + "\n";
    }
    return s;
}

// Returns the line without a line end. source() adds one to each line; a caller that joins lines
// by hand has to add its own.
std::string verse_line(const std::string& part, const std::string& book, unsigned chapter,
                       unsigned verse, const std::string& text) {
    return part + "\t" + book + "\t" + std::to_string(chapter) + "\t" + std::to_string(verse) +
           "\t" + text;
}

// n copies of word, separated by spaces.
std::string repeat(const std::string& word, unsigned n) {
    // Gives the empty string for n = 0. When the repeated word is the most used one of a text it
    // gets number 0 and a one-byte code, so n copies make a verse of exactly n code bytes.
    std::string s;
    for (unsigned i = 0; i < n; ++i) {
        s += (i ? " " : "") + word;
    }
    return s;
}

// Parses and builds an in-memory source; returns the error, or "" when it packs.
std::string pack_error(const std::string& src) {
    // out starts empty, so the check below also holds when parse_source() fails and build_qrn() is
    // never reached.
    qrn::SourceText text;
    std::string error, out;
    if (!qrn::parse_source(src, "mem.tsv", text, error) || !qrn::build_qrn(text, out, error)) {
        // Both stages must describe a failure in a single line and leave no partial output.
        // Checking it here covers every refusal case that goes through this helper.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "message is not one line: " << error;
        EXPECT_TRUE(out.empty());
        // A failure without a message must not come back as "", since that is the value for
        // success.
        return error.empty() ? "(failed without a message)" : error;
    }
    return "";
}

// ---- Byte layout -------------------------------------------------------------------------

TEST(Encode, WorkedExampleGivesItsExactBytes) {
    std::string out, error;
    ASSERT_TRUE(qrn::encode_qrn(example_layout(), out, error)) << error;
    EXPECT_EQ(hex(out), hex(kExample));
}

// The size of the whole file is known before it is written, in 64 bits, and a file larger
// than a reader opens is refused (shown here with a limit of the example's size).
TEST(Encode, RefusesAFileLargerThanTheLimit) {
    // The limit is inclusive: 104 bytes pass with a limit of 104 and are refused with 103.
    const std::size_t size = kExample.size();
    std::string out, error;
    EXPECT_TRUE(qrn::encode_qrn(example_layout(), out, error, size)) << error;
    EXPECT_FALSE(qrn::encode_qrn(example_layout(), out, error, size - 1));
    EXPECT_EQ(error, "the file would be " + std::to_string(size) +
                         " bytes; a .qrn file holds at most " + std::to_string(size - 1));
    // out still held the 104 bytes of the successful call before, so this shows that a refusal
    // clears the output and does not merely leave it untouched.
    EXPECT_TRUE(out.empty());
}

// The whole path from the source form. Numbering by descending use, ties in order of first
// use, gives Gott (3 uses), war (2), "." (2), Am, Anfang, "(", ")": the example with its
// word list permuted and its codes renumbered, every other byte the same.
TEST(Build, WorkedExampleFromSourceNumbersWordsByUse) {
    qrn::SourceText text;
    std::string error, out;
    ASSERT_TRUE(qrn::read_source_file(QRN_FIXTURES "/probe.tsv", text, error)) << error;
    ASSERT_TRUE(qrn::build_qrn(text, out, error)) << error;
    std::string expected = kExample;
    // The word list starts at offset 27: 8 bytes of counts and 11 of strings for the misc block,
    // then 8 bytes of counts for the words. It is 25 bytes long in either order, so nothing behind
    // it moves.
    expected.replace(27, 25, std::string("Gott\0war\0.\0Am\0Anfang\0(\0)\0", 25));
    // The codes are the last 11 of the 104 bytes. The new numbers are Gott 0, war 1, "." 2, Am 3,
    // Anfang 4, "(" 5 and ")" 6, each written doubled: the first verse becomes 06 08 02 00 04, the
    // second 0A 00 0C, the third 00 02 04.
    expected.replace(93, 11, std::string("\x06\x08\x02\x00\x04\x0A\x00\x0C\x00\x02\x04", 11));
    EXPECT_EQ(hex(out), hex(expected));
}

// A word number below 128 is written as one byte, 2n, and a larger one as two bytes, low byte
// first, of 2n + 1. The lowest bit of the first byte therefore tells a reader how long the code
// is.
TEST(Encode, CodesAroundTheOneByteLimit) {
    qrn::QrnLayout l = example_layout();
    l.words.clear();
    // Fills the word list to exactly the permitted number, so that the highest word number, 32767,
    // is valid.
    for (unsigned n = 0; n < qrn::format::kMaxWords; ++n) {
        l.words.push_back("w" + std::to_string(n));
    }
    l.codes = {0, 127, 128, 300, 32767};
    // Five codes now form one verse in one chapter in one book. The counts have to follow the
    // codes, or the layout would be refused as inconsistent before its bytes could be compared.
    l.verse_words = {5};
    l.chapter_verses = {1};
    l.book_chapters = {1};
    std::string out, error;
    ASSERT_TRUE(qrn::encode_qrn(l, out, error)) << error;
    // The five codes take 1 + 1 + 2 + 2 + 2 = 8 bytes at the end of the file: 127 gives FE, 128
    // gives 257 or 01 01, 300 gives 601 or 59 02, 32767 gives 65535 or FF FF. The s suffix is
    // needed because the literal starts with a zero byte, at which a plain C string would end.
    EXPECT_EQ(hex(out.substr(out.size() - 8)), hex("\x00\xFE\x01\x01\x59\x02\xFF\xFF"s));

    // The extra word is refused although no code refers to it: the limit is on the list, not on
    // the numbers in use.
    l.words.push_back("one too many");
    EXPECT_FALSE(qrn::encode_qrn(l, out, error));
}

// Each case starts from the valid example layout and damages it in one way, so a refusal can be
// traced to that damage.
TEST(Encode, RefusesInconsistentLayouts) {
    struct Case {
        const char* label;
        std::function<void(qrn::QrnLayout&)> damage;
    };
    const Case cases[] = {
        {"books over parts", [](qrn::QrnLayout& l) { l.part_books = {2}; }},
        {"chapters over books", [](qrn::QrnLayout& l) { l.book_chapters = {3}; }},
        {"verses over chapters",
         [](qrn::QrnLayout& l) {
             // 2 + 2 verses are claimed where verse_words has three entries.
             l.chapter_verses = {2, 2};
         }},
        {"words over verses",
         [](qrn::QrnLayout& l) {
             // 5 + 3 + 4 = 12 words are claimed where there are 11 codes.
             l.verse_words = {5, 3, 4};
         }},
        {"word number beyond the list", [](qrn::QrnLayout& l) { l.codes[0] = 7; }},
        {"zero byte in a word", [](qrn::QrnLayout& l) { l.words[0] = std::string("A\0m", 3); }},
        {"no misc string", [](qrn::QrnLayout& l) { l.misc.clear(); }},
        {"no part", [](qrn::QrnLayout& l) { l.parts.clear(), l.part_books.clear(); }},
        {"chapter of 256 verses, not the last",
         [](qrn::QrnLayout& l) {
             // Verses without words keep the sums right: no codes for 257 empty verses, and 256 +
             // 1 verses for the 257 entries. The count of 256 belongs to a chapter that is not the
             // last, and such a count has a single byte in the file.
             l.codes = {};
             l.verse_words.assign(257, 0);
             l.chapter_verses = {256, 1};
         }},
    };
    for (const Case& c : cases) {
        qrn::QrnLayout l = example_layout();
        c.damage(l);
        std::string out, error;
        // Only a refusal with some message is required here. The exact wording is tested with the
        // source form below, where a message can name a line and a verse.
        EXPECT_FALSE(qrn::encode_qrn(l, out, error)) << c.label;
        EXPECT_FALSE(error.empty()) << c.label;
    }
}

// ---- Tokenising --------------------------------------------------------------------------

TEST(Tokenize, SplitsSoThatReadingGivesTheTextBack) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
        std::string reads_back;  // the normal form
    };
    // Pieces between spaces lose opening marks at the front and closing marks at the end, one mark
    // to a word. So "a.m." gives "a.m" and ".", while the full stop inside stays. "!x" and "x("
    // stay whole because the mark is on the wrong side, and in a piece that ends in a curly quote
    // the comma before the quote is not split off.
    const Case cases[] = {
        {"Am Anfang war Gott.", {"Am", "Anfang", "war", "Gott", "."}, "Am Anfang war Gott."},
        {"(Gott)", {"(", "Gott", ")"}, "(Gott)"},
        {"((a)).", {"(", "(", "a", ")", ")", "."}, "((a))."},
        {"{x}?", {"{", "x", "}", "?"}, "{x}?"},
        {"(.)", {"(", ".", ")"}, "(.)"},
        {"Wait...", {"Wait", ".", ".", "."}, "Wait..."},
        // Marks inside a piece or on its other side stay part of the word.
        {"a.m. 3:16, x(y", {"a.m", ".", "3:16", ",", "x(y"}, "a.m. 3:16, x(y"},
        {"!x x( )x", {"!x", "x(", ")x"}, "!x x( )x"},
        {"\xE2\x80\x9CYes,\xE2\x80\x9D he said;",
         {"\xE2\x80\x9CYes,\xE2\x80\x9D", "he", "said", ";"},
         "\xE2\x80\x9CYes,\xE2\x80\x9D he said;"},
        {"\xC2\xBFQu\xC3\xA9?", {"\xC2\xBFQu\xC3\xA9", "?"}, "\xC2\xBFQu\xC3\xA9?"},
        // What normalises.
        {"  two   spaces  ", {"two", "spaces"}, "two spaces"},
        {"word , word .", {"word", ",", "word", "."}, "word, word."},
        {"a ( b ) c", {"a", "(", "b", ")", "c"}, "a (b) c"},
        {"end ?!", {"end", "?", "!"}, "end?!"},
        {"", {}, ""},
        {"   ", {}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> words;
        // The vector holds views and not strings, so the text they were cut from has to stay alive
        // until join_words() is done with them.
        qrn::tokenize(c.text, words);
        EXPECT_EQ(std::vector<std::string>(words.begin(), words.end()), c.words) << c.text;
        // Joining restores the spaces from the words alone: none before a closing mark, none after
        // an opening one. That is why "word , word ." reads back as "word, word.".
        EXPECT_EQ(qrn::join_words(words), c.reads_back) << c.text;
        // The normal form is a fixed point: normalising it again changes nothing. Without this a
        // text could change a little more each time it is packed and read.
        EXPECT_EQ(qrn::normalize_text(c.reads_back), c.reads_back) << c.text;
    }
}

// ---- Refusals ----------------------------------------------------------------------------

TEST(Build, RefusesWhatTheSourceFormOrTheFileFormatCannotHold) {
    // For the cases that write their own metadata lines and so cannot use source().
    const std::string header = "part\tbook\tchapter\tverse\ttext\n";
    const std::string v1 = verse_line("Teil", "Buch", 1, 1, "Am Anfang");
    struct Case {
        const char* label;
        std::string src;
        std::string message;  // the whole message or its start
    };
    std::vector<Case> cases = {
        {"empty file", "", "mem.tsv: the file ends before the header line"},
        {"no header", "# name\tA\n# copyright\tB\n", "mem.tsv:2: the file ends before the header"},
        {"wrong header", "# name\tA\n# copyright\tB\npart\tbook\tchapter\tverse\n",
         "mem.tsv:3: expected the header line"},
        {"no name", "# copyright\tB\n" + header + v1, "mem.tsv:2: no '# name<TAB>...' line"},
        {"no copyright", "# name\tB\n" + header + v1, "mem.tsv:2: no '# copyright<TAB>...' line"},
        {"empty name", "# name\t\n# copyright\tB\n" + header + v1, "mem.tsv:1: the name is empty"},
        {"metadata without tab", "# name Probe\n", "mem.tsv:1: malformed metadata line"},
        {"unknown key", "# nmae\tA\n", "mem.tsv:1: unknown metadata key 'nmae'"},
        {"second name", "# name\tA\n# name\tB\n",
         "mem.tsv:2: second 'name' line (the first is line 1)"},
        {"four fields", source({"Teil\tBuch\t1\t1"}),
         "mem.tsv:4: line has 4 fields; expected 5 separated by tabs"},
        {"six fields", source({v1 + "\tmore"}), "mem.tsv:4: line has 6 fields"},
        {"empty line", source({v1, "", verse_line("Teil", "Buch", 1, 2, "x")}),
         "mem.tsv:5: empty line"},
        {"chapter not a number", source({"Teil\tBuch\t1a\t1\tx"}),
         "mem.tsv:4: chapter '1a' is not a number"},
        {"verse not a number", source({"Teil\tBuch\t1\t-1\tx"}),
         "mem.tsv:4: verse '-1' is not a number"},
        {"book starting at 1:2", source({verse_line("Teil", "Buch", 1, 2, "x")}),
         "mem.tsv:4: Buch 1:2: book 'Buch' must start with chapter 1, verse 1"},
        {"verse gap", source({v1, verse_line("Teil", "Buch", 1, 3, "x")}),
         "mem.tsv:5: Buch 1:3 follows Buch 1:1; expected Buch 1:2 or Buch 2:1"},
        {"chapter gap", source({v1, verse_line("Teil", "Buch", 3, 1, "x")}),
         "mem.tsv:5: Buch 3:1 follows Buch 1:1"},
        {"verse twice", source({v1, v1}), "mem.tsv:5: Buch 1:1 follows Buch 1:1"},
        {"part again",
         source({verse_line("A", "X", 1, 1, "x"), verse_line("B", "Y", 1, 1, "x"),
                 verse_line("A", "Z", 1, 1, "x")}),
         "mem.tsv:6: part 'A' appears again; it ended at line 4"},
        {"book again",
         source({verse_line("A", "X", 1, 1, "x"), verse_line("A", "Y", 1, 1, "x"),
                 verse_line("A", "X", 1, 2, "x")}),
         "mem.tsv:6: book 'X' appears again; it ended at line 4"},
        {"book across two parts",
         source({verse_line("A", "X", 1, 1, "x"), verse_line("B", "X", 1, 2, "x")}),
         "mem.tsv:5: book 'X' appears again"},
        {"empty book name", source({verse_line("Teil", "", 1, 1, "x")}),
         "mem.tsv:4: empty book name"},
        {"empty part name", source({verse_line("", "Buch", 1, 1, "x")}),
         "mem.tsv:4: empty part name"},
        {"no verses", source({}), "mem.tsv: the text has no verses"},
        {"no words", source({verse_line("Teil", "Buch", 1, 1, "  ")}),
         "mem.tsv: the text has no words; every verse is empty"},
        {"character outside Windows-1252", source({v1, verse_line("Teil", "Buch", 1, 2, "Ω x")}),
         "mem.tsv:5: Buch 1:2: character U+03A9 'Ω' has no Windows-1252 byte"},
        {"invalid UTF-8", source({verse_line("Teil", "Buch", 1, 1, "ab\xC3(")}),
         "mem.tsv:4: Buch 1:1: invalid UTF-8: byte 0xC3 at byte offset 2"},
        {"character outside Windows-1252 in the name",
         "# name\t\xE2\x98\x83\n# copyright\tB\n" + header + v1,
         "mem.tsv:1: the name: character U+2603"},
        {"control character in a word",
         source({verse_line("Teil", "Buch", 1, 1,
                            "x a\x01"
                            "b")}),
         "mem.tsv:4: Buch 1:1: word 'a\\x01b' holds control character U+0001"},
        {"zero byte in a word", source({verse_line("Teil", "Buch", 1, 1, "a"s + '\0' + "b")}),
         "mem.tsv:4: Buch 1:1: word 'a\\x00b' holds control character U+0000"},
        {"C1 control in a word", source({verse_line("Teil", "Buch", 1, 1, "a\xC2\x81")}),
         "mem.tsv:4: Buch 1:1: word 'a\\x81' holds control character U+0081"},
        {"control character in a book name",
         source({verse_line("Teil",
                            "Bu\x7F"
                            "ch",
                            1, 1, "x")}),
         "mem.tsv:4: the book name 'Bu\\x7Fch' holds control character U+007F"},
        // The limits hold for every item but the text's last, also for the last of its
        // chapter, book or part.
        {"verse of 256 code bytes, last of its chapter",
         source({verse_line("Teil", "Buch", 1, 1, repeat("a", 256)),
                 verse_line("Teil", "Buch", 2, 1, "b")}),
         "mem.tsv:4: Buch 1:1: the verse needs 256 bytes of word codes; at most 255 fit in any "
         "verse but the text's last"},
    };
    {
        // 200 distinct words: 128 one-byte and 72 two-byte codes.
        std::string text;
        // The second verse below uses w0 again, so w0 is the most used word and gets number 0. The
        // others are used once and follow in order of first use, so w1 to w127 have one-byte codes
        // and w128 to w199 two-byte codes: 128 + 2 * 72 = 272.
        for (int n = 0; n < 200; ++n) {
            text += (n ? " w" : "w") + std::to_string(n);
        }
        cases.push_back({"verse of 200 words in 272 code bytes",
                         source({verse_line("Teil", "Buch", 1, 1, text),
                                 verse_line("Teil", "Buch", 1, 2, "w0")}),
                         "mem.tsv:4: Buch 1:1: the verse needs 272 bytes of word codes"});
    }
    {
        std::vector<std::string> lines;
        for (unsigned v = 1; v <= 256; ++v) {
            lines.push_back(verse_line("Teil", "Buch", 1, v, "x"));
        }
        // A further book makes the long chapter the last of its book but not of the text. Without
        // this line the chapter would be accepted, as the text's last one may be longer.
        lines.push_back(verse_line("Teil", "Zwei", 1, 1, "x"));
        cases.push_back({"chapter of 256 verses, last of its book", source(lines),
                         "mem.tsv:259: Buch 1:256: chapter Buch 1 has 256 verses; at most 255 "
                         "fit in any chapter but the text's last"});
    }
    {
        std::vector<std::string> lines;
        // One verse to a chapter keeps every chapter short, so the number of chapters is the only
        // count above 255.
        for (unsigned c = 1; c <= 256; ++c) {
            lines.push_back(verse_line("Teil", "Buch", c, 1, "x"));
        }
        // The extra verse opens a new part, which makes Buch the last book of its part but not of
        // the text. A part and a book may have the same name.
        lines.push_back(verse_line("Zwei", "Zwei", 1, 1, "x"));
        cases.push_back({"book of 256 chapters, last of its part", source(lines),
                         "mem.tsv:259: Buch 256:1: book 'Buch' has 256 chapters; at most 255 "
                         "fit in any book but the text's last"});
    }
    {
        std::vector<std::string> lines;
        for (unsigned b = 1; b <= 256; ++b) {
            // The books need different names, because a book name that appears again would be
            // refused before the count of books matters.
            lines.push_back(verse_line("Teil", "B" + std::to_string(b), 1, 1, "x"));
        }
        lines.push_back(verse_line("Zwei", "Z", 1, 1, "x"));
        cases.push_back({"part of 256 books", source(lines),
                         "mem.tsv:259: B256 1:1: part 'Teil' has 256 books; at most 255 fit in "
                         "any part but the text's last"});
    }
    {
        // 32769 words used once each, 100 to a verse, 200 verses to a chapter: the word left
        // without a number is the last one, first used in the 328th verse (Buch 2:128).
        std::vector<std::string> lines;
        // n runs from 0 to kMaxWords inclusive, one word more than fits. With 100 words to a verse
        // the codes take at most 200 bytes, and with 200 verses to a chapter no verse count passes
        // 255, so no other limit can be hit first.
        for (unsigned i = 0, n = 0; n <= qrn::format::kMaxWords; ++i) {
            std::string text;
            // The second condition ends the last verse early: 327 verses hold w0 to w32699, the
            // 328th only the 69 words up to w32768.
            for (unsigned k = 0; k < 100 && n <= qrn::format::kMaxWords; ++k, ++n) {
                text += (k ? " w" : "w") + std::to_string(n);
            }
            lines.push_back(verse_line("Teil", "Buch", i / 200 + 1, i % 200 + 1, text));
        }
        cases.push_back({"32769 distinct words", source(lines),
                         "mem.tsv:331: Buch 2:128: the text has 32769 distinct words and at most "
                         "32768 fit; the least used ones, such as 'w32768' first used here"});
    }

    for (const Case& c : cases) {
        const std::string error = pack_error(c.src);
        // Compares only as many characters as the case gives. substr() shortens to what is there,
        // so a source that packs by mistake yields "" and fails the comparison.
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.label;
    }
}

TEST(Build, AcceptsEdgesOfTheSourceFormAndTheLimits) {
    struct Case {
        const char* label;
        std::string src;
        // May be null when it is enough that the source is accepted.
        std::function<void(const qrn::QrnLayout&)> check;
    };
    std::vector<Case> cases = {
        {"byte order mark, CR LF, no final line end",
         "\xEF\xBB\xBF# name\tProbe\r\n# copyright\tfrei\r\npart\tbook\tchapter\tverse\ttext\r\n"
         "Teil\tBuch\t1\t1\tAm Anfang\r\nTeil\tBuch\t1\t2\tGott",
         [](const qrn::QrnLayout& l) {
             EXPECT_EQ(l.misc, (std::vector<std::string>{"Probe", "frei"}));
             // Neither the byte order mark nor a carriage return has ended up in a name or a word.
             // All three words are used once, so they keep the order of first use.
             EXPECT_EQ(l.words, (std::vector<std::string>{"Am", "Anfang", "Gott"}));
         }},
        {"empty verses and an empty copyright",
         "# name\tProbe\n# copyright\t\npart\tbook\tchapter\tverse\ttext\n" +
             verse_line("Teil", "Buch", 1, 1, "") + "\n" + verse_line("Teil", "Buch", 1, 2, "x") +
             "\n" + verse_line("Teil", "Buch", 1, 3, ""),
         [](const qrn::QrnLayout& l) {
             EXPECT_EQ(l.misc[1], "");
             // A verse without text still has its entry, with a count of 0. Dropping it would
             // shift the numbers of the verses behind it.
             EXPECT_EQ(l.verse_words, (std::vector<std::uint32_t>{0, 1, 0}));
         }},
        {"Windows-1252 characters",
         source({verse_line("Teil",
                            "B\xC3\xBC"
                            "cher",
                            1, 1, "\xE2\x82\xAC \xE2\x80\x99 \xC3\xA9 \xC5\xB8")}),
         [](const qrn::QrnLayout& l) {
             // The literal is split because c is a hex digit: written in one piece, the escape for
             // the byte FC would swallow the letter behind it.
             EXPECT_EQ(l.books[0],
                       "B\xFC"
                       "cher");
             // The four characters take one byte each: the euro sign 80, the right single quote
             // 92, e with acute E9 and Y with diaeresis 9F. The quote stands alone as an ordinary
             // word.
             EXPECT_EQ(l.words, (std::vector<std::string>{"\x80", "\x92", "\xE9", "\x9F"}));
         }},
        {"verse of 255 code bytes",
         source({verse_line("Teil", "Buch", 1, 1, repeat("a", 255)),
                 verse_line("Teil", "Buch", 1, 2, "b")}),
         nullptr},
        {"the text's last verse of 300 code bytes",
         source({verse_line("Teil", "Buch", 1, 1, "a"),
                 verse_line("Teil", "Buch", 1, 2, repeat("a", 300))}),
         nullptr},
    };
    {
        // Three texts of 301 lines, each with 300 items on one level: verses in a chapter,
        // chapters in a book, books in a part.
        std::vector<std::string> chapter, book, part;
        for (unsigned i = 1; i <= 300; ++i) {
            chapter.push_back(verse_line("Teil", "Buch", 1, i, "x"));
            book.push_back(verse_line("Teil", "Buch", i, 1, "x"));
            part.push_back(verse_line("Teil", "B" + std::to_string(i), 1, 1, "x"));
        }
        // Another part in front makes the long item the text's last but not its only one. The same
        // goes for the two lines below.
        chapter.insert(chapter.begin(), verse_line("Eins", "Eins", 1, 1, "x"));
        book.insert(book.begin(), verse_line("Eins", "Eins", 1, 1, "x"));
        part.insert(part.begin(), verse_line("Eins", "Eins", 1, 1, "x"));
        cases.push_back({"the text's last chapter of 300 verses", source(chapter), nullptr});
        cases.push_back({"the text's last book of 300 chapters", source(book), nullptr});
        cases.push_back({"the text's last part of 300 books", source(part), nullptr});
    }
    {
        std::vector<std::string> lines;
        // The same text as in the refusal test, but n stops one word earlier, at w32767, so the
        // list is exactly full.
        for (unsigned i = 0, n = 0; n < qrn::format::kMaxWords; ++i) {
            std::string text;
            for (unsigned k = 0; k < 100 && n < qrn::format::kMaxWords; ++k, ++n) {
                text += (k ? " w" : "w") + std::to_string(n);
            }
            lines.push_back(verse_line("Teil", "Buch", i / 200 + 1, i % 200 + 1, text));
        }
        cases.push_back({"32768 distinct words", source(lines), [](const qrn::QrnLayout& l) {
                             EXPECT_EQ(l.words.size(), qrn::format::kMaxWords);
                         }});
    }
    for (const Case& c : cases) {
        qrn::SourceText text;
        qrn::QrnLayout layout;
        std::string error, out;
        // The three stages run one by one instead of through build_qrn(), so that the checks can
        // look at the layout. Encoding still has to succeed, as it is part of accepting a text.
        ASSERT_TRUE(qrn::parse_source(c.src, "mem.tsv", text, error)) << c.label << ": " << error;
        ASSERT_TRUE(qrn::layout_qrn(text, layout, error)) << c.label << ": " << error;
        ASSERT_TRUE(qrn::encode_qrn(layout, out, error)) << c.label << ": " << error;
        // A std::function made from nullptr is empty and tests false; calling it would throw.
        if (c.check) {
            // The checks are lambdas that do not know their case. The trace adds the label to
            // failures reported inside them.
            SCOPED_TRACE(c.label);
            c.check(layout);
        }
    }
}

// ---- Packing files -----------------------------------------------------------------------

TEST(Pack, OverlongVerseIsRefusedByName) {
    TempDir dir;
    std::string error;
    // pack_file() itself refuses such a source. The qrn command, tested at the end, packs the same
    // source in the .qrw format instead and exits with 0.
    EXPECT_FALSE(qrn::pack_file(QRN_DATA "/overlong-verse.tsv", dir.file("out.qrn"), error));
    EXPECT_EQ(error, QRN_DATA
              "/overlong-verse.tsv:16: Esther (Greek) 1:13: the verse needs 1065 bytes of word "
              "codes; at most 255 fit in any verse but the text's last");
    // Neither an output file nor a temporary one may remain.
    EXPECT_TRUE(dir.entries().empty());
}

TEST(Pack, RefusedOrFailedPackLeavesNothingBehind) {
    TempDir dir;
    // The directory serves as an output path that cannot be replaced by a file, and old.qrn as an
    // earlier result that a failed pack must not touch.
    fs::create_directory(dir.file("a-directory"));
    { std::ofstream(dir.file("old.qrn")) << "old"; }
    struct Case {
        const char* label;
        std::string source, out;
    };
    const Case cases[] = {
        {"refused source", QRN_DATA "/overlong-verse.tsv", dir.file("out.qrn")},
        {"refused source over an old file", QRN_DATA "/overlong-verse.tsv", dir.file("old.qrn")},
        {"missing source", dir.file("missing.tsv"), dir.file("out.qrn")},
        {"missing output directory", QRN_FIXTURES "/probe.tsv", dir.file("no/out.qrn")},
        {"output is a directory", QRN_FIXTURES "/probe.tsv", dir.file("a-directory")},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(qrn::pack_file(c.source, c.out, error)) << c.label;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.label << ": " << error;
        auto entries = dir.entries();
        std::sort(entries.begin(), entries.end());
        // The same two entries are expected after every case, since all cases share the directory.
        // A leftover from one case would also fail the ones after it.
        EXPECT_EQ(entries, (std::vector<std::string>{"a-directory", "old.qrn"})) << c.label;
        // Looks inside as well, because entries() does not descend and would miss a file written
        // into the directory.
        EXPECT_TRUE(fs::is_empty(dir.file("a-directory"))) << c.label;
        EXPECT_EQ(read_file(dir.file("old.qrn")), "old") << c.label;
    }

    // And a pack that succeeds replaces the old file, leaving nothing else.
    std::string error;
    ASSERT_TRUE(qrn::pack_file(QRN_FIXTURES "/probe.tsv", dir.file("old.qrn"), error)) << error;
    // The example is 104 bytes long, so the three bytes of the old content were replaced.
    EXPECT_EQ(read_file(dir.file("old.qrn")).size(), 104u);
    // The directory and the new file; a temporary file used on the way would be a third entry.
    EXPECT_EQ(dir.entries().size(), 2u);
}

// A source is checked line by line as it is decompressed, and one larger than the bound
// once decompressed is refused whatever it holds.
TEST(Pack, SourceIsReadWithinABound) {
    TempDir dir;
    const std::string source =
        "# name\tN\n# copyright\tC\npart\tbook\tchapter\tverse\ttext\nP\tB\t1\t1\tw\n";
    const std::string path = dir.file("s.tsv");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(path, std::ios::binary) << source;
    qrn::SourceText text;
    std::string error;
    EXPECT_TRUE(qrn::read_source_file(path, text, error, source.size())) << error;
    // The bound is inclusive, and it applies to a plain file just as to a compressed one.
    EXPECT_FALSE(qrn::read_source_file(path, text, error, source.size() - 1));
    // The message gives the limit in whole MiB, so the few bytes allowed here appear as 0.
    EXPECT_EQ(error, path + ": more than 0 MiB once decompressed; no source may be larger");
}

TEST(Pack, ReadsGzipAndRefusesATruncatedStream) {
    TempDir dir;
    const std::string plain = read_file(QRN_FIXTURES "/probe.tsv");
    const std::string full = dir.file("probe.tsv.gz");
    gzFile gz = gzopen(full.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    // gzwrite() takes an unsigned length and returns the number of uncompressed bytes as an int, 0
    // on error, hence the two casts.
    ASSERT_EQ(gzwrite(gz, plain.data(), unsigned(plain.size())), int(plain.size()));
    // Closing writes the rest of the compressed data and the gzip trailer. Reading the file before
    // this would give an incomplete stream.
    ASSERT_EQ(gzclose(gz), Z_OK);
    const std::string compressed = read_file(full);
    {
        // The gzip trailer is 8 bytes long, so cutting 20 removes it and the last 12 bytes in
        // front of it. The inner block closes the stream before the file is read.
        std::ofstream(dir.file("cut.tsv.gz"), std::ios::binary)
            << compressed.substr(0, compressed.size() - 20);
    }

    qrn::SourceText text;
    std::string error;
    ASSERT_TRUE(qrn::read_source_file(full, text, error)) << error;
    EXPECT_EQ(text.verses.size(), 3u);
    // text still holds the three verses of the good read; what counts here is the refusal and its
    // message.
    EXPECT_FALSE(qrn::read_source_file(dir.file("cut.tsv.gz"), text, error));
    EXPECT_EQ(error, dir.file("cut.tsv.gz") +
                         ": cannot read: the compressed data ends early (truncated file?)");
}

// ---- Windows-1252 ------------------------------------------------------------------------

TEST(Cp1252, EveryByteConvertsBothWays) {
    // 80-9F as Windows-1252 has them; the five unassigned bytes as C1 controls.
    const char* const high[32] = {
        "\u20AC", "\u0081", "\u201A", "\u0192", "\u201E", "\u2026", "\u2020", "\u2021",
        "\u02C6", "\u2030", "\u0160", "\u2039", "\u0152", "\u008D", "\u017D", "\u008F",
        "\u0090", "\u2018", "\u2019", "\u201C", "\u201D", "\u2022", "\u2013", "\u2014",
        "\u02DC", "\u2122", "\u0161", "\u203A", "\u0153", "\u009D", "\u017E", "\u0178",
    };
    std::string all;
    for (unsigned b = 0; b < 256; ++b) {
        // The constructor with a count keeps a zero byte as a string of length 1. A C string would
        // be empty for b = 0.
        const std::string byte(1, char(b));
        std::string expected;
        if (b < 0x80) {
            expected = byte;
        } else if (b < 0xA0) {
            expected = high[b - 0x80];
        } else {
            // From A0 on the byte equals the code point, which takes two bytes in UTF-8. For E9
            // that is C0 | 3 = C3 and 80 | 29 = A9.
            expected = {char(0xC0 | (b >> 6)), char(0x80 | (b & 0x3F))};  // U+00A0-U+00FF
        }
        EXPECT_EQ(hex(qrn::cp1252_to_utf8(byte)), hex(expected)) << "byte " << b;
        std::string back;
        // The five unassigned bytes must come back too: 81 becomes U+0081 and then 81 again. No
        // byte of a file is lost on a way through UTF-8.
        EXPECT_TRUE(qrn::utf8_to_cp1252(expected, back)) << "byte " << b;
        EXPECT_EQ(back, byte) << "byte " << b;
        all += byte;
    }
    // The same in one long string, which goes through the fast paths for ASCII runs.
    const std::string text = all + "plain ASCII text of some length" + all;
    std::string back;
    ASSERT_TRUE(qrn::utf8_to_cp1252(qrn::cp1252_to_utf8(text), back));
    EXPECT_EQ(back, text);
}

// The display form: every control byte shows as U+FFFD, every other byte as it converts,
// in short strings and in long ones that go through the eight-byte scan.
TEST(Cp1252, DisplayFormShowsControlsAsReplacement) {
    const std::string kReplacement = "\xEF\xBF\xBD";
    std::string all;
    for (unsigned b = 0; b < 256; ++b) {
        const std::string byte(1, char(b));
        // The C0 range, which includes tab and line feed, DEL, and the five bytes that
        // Windows-1252 leaves unassigned.
        const bool control =
            b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        EXPECT_EQ(qrn::is_cp1252_control(static_cast<unsigned char>(b)), control) << b;
        EXPECT_EQ(hex(qrn::cp1252_to_display(byte)),
                  hex(control ? kReplacement : qrn::cp1252_to_utf8(byte)))
            << "byte " << b;
        all += byte;
    }
    for (const std::string& text : {all + all, "plain ASCII run " + all + "\x1b[2J and more"}) {
        std::string expected;
        for (char c : text) {
            // Each byte converts without regard to its neighbours, so the display form of a long
            // text must equal the forms of its single bytes put together. This catches a scan that
            // skips or repeats bytes where it changes pace.
            expected += qrn::cp1252_to_display(std::string(1, c));
        }
        EXPECT_EQ(hex(qrn::cp1252_to_display(text)), hex(expected));
        // next_not_plain() skips zero bytes and stops at every other byte that changes.
        for (std::size_t from = 0; from < text.size(); ++from) {
            std::size_t want = from;
            // A plain byte-by-byte search as the reference. A byte from 80 up fails one of the two
            // bounds whether char is signed or not: it is either negative or above 7F. When
            // nothing stops the search, the result is the text size.
            while (want < text.size() &&
                   (text[want] == 0 || (text[want] >= 0x20 && text[want] < 0x7F))) {
                ++want;
            }
            ASSERT_EQ(qrn::next_not_plain(text.data(), from, text.size()), want) << from;
        }
    }
    // UTF-8 for messages: controls C0, DEL and C1 and ill-formed bytes become U+FFFD.
    const struct {
        const char* utf8;
        // A well-formed control gives one replacement for the whole character, so the two bytes C2
        // 9B become one. In an ill-formed sequence each byte is replaced by itself: the surrogate
        // ED A0 80 gives three and C0 AF gives two.
        std::string shown;
    } cases[] = {
        {"Gen\xC3\xA8se \xE2\x80\x9Cok\xE2\x80\x9D \xF0\x9F\x98\x80",
         "Gen\xC3\xA8se \xE2\x80\x9Cok\xE2\x80\x9D \xF0\x9F\x98\x80"},
        {"a\x1b]0;x\x07"
         "b\x7f",
         "a" + kReplacement + "]0;x" + kReplacement + "b" + kReplacement},
        {"c1 \xC2\x9B"
         "2J",
         "c1 " + kReplacement + "2J"},
        {"bad \xC3 \xED\xA0\x80 \xC0\xAF", "bad " + kReplacement + " " + kReplacement +
                                               kReplacement + kReplacement + " " + kReplacement +
                                               kReplacement},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex(qrn::utf8_for_display(c.utf8)), hex(c.shown)) << c.utf8;
    }
}

TEST(Cp1252, RefusesWhatHasNoByteAndIllFormedUtf8) {
    struct Case {
        const char* label;
        std::string utf8;
        // Counted in bytes of the UTF-8 input. For a broken sequence it is where the sequence
        // starts, not the byte at which it turns out to be broken.
        std::size_t offset;
        // 0 cannot be confused with a refused character, since U+0000 has a byte and converts.
        char32_t code_point;  // 0: ill-formed
    };
    const Case cases[] = {
        {"Greek letter after ASCII", "abc\u03A9", 3, 0x03A9},
        {"U+0080 (0x80 is the euro sign)", "x\u0080", 1, 0x0080},
        {"snowman after a long ASCII run", "0123456789abcdefghij\u2603", 20, 0x2603},
        {"outside the basic plane", "\xF0\x9F\x98\x80", 0, 0x1F600},
        {"truncated two-byte form", "ab\xC3", 2, 0},
        {"continuation byte first", "\x80", 0, 0},
        {"overlong form of NUL", "\xC0\x80", 0, 0},
        {"overlong three-byte form", "\xE0\x80\xAF", 0, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"truncated before ASCII",
         "\xE2\x82"
         "abcdefghijkl",
         0, 0},
    };
    for (const Case& c : cases) {
        std::string out;
        qrn::CharsetError e;
        EXPECT_FALSE(qrn::utf8_to_cp1252(c.utf8, out, &e)) << c.label;
        EXPECT_EQ(e.offset, c.offset) << c.label;
        // The two kinds of refusal are told apart by this flag: ill-formed input carries no code
        // point, while a well-formed character without a byte reports its own.
        EXPECT_EQ(e.invalid_utf8, c.code_point == 0) << c.label;
        EXPECT_EQ(e.code_point, c.code_point) << c.label;
    }
}

// ---- Round trip through the text store ---------------------------------------------------

std::string without_spaces(std::string s) {
    // remove() moves the kept characters to the front and erase() cuts off the rest. Only the
    // space character counts, not tabs or other white space.
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// For text that has already been packed, so that a character without a byte is a test failure here
// and not a case to handle.
std::string to_cp1252(const std::string& utf8) {
    std::string out;
    EXPECT_TRUE(qrn::utf8_to_cp1252(utf8, out));
    return out;
}

// Packs each bundled text and reads every verse back one by one. A verse reads back as its
// source text, or, when that is not in normal form, as the normal form, which differs from
// the source in spaces only.
TEST(RoundTrip, BundledTextsReadBackAsTheirSource) {
    TempDir dir;
    for (const char* name : {"kjv", "web", "rv1909"}) {
        SCOPED_TRACE(name);
        qrn::SourceText src;
        qrn::BuildStats stats;
        std::string error, bytes;
        // The suffix applies to the joined literal, which makes it a std::string to which the name
        // can be added.
        ASSERT_TRUE(qrn::read_source_file(QRN_DATA "/"s + name + ".tsv.gz", src, error)) << error;
        ASSERT_TRUE(qrn::build_qrn(src, bytes, error, &stats)) << error;
        const std::string path = dir.file(name + ".qrn"s);
        ASSERT_TRUE(qrn::write_file_atomically(path, bytes, error)) << error;

        // The store is given the size of the file along with its path. The reads of the text below
        // all lie between lock() and unlock().
        TQuirnTextData text(path.c_str(), ulong32(bytes.size()));
        text.lock();
        // The store returns Windows-1252 bytes while the source holds UTF-8, so the expected side
        // is converted before each comparison.
        EXPECT_EQ(text.name(), to_cp1252(src.name));
        EXPECT_EQ(text.copyright(), to_cp1252(src.copyright));
        // Fatal on a mismatch, because the verse loop below uses the same index for the source and
        // the store.
        ASSERT_EQ(text.absolute_vers_count(), src.verses.size());
        EXPECT_EQ(text.absolute_word_count(), stats.running_words);

        // Part and book names in text order.
        std::vector<std::string> parts, books;
        // Comparing with the last name collected is enough: a part or book name that comes back
        // after another one is refused by the parser, so equal names are always neighbours.
        for (const qrn::SourceVerse& v : src.verses) {
            if (parts.empty() || parts.back() != to_cp1252(v.part)) {
                parts.push_back(to_cp1252(v.part));
            }
            if (books.empty() || books.back() != to_cp1252(v.book)) {
                books.push_back(to_cp1252(v.book));
            }
        }
        std::vector<std::string> read_parts, read_books;
        for (ulong32 p = 0; p < text.part_count(); ++p) {
            read_parts.push_back(text.part_name(p));
            // Books are numbered from 0 within their part, so the list over the whole text has to
            // be put together part by part.
            for (ulong32 b = 0; b < text.book_count(p); ++b) {
                read_books.push_back(text.book_name(p, b));
            }
        }
        EXPECT_EQ(read_parts, parts);
        EXPECT_EQ(read_books, books);

        TNavigator nav(&text);
        std::vector<char> buffer(1 << 16);
        std::size_t exact = 0, normalised = 0, wrong = 0, empty = 0;
        for (std::size_t i = 0; i < src.verses.size(); ++i) {
            const std::string want = to_cp1252(src.verses[i].text);
            // The codes of verse i run up to the index of verse i + 1, so equal indexes mean no
            // codes. For the last verse this asks for the index one past the end.
            if (text.vers_index(ulong32(i + 1)) == text.vers_index(ulong32(i))) {
                // Counted in addition to the outcome below: an empty verse is also exact or
                // normalised, so these figures do not add up to the number of verses.
                ++empty;  // a verse without codes decodes to the empty text
            }
            ASSERT_EQ(nav.set_absolute_vers(ulong32(i)), 1) << i;
            ASSERT_EQ(text.fill_buffer(ulong32(buffer.size()), buffer.data(), &nav, 1), 1) << i;
            // The assignment stops at the first zero byte. Words cannot contain one, as the writer
            // refuses it, so a verse is not cut short here.
            const std::string got = buffer.data();
            if (got == want) {
                // Tested first, so a verse already in normal form counts as exact. The next branch
                // asks for two things: the result of normalize_text(), and equality with the
                // source once spaces are removed. The second would catch a normalisation that
                // loses or alters a character.
                ++exact;
            } else if (got == qrn::normalize_text(want) &&
                       without_spaces(got) == without_spaces(want)) {
                // Every normalised verse is counted, but only the first three of each text are
                // printed.
                if (normalised++ < 3) {
                    std::cout << "  " << name << " " << qrn::verse_reference(src.verses[i])
                              << " normalised: [" << qrn::cp1252_to_utf8(want) << "] -> ["
                              << qrn::cp1252_to_utf8(got) << "]\n";
                }
            } else if (wrong++ < 5) {
                // At most five wrong verses of a text are shown in full. The others are still
                // counted, and the check after the loop fails on the total.
                ADD_FAILURE() << qrn::verse_reference(src.verses[i]) << "\n  source: ["
                              << qrn::cp1252_to_utf8(want) << "]\n  read:   ["
                              << qrn::cp1252_to_utf8(got) << "]";
            }
        }
        text.unlock();
        EXPECT_EQ(wrong, 0u);
        std::cout << name << ": " << src.verses.size() << " verses, " << exact << " exact, "
                  << normalised << " normalised (" << empty << " empty); " << stats.distinct_words
                  << " words, " << bytes.size() << " bytes\n";
        // The property name starts with the name of the text, so the three texts do not overwrite
        // each other in the test report.
        RecordProperty(name + "_normalised"s, int(normalised));
    }
}

// ---- The command line --------------------------------------------------------------------

struct QrnRun {
    // The exit code, or -1 when the program did not end by a normal exit, for example on a signal.
    int status;
    std::string out, err;
};

// The command goes through the shell, which splits args at spaces and handles the redirections.
// Paths in args are not quoted, so they must not contain spaces or other characters special to the
// shell.
QrnRun run_qrn(const std::string& args) {
    TempDir capture;
    const std::string cmd =
        QRN_OUT_DIR "/qrn " + args + " >" + capture.file("out") + " 2>" + capture.file("err");
    // system() returns a wait status and not the exit code itself, so it has to be taken apart
    // with the macros below.
    const int status = std::system(cmd.c_str());
    // The returned object is built before capture is destroyed, so both files can still be read
    // here.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(capture.file("out")),
            read_file(capture.file("err"))};
}

TEST(Cli, ExitCodesAndMessages) {
    // A missing program skips the test instead of failing it, so the library tests can run without
    // the command line tool.
    if (!fs::exists(QRN_OUT_DIR "/qrn")) {
        GTEST_SKIP() << "qrn is not built";
    }
    TempDir dir;
    const std::string out = dir.file("out.qrn");
    const std::string probe = QRN_FIXTURES "/probe.tsv";
    const std::string overlong = QRN_DATA "/overlong-verse.tsv";
    struct Case {
        std::string args;
        int status;
        std::string out;  // start of stdout
        std::string err;  // start of stderr; stdout and stderr must be empty when these are
    };
    const Case cases[] = {
        {"", 2, "", "usage: qrn COMMAND"},
        {"--help", 0, "usage: qrn COMMAND", ""},
        {"--version", 0, "qrn ", ""},
        {"help pack", 0, "usage: qrn pack", ""},
        {"pack --help", 0, "usage: qrn pack", ""},
        {"help frob", 2, "", "qrn: help: unknown command 'frob'\n"},
        {"frob", 2, "", "qrn: unknown command 'frob'"},
        {"pack " + probe, 2, "", "qrn: pack: expected SOURCE and OUT\nusage: qrn pack"},
        {"pack " + probe + " " + out + " extra", 2, "",
         "qrn: pack: too many arguments\nusage: qrn pack"},
        {"pack -x " + probe + " " + out, 2, "", "qrn: pack: unknown option '-x'\nusage: qrn pack"},
        {"pack " + dir.file("missing.tsv") + " " + out, 2, "",
         "qrn: pack: " + dir.file("missing.tsv") + ": cannot open: "},
        // What .qrn cannot hold goes into .qrw, with one line that says why.
        {"pack " + overlong + " " + out, 0, "",
         "qrn: pack: packed as " + dir.file("out.qrw") +
             " in the .qrw format, which holds what .qrn cannot: " + overlong +
             ":16: Esther (Greek) 1:13: the verse needs"},
        {"pack " + probe + " " + out, 0, "", ""},
        {"pack -v " + probe + " " + out, 0,
         "name 'Probe': from " + probe + ":1\ncopyright 'frei': from " + probe + ":2\n" + out +
             ": 1 parts, 1 books, 2 chapters, 3 verses",
         ""},
    };
    // The cases run in order and share one directory. The .qrw case puts its result beside
    // out.qrn, and the two successful .qrn cases write the same file one after the other.
    for (const Case& c : cases) {
        const QrnRun r = run_qrn(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << c.args;
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
        // An empty expected start matches whatever was printed, so silence has to be tested apart
        // from the text.
        EXPECT_EQ(r.out.empty(), c.out.empty()) << c.args << ": " << r.out;
        EXPECT_EQ(r.err.empty(), c.err.empty()) << c.args << ": " << r.err;
        // rfind() with position 0 tests whether args starts with "pack ". An error in how the
        // command was called is followed by the usage text; other failures of pack, such as a
        // missing source, must print a single line.
        if (c.status == 2 && c.args.rfind("pack ", 0) == 0 &&
            c.err.find("usage") == std::string::npos) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args;
        }
    }
    // The file was last written by the run with -v, which shows that the option adds output on the
    // terminal and leaves the size of the packed file as it was.
    EXPECT_EQ(read_file(out).size(), 104u);
}

}  // namespace
