// Tests of what a text holds beside its verses: Strong's numbers in normal form, the codec of
// the extras (round trip, lookups, damaged bytes), their capture from every source form at
// the writer's word places, and bad markup kept bounded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extras/codec.h"
#include "extras/strong.h"
#include "sources/markup.h"
#include "sources/read.h"
#include "testutil.h"
#include "writer/tokenize.h"

namespace {

using namespace qrn;
using namespace qrn::extras;
using qrntest::TempDir;

// The table pins the normal form: a prefix such as "strong:" goes, whatever its case, leading
// zeros go, the testament letter becomes a capital and a suffix letter small. Of a slashed lemma
// only the last piece counts, so "c/d/776" with 'H' gives H776. The testament argument supplies a
// letter the number lacks; with 0 a bare "7225" gives nothing. Zero, six digits and two suffix
// letters are refused.
TEST(Strong, TheFormsOfOneNumberAreOne) {
    struct Case {
        const char* in;
        char testament;
        const char* out;  // "" for none
    } const cases[] = {
        {"H0430", 0, "H430"},
        {"H430", 0, "H430"},
        {"strong:H430", 0, "H430"},
        {"STRONG:h0430", 0, "H430"},
        {"G26", 0, "G26"},
        {"4427a", 'H', "H4427a"},
        {"H4427A", 0, "H4427a"},
        {"b/7225", 'H', "H7225"},
        {"c/d/776", 'H', "H776"},
        {"7225", 0, ""},
        {"X12", 0, ""},
        {"H", 0, ""},
        {"H0", 0, ""},
        {"H123456", 0, ""},
        {"H12ab", 0, ""},
    };
    // A refused number comes back as no value, and value_or turns that into the "" the table uses
    // for none.
    for (const Case& c : cases) {
        EXPECT_EQ(normal_strong(c.in, c.testament).value_or(""), c.out) << c.in;
    }
    bool more = false;
    // A token that is no Strong's number is passed over, and duplicates are dropped after
    // normalizing: H0853 and H853 are one number, kept where it first stood.
    EXPECT_EQ(strongs_of("strong:H0853 lemma.TR:x strong:H1254 strong:H853", 'H', 16, more),
              (std::vector<std::string>{"H853", "H1254"}));
    EXPECT_FALSE(more);
    // A letter standing alone after a number belongs to it, so "834 a" is the one number H834a and
    // not a number followed by a stray token.
    EXPECT_EQ(strongs_of("834 a", 'H', 16, more), std::vector<std::string>{"H834a"});
    // Three numbers against a limit of 2: the first two are returned, and more tells the caller
    // that something was left out. The flag was still false after the first call, so this call is
    // shown to set it.
    EXPECT_EQ(strongs_of("G1 G2 G3", 'G', 2, more).size(), 2u);
    EXPECT_TRUE(more);
    // A query has no testament to borrow a letter from. "strong:H0430" is therefore a number,
    // while a bare "430" and an ordinary word are not and can be searched for as text.
    EXPECT_EQ(strong_query("strong:H0430").value_or(""), "H430");
    EXPECT_FALSE(strong_query("Hallelujah").has_value());
    EXPECT_FALSE(strong_query("430").has_value());
}

// A piece without a book takes the one before it, so "Gen 1:3; 2:4-6" stays in book 1, and
// "36:22,23" gives two targets in one chapter. A whole chapter has verse 0 at both ends. Books are
// numbered by the program's own table, in which John is 65.
TEST(Targets, ReferencesAsTextsWriteThem) {
    // The en dash of the 2 Kings case ends its string literal before "7:20" because a hex escape
    // takes in every hex digit that follows it; joined, the 7 would become part of the escape.
    struct Case {
        const char* text;
        const char* targets;  // book chapter:verse-chapter:verse ...
        bool all;
    } const cases[] = {
        {"Gen 1:3; 2:4-6; John 3:16", "1 1:3-1:3 1 2:4-2:6 65 3:16-3:16", true},
        {"2 Chronicles 36:22,23; Ezra 1:1", "14 36:22-36:22 14 36:23-36:23 15 1:1-1:1", true},
        {"See Job 9:8", "18 9:8-9:8", true},
        {"Deuteronomy 32:43 LXX", "5 32:43-32:43", true},
        {"2 Kings 6:31\xE2\x80\x93"
         "7:20",
         "12 6:31-7:20", true},
        {"Ps 23", "19 23:0-23:0", true},
        {"Nowhere 1:1; Gen 1:1", "1 1:1-1:1", false},
    };
    for (const Case& c : cases) {
        std::vector<Target> targets;
        // The result and the list are separate answers: "Nowhere 1:1; Gen 1:1" returns false for
        // the unknown book and still delivers the target in Genesis. A caller can keep what was
        // understood and report the rest.
        const bool all = sources::text_targets(c.text, nullptr, targets);
        std::string found;
        for (const Target& t : targets) {
            found += (found.empty() ? "" : " ") + std::to_string(t.book) + " " +
                     std::to_string(t.chapter) + ":" + std::to_string(t.verse) + "-" +
                     std::to_string(t.end_chapter) + ":" + std::to_string(t.end_verse);
        }
        EXPECT_EQ(found, c.targets) << c.text;
        EXPECT_EQ(all, c.all) << c.text;
    }
}

// A text of every kind of mark, with verses without any between them.
TextExtras sample_extras(std::size_t verses) {
    TextExtras t;
    t.resize(verses);
    // Marks go on verses 0, 7, 14 and so on. The lookups in the codec test compute their expected
    // counts from this step, so the two must change together.
    for (std::size_t v = 0; v < verses; v += 7) {
        VerseExtras x;
        // As v is already a multiple of 7, headings fall on multiples of 21. The first heading
        // also carries H430, which the same verse has among its word tags, so a search for it
        // meets the number twice in one verse.
        if (v % 3 == 0) {
            x.headings.push_back({Heading::kTitle,
                                  "A Psalm of David " + std::to_string(v),
                                  {{0, 2, {"H4210", "H430"}, "x"}, {3, 1, {"H1732"}, ""}}});
            x.headings.push_back(
                {Heading::kSection, "Der Herr ist mein Hirte \xE2\x80\x93 gut", {}});
        }
        x.breaks = {{Break::kParagraph, 0, 0}, {Break::kLine, 2, 3}, {Break::kStanza, 0, 5}};
        // A target is book, chapter, verse, end chapter, end verse. The second one has verse 0 at
        // both ends, the form for a whole chapter, so the codec must carry zeros through as well.
        x.notes = {
            {Note::kFootnote, 2, "Heb. between", {}},
            {Note::kCrossReference, 4, "Gen 1:1-3; John 3", {{1, 1, 1, 1, 3}, {43, 3, 0, 3, 0}}}};
        x.jesus = {{1, 2}, {5, 1}};
        // The last tag gives each marked verse a number made from its index: verse 0 has H1, verse
        // 7 has H8. That lets a lookup be checked against a single known verse.
        x.tags = {{0, 1, {"H430"}, ""},
                  {1, 2, {"H853", "H1254"}, "HVqp3ms"},
                  {4, 1, {"H" + std::to_string(v + 1)}, ""}};
        t.add(v, std::move(x));
    }
    return t;
}

TEST(Codec, RoundTripAndLookups) {
    // The sizes run from a single verse, through neighbours that differ by one, to a large text.
    // With 1 and 5 verses only verse 0 has marks, so the later lookup of H8 must find nothing
    // there.
    for (std::size_t verses : {1u, 5u, 4096u, 4097u, 31102u}) {
        const TextExtras t = sample_extras(verses);
        const std::string bytes = encode(t);
        TextExtras back;
        std::string error;
        ASSERT_TRUE(decode(bytes, back, error)) << error;
        EXPECT_EQ(back, t) << verses;
        ExtrasView view;
        // The view answers from the encoded bytes, without using the decoded copy, so decode and
        // the lookups are checked independently against the same t.
        ASSERT_TRUE(view.open(bytes, error)) << error;
        // Verses looked up one by one, out of order, across blocks.
        for (std::size_t v : {verses - 1, std::size_t(0), verses / 2, (verses - 1) / 2}) {
            // A fresh VerseExtras for each lookup keeps marks of the verse read before from hiding
            // a missing result. Verses without marks are compared too and must come back empty.
            VerseExtras x;
            ASSERT_TRUE(view.verse(std::uint32_t(v), x, error)) << error;
            EXPECT_EQ(x, t.verse(v)) << v;
        }
        std::vector<std::uint32_t> found;
        ASSERT_TRUE(view.find_strong("strong:H0430", found, error)) << error;
        // This is verses / 7 rounded up, the number of marked verses: 5 verses give 1 and 31102
        // give 4444. It holds only if a verse with H430 in both heading and words is listed once,
        // and if the query is normalized from H0430 first.
        EXPECT_EQ(found.size(), (verses + 6) / 7);
        ASSERT_TRUE(view.find_strong("H1732", found, error)) << error;  // in headings only
        // Rounded up again, now for every 21st verse: 31102 verses give 1482. No verse gets H1732
        // from its index, since 1731 is no multiple of 7. The same vector serves each search, so
        // find_strong has to replace its contents and not append to them.
        EXPECT_EQ(found.size(), (verses + 20) / 21);
        ASSERT_TRUE(view.find_strong("H8", found, error));
        EXPECT_EQ(found, verses > 7 ? std::vector<std::uint32_t>{7} : std::vector<std::uint32_t>{});
        // The testament letter is part of the number: G430 must not match the many verses with
        // H430, and the list left by the search before must be emptied.
        ASSERT_TRUE(view.find_strong("G430", found, error));
        EXPECT_TRUE(found.empty());
    }
}

// Whatever the damage, the bytes are refused with one line or read as something else: never
// a crash, an endless loop or a read out of bounds (the sanitizer build holds that).
TEST(Codec, DamagedBytesAreRefusedWithOneLine) {
    const std::string good = encode(sample_extras(300));
    std::size_t refused = 0;
    // Only decode counts towards refused, and only its error is examined. The calls on the view
    // have their results ignored, since damaged bytes may still open; what matters there is that
    // each call returns.
    const auto check = [&](const std::string& bytes) {
        TextExtras out;
        std::string error;
        if (!decode(bytes, out, error)) {
            ++refused;
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
        ExtrasView view;
        std::vector<std::uint32_t> found;
        VerseExtras x;
        if (view.open(bytes, error)) {
            view.find_strong("H430", found, error);
            view.verse(7, x, error);
        }
    };
    // The step is 1 while n is below 64 and grows with n after that, so every short cut near the
    // start is tried and the whole run stays quick. The loop stops before the full length, which
    // would be undamaged.
    for (std::size_t n = 0; n < good.size(); n += 1 + n / 64) {
        check(good.substr(0, n));  // cut off
    }
    for (std::size_t at = 0; at < good.size(); at += 1 + at / 32) {
        // The three masks change the lowest bit, the highest bit, and all eight bits of the chosen
        // byte.
        for (unsigned char flip : {0x01, 0x80, 0xFF}) {
            std::string bad = good;
            bad[at] = char(bad[at] ^ flip);
            check(bad);
        }
    }
    // This keeps the test from passing emptily: if decode accepted nearly everything, the checks
    // on the error text inside the lambda would hardly ever run.
    EXPECT_GT(refused, 100u);
    // Counts that claim more than the bytes hold are refused before anything is sized by them.
    TextExtras one;
    // One verse without marks gives a short, valid encoding. Several cases below cut off its last
    // bytes and put false counts in their place, so that everything before the damage still reads
    // well and the intended check is the one that refuses. They depend on how the encoding ends
    // and must follow a change of format.
    one.resize(1);
    const std::string empty = encode(one);
    // A std::string made from a plain literal ends at the first zero byte, hence the explicit
    // length 10 and the appended std::string(1, '\0').
    struct Case {
        std::string bytes, message;
    } const cases[] = {
        {"QRX2", "not the extras of a text"},
        {std::string("QRX1\xFF\xFF\xFF\xFF\x0F", 9), "verse count"},
        {std::string("QRX1\x01\xFF\xFF\x03\x01\x00", 10), "the tables do not inflate"},
        {empty.substr(0, empty.size() - 4) + "\xFF\xFF\x03\x00\x00", "verses per block"},
        {empty.substr(0, empty.size() - 2) + "\x01\x01", "the blocks take 1 bytes, 0 are left"},
        {empty.substr(0, empty.size() - 2) + "\xFF\xFF\x01\x01" + std::string(1, '\0'),
         "a block's sizes"},
        {empty.substr(0, empty.size() - 2) + "\x01\x01" + std::string(1, '\0'), "does not inflate"},
    };
    for (const Case& c : cases) {
        TextExtras out;
        std::string error;
        EXPECT_FALSE(decode(c.bytes, out, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The marks of one verse, compact: "#heading ^title p@0 l2@3 s@5 [2:note] [4:x->1 1:1-1:3]
// J1+2 w0+1:H430/morph".
std::string describe(const VerseExtras& x) {
    // The kinds of mark come out in a fixed order, headings, breaks, notes, Jesus' words, tags,
    // whatever order the source had. Within one kind the stored order is kept, so a wrong order
    // there shows in the comparison.
    std::string s;
    const auto add = [&s](const std::string& piece) { s += (s.empty() ? "" : " ") + piece; };
    // A tag for one word at place 4 reads "w4+1:H7231/V". Several numbers are joined by commas,
    // and the slash appears only when there is a morph.
    const auto tag = [](const Tag& t) {
        std::string piece = "w" + std::to_string(t.first) + "+" + std::to_string(t.count) + ":";
        for (std::size_t i = 0; i < t.strongs.size(); ++i) {
            piece += (i ? "," : "") + t.strongs[i];
        }
        return piece + (t.morph.empty() ? "" : "/" + t.morph);
    };
    for (const Heading& h : x.headings) {
        std::string tags;
        for (const Tag& t : h.tags) {
            tags += (tags.empty() ? "{" : " ") + tag(t);
        }
        // Tags of a heading count the words of the heading, not of the verse, so they stand in
        // braces directly after its text: "^A Psalm{w1+1:H4210}".
        add((h.kind == Heading::kTitle ? "^" : "#") + h.text + (tags.empty() ? "" : tags + "}"));
    }
    for (const Break& b : x.breaks) {
        add(std::string(b.kind == Break::kParagraph ? "p"
                        : b.kind == Break::kLine    ? "l"
                                                    : "s") +
            (b.kind == Break::kLine ? std::to_string(b.level) : "") + "@" +
            std::to_string(b.after));
    }
    for (const Note& n : x.notes) {
        // Any kind other than zero is written as "x ", so this relies on a footnote having the
        // value zero.
        std::string piece = "[" + std::to_string(n.after) + ":" + (n.kind ? "x " : "") + n.text;
        for (const Target& t : n.targets) {
            piece += "->" + std::to_string(t.book) + " " + std::to_string(t.chapter) + ":" +
                     std::to_string(t.verse) + "-" + std::to_string(t.end_chapter) + ":" +
                     std::to_string(t.end_verse);
        }
        add(piece + "]");
    }
    for (const Span& j : x.jesus) {
        add("J" + std::to_string(j.first) + "+" + std::to_string(j.count));
    }
    for (const Tag& t : x.tags) {
        add(tag(t));
    }
    return s;
}

// Everything one read_text call hands back, kept together so that a test can look at the notes and
// the error beside the text.
struct Read {
    bool ok = false;
    SourceText text;
    std::vector<std::string> notes;
    std::string error;
};

// The suffix becomes part of the file name, "source.usfm" for instance, and the test of bad markup
// looks for that name in the notes.
Read read_source(const TempDir& dir, const std::string& suffix, const std::string& source) {
    Read r;
    r.ok = sources::read_text(dir.write("source." + suffix, source), {}, r.text, r.notes, r.error);
    return r;
}

// A verse past the end of the extras gives "", the same as a verse without marks, so the tests may
// ask for any verse without checking the size first.
std::string marks(const SourceText& text, std::size_t verse) {
    return verse < text.extras.size() ? describe(text.extras.verse(verse)) : "";
}

// A whole text's tags keep each string once; a verse given in parts holds its marks in order,
// and moved verses keep theirs.
TEST(TextExtras, KeepsEachStringOnceAndTheVersesAsAdded) {
    TextExtras t;
    t.resize(3);
    // Even w go to verse 0 and odd w to verse 1. Each of the two gets 500 calls of add with two
    // tags each, which makes the 1000 tags expected below.
    for (std::uint32_t w = 0; w < 1000; ++w) {
        VerseExtras x;
        x.tags = {{w, 1, {"H430"}, "HNcmpa"}, {w, 1, {"H853", "H1254"}, ""}};
        t.add(w % 2, std::move(x));
    }
    EXPECT_EQ(t.string_count(), 5u);  // "", H430, HNcmpa, H853, H1254
    VerseExtras second;
    second.notes = {{Note::kFootnote, 2, "Or, ruled", {}}};
    second.tags = {{1, 2, {}, "V"}};
    // The verse comes in two parts, a break and a tag first, then a note and a tag. The second add
    // must join its marks to those present and not replace them.
    t.add(2, VerseExtras{{}, {{Break::kParagraph, 0, 0}}, {}, {}, {{0, 1, {"H7225"}, ""}}});
    t.add(2, second);
    EXPECT_EQ(describe(t.verse(2)), "p@0 [2:Or, ruled] w0+1:H7225 w1+2:/V");
    // reach is the word place up to which the marks go: the tag on words 1 and 2 ends at 3, beyond
    // the note after word 2.
    EXPECT_EQ(t.reach(2), 3u);
    EXPECT_EQ(t.verse(0).tags.size(), 1000u);
    // Entry i is the new place of old verse i: 0 goes to 2, 2 goes to 0, and 1 goes to 3, which a
    // size of 3 does not hold, so its marks are dropped. Nothing moves to place 1, which becomes
    // empty.
    t.arrange({2, 3, 0}, 3);  // verse 1 goes past the end
    EXPECT_EQ(describe(t.verse(0)), "p@0 [2:Or, ruled] w0+1:H7225 w1+2:/V");
    EXPECT_TRUE(t.verse(1).empty());
    EXPECT_EQ(t.verse(2).tags[1].strongs, (std::vector<std::string>{"H853", "H1254"}));
    // Tags are counted here, not distinct words: 1000 from the old verse 0 and 2 from the old
    // verse 2, even though one of those two covers two words. The dropped verse no longer counts.
    EXPECT_EQ(t.counts().tagged_words, 1002u);
    EXPECT_EQ(t.counts().footnotes, 1u);
}

TEST(Capture, EveryFormKeepsItsMarksAtTheWritersWords) {
    struct Case {
        const char* format;
        std::string source;
        std::vector<std::string> verses;  // the verse texts
        std::vector<std::string> marks;   // describe() of each verse's marks
    };
    // Each opening leads into Psalm 3, so all forms can be compared in the same way from that
    // chapter on. The XML ones leave elements open that every source must close itself.
    const std::string usfm = "\\id PSA test\n\\c 3\n";
    const std::string osis = "<osis><osisText><div type='book' osisID='Ps'><chapter osisID='Ps.3'>";
    const std::string zef = "<XMLBIBLE><BIBLEBOOK bnumber='19'><CHAPTER cnumber='3'>";
    const std::string usfx = "<usfx><book id='PSA'><c id='3'/>";
    // Punctuation marks are words of their own in the places. "Lord, how are they increased"
    // splits into Lord / , / how / are / they / increased, so the tag on "they" is w4+1, the red
    // letters J0+3 and the note after "increased" stands at 6. In the OSIS case a quote opened in
    // verse 2 and closed in verse 3 must give each verse its own span.
    const Case cases[] = {
        {"usfm",
         usfm + "\\d A Psalm \\w of|strong=\"H1\"\\w* David.\n\\q1\n\\v 1 \\wj Lord, how\\wj* "
                "are \\w they|strong=\"H7231\" x-morph=\"V\"\\w* increased\\f + \\fr 3:1 \\ft Heb."
                " \\fq many\\f* that trouble me!\\x - \\xo 3:1 \\xt 2 Sam 15:14; Gen 1:1-3\\x*\n"
                "\\s Heading\n\\p\n\\v 2 (Many) there\n\\b\n\\q2 be.\n",
         {"Lord, how are they increased that trouble me!", "(Many) there be."},
         {"^A Psalm of David. l1@0 [6:Heb. many] [10:x 2 Sam 15:14; Gen 1:1-3->10 15:14-15:14"
          "->1 1:1-1:3] J0+3 w4+1:H7231/V",
          "#Heading p@0 s@4 l2@4"}},
        {"osis",
         osis + "<verse osisID='Ps.3.1'><title type='psalm'>A <w lemma='strong:H4210'>Psalm"
                "</w></title><l level='1' sID='l1'/><q who='Jesus' marker=''><w lemma='strong:"
                "H3068 strong:H0136' morph='x'>LORD</w>,</q> how <w lemma='b/7231'>increased"
                "</w><note type='crossReference'><reference osisRef='Gen.1.1-Gen.1.3'>Gen 1:1"
                "</reference></note>! many<note placement='foot'><reference type='annotateRef'>"
                "3.1 </reference>Heb. <hi>many</hi></note>.</verse><div type='x-p' sID='p1'/>"
                "<title>Heading</title><verse osisID='Ps.3.2'><q who='Jesus' sID='q1'/>Many"
                "</verse><verse osisID='Ps.3.3'>say<q eID='q1'/> no.</verse></chapter></div>"
                "</osisText></osis>",
         {"LORD, how increased! many.", "Many", "say no."},
         {"^A Psalm{w1+1:H4210} l1@0 [4:x Gen 1:1->1 1:1-1:3] [6:Heb. many] J0+2 "
          "w0+1:H3068,H136/x "
          "w3+1:H7231",
          "#Heading p@0 J0+1", "J0+1"}},
        // As the Westminster Leningrad Codex writes its words.
        {"osis",
         osis + "<verse osisID='Ps.3.1'><w lemma='c/b/7225' morph='HC/R/Ncfsa'>ubereshit</w> "
                "<w lemma='1254 a' morph='HVqp3ms'>bara</w></verse></chapter></div></osisText>"
                "</osis>",
         {"ubereshit bara"},
         {"w0+1:H7225/HC/R/Ncfsa w1+1:H1254a/HVqp3ms"}},
        {"zefania",
         zef + "<CAPTION>Heading</CAPTION><VERS vnumber='1'><STYLE css='color:#FF0000'>Lord,"
               " how</STYLE> <gr str='7231' rmac='V'>increased</gr><NOTE>Heb. many</NOTE> "
               "me!<XREF mscope='1;1;1-3'/><BR art='x-p'/>more</VERS></CHAPTER></BIBLEBOOK>"
               "</XMLBIBLE>",
         {"Lord, how increased me! more"},
         {"#Heading p@6 [4:Heb. many] [6:x ->1 1:1-1:3] J0+3 w3+1:H7231/V"}},
        {"usfx",
         usfx + "<d>A Psalm</d><q level='1'><v id='1'/><wj>Lord,</wj> <w s='H7231'>increased"
                "</w><f caller='+'><fr>3:1 </fr><ft>Heb. many</ft></f> me!<x caller='-'><xo>3:1"
                "</xo><xt>Gen 1:1</xt></x></q><s>Heading</s><p sfm='sp'>A speaker, no heading</p>"
                "<p><v id='2'/>two<ve/></p></book>"
                "</usfx>",
         {"Lord, increased me!", "two"},
         {"^A Psalm l1@0 [3:Heb. many] [5:x Gen 1:1->1 1:1-1:1] J0+2 w2+1:H7231", "#Heading p@0"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const Read r = read_source(dir, c.format, c.source);
        ASSERT_TRUE(r.ok) << c.format << ": " << r.error;
        std::vector<std::string> texts, found;
        std::size_t first = 0;
        // The comparison starts at the first verse of chapter 3, the only one the sources give. It
        // then runs to the end of the text, so a verse too many fails as surely as a missing one.
        while (first < r.text.verses.size() && r.text.verses[first].chapter != 3) {
            ++first;
        }
        for (std::size_t v = first; v < r.text.verses.size(); ++v) {
            texts.push_back(normalize_text(r.text.verses[v].text));
            // Here v is the index in the whole text, not one counted from first, because verses
            // and extras share one numbering.
            found.push_back(marks(r.text, v));
        }
        EXPECT_EQ(texts, c.verses) << c.format;
        EXPECT_EQ(found, c.marks) << c.format;
    }
}

// In the real samples every mark lies within its verse's words as the writer splits them.
TEST(Capture, TheSamplesMarksLieWithinTheirVerses) {
    // The counts are exact for these two files, so a reader that loses or doubles a single
    // footnote or heading is noticed.
    struct Case {
        const char* file;
        std::size_t footnotes, headings;
    } const cases[] = {
        {"eng-us-oeb.osis.xml.gz", 48, 498},
        {"eng-ylt.zefania.xml.gz", 144, 0},
    };
    for (const Case& c : cases) {
        Read r;
        r.ok = sources::read_text(QRN_FIXTURES "/sources/" + std::string(c.file), {}, r.text,
                                  r.notes, r.error);
        ASSERT_TRUE(r.ok) << r.error;
        // An assertion that stops the test, because the loop uses v for both lists and differing
        // sizes would pair marks with the wrong verse.
        ASSERT_EQ(r.text.extras.size(), r.text.verses.size());
        Counts counts;
        std::vector<std::string_view> words;
        for (std::size_t v = 0; v < r.text.verses.size(); ++v) {
            const VerseExtras x = r.text.extras.verse(v);
            counts.add(x);
            words.clear();
            tokenize(r.text.verses[v].text, words);
            // A place is the number of words before the mark, so a note after the last word equals
            // words.size() and is still valid. The same holds for the end of a span, first +
            // count.
            for (const Note& n : x.notes) {
                EXPECT_LE(n.after, words.size()) << c.file << " " << v;
            }
            for (const Span& s : x.jesus) {
                EXPECT_LE(s.first + s.count, words.size()) << c.file << " " << v;
            }
        }
        EXPECT_EQ(counts.footnotes, c.footnotes) << c.file;
        // Psalm titles and section headings are counted apart but expected as one sum.
        EXPECT_EQ(counts.headings + counts.titles, c.headings) << c.file;
        EXPECT_GT(counts.jesus_verses, 2000u) << c.file;
    }
}

// Bad markup is kept bounded and said with -v, naming the place; nothing is refused for it.
TEST(Capture, BadMarkupIsBoundedAndSaid) {
    // All 10000 are valid numbers of at most five digits and none repeats, so nothing but the
    // limit of 16 can shorten the list.
    std::string many;
    for (int i = 1; i <= 10000; ++i) {
        many += "H" + std::to_string(i) + " ";
    }
    // At 1048576 bytes this is 64 times the heading limit. What remains is the first 16384 bytes,
    // as cut_heading spells out.
    const std::string huge(1 << 20, 'x');
    const std::string osis =
        "<osis><osisText><div type='book' osisID='Gen'><chapter osisID='Gen.1'>";
    const std::string usfx = "<usfx><book id='GEN'><c id='1'/>";
    const std::string usfx_end = "<ve/></book></usfx>";
    const std::string zef = "<XMLBIBLE><BIBLEBOOK bnumber='1'><CHAPTER cnumber='1'>";
    const std::string zef_end = "</VERS></CHAPTER></BIBLEBOOK></XMLBIBLE>";
    const std::string sixteen = "w0+1:H1,H2,H3,H4,H5,H6,H7,H8,H9,H10,H11,H12,H13,H14,H15,H16";
    const std::string cut_heading = "#" + std::string(16384, 'x');
    // A case leaves out text when the bad markup must not touch the verse. The one exception is
    // the USFM note within a note: the inner \f* already closes the note, so the b after it
    // becomes verse text and the verse reads "one b".
    struct Case {
        const char* format;
        std::string source;
        const char* said;  // in a note of -v, after "FILE:LINE"
        std::string marks;
        const char* text = "one";  // the verse text, as without the marks
    };
    // A reference that cannot be resolved keeps its text but gets no "->" target: "[1:x Nowhere
    // 99:1]". A known book is not enough, as Gen 99:1 shows. A note inside a note is folded into
    // the outer one, and a USFM note left open ends at the next verse.
    const Case cases[] = {
        {"usfm", "\\id GEN\n\\c 1\n\\v 1 \\w one|strong=\"" + many + "\"\\w*\n",
         "more than 16 Strong's numbers", sixteen},
        {"usfm", "\\id GEN\n\\c 1\n\\s " + huge + "\n\\v 1 one\n",
         "a heading longer than 16384 bytes", cut_heading},
        {"usfx", usfx + "<v id='1'/>one<f caller='+'>a<f caller='+'>b</f>c</f>" + usfx_end,
         "inside a note or heading", "[1:abc]"},
        {"usfx", usfx + "<v id='1'/>one<x caller='-'><xt>Nowhere 99:1</xt></x>" + usfx_end,
         "kept as text", "[1:x Nowhere 99:1]"},
        {"usfx", usfx + "<v id='1'/><w s='" + many + "'>one</w>" + usfx_end,
         "more than 16 Strong's numbers", sixteen},
        {"usfx", usfx + "<s>" + huge + "</s><v id='1'/>one" + usfx_end,
         "a heading longer than 16384 bytes", cut_heading},
        {"zefania", zef + "<VERS vnumber='1'>one<NOTE>a<NOTE>b</NOTE>c</NOTE>" + zef_end,
         "inside a note", "[1:a bc]"},
        {"zefania", zef + "<VERS vnumber='1'>one<XREF mscope='99;1;1'/>" + zef_end, "kept as text",
         "[1:x 99;1;1]"},
        {"zefania", zef + "<VERS vnumber='1'><gr str='" + many + "'>one</gr>" + zef_end,
         "more than 16 Strong's numbers", sixteen},
        {"zefania", zef + "<CAPTION>" + huge + "</CAPTION><VERS vnumber='1'>one" + zef_end,
         "a heading longer than 16384 bytes", cut_heading},
        {"usfm", "\\id GEN\n\\c 1\n\\v 1 one\\f + \\ft open\n\\v 2 two\n",
         "a note \\f without its closing marker", "[1:open]"},
        {"usfm", "\\id GEN\n\\c 1\n\\v 1 one\\x - \\xt Nowhere 99:1\\x*\n", "kept as text",
         "[1:x Nowhere 99:1]"},
        {"usfm", "\\id GEN\n\\c 1\n\\v 1 one\\f + \\ft a \\f + inner\\f* b\\f*\n", "inside a note",
         "[1:a inner]", "one b"},
        {"osis",
         osis + "<verse osisID='Gen.1.1'><w lemma='" + many +
             "'>one</w></verse></chapter></div></osisText></osis>",
         "more than 16 Strong's numbers",
         "w0+1:H1,H2,H3,H4,H5,H6,H7,H8,H9,H10,H11,H12,H13,H14,H15,H16"},
        {"osis",
         osis + "<title>" + huge +
             "</title><verse osisID='Gen.1.1'>one</verse></chapter></div></osisText></osis>",
         "a heading longer than 16384 bytes", "#" + std::string(16384, 'x')},
        {"osis",
         osis + "<verse "
                "osisID='Gen.1.1'>one<note>a<note>b</note>c</note></verse></chapter></div></"
                "osisText></osis>",
         "inside a note or heading", "[1:a bc]"},
        {"osis",
         osis + "<verse osisID='Gen.1.1'>one<note type='crossReference'><reference "
                "osisRef='Nowhere.1.1'>Nowhere</reference></note></verse></chapter></div></"
                "osisText></osis>",
         "no verse this program knows", "[1:x Nowhere]"},
        {"osis",
         osis + "<verse osisID='Gen.1.1'>one<note type='crossReference'><reference "
                "osisRef='Gen.99.1'>Gen 99:1</reference></note></verse></chapter></div>"
                "</osisText></osis>",
         "a cross reference to GEN 99:1, which the text does not hold", "[1:x Gen 99:1]"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const Read r = read_source(dir, c.format, c.source);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(marks(r.text, 0), c.marks) << c.said;
        bool said = false;
        for (const std::string& n : r.notes) {
            // One note has to hold both the message and the file name with its colon; the two
            // found in different notes do not count.
            said = said || (n.find(c.said) != std::string::npos &&
                            n.find("source." + std::string(c.format) + ":") != std::string::npos);
        }
        EXPECT_TRUE(said) << c.said;
        // The text is compared as read, without normalize_text, so a stray space left behind by
        // removed markup would also fail.
        EXPECT_EQ(r.text.verses[0].text, c.text) << c.said;
    }
}

}  // namespace
