// The checked view of .qrn bytes: what a sound file expands to, and a table of damaged files,
// each of which must be reported with its fault and the offset where it lies.
#include <gtest/gtest.h>

#include <functional>

#include "view/qrnview.h"
#include "view/search.h"
#include "testutil.h"

namespace {

using qrntest::code;
using qrntest::le32;
using qrntest::RawText;

using qrntest::example_raw;

TEST(QrnView, ExpandsTheWorkedExample) {
    const std::string bytes = qrntest::example_qrn();
    const qrn::QrnView v = qrn::parse_qrn(bytes);
    ASSERT_TRUE(v.sound()) << qrn::describe(v.findings.at(0));
    EXPECT_EQ(v.name(), "Probe");
    EXPECT_EQ(v.copyright(), "frei");
    EXPECT_EQ(v.words.size(), 7u);
    EXPECT_EQ(v.words[6], ")");
    EXPECT_EQ(v.verse_start, (std::vector<std::uint32_t>{0, 5, 8, 11}));
    EXPECT_EQ(v.chapter_start, (std::vector<std::uint32_t>{0, 2, 3}));
    EXPECT_EQ(v.book_start, (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(v.part_start, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(v.word_data_offset, 93u);
    EXPECT_EQ(v.code_count, 11u);
    EXPECT_EQ(v.chapter_of_verse(2), 1u);
    EXPECT_EQ(v.book_of_chapter(1), 0u);
}

TEST(QrnView, EmptyItemsAndTheOpenEndedLastItemAreSound) {
    RawText text = example_raw();
    // An empty verse, an empty chapter, a two-byte code for a low word number, and a last
    // verse longer than 255 bytes.
    text.verses = {"", std::string(1, '\x07') + '\0', std::string(300, '\x06')};
    text.chapter_sizes = {2, 0, 1};
    text.book_sizes = {3};
    const qrn::QrnView v = qrn::parse_qrn(qrntest::build_raw(text));
    ASSERT_TRUE(v.sound()) << qrn::describe(v.findings.at(0));
    EXPECT_EQ(v.chapter_start, (std::vector<std::uint32_t>{0, 2, 2, 3}));
    EXPECT_EQ(v.chapter_of_verse(2), 2u);  // past the empty chapter
    EXPECT_EQ(v.longest_verse, 300u);
    EXPECT_EQ(v.code_count, 301u);
}

// Each departure is named with its offset, and of the kind that says whether the reader
// opens the file (a layout fault: no; a damaged verse: yes, up to that verse; a departure it
// accepts: yes).
TEST(QrnView, NamesEveryFaultWithItsOffsetAndKind) {
    constexpr auto kLayout = qrn::Finding::kLayout;
    constexpr auto kCode = qrn::Finding::kCode;
    constexpr auto kAccepted = qrn::Finding::kAccepted;
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        std::uint64_t offset;
        std::string message;
        qrn::Finding::Kind kind;
    };
    const std::string good = qrntest::example_qrn();
    auto patched = [&good](std::size_t at, const std::string& with) {
        return [=] { return good.substr(0, at) + with + good.substr(at + with.size()); };
    };
    auto raw = [](std::function<void(RawText&)> change) {
        return [=] {
            RawText t = example_raw();
            change(t);
            return qrntest::build_raw(t);
        };
    };
    const Case cases[] = {
        {"empty file", [] { return std::string(); }, 0,
         "misc list: file ends inside the header (0 of 8 bytes)", kLayout},
        {"misc length past the end", patched(4, le32(500)), 4,
         "misc list: length 500 runs past the end of the file (96 bytes left)", kLayout},
        {"misc list without strings", patched(0, le32(0)), 0,
         "misc list: no strings; a list needs at least one", kAccepted},
        {"zero-length word list", raw([](RawText& t) { t.words = {}; }), 23, "word list: length 0",
         kLayout},
        {"word count above the strings", patched(19, le32(8)), 19,
         "word list: header says 8 strings, its 25 bytes hold 7 terminated strings", kAccepted},
        {"unterminated last name", patched(77, "x"), 77,
         "book names: the last string has no terminating zero", kLayout},
        {"too many words", raw([](RawText& t) {
             t.words.resize(32769);
             for (std::size_t i = 7; i < t.words.size(); ++i) {
                 t.words[i] = "w" + std::to_string(i);
             }
         }),
         19, "word list: 32769 words, at most 32768 can be numbered", kAccepted},
        {"no verses", raw([](RawText& t) { t.verses = {}; }), 52,
         "verse index: count is 0; a text needs at least one", kLayout},
        {"verse index not starting at 0", patched(56, "\x01"), 56,
         "verse index: first entry is 1, must be 0", kAccepted},
        {"verse index past the word data", patched(58, "\x07"), 58,
         "verse index: entry 2 starts at 12, past the 11 bytes of word data there are", kLayout},
        {"chapter index past the verses", patched(64, "\x04"), 64,
         "chapter index: entry 1 starts at 4, past the 3 verses there are", kLayout},
        {"book index not starting at 0", patched(78, "\x01"), 78,
         "book index: first entry is 1, must be 0", kAccepted},
        {"part index not starting at 0", patched(92, "\x01"), 92,
         "part index: first entry is 1, must be 0", kAccepted},
        {"part index past the books", patched(92, "\x02"), 92,
         "part index: entry 0 starts at 2, past the 1 books there are", kLayout},
        {"part index cut off", [&good] { return good.substr(0, 79 + 13); }, 92,
         "part index: 1 entries run past the end of the file (0 bytes left)", kLayout},
        {"verse count cut off", [&good] { return good.substr(0, 54); }, 52,
         "file ends inside the verse count (2 of 4 bytes)", kLayout},
        {"code past the dictionary", patched(99, "\x0e"), 99,
         "verse 1: code names word 7, the dictionary has 7", kCode},
        {"two-byte code past the dictionary", patched(101, "\x01\x01"), 101,
         "verse 2: code names word 128, the dictionary has 7", kCode},
        {"code across a verse boundary", patched(97, "\x09"), 97,
         "verse 0: two-byte code runs into the next verse", kCode},
        {"word data ending inside a code", patched(103, "\x03"), 103,
         "word data ends inside a two-byte code", kCode},
    };
    for (const Case& c : cases) {
        const std::string bytes = c.bytes();
        const qrn::QrnView v = qrn::parse_qrn(bytes);
        ASSERT_FALSE(v.sound()) << c.what;
        bool named = false;
        for (const qrn::Finding& f : v.findings) {
            named = named || (f.offset == c.offset && f.kind == c.kind &&
                              f.message.compare(0, c.message.size(), c.message) == 0);
        }
        EXPECT_EQ(v.opens(), c.kind != kLayout) << c.what;
        EXPECT_TRUE(named) << c.what << ": first finding " << qrn::describe(v.findings.at(0));
    }
}

TEST(QrnView, ReportsEveryFaultNotOnlyTheFirst) {
    std::string bytes = qrntest::example_qrn();
    bytes[56] = 1;        // verse index entry 0
    bytes[64] = 9;        // chapter index past the verses
    bytes[100] = '\x0e';  // a code past the dictionary
    const qrn::QrnView v = qrn::parse_qrn(bytes);
    ASSERT_EQ(v.finding_count(), 3u);
    EXPECT_EQ(v.findings[0].offset, 56u);
    EXPECT_EQ(v.findings[1].offset, 64u);
    EXPECT_EQ(v.findings[2].offset, 100u);

    // Damage all over the word data: every fault counted, a bounded number kept.
    RawText text = example_raw();
    text.verses = {std::string(5000, '\x7e')};  // word 63 of 7
    text.chapter_sizes = {1};
    text.book_sizes = {1};
    const qrn::QrnView many = qrn::parse_qrn(qrntest::build_raw(text), 10);
    EXPECT_EQ(many.finding_count(), 5000u);
    EXPECT_EQ(many.findings.size(), 10u);
}

// Every truncation and every single-byte change of a sound file must be read without going
// out of bounds (the sanitizer build watches) and with sizes that stay within the data.
TEST(QrnView, SafeOnTruncatedAndMutatedBytes) {
    const std::string good = qrntest::example_qrn();
    auto probe = [](const std::string& bytes) {
        const qrn::QrnView v = qrn::parse_qrn(bytes);
        ASSERT_LE(v.words.size(), bytes.size());
        ASSERT_LE(v.verse_start.size(), bytes.size() + 1);
        for (std::uint32_t s : v.verse_start) {
            ASSERT_LE(s, v.word_data.size());
        }
    };
    for (std::size_t n = 0; n < good.size(); ++n) {
        const std::string cut = good.substr(0, n);
        // Cut inside the last verse, the file is still sound: that verse runs to the end.
        EXPECT_EQ(qrn::parse_qrn(cut).sound(), n >= 101) << "cut at " << n;
        probe(cut);
    }
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (int value : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(value);
            probe(bytes);
        }
    }
}

TEST(WordSearch, MatchesWholeWordsPrefixesAndAllTerms) {
    RawText text = example_raw();
    text.words = {"Am", "Anfang", "war", "\x93Gott,\x94", ".", "(", ")", "Gottes"};
    text.verses = {code(0) + code(1) + code(2) + code(3) + code(4), code(5) + code(7) + code(6),
                   code(3) + code(2) + code(4)};
    const std::string bytes = qrntest::build_raw(text);
    const qrn::QrnView v = qrn::parse_qrn(bytes);
    ASSERT_TRUE(v.sound());
    struct Case {
        std::vector<std::string> terms;
        std::vector<std::uint32_t> verses;
    };
    const Case cases[] = {
        {{"gott"}, {0, 2}},  // not "Gottes"; the quotes and comma around "Gott" do not count
        {{"GOTT*"}, {0, 1, 2}}, {{"war", "gott"}, {0, 2}}, {{"am", "war"}, {0}},
        {{"am", "gottes"}, {}}, {{"nirgends"}, {}},
    };
    for (const Case& c : cases) {
        qrn::WordSearch search;
        std::string error;
        ASSERT_TRUE(search.prepare(v, c.terms, error)) << error;
        EXPECT_EQ(search.run(0, v.verse_count()), c.verses) << c.terms[0];
    }
    qrn::WordSearch search;
    std::string error;
    ASSERT_TRUE(search.prepare(v, {"gott"}, error));
    EXPECT_EQ(search.run(1, 3), (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(search.run(0, 3, 1), (std::vector<std::uint32_t>{0}));
    for (const char* bad : {"...", "*", "go*tt"}) {
        EXPECT_FALSE(search.prepare(v, {bad}, error)) << bad;
    }
}

// Letters compare ignoring case and accents, a letter of two ("ß", "æ", "œ") as its two, or
// with their accents; case and the marks of an apostrophe are alike either way.
TEST(WordSearch, LettersIgnoreCaseAndAccentsUnlessExact) {
    RawText text = example_raw();
    // Windows-1252, as a text holds them; the terms are typed in UTF-8.
    text.words = {
        "Stra\xDF"
        "e",
        "Strasse",
        "Coraz\xF3n",
        "CORAZON",
        "\xC6rger",
        "Aerger",
        "Lord\x92s",
        "C\x9Cur",
        "."};
    text.verses = {code(0) + code(8), code(1), code(2), code(3),
                   code(4),           code(5), code(6), code(7)};
    text.chapter_sizes = {8};
    text.book_sizes = {1};
    const std::string bytes = qrntest::build_raw(text);
    const qrn::QrnView v = qrn::parse_qrn(bytes);
    ASSERT_TRUE(v.sound());
    constexpr auto kLoose = qrn::WordSearch::Letters::kLoose;
    constexpr auto kExact = qrn::WordSearch::Letters::kExact;
    const struct {
        const char* term;
        qrn::WordSearch::Letters letters;
        std::vector<std::uint32_t> verses;
    } cases[] = {
        {"strasse", kLoose, {0, 1}}, {"STRASSE", kLoose, {0, 1}}, {"straße", kLoose, {0, 1}},
        {"stras*", kLoose, {0, 1}},  {"strass*", kLoose, {0, 1}}, {"strasses", kLoose, {}},
        {"stra", kLoose, {}},        {"corazon", kLoose, {2, 3}}, {"corazón", kLoose, {2, 3}},
        {"aerger", kLoose, {4, 5}},  {"ærger", kLoose, {4, 5}},   {"coeur", kLoose, {7}},
        {"lord's", kLoose, {6}},     {"Straße", kExact, {0}},     {"STRASSE", kExact, {1}},
        {"CORAZÓN", kExact, {2}},    {"corazon", kExact, {3}},    {"coraz*", kExact, {2, 3}},
        {"ærger", kExact, {4}},      {"Lord's", kExact, {6}},     {"LORD\u2019S", kExact, {6}},
    };
    for (const auto& c : cases) {
        qrn::WordSearch search;
        std::string error;
        ASSERT_TRUE(search.prepare(v, {c.term}, error, c.letters)) << error;
        EXPECT_EQ(search.run(0, v.verse_count()), c.verses)
            << c.term << (c.letters == kExact ? " (exact)" : "");
    }
}

// Words looked for by the byte patterns of their codes: a pattern found inside another code
// is no match, every case variant of the rarest term counts, and a two-byte code of a low
// number is found too.
TEST(WordSearch, PatternsMatchOnlyWholeCodes) {
    RawText text = example_raw();
    text.words.resize(5300);
    for (std::size_t i = 0; i < text.words.size(); ++i) {
        text.words[i] = "w" + std::to_string(i);
    }
    text.words[20] = "common";
    text.words[4000] = "Zion";
    text.words[4100] = "ZION";
    text.words[5200] = "zion";
    // Word 5140 is coded 29 28: the one-byte code of word 20 (28) is its second byte, and
    // the two-byte code of word 20 (29 00) starts with its first byte.
    ASSERT_EQ(code(5140), std::string("\x29\x28"));
    const std::string twenty_in_two = std::string("\x29") + '\0';
    text.verses = {code(5140) + code(4000),
                   code(20) + code(4100),
                   code(5140) + code(5200),
                   twenty_in_two + code(4100),
                   code(4100),
                   code(20) + code(30)};
    text.chapter_sizes = {6};
    text.book_sizes = {1};
    const std::string bytes = qrntest::build_raw(text);
    const qrn::QrnView v = qrn::parse_qrn(bytes, 100, qrn::Codes::kLater);
    ASSERT_TRUE(v.sound());
    struct Case {
        std::vector<std::string> terms;
        std::vector<std::uint32_t> verses;
    };
    const Case cases[] = {
        {{"common"}, {1, 3, 5}},     {{"zion"}, {0, 1, 2, 3, 4}}, {{"common", "zion"}, {1, 3}},
        {{"zion", "w5140"}, {0, 2}}, {{"w30", "common"}, {5}},
    };
    for (const Case& c : cases) {
        qrn::WordSearch search;
        std::string error;
        ASSERT_TRUE(search.prepare(v, c.terms, error)) << error;
        EXPECT_EQ(search.run(0, v.verse_count()), c.verses) << c.terms[0];
        // Within a range, and at most one.
        std::vector<std::uint32_t> within;
        for (std::uint32_t verse : c.verses) {
            if (verse >= 2 && verse < 5 && within.empty()) {
                within.push_back(verse);
            }
        }
        EXPECT_EQ(search.run(2, 5, 1), within) << c.terms[0];
    }
}

// A view opened without walking its codes: the search checks every verse it walks and
// names the first damaged one as the full check does.
TEST(WordSearch, StopsAtADamagedVerse) {
    std::string bytes = qrntest::example_qrn();
    bytes[100] = '\x0e';  // verse 1 names word 7 of 7
    EXPECT_FALSE(qrn::parse_qrn(bytes).sound());
    const qrn::QrnView v = qrn::parse_qrn(bytes, 100, qrn::Codes::kLater);
    ASSERT_TRUE(v.sound());
    qrn::Finding fault;
    EXPECT_FALSE(qrn::verse_fault(v, 0, fault));
    ASSERT_TRUE(qrn::verse_fault(v, 1, fault));
    EXPECT_EQ(qrn::describe(fault),
              "offset 100 (0x64): verse 1: code names word 7, the "
              "dictionary has 7");
    qrn::WordSearch search;
    std::string error;
    ASSERT_TRUE(search.prepare(v, {"gott"}, error));
    qrn::Finding found_fault;
    EXPECT_EQ(search.run(0, 3, SIZE_MAX, &found_fault), std::vector<std::uint32_t>{0});
    EXPECT_EQ(found_fault.offset, 100u);
    EXPECT_EQ(found_fault.message, fault.message);
    found_fault = {};
    EXPECT_EQ(search.run(2, 3, SIZE_MAX, &found_fault), std::vector<std::uint32_t>{2});
    EXPECT_TRUE(found_fault.message.empty());
}

}  // namespace
