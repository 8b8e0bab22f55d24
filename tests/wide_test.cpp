// The .qrw format: its words spaced as each script spaces them, the writer and the checked
// view agreeing on every verse of texts beyond what .qrn holds, damaged files refused or read
// up to the damage, search in every script, the commands on .qrw files and the real samples.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "format/wideformat.h"
#include "sources/read.h"
#include "testutil.h"
#include "view/opentext.h"
#include "view/qrnview.h"
#include "view/reference.h"
#include "view/search.h"
#include "writer/widefile.h"
#include "writer/widetokenize.h"

using qrntest::read_file;
using qrntest::shell;
using qrntest::ShellRun;
using qrntest::TempDir;

namespace qrn {
namespace {

// The pieces are copied into strings, so the result does not depend on text staying alive and
// compares directly with the vectors of strings in the cases.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string_view> views;
    tokenize_wide(text, views);
    return {views.begin(), views.end()};
}

// A text in memory: one part, books of chapters of verses.
struct Verse {
    std::string book;
    std::uint32_t chapter, verse;
    std::string text;
};

// Every verse gets the same part, and the order of the list is kept. The index of a verse in the
// list is therefore the index the tests later ask the view for.
SourceText source_of(const std::vector<Verse>& verses, const std::string& part = "P") {
    SourceText text;
    text.source_name = "mem";
    text.name = "Probe";
    text.copyright = "frei";
    for (const Verse& v : verses) {
        text.verses.push_back({part, v.book, v.chapter, v.verse, v.text, 0});
    }
    return text;
}

// This returns a value, so it can only use a non-fatal EXPECT; gtest's ASSERT macros need a void
// function. When the build fails the test is marked failed but goes on with whatever bytes hold.
std::string build(const SourceText& text, const std::vector<ExtraSection>& extra = {}) {
    std::string bytes, error;
    EXPECT_TRUE(build_wide(text, bytes, error, nullptr, extra)) << error;
    return bytes;
}

// Opens bytes written to a file of dir as the commands open a text.
struct Opened {
    // Members are destroyed in reverse order, so declaring dir before text lets go of the open
    // text before the directory that holds its file.
    TempDir dir;
    OpenText text;
    std::string error;
    bool ok = false;
    // The outcome is kept in ok and error and not asserted here, because some tests expect the
    // opening to be refused and then look at the message.
    explicit Opened(const std::string& bytes, const char* name = "t.qrw") {
        ok = text.open(dir.write(name, bytes), error);
    }
};

// utf8proc_NFC returns a buffer from malloc, or null when the input is not valid UTF-8. The result
// is copied before the buffer is freed; null gives an empty string, and free accepts null.
std::string nfc(const std::string& text) {
    char* composed = reinterpret_cast<char*>(
        utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(text.c_str())));
    std::string out = composed ? composed : "";
    std::free(composed);
    return out;
}

// Every verse of text reads back from bytes as written, with its spaces made single.
void expect_round_trip(const SourceText& source, const std::string& bytes) {
    // The same bytes are read along two paths: from a file through OpenText, as a command would,
    // and straight from memory with parse_qrw, whose sound() reports on the structure.
    Opened opened(bytes);
    ASSERT_TRUE(opened.ok) << opened.error;
    const QrnView check = parse_qrw(bytes);
    ASSERT_TRUE(check.sound()) << describe(check.findings.front());
    // The counts must match before the loop starts, since v indexes both the source and the opened
    // text.
    ASSERT_EQ(opened.text.view().verse_count(), source.verses.size());
    std::string got;
    for (std::uint32_t v = 0; v < source.verses.size(); ++v) {
        ASSERT_EQ(opened.text.verse_text(v, got), OpenText::Whole::kWritten);
        std::string single;
        // The expected text is the composed form with spaces reduced: a space is kept only after
        // something that is not a space. "  a  b " becomes "a b " here, and the loop below drops
        // the last space to leave "a b". A verse of nothing but spaces becomes empty.
        for (char c : nfc(source.verses[v].text)) {
            if (c != ' ' || (!single.empty() && single.back() != ' ')) {
                single += c;
            }
        }
        while (!single.empty() && single.back() == ' ') {
            single.pop_back();
        }
        ASSERT_EQ(got, single) << "verse " << v;
    }
}

TEST(WideWords, EachScriptSpacedAsItIsWritten) {
    // The lists show which spaces are stored. An ordinary one between two words is implied and
    // absent, as in "Am", "Anfang"; one the spacing rule would not produce appears as the word "
    // ", as in "coins", " ", "?". After the "?" the rule does give a space, so none is listed
    // before "Not".
    const struct {
        std::string text;
        std::vector<std::string> words;
    } cases[] = {
        {"Am Anfang war Gott.", {"Am", "Anfang", "war", "Gott", "."}},
        {"(Gott) ¿Qué?", {"(", "Gott", ")", "¿", "Qué", "?"}},
        // Chinese: every character and mark a word, no spaces between them.
        {"起初神創造天地。", {"起", "初", "神", "創", "造", "天", "地", "。"}},
        {"神說：「要有光」", {"神", "說", "：", "「", "要", "有", "光", "」"}},
        // Hebrew: the maqaf joins, the sof pasuq closes.
        {"עַל־פְּנֵי הַמָּיִם׃", {"עַל", "־", "פְּנֵי", "הַמָּיִם", "׃"}},
        // Greek ano teleia (a middle dot after NFC), Armenian full stop, Devanagari danda.
        {"λόγος· καὶ", {"λόγος", "·", "καὶ"}},
        {"Աստուած։", {"Աստուած", "։"}},
        {"है।", {"है", "।"}},
        // A space that the rule would leave out is a word of its own.
        {"coins ? Not", {"coins", " ", "?", "Not"}},
        {"中文 ABC 中", {"中", "文", " ", "ABC", " ", "中"}},
        {"𐌰𐌱 Gothic", {"𐌰𐌱", "Gothic"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(words_of(c.text), c.words) << c.text;
        // join_wide takes views, so the text is split again here. Joining must give back the exact
        // input, which shows that the words alone carry enough to restore every space.
        std::vector<std::string_view> views;
        tokenize_wide(c.text, views);
        EXPECT_EQ(join_wide(views), c.text);
    }
}

TEST(WideCodes, EveryLengthWalksBackAndACutCodeIsSeen) {
    // Neighbouring values such as 191 and 192, or 15551 and 15552, are tested in pairs so that an
    // error of one at a boundary shows up in the length or in the value read back. The last entry
    // is the highest word number allowed.
    const std::uint32_t words[] = {
        0, 191, 192, 15551, 15552, 212159, 212160, 999999, wide::kMaxWords - 1};
    std::string codes;
    for (std::uint32_t w : words) {
        // The size before and after each append gives the bytes really written, which code_length
        // must predict without writing anything.
        const std::size_t before = codes.size();
        wide::append_code(codes, w);
        EXPECT_EQ(codes.size() - before, wide::code_length(w)) << w;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(codes.data());
    std::vector<std::uint32_t> back;
    // The codes lie end to end with no separators, so the walk has to find each code's length from
    // the bytes themselves. One wrong length would shift every word after it.
    const format::CodeWalk walk = wide::walk_codes(p, p + codes.size(), [&](std::uint32_t w, auto) {
        back.push_back(w);
        return true;
    });
    EXPECT_FALSE(walk.cut_off);
    EXPECT_EQ(back, std::vector<std::uint32_t>(std::begin(words), std::end(words)));
    // Dropping one byte leaves the last code with three of its four bytes. The walk must report
    // the cut and stop at the start of that code, four bytes before the full end, and not at the
    // end of the shortened data.
    const format::CodeWalk cut =
        wide::walk_codes(p, p + codes.size() - 1, [](std::uint32_t, auto) { return true; });
    EXPECT_TRUE(cut.cut_off);
    EXPECT_EQ(cut.stop, p + codes.size() - 4);
}

TEST(WideFile, HoldsWhatQrnCannotAndReadsItBack) {
    std::vector<Verse> verses;
    // 40,000 distinct words: three-byte codes; a verse of 3,000 words; a chapter of 300 verses.
    for (std::uint32_t v = 1; v <= 300; ++v) {
        std::string text;
        // The number v * 134 + k never repeats: verse 1 uses 134 to 267, verse 2 starts at 268,
        // and verse 300 ends at 40333. That makes 300 * 134 = 40200 distinct words, enough for the
        // check of more than 40,000 below.
        for (std::uint32_t k = 0; k < 134; ++k) {
            text += "w" + std::to_string(v * 134 + k) + (k % 7 == 6 ? ", " : " ");
        }
        verses.push_back({"Genesis", 1, v, text + "end."});
    }
    std::string long_verse;
    // Only 50 different words are used, each 60 times, so this verse tests length and adds little
    // to the dictionary. Its trailing space is expected to be gone when it is read back.
    for (int k = 0; k < 3000; ++k) {
        long_verse += "ω" + std::to_string(k % 50) + " ";
    }
    verses.push_back({"Genesis", 2, 1, long_verse});
    // An empty verse must keep its place. If it were dropped, the verse count would differ and
    // every later index would move by one.
    verses.push_back({"Genesis", 2, 2, ""});
    // This verse mixes scripts, has a double space that must become single, and has a space before
    // the question mark that must survive.
    verses.push_back({"Genesis", 2, 3, "起初神創造天地。 (Gott)  sagte ?"});
    // 300 books.
    for (int b = 0; b < 300; ++b) {
        verses.push_back({"Buch " + std::to_string(b), 1, 1, "בְּרֵאשִׁית בָּרָא"});
    }
    const SourceText source = source_of(verses);
    BuildStats stats;
    std::string bytes, error;
    ASSERT_TRUE(build_wide(source, bytes, error, &stats)) << error;
    EXPECT_GT(stats.distinct_words, 40000u);
    // Genesis has two chapters but counts once, so it makes 301 with the 300 numbered books.
    EXPECT_EQ(stats.books, 301u);
    expect_round_trip(source, bytes);
    const QrnView view = parse_qrw(bytes);
    // Neighbouring entries of chapter_start differ by the number of verses in a chapter, here the
    // 300 of the first one.
    EXPECT_EQ(view.chapter_start[1] - view.chapter_start[0], 300u);
    // The 300 Hebrew verses are far outnumbered by the Latin and Greek letters of the other
    // verses, so their mere presence must not turn the direction.
    EXPECT_FALSE(view.right_to_left());
    // A text of mostly Hebrew letters says it runs right to left.
    const std::string hebrew = build(source_of({{"Genesis", 1, 1, "בְּרֵאשִׁית בָּרָא a"}}));
    EXPECT_TRUE(parse_qrw(hebrew).right_to_left());
}

TEST(WideFile, SectionsAddedAreFoundAndUnknownOnesSkipped) {
    const SourceText source = source_of({{"Genesis", 1, 1, "In the beginning."}});
    const std::string bytes =
        build(source, {{wide::section_id("NOTE"), "notes"}, {wide::section_id("zzzz"), ""}});
    const QrnView view = parse_qrw(bytes);
    ASSERT_TRUE(view.sound());
    std::string_view found;
    ASSERT_TRUE(view.find_section(wide::section_id("NOTE"), found));
    EXPECT_EQ(found, "notes");
    // A section with no content is still found. The return value tells whether it is there; an
    // empty result alone does not.
    EXPECT_TRUE(view.find_section(wide::section_id("zzzz"), found));
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(view.find_section(wide::section_id("STRG"), found));
    // A section of an id the format uses already is refused.
    std::string out, error;
    // The clash is with a section the writer makes itself, so an added section can never take the
    // place of the dictionary.
    EXPECT_FALSE(build_wide(source, out, error, nullptr, {{wide::kWordsSection, "x"}}));
    EXPECT_EQ(error, "section WORD is there already");
}

// A file's bytes with the u32 at `at` replaced.
std::string with_u32(std::string bytes, std::size_t at, std::uint32_t value) {
    // The value is stored with its lowest byte first: 5000, which is 0x1388, becomes 88 13 00 00.
    // The bytes are taken by value, so the caller's good file stays unchanged.
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// The offset of a section's entry in the table.
std::size_t entry_of(const std::string& bytes, std::uint32_t id) {
    // The table follows the header directly, so the entry at index i begins at kHeaderSize + i *
    // kEntrySize. An id that is not found gives 0, which lies in the header and can never be an
    // entry.
    const QrnView view = parse_qrw(bytes);
    for (std::size_t i = 0; i < view.sections.size(); ++i) {
        if (view.sections[i].id == id) {
            return wide::kHeaderSize + i * wide::kEntrySize;
        }
    }
    return 0;
}

TEST(WideFile, DamageIsRefusedOrReadUpToTheDamage) {
    // Two verses are the least that can show damage in one while its neighbour still reads.
    const SourceText source =
        source_of({{"Genesis", 1, 1, "In the beginning God."}, {"Genesis", 1, 2, "And God said."}});
    const std::string good = build(source);
    const QrnView view = parse_qrw(good);
    const std::size_t words = entry_of(good, wide::kWordsSection);
    const std::size_t text = entry_of(good, wide::kTextSection);
    const std::size_t index = entry_of(good, wide::kIndexSection);
    // Each case spoils one thing in a good file, and its message pins down which check refused it.
    // Renaming the WORD entry to an unknown id makes the section missing, while renaming it to
    // TEXT makes a duplicate. In "sums" the chapters still add up to 2 but the stored total says
    // 3.
    const struct {
        const char* what;
        std::string bytes;
        std::string message;
    } refused[] = {
        {"short", good.substr(0, 10),
         "offset 0 (0x0): file ends inside the header (10 of 16 bytes)"},
        {"version", with_u32(good, 8, 2),
         "offset 8 (0x8): version 2; this program reads version 1"},
        {"table", with_u32(good, 12, 5000), "offset 12 (0xc): table of sections: 5000 sections"},
        {"outside", with_u32(good, text + 8, 1u << 30), "section TEXT: bytes "},
        {"missing", with_u32(good, words, wide::section_id("WORX")),
         "offset 12 (0xc): table of sections: no WORD section"},
        {"twice", with_u32(good, words, wide::kTextSection), "section TEXT: listed twice"},
        {"sums", with_u32(good, view.sections[3].offset + 12, 3),
         "INDX: the chapter sizes add up to 2 verses, there are 3"},
        {"cut", good.substr(0, good.size() - 1), "section "},
    };
    (void)index;
    for (const auto& c : refused) {
        Opened opened(c.bytes);
        EXPECT_FALSE(opened.ok) << c.what;
        // The message is searched and not compared whole, because other text stands before this
        // phrase.
        EXPECT_NE(opened.error.find(": not a readable .qrw text: "), std::string::npos)
            << c.what << ": " << opened.error;
        EXPECT_NE(opened.error.find(c.message), std::string::npos)
            << c.what << ": " << opened.error;
    }
    // A code that names a word past the dictionary: the text opens, that verse is refused
    // and the one before it reads.
    std::string damaged = good;
    // verse_start[1] is where the second verse's codes begin within the word data. The two verses
    // have only seven distinct words, counting the full stop, so word 127 cannot exist. The
    // structure of the file is untouched, which is why it still opens.
    damaged[view.word_data_offset + view.verse_start[1]] = char(127);
    Opened opened(damaged);
    ASSERT_TRUE(opened.ok) << opened.error;
    std::string verse;
    EXPECT_EQ(opened.text.verse_text(0, verse), OpenText::Whole::kWritten);
    EXPECT_EQ(opened.text.verse_text(1, verse), OpenText::Whole::kDamaged);
    EXPECT_NE(opened.text.damage(1).find("verse 1: code names word 127, the dictionary has"),
              std::string::npos);
    EXPECT_EQ(parse_qrw(damaged).code_faults, 1u);
    // Every cut and every changed byte of a small file is refused or read without harm.
    for (std::size_t n = 0; n < good.size(); ++n) {
        const QrnView cut = parse_qrw(good.substr(0, n));
        EXPECT_FALSE(cut.opens() && cut.sound()) << n;
        // No result is asserted for a changed byte, since the new value may equal the old one or
        // make another valid file. The point is that parsing, opening and reading every verse come
        // to an end without a crash.
        for (const unsigned char b : {0x00, 0x01, 0x80, 0xFF}) {
            std::string changed = good;
            changed[n] = char(b);
            const QrnView v = parse_qrw(changed);
            if (v.opens()) {
                Opened o(changed);
                for (std::uint32_t k = 0; o.ok && k < v.verse_count(); ++k) {
                    o.text.verse_text(k, verse);
                }
            }
        }
    }
}

// Returns the indices of the matching verses over the whole text. It expects the query to be
// accepted, so a query that must be refused has to call WordSearch directly, as the end of the
// next test does.
std::vector<std::uint32_t> found(const QrnView& view, const std::string& typed,
                                 WordSearch::Letters letters = WordSearch::Letters::kLoose) {
    WordSearch search;
    std::string error;
    EXPECT_TRUE(search.prepare(view, split_query(typed), error, letters)) << typed << ": " << error;
    return search.run(0, view.verse_count());
}

TEST(WideSearch, EveryScriptFoldedAndCharactersFoundInRuns) {
    // The numbers at the ends of the lines are the verse indices that the expectations below refer
    // to.
    const SourceText source = source_of({
        {"Genesis", 1, 1, "בְּרֵאשִׁ֖ית בָּרָ֣א אֱלֹהִ֑ים עַל־פְּנֵ֣י"},               // 0
        {"Genesis", 1, 2, "Ἐν ἀρχῇ ἦν ὁ λόγος, ΛΌΓΟΣ λόγοσ."},      // 1
        {"Genesis", 1, 3, "Y el corazón de Dios."},                 // 2
        {"Genesis", 1, 4, "神愛世人，甚至將他的獨生子賜給他們。"},  // 3
        {"Genesis", 1, 5, "愛神的人"},                              // 4
        {"Genesis", 1, 6, "В начале было Слово. Աստուած ԱՍՏՈՒԱԾ"},  // 5
        {"Genesis", 1, 7, "Lord’s people"},                         // 6
    });
    const std::string bytes = build(source);
    const QrnView view = parse_qrw(bytes);
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(found(view, "אלהים"), V{0});  // points and cantillation ignored
    EXPECT_EQ(found(view, "פני"), V{0});    // after a maqaf
    EXPECT_EQ(found(view, "בראשית ברא"), V{0});
    EXPECT_EQ(found(view, "\"בראשית ברא\""), V{0});
    EXPECT_EQ(found(view, "λογος"), V{1});  // accents off, final sigma folded
    EXPECT_EQ(found(view, "ΑΡΧΗ"), V{1});
    EXPECT_EQ(found(view, "corazon"), V{2});
    EXPECT_EQ(found(view, "corazón", WordSearch::Letters::kExact), V{2});
    // With exact letters the missing accent matters, so the same query that matched loosely above
    // finds nothing.
    EXPECT_TRUE(found(view, "corazon", WordSearch::Letters::kExact).empty());
    EXPECT_EQ(found(view, "神愛"), V{3});  // two characters in sequence
    // Verses 3 and 4 both contain these two characters. Each order matches only one of them, so
    // the characters must stand next to each other in the order typed.
    EXPECT_EQ(found(view, "愛神"), V{4});
    EXPECT_EQ(found(view, "神"), (V{3, 4}));
    EXPECT_EQ(found(view, "слово"), V{5});
    EXPECT_EQ(found(view, "աստուած"), V{5});
    EXPECT_EQ(found(view, "нач*"), V{5});
    // The query has a straight apostrophe and the verse a curly one; both must count as the same.
    EXPECT_EQ(found(view, "lord's"), V{6});
    WordSearch search;
    std::string error;
    // The word goes in directly, without split_query. A punctuation mark alone has no letter to
    // search for, and the reason is kept apart from the error text.
    EXPECT_FALSE(search.prepare(view, {"。"}, error));
    EXPECT_EQ(search.refusal(), WordSearch::Refusal::kNoLetter);
}

std::string qrn() {
    return QRN_OUT_DIR "/qrn";
}

TEST(WideCli, PackChoosesTheFormatAndEveryCommandReadsIt) {
    // These tests run the real program, which may not have been built along with them, so its
    // absence skips the test and does not fail it.
    if (!std::filesystem::exists(qrn())) {
        GTEST_SKIP() << "qrn is not built";
    }
    TempDir dir;
    const std::string tsv =
        dir.write("he.tsv",
                  "# name\tProbe\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n"
                  "Old Testament\tGenesis\t1\t1\tבְּרֵאשִׁית בָּרָא אֱלֹהִים׃\n"
                  "Old Testament\tGenesis\t1\t2\tוְהָאָרֶץ הָיְתָה תֹהוּ׃\n");
    const std::string latin =
        dir.write("la.tsv",
                  "# name\tLatin\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n"
                  "Old Testament\tGenesis\t1\t1\tIn principio creavit Deus.\n");
    // The command asks for he.qrn, but this Hebrew text needs the other format. Packing still
    // succeeds, changes the extension and says so on the error stream.
    ShellRun r = shell(qrn() + " pack " + tsv + " " + dir.file("he.qrn"));
    EXPECT_EQ(r.status, 0) << r.err;
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the given text.
    EXPECT_EQ(r.err.rfind("qrn: pack: packed as " + dir.file("he.qrw") + " in the .qrw format", 0),
              0u)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("he.qrn")));
    // A text that fits is .qrn unless --wide asks for .qrw.
    r = shell(qrn() + " pack " + latin + " " + dir.file("la.qrn"));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("la.qrn")));
    // Asking for the wide format explicitly changes the extension in the same way, but with no
    // notice, since nothing unexpected happened.
    r = shell(qrn() + " pack --wide " + latin + " " + dir.file("lw.qrn"));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_TRUE(wide::has_magic(read_file(dir.file("lw.qrw"))));

    const std::string he = dir.file("he.qrw");
    // The 7 words reported by check are distinct ones: three in each verse and the closing mark
    // they share. The last case reads a .qrn and a .qrw file together, each line labelled with its
    // file's name without the extension.
    const struct {
        std::string args;
        std::string out;
    } cases[] = {
        {"read " + he + " 'Gen 1:1-2'",
         "Genesis 1:1 בְּרֵאשִׁית בָּרָא אֱלֹהִים׃\nGenesis 1:2 וְהָאָרֶץ הָיְתָה תֹהוּ׃\n"},
        {"search --plain " + he + " תהו", "וְהָאָרֶץ הָיְתָה תֹהוּ׃\n"},
        {"search --count " + he + " בראשית", "1\n"},
        {"check " + he, he + ": sound: 1 parts, 1 books, 1 chapters, 2 verses, 7 words\n"},
        {"read --plain " + dir.file("la.qrn") + "," + dir.file("lw.qrw") + " 'Gen 1:1'",
         "  la  In principio creavit Deus.\n  lw  In principio creavit Deus.\n"},
    };
    for (const auto& c : cases) {
        r = shell(qrn() + " " + c.args);
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
    r = shell(qrn() + " list " + dir.path());
    EXPECT_NE(r.out.find("he.qrw"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("lw.qrw"), std::string::npos) << r.out;
    // Installed, a .qrw text keeps its extension by the same rule of names.
    const std::string home = dir.file("data");
    r = shell("XDG_DATA_HOME=" + home + " " + qrn() + " pack --install " + tsv);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, home + "/quirn/he.qrw\n");
    EXPECT_NE(r.err.find("packed as " + home + "/quirn/he.qrw in the .qrw format"),
              std::string::npos)
        << r.err;
    // Installing the same text again must replace it and report an update, not fail because the
    // file exists.
    r = shell("XDG_DATA_HOME=" + home + " " + qrn() + " pack --install " + tsv);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("'Probe' updated"), std::string::npos) << r.err;
    r = shell(qrn() + " info " + he);
    EXPECT_NE(r.out.find("direction:   right to left"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("format:      .qrw version 1"), std::string::npos) << r.out;
}

// A text's language: from its source into META, through the view and `qrn info`; a file
// without it, or with a value that is no tag, opens as before and says nothing of it.
TEST(WideFile, KeepsTheLanguageOfItsSource) {
    for (const char* tag : {"he", "en-US", "grc", "zh-Hant-TW", "x-niv"}) {
        EXPECT_TRUE(wide::is_language_tag(tag)) << tag;
    }
    // The last value is 36 letters without a hyphen and is refused although every character in it
    // is allowed.
    for (const char* tag : {"", "he il", "-he", "he-", "he--il", "1he", "hé",
                            "abcdefghijklmnopqrstuvwxyzabcdefghij"}) {
        EXPECT_FALSE(wide::is_language_tag(tag)) << tag;
    }
    TempDir dir;
    const std::string osis =
        dir.write("he.osis.xml",
                  "<osis xmlns='http://www.bibletechnologies.net/2003/OSIS/namespace'>"
                  "<osisText osisIDWork='WLC' xml:lang='he'><header><work osisWork='WLC'>"
                  "<title>Probe</title></work></header><div type='book' osisID='Gen'>"
                  "<chapter osisID='Gen.1'><verse osisID='Gen.1.1'>בְּרֵאשִׁית בָּרָא</verse>"
                  "</chapter></div></osisText></osis>");
    sources::ReadOptions options;
    options.form = sources::ReadOptions::Form::kWide;
    std::string error;
    sources::Packed packed;
    ASSERT_TRUE(
        sources::pack_source(osis, dir.file("he.qrn"), options, error, nullptr, nullptr, &packed))
        << error;
    // The text was packed under a requested name ending in .qrn but in the wide form, so the file
    // is read from the path that pack_source reports.
    const std::string bytes = read_file(packed.path);
    const QrnView view = parse_qrw(bytes);
    ASSERT_TRUE(view.sound());
    EXPECT_EQ(view.language(), "he");
    // The language is stored as an ordinary line of the form name=value, and it comes last.
    EXPECT_EQ(view.misc.back(), "language=he");

    SourceText source = source_of({{"Genesis", 1, 1, "In the beginning."}});
    EXPECT_TRUE(parse_qrw(build(source)).language().empty());
    // A value that is no tag is refused by the writer and ignored by the view.
    source.language = "he il";
    std::string out;
    EXPECT_FALSE(build_wide(source, out, error));
    EXPECT_EQ(error, "mem: the language 'he il' is no language tag");
    source.language = "en";
    std::string odd = build(source);
    // Both strings are 11 bytes long, so no section moves and the offsets in the table stay right.
    // If the text were not found, replace would throw for a position out of range.
    odd.replace(odd.find("language=en"), 11, "language=?!");
    const QrnView odd_view = parse_qrw(odd);
    EXPECT_TRUE(odd_view.sound());
    EXPECT_TRUE(odd_view.language().empty());

    if (std::filesystem::exists(qrn())) {
        ShellRun r = shell(qrn() + " info " + packed.path);
        EXPECT_NE(r.out.find("\nlanguage:    he\n"), std::string::npos) << r.out;
        // The language has a line of its own and must not be shown a second time among the extra
        // values.
        EXPECT_EQ(r.out.find("extra:"), std::string::npos) << r.out;
        r = shell(qrn() + " check " + dir.write("odd.qrw", odd));
        EXPECT_EQ(r.status, 0) << r.err;
        r = shell(qrn() + " info " + dir.file("odd.qrw"));
        EXPECT_EQ(r.out.find("language:"), std::string::npos) << r.out;
    }
}

// The complete World English Bible: the bundled text with its Greek Esther, whose verses
// need up to 1,128 bytes of codes, in the Deuterocanon after Judith.
TEST(WideFile, TheCompleteWorldEnglishBiblePacksWhole) {
    SourceText web, esther;
    std::string error, bytes;
    ASSERT_TRUE(read_source_file(QRN_DATA "/web.tsv.gz", web, error)) << error;
    ASSERT_TRUE(read_source_file(QRN_DATA "/overlong-verse.tsv", esther, error)) << error;
    // Searching backwards finds the last verse of Judith. The base() of a reverse iterator points
    // one past the element it refers to, so the insertion lands directly after that verse.
    const auto after = std::find_if(web.verses.rbegin(), web.verses.rend(),
                                    [](const SourceVerse& v) { return v.book == "Judith"; });
    // Without this check a missing Judith would go unnoticed: base() of rend() is begin(), and the
    // inserted book would stand first.
    ASSERT_NE(after, web.verses.rend());
    web.verses.insert(after.base(), esther.verses.begin(), esther.verses.end());
    BuildStats stats;
    ASSERT_TRUE(build_wide(web, bytes, error, &stats)) << error;
    EXPECT_EQ(stats.books, 83u);
    EXPECT_EQ(stats.verses, 37519u + esther.verses.size());
    EXPECT_GT(stats.longest_verse, 1000u);
    expect_round_trip(web, bytes);
    Opened opened(bytes);
    ASSERT_TRUE(opened.ok);
    VerseRange range;
    ASSERT_TRUE(parse_range(opened.text, "Esther (Greek) 1:13", range, error)) << error;
    std::string verse;
    ASSERT_EQ(opened.text.verse_text(range.first, verse), OpenText::Whole::kWritten);
    // Index 12 is the thirteenth verse of the inserted book, so 1:13 must resolve by book and
    // chapter and not by position in the whole text.
    EXPECT_EQ(verse, esther.verses[12].text);
}

// The real samples, which live outside the repository.
std::string sample(const std::string& name) {
    return std::string(QRN_SAMPLES) + "/" + name;
}

TEST(WideSamples, EachPacksWholeEveryVerseAsItsSource) {
    const char* files[] = {"wlc-osis.zip", "sblgnt.osis.xml.gz", "chi-cuv.usfx.xml.gz",
                           "chr-cherokee.usfx.xml.gz"};
    // Only the first sample decides whether to skip. If it is there but another is missing,
    // reading that one fails the test.
    if (!std::filesystem::exists(sample(files[0]))) {
        GTEST_SKIP() << "the samples are not at " << QRN_SAMPLES;
    }
    for (const char* file : files) {
        SourceText source;
        std::vector<std::string> notes;
        std::string error, bytes;
        ASSERT_TRUE(sources::read_text(sample(file), {}, source, notes, error)) << error;
        // A text that fits in cp1252 would prove little here, so each sample must have something
        // that encoding cannot hold.
        EXPECT_FALSE(source.cp1252_problem.empty()) << file;
        ASSERT_TRUE(build_wide(source, bytes, error)) << error;
        // The round trip check fails at the same lines for every sample; the trace adds the file
        // name to such a failure.
        SCOPED_TRACE(file);
        expect_round_trip(source, bytes);
        if (std::string(file) == "chi-cuv.usfx.xml.gz") {
            // References typed in the text's language and in English.
            Opened opened(bytes);
            ASSERT_TRUE(opened.ok);
            VerseRange chinese, english;
            ASSERT_TRUE(parse_range(opened.text, "約翰福音 3:16", chinese, error)) << error;
            ASSERT_TRUE(parse_range(opened.text, "John 3:16", english, error)) << error;
            EXPECT_EQ(chinese.first, english.first);
            std::string verse;
            opened.text.verse_text(chinese.first, verse);
            // Each of these characters takes three bytes in UTF-8, so 12 bytes are the first four
            // characters.
            EXPECT_EQ(verse.substr(0, 12), "神愛世人");
            // The shortened name begins four book names, so it must be refused with all of them
            // listed and not settled by taking the first.
            EXPECT_FALSE(parse_range(opened.text, "約翰 3:16", chinese, error));
            EXPECT_EQ(error, "'約翰' could be 約翰福音, 約翰壹書, 約翰貳書, 約翰參書");
        }
        if (std::string(file) == "wlc-osis.zip") {
            // The '/' between morphemes is markup; points and accents stay.
            for (const SourceVerse& v : source.verses) {
                ASSERT_EQ(v.text.find('/'), std::string::npos) << verse_reference(v);
            }
            EXPECT_EQ(source.verses[0].text, "בְּרֵאשִׁ֖ית בָּרָ֣א אֱלֹהִ֑ים אֵ֥ת הַשָּׁמַ֖יִם וְאֵ֥ת הָאָֽרֶץ׃");
            EXPECT_EQ(source.book_codes.size(), 39u);
            // The direction is worked out again from the packed bytes, so this also holds for a
            // full text with points and accents.
            EXPECT_TRUE(parse_qrw(bytes).right_to_left());
        }
    }
}

}  // namespace
}  // namespace qrn
