// Tests of the readers of published formats (USFM, OSIS, Zefania XML, USFX): the real
// sample files, what each keeps and drops, numbering kept true, book order, codes and
// names, and the refusal of damaged and hostile input through the qrn command line.
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "sources/builder.h"
#include "sources/osismend.h"
#include "sources/read.h"
#include "testutil.h"

namespace {

using namespace qrn;
using namespace qrn::sources;
using qrntest::read_file;
using qrntest::shell;
using qrntest::TempDir;

// Gathers what read_text hands back through its reference parameters, so that a test can hold
// several results side by side and print error when ok is false.
struct Result {
    bool ok = false;
    SourceText text;
    std::vector<std::string> notes;
    std::string error;
};

// Every call starts from an empty Result, so neither verses nor notes of an earlier read can leak
// into the next one.
Result read(const std::string& path, const ReadOptions& options = {}) {
    Result r;
    r.ok = read_text(path, options, r.text, r.notes, r.error);
    return r;
}

// The text of CODE CHAPTER:VERSE, or "(missing)".
std::string verse(const SourceText& text, const std::string& code, std::uint32_t chapter,
                  std::uint32_t number) {
    // A verse carries its book's name but not its code, so the index into book_codes is found by
    // counting changes of name: with GEN, TOB, MAT it steps from 0 to 1 at the first verse of
    // Tobit. This needs the verses grouped by book, at least one verse for each code, and
    // different names for neighbouring books; otherwise later codes are matched to the wrong
    // verses.
    std::size_t book = 0;
    for (std::size_t i = 0; i < text.verses.size(); ++i) {
        if (i > 0 && text.verses[i].book != text.verses[i - 1].book) {
            ++book;
        }
        const SourceVerse& v = text.verses[i];
        // The bound comes first, since a text with more changes of name than codes would otherwise
        // be read past the end of book_codes.
        if (book < text.book_codes.size() && text.book_codes[book] == code &&
            v.chapter == chapter && v.verse == number) {
            return v.text;
        }
    }
    // Differs from an empty string on purpose: a verse kept as a gap is found and returns "".
    return "(missing)";
}

// All verses as "CHAPTER:VERSE TEXT", for small texts.
std::vector<std::string> all_verses(const SourceText& text) {
    std::vector<std::string> out;
    for (const SourceVerse& v : text.verses) {
        // An empty verse still gets the space after its number, which is why expected lists
        // contain entries such as "1:2 ".
        out.push_back(std::to_string(v.chapter) + ":" + std::to_string(v.verse) + " " + v.text);
    }
    return out;
}

// Looks for part anywhere inside a note, so a test can leave out the temporary path or other
// wording around it.
bool has_note(const std::vector<std::string>& notes, const std::string& part) {
    return std::any_of(notes.begin(), notes.end(),
                       [&](const std::string& n) { return n.find(part) != std::string::npos; });
}

// Stores each member under exactly the name given, which lets a test write one such as
// "../x.usfm". It returns void because the ASSERT macros need that; a failed one leaves only this
// function, and the calling test goes on.
void write_zip(const std::string& path,
               const std::vector<std::pair<std::string, std::string>>& members) {
    // The 0 asks minizip to create a new archive rather than append to an existing one.
    zipFile zip = zipOpen64(path.c_str(), 0);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : members) {
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, 6, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the central directory; without it the file cannot be opened as an archive.
    zipClose(zip, nullptr);
}

// The same books as the files of a directory of dir and as the members of a zip beside it.
void write_books(const TempDir& dir, const std::string& subdirectory, const std::string& zip,
                 const std::vector<std::pair<std::string, std::string>>& members) {
    std::filesystem::create_directory(dir.file(subdirectory));
    for (const auto& [name, bytes] : members) {
        dir.write(subdirectory + "/" + name, bytes);
    }
    write_zip(dir.file(zip), members);
}

// ---- The real samples ----------------------------------------------------------------------

TEST(Samples, ReadWithTheirBooksNamesAndVerseText) {
    const std::string dir = QRN_FIXTURES "/sources/";
    {
        const Result r = read(dir + "ruth-brenton.usfm");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.text.book_codes, std::vector<std::string>{"RUT"});
        EXPECT_EQ(r.text.verses.size(), 85u);
        EXPECT_EQ(r.text.verses[0].book, "Ruth");  // \toc2
        EXPECT_EQ(r.text.verses[0].part, "Old Testament");
        EXPECT_EQ(r.text.name, "ruth-brenton");
        EXPECT_EQ(r.text.copyright, "");
        // \add keeps its words, without gluing them to their neighbours.
        EXPECT_EQ(verse(r.text, "RUT", 1, 2).substr(0, 48),
                  "And the man's name was Elimelech, and his wife's");
    }
    {
        const Result r = read(dir + "eng-ylt.zefania.xml.gz");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.text.book_codes.size(), 27u);
        EXPECT_EQ(r.text.book_codes.front(), "MAT");
        EXPECT_EQ(r.text.book_codes.back(), "REV");
        EXPECT_EQ(r.text.verses.size(), 7957u);
        EXPECT_EQ(r.text.name, "Revised Young's Literal Translation NT");
        EXPECT_EQ(r.text.verses[0].book, "Matthew");  // bname
        EXPECT_EQ(r.text.verses[0].part, "New Testament");
        // Three notes cut out: words keep their spaces, punctuation stays where it was.
        EXPECT_EQ(verse(r.text, "MAT", 5, 17),
                  "'Do not suppose that I came to throw out the law or the prophets -- I did not "
                  "come to throw out, but to fulfill;}");
        EXPECT_EQ(verse(r.text, "MAT", 1, 6),
                  "and Jesse fathered David the king. And David the king fathered Solomon, of her "
                  "who had been Uriah's,");
    }
    {
        ReadOptions options;
        options.name = "Open English Bible";
        options.copyright = "Public domain";
        const Result r = read(dir + "eng-us-oeb.osis.xml.gz", options);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.text.book_codes.size(), 42u);
        EXPECT_EQ(r.text.name, "Open English Bible");
        EXPECT_EQ(r.text.copyright, "Public domain");
        EXPECT_TRUE(has_note(r.notes, "from --name"));
        EXPECT_EQ(verse(r.text, "RUT", 1, 1).substr(0, 34), "In the time when the judges ruled,");
        // A milestone verse runs on across the end of a paragraph.
        EXPECT_EQ(verse(r.text, "RUT", 1, 9),
                  "The Lord grant that each of you may find peace and happiness in the house of a "
                  "new husband.\u201D Then she kissed them; but they began to weep aloud");
        // Without --name: the work's title is a file's path, which is no name.
        const Result plain = read(dir + "eng-us-oeb.osis.xml.gz");
        ASSERT_TRUE(plain.ok) << plain.error;
        EXPECT_EQ(plain.text.name, "eng-us-oeb");
        EXPECT_TRUE(has_note(plain.notes,
                             "from the file name (the source's 'oeb/usfm/00-Front "
                             "Page.usfm' is a file's path)"));
    }
}

// OSIS as SWORD's mod2osis writes it: books as containers that hold their own end milestone
// and as sID/eID pairs; matter between milestones (an introduction, a glossary inside the
// last verse) is left out and names no book.
TEST(Samples, OsisWithMilestoneBooksAndMatter) {
    const Result r = read(QRN_FIXTURES "/sources/milestones.osis.xml");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.text.name, "Milestone Bible");
    EXPECT_EQ(r.text.book_codes, (std::vector<std::string>{"GEN", "REV"}));
    EXPECT_EQ(all_verses(r.text), (std::vector<std::string>{
                                      "1:1 In the beginning.", "1:2 The earth was empty.",
                                      "1:1 The revelation.", "1:2 The grace be with all. Amen."}));
    EXPECT_EQ(r.text.verses.back().book, "Revelation");
}

// A name the source gives is taken unless it is a file's path.
TEST(Names, ATitleThatIsAFilePathIsNoName) {
    const struct {
        const char* title;
        const char* name;
    } cases[] = {
        {"oeb/usfm/00-Front Page.usfm", "probe"},
        {"C:\\Bibles\\luther.sfm", "probe"},
        {"bible.xml", "probe"},
        {"Version 2.0", "Version 2.0"},
        {"Die Bibel (1912)", "Die Bibel (1912)"},
        {"Acts 2.1", "Acts 2.1"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string source = dir.write(
            "probe.tsv",
            std::string("# name\t") + c.title +
                "\n# copyright\tc\npart\tbook\tchapter\tverse\ttext\nNT\tJude\t1\t1\ta\n");
        const Result r = read(source);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.text.name, c.name) << c.title;
    }
}

// ---- What is kept and what is left out ---------------------------------------------------

TEST(Markup, KeepsVerseTextAndDropsTheRest) {
    struct Case {
        const char* format;  // file suffix
        std::string source;
        std::vector<std::string> verses;
    };
    const std::string usfm = "\\id GEN test\n\\h Genesis\n\\mt1 The First Book\n\\c 1\n";
    const std::string osis =
        "<osis><osisText xml:lang='en'><div type='book' osisID='Gen'><chapter osisID='Gen.1'>";
    const std::string zef = "<XMLBIBLE><BIBLEBOOK bnumber='1'><CHAPTER cnumber='1'>";
    const std::string usfx = "<usfx><book id='GEN'><c id='1'/>";
    const Case cases[] = {
        {"usfm",
         usfm + "\\s1 A heading\n\\p\n\\v 1 She conceived,\\f + \\fr 1:1 \\ft a note\\f*and bore"
                " \\nd Lord\\nd*'s son\\x - \\xo 1:1 \\xt Ex 1:1\\x*.\n"
                "\\q1 \\w word|strong=\"H1\"\\w* \\add added\\add*\n\\q2 line\\qt-s |who=\"x\"\\*"
                " said\\qt-e\\*\n\\v 2 e\xCC\x81t\xC3\xA9\n",
         {"1:1 She conceived, and bore Lord's son. word added line said", "1:2 \xC3\xA9t\xC3\xA9"}},
        {"usfm", usfm + "\\v 1-2 both\n\\v 3 three\n", {"1:1 both", "1:2 ", "1:3 three"}},
        // A heading or an introduction wrapped over lines is left out whole.
        {"usfm",
         "\\id GEN\n\\ip An introduction\nwrapped.\n\\c 1\n\\s1 A heading that\nwraps\n\\p\n"
         "\\v 1 one\n\\v 2 two\n\\s A \\nd Lord\\nd* heading\ntoo\n\\q1 three\n",
         {"1:1 one", "1:2 two three"}},
        {"osis",
         osis + "<title>Heading</title><verse osisID='Gen.1.1'>In the<note>n</note>"
                " beginning<note>n</note>, <transChange type='added'>God</transChange><lb/>"
                "made</verse><verse osisID='Gen.1.2 Gen.1.3'>range</verse></chapter></div>"
                "</osisText></osis>",
         {"1:1 In the beginning, God made", "1:2 range", "1:3 "}},
        {"osis",
         osis + "<p><verse sID='v1' osisID='Gen.1.1'/>one<lg><l>two</l><l>three</l></lg>"
                "<verse eID='v1'/><title>Between</title><verse sID='v2' osisID='Gen.1.2'/>"
                "four<verse eID='v2'/></p></chapter></div></osisText></osis>",
         {"1:1 one two three", "1:2 four"}},
        {"zefania",
         zef + "<VERS vnumber='1'>a<NOTE>n</NOTE>b <STYLE css='x'>c</STYLE><BR/>d "
               "<gr str='1'>e</gr></VERS></CHAPTER></BIBLEBOOK></XMLBIBLE>",
         {"1:1 a b c d e"}},
        // A book outside the table is left out.
        {"zefania",
         zef + "<VERS vnumber='1'>x</VERS></CHAPTER></BIBLEBOOK><BIBLEBOOK bnumber='99' "
               "bname='Anhang'><CHAPTER cnumber='1'><VERS vnumber='1'>y</VERS></CHAPTER>"
               "</BIBLEBOOK></XMLBIBLE>",
         {"1:1 x"}},
        {"usfx",
         usfx + "<s>Heading</s><p><v id='1'/>one<f caller='+'>note</f> two <nd>Lord</nd>"
                "<ve/></p><q><v id='2'/>three</q><q>four<ve/></q></book></usfx>",
         {"1:1 one two Lord", "1:2 three four"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const Result r = read(dir.write(std::string("source.") + c.format, c.source));
        ASSERT_TRUE(r.ok) << c.source << "\n" << r.error;
        EXPECT_EQ(all_verses(r.text), c.verses) << c.source;
        EXPECT_EQ(r.text.book_codes, std::vector<std::string>{"GEN"}) << c.source;
    }
    // A book without an agreed number is known by the names of German, English and Spanish
    // Bibles.
    TempDir dir;
    const Result r =
        read(dir.write("source.zefania", zef + "<VERS vnumber='1'>x</VERS></CHAPTER></BIBLEBOOK>"
                                               "<BIBLEBOOK bnumber='99' bname='Hohelied'><CHAPTER "
                                               "cnumber='1'><VERS vnumber='1'>y</VERS></CHAPTER>"
                                               "</BIBLEBOOK></XMLBIBLE>"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.text.book_codes, (std::vector<std::string>{"GEN", "SNG"}));
}

// Malformed OSIS as SWORD's export writes it, mended where the meaning is clear: elements
// that run across verses closed at the verse's end and their stray ends left out, USFM's
// character markers left in the text read as elements; -v names each place. Where the
// meaning is not clear the error names the source's place, mends before it on its line
// counted out.
TEST(Markup, MalformedOsisMendedWhereTheMeaningIsClear) {
    const std::string head =
        "<osis><osisText><div type='book' osisID='Gen'><chapter osisID='Gen.1'>\n";
    const std::string tail = "\n</chapter></div></osisText></osis>";
    struct Case {
        std::string body;  // from line 2 on
        std::vector<std::string> verses;
        std::vector<std::string> said;  // in the notes, after "source.osis:"
    } const cases[] = {
        {"<verse osisID='Gen.1.1'>a<list> <item>b</item>\n<item>c</item></verse>\n"
         "<verse osisID='Gen.1.2'><item>d</item></list></verse>",
         {"1:1 a b c", "1:2 d"},
         {"3:15: mended: <list> of line 2 left open at </verse>: closed there",
          "4:39: mended: </list> closes no <list> open: left out"}},
        {"<verse osisID='Gen.1.1'>a <list><item>b</verse><verse osisID='Gen.1.2'>c</item>"
         "</list> d</verse>",
         {"1:1 a b", "1:2 c d"},
         {"2:40: mended: <item> of line 2 left open at </verse>: closed there",
          "2:40: mended: <list> of line 2 left open at </verse>: closed there",
          "2:73: mended: </item> closes no <item> open: left out",
          "2:80: mended: </list> closes no <list> open: left out"}},
        {"<verse osisID='Gen.1.1'>the <divineName>LORD</divineName><note>the "
         "<divineName>LORD\\+nd*: or, JEHOVAH</note></verse>\n"
         "<verse osisID='Gen.1.2'>the \\nd <w lemma='strong:H3068'>LORD</w></divineName> and "
         "\\nd LORD\\+nd*, \\wj Follow me\\wj*; one\\+nd* two</verse>",
         {"1:1 the LORD", "1:2 the LORD and LORD, Follow me; one two"},
         {"2:84: mended: \\+nd* read as </divineName>",
          "3:29: mended: USFM's \\nd in the text read as <divineName>",
          "3:91: mended: \\+nd* read as </divineName>",
          "3:120: mended: \\+nd* closes no <divineName> open: left out"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const Result r = read(dir.write("source.osis", head + c.body + tail));
        ASSERT_TRUE(r.ok) << c.body << "\n" << r.error;
        EXPECT_EQ(all_verses(r.text), c.verses) << c.body;
        for (const std::string& said : c.said) {
            EXPECT_TRUE(has_note(r.notes, "source.osis:" + said)) << said;
        }
    }
    // What the marks of the mended markup give: the note's text, the words of Jesus, the
    // Strong's number.
    TempDir dir;
    Result r = read(dir.write("source.osis", head + cases[2].body + tail));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.text.extras.size(), 2u);
    ASSERT_EQ(r.text.extras.verse(0).notes.size(), 1u);
    EXPECT_EQ(r.text.extras.verse(0).notes[0].text, "the LORD: or, JEHOVAH");
    const extras::VerseExtras second = r.text.extras.verse(1);
    ASSERT_EQ(second.jesus.size(), 1u);
    EXPECT_EQ(second.jesus[0].first, 5u);  // "the LORD and LORD , Follow me"
    EXPECT_EQ(second.jesus[0].count, 2u);
    ASSERT_EQ(second.tags.size(), 1u);
    EXPECT_EQ(second.tags[0].strongs, std::vector<std::string>{"H3068"});

    // A note that runs into the next verse: where would it end? The column is the source's,
    // though the marker before it on the line was mended into a longer tag.
    const std::string line = "<verse osisID='Gen.1.1'>\\nd x\\+nd* <note>n</verse>";
    r = read(dir.write("open.osis", head + line + tail));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("open.osis:2:" + std::to_string(line.find("</verse>") + 3) +
                           ": malformed XML: mismatched tag: </verse> while <note> of line 2 "
                           "is open"),
              std::string::npos)
        << r.error;
}

// The mended bytes and the places given back are the same however the document comes in
// pieces.
TEST(Markup, OsisMendedAlikeInAnyPieces) {
    const std::string doc =
        "<?xml version='1.0'?><!-- a <list> in a comment --><osis a='</item>'>\n"
        "<v><list x=\"y>z\"><item>\\nd a\\+nd*</v><![CDATA[</list>]]>\n"
        "<v></item></list>b\\wj c\\wj*\\x d</v><?pi </item> ?></osis>";
    TextBuilder places(nullptr);
    std::string whole;
    {
        OsisMender mender(places);
        mender.mend(doc, whole);
        mender.finish(whole);
    }
    EXPECT_EQ(whole,
              "<?xml version='1.0'?><!-- a <list> in a comment --><osis a='</item>'>\n"
              "<v><list x=\"y>z\"><item><divineName>a</divineName></item></list></v>"
              "<![CDATA[</list>]]>\n"
              "<v>b<q who=\"Jesus\">c</q>\\x d</v><?pi </item> ?></osis>");
    for (std::size_t cut = 0; cut <= doc.size(); ++cut) {
        OsisMender mender(places);
        std::string pieces;
        mender.mend(doc.substr(0, cut), pieces);
        mender.mend(doc.substr(cut), pieces);
        mender.finish(pieces);
        ASSERT_EQ(pieces, whole) << "cut at " << cut;
    }
    // The place of "b" on line 3: after two end tags left out.
    OsisMender mender(places);
    std::string out;
    mender.mend(doc, out);
    const std::size_t b = out.find("b<q");
    const std::size_t line_start = out.rfind('\n', b) + 1;
    const Place source = mender.source_place({3, std::uint32_t(b - line_start + 1)}, b);
    EXPECT_EQ(source.line, 3u);
    EXPECT_EQ(source.column, 18u);  // "<v></item></list>b"
}

// A verse or chapter missing in the source stays, empty; -v says so.
TEST(Numbering, GapsAreKeptAsEmptyVersesAndChapters) {
    TempDir dir;
    // Four kinds of gap in one file: verses 2 and 3 missing inside chapter 1, chapter 2 missing
    // altogether, chapter 3 starting at verse 2, and chapter 4 present without verses. A chapter
    // with nothing in it is kept as a single empty verse 1.
    const Result r = read(dir.write("gaps.usfm",
                                    "\\id MAT\n\\c 1\n\\v 1 a\n\\v 4 d\n"
                                    "\\c 3\n\\v 2 b\n\\c 4\n\\c 5\n\\v 1 e\n"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(all_verses(r.text),
              (std::vector<std::string>{"1:1 a", "1:2 ", "1:3 ", "1:4 d", "2:1 ", "3:1 ", "3:2 b",
                                        "4:1 ", "5:1 e"}));
    EXPECT_TRUE(has_note(r.notes, "gaps.usfm:4:1: verses MAT 1:2-3 missing"));
    EXPECT_TRUE(has_note(r.notes, "chapter MAT 2 missing"));
    EXPECT_TRUE(has_note(r.notes, "chapter MAT 4 has no verses"));
}

// A verse given after a later one goes to its number (-v says so); one given twice keeps
// both texts, joined in the order of the source, with a warning. In every form.
TEST(Numbering, VersesOutOfOrderGoToTheirNumbers) {
    const std::string osis =
        "<osis><osisText><div type='book' osisID='Phil'><chapter osisID='Phil.1'>";
    const std::string zef = "<XMLBIBLE><BIBLEBOOK bnumber='50'><CHAPTER cnumber='1'>";
    const struct {
        const char* file;
        std::string source;
    } cases[] = {
        {"moved.usfm", "\\id PHP\n\\c 1\n\\v 2 two\n\\v 1 one\n\\v 3 three\n\\v 2 again\n"},
        {"moved.osis",
         osis + "<verse osisID='Phil.1.2'>two</verse><verse osisID='Phil.1.1'>one</verse>"
                "<verse osisID='Phil.1.3'>three</verse><verse osisID='Phil.1.2'>again</verse>"
                "</chapter></div></osisText></osis>"},
        {"milestones.osis",
         osis + "<verse sID='a' osisID='Phil.1.2'/>two<verse eID='a'/><verse sID='b' "
                "osisID='Phil.1.1'/>one<verse eID='b'/><verse sID='c' osisID='Phil.1.3'/>three"
                "<verse eID='c'/><verse sID='d' osisID='Phil.1.2'/>again<verse eID='d'/>"
                "</chapter></div></osisText></osis>"},
        {"moved.xml",
         zef + "<VERS vnumber='2'>two</VERS><VERS vnumber='1'>one</VERS><VERS vnumber='3'>three"
               "</VERS><VERS vnumber='2'>again</VERS></CHAPTER></BIBLEBOOK></XMLBIBLE>"},
        {"moved.usfx",
         "<usfx><book id='PHP'><c id='1'/><v id='2'/>two<ve/><v id='1'/>one<ve/><v id='3'/>three"
         "<ve/><v id='2'/>again<ve/></book></usfx>"},
        {"moved.tsv",
         "# name\tT\n# copyright\tc\npart\tbook\tchapter\tverse\ttext\nNT\tPhil\t1\t2\ttwo\n"
         "NT\tPhil\t1\t1\tone\nNT\tPhil\t1\t3\tthree\nNT\tPhil\t1\t2\tagain\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const Result r = read(dir.write(c.file, c.source));
        ASSERT_TRUE(r.ok) << c.file << ": " << r.error;
        EXPECT_EQ(all_verses(r.text),
                  (std::vector<std::string>{"1:1 one", "1:2 two again", "1:3 three"}))
            << c.file;
        EXPECT_TRUE(has_note(r.notes, " 1:1 follows ")) << c.file;
        EXPECT_FALSE(has_note(r.notes, "missing")) << c.file;
        const auto warnings = std::count_if(r.notes.begin(), r.notes.end(), is_warning);
        EXPECT_EQ(warnings, 1) << c.file;
        EXPECT_TRUE(has_note(r.notes, "warning: ")) << c.file;
        EXPECT_TRUE(has_note(r.notes, " 1:2 is given a second time (first at line ")) << c.file;
    }
    // Gaps that a moved verse fills are not named missing; those it leaves are.
    TempDir dir;
    const Result r =
        read(dir.write("gap.usfm", "\\id PHP\n\\c 1\n\\v 5 e\n\\v 3 c\n\\v 1 a\n\\c 2\n\\v 1 x\n"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(all_verses(r.text),
              (std::vector<std::string>{"1:1 a", "1:2 ", "1:3 c", "1:4 ", "1:5 e", "2:1 x"}));
    EXPECT_TRUE(has_note(r.notes, "gap.usfm:3:1: verse PHP 1:2 missing"));
    EXPECT_TRUE(has_note(r.notes, "gap.usfm:3:1: verse PHP 1:4 missing"));
    EXPECT_TRUE(has_note(r.notes, "gap.usfm:5:1: PHP 1:1 follows PHP 1:5; packed at its number"));
    EXPECT_FALSE(has_note(r.notes, "PHP 1:1 missing"));
}

// Books go into canonical order whatever the order of the files; names come from the
// source, else from the table in the text's language; files that are no books are skipped.
TEST(Books, CanonicalOrderCodesAndNamesFromDirectoriesAndZips) {
    TempDir dir;
    const std::vector<std::pair<std::string, std::string>> members = {
        {"01-MAT.usfm", "\\id MAT\n\\c 1\n\\v 1 m\n"},
        {"02-GEN.SFM", "\\id GEN\n\\toc2 Am Anfang\n\\c 1\n\\v 1 g\n"},
        {"03-TOB.usfm", "\\id TOB\n\\c 1\n\\v 1 t\n"},
        {"00-FRT.usfm", "\\id FRT\n\\mt Front matter\n"},
        {"copr.htm", "<html>copyright</html>"},
    };
    write_books(dir, "usfm", "bible_usfm.zip", members);
    for (const std::string& source : {dir.file("usfm"), dir.file("bible_usfm.zip")}) {
        ReadOptions options;
        options.language = "de";
        const Result r = read(source, options);
        ASSERT_TRUE(r.ok) << source << ": " << r.error;
        EXPECT_EQ(r.text.book_codes, (std::vector<std::string>{"GEN", "TOB", "MAT"}));
        ASSERT_EQ(r.text.verses.size(), 3u);
        EXPECT_EQ(r.text.verses[0].book, "Am Anfang");
        EXPECT_EQ(r.text.verses[0].part, "Altes Testament");
        EXPECT_EQ(r.text.verses[1].book, "Tobit");
        EXPECT_EQ(r.text.verses[1].part, "Apokryphen");
        EXPECT_EQ(r.text.verses[2].book, "Matthäus");
        EXPECT_EQ(r.text.verses[2].part, "Neues Testament");
        EXPECT_TRUE(has_note(r.notes, "copr.htm: not a USFM file; left out"));
        EXPECT_TRUE(has_note(r.notes, "\\id FRT is not a book of the Bible; left out"));
        EXPECT_EQ(r.text.name, source == dir.file("usfm") ? "usfm" : "bible_usfm");
    }
}

// OSIS books one per file, in a zip or a directory, as the Westminster Leningrad Codex is
// published: other XML beside them is left out, and the '/' that splits a word's morphemes
// (its lemma and morph split the same way) is no text.
TEST(Books, OsisBooksFromDirectoriesAndZips) {
    TempDir dir;
    auto book = [](const std::string& id, const std::string& verse) {
        return "<?xml version='1.0'?><osis><osisText osisIDWork='WLC' xml:lang='he'>"
               "<header><work osisWork='WLC'><title>Codex</title></work></header>"
               "<div type='book' osisID='" +
               id + "'><chapter osisID='" + id +
               ".1'>"
               "<verse osisID='" +
               id + ".1.1'>" + verse +
               "</verse></chapter></div>"
               "</osisText></osis>";
    };
    const std::vector<std::pair<std::string, std::string>> members = {
        {"Exod.xml", book("Exod", "<w lemma='w/428' morph='HC/Pdxcp'>ו/אלה</w>")},
        {"Gen.xml", book("Gen",
                         "<w lemma='b/7225' morph='HR/Ncfsa'>ב/רא</w> "
                         "<w lemma='1254' morph='HVqp3ms'>a/b</w>")},
        {"VerseMap.xml", "<?xml version='1.0'?><verseMap/>"},
    };
    write_books(dir, "osis", "wlc-osis.zip", members);
    for (const std::string& source : {dir.file("osis"), dir.file("wlc-osis.zip")}) {
        const Result r = read(source);
        ASSERT_TRUE(r.ok) << source << ": " << r.error;
        EXPECT_EQ(r.text.book_codes, (std::vector<std::string>{"GEN", "EXO"}));
        EXPECT_EQ(verse(r.text, "GEN", 1, 1), "ברא a/b");
        EXPECT_EQ(verse(r.text, "EXO", 1, 1), "ואלה");
        EXPECT_EQ(r.text.name, "Codex");
        EXPECT_TRUE(has_note(r.notes, "VerseMap.xml: not an OSIS document; left out"));
        EXPECT_FALSE(r.text.cp1252_problem.empty());
    }
}

// The books of a zip are read side by side, each on a thread of its own, and joined: the text,
// its extras and the notes are those of the same books read one after another in one document.
// Where joining would not give that (a book that goes on in the next file, a fault in a file),
// the books are read one by one.
TEST(Books, OsisBooksReadSideBySideAsOneByOne) {
    TempDir dir;
    const char* const ids[] = {"Gen", "Exod", "Lev", "Num", "Deut", "Josh", "Matt", "John"};
    const auto body = [](const std::string& id) {
        return "<div type='book' osisID='" + id + "'><chapter osisID='" + id + ".1'>" +
               "<title>Of " + id + "</title><verse osisID='" + id +
               ".1.1'><w lemma='strong:H430' morph='N'>God</w> made " + id +
               "<note>a note</note>.</verse><verse osisID='" + id +
               ".1.3'>Verse 2 missing.</verse></chapter><chapter osisID='" + id +
               ".2'><verse osisID='" + id + ".2.1'><q who='Jesus'>Come</q> and see.</verse>" +
               "</chapter></div>";
    };
    const auto document = [](const std::string& books) {
        return "<?xml version='1.0'?><osis><osisText xml:lang='en'><header><work><title>" +
               std::string("Books</title></work></header>") + books + "</osisText></osis>";
    };
    std::vector<std::pair<std::string, std::string>> members;
    std::string all;
    for (const char* id : ids) {
        members.push_back({std::string(id) + ".xml", document(body(id))});
        all += body(id);
    }
    write_books(dir, "osis", "books.zip", members);
    const Result one = read(dir.write("one.osis.xml", document(all)));
    ASSERT_TRUE(one.ok) << one.error;
    const auto without_files = [](std::vector<std::string> notes) {
        for (std::string& n : notes) {
            n = n.substr(std::min(n.size(), n.find(".xml:") + 1));
        }
        return notes;
    };
    for (const std::string& source : {dir.file("osis"), dir.file("books.zip")}) {
        const Result r = read(source);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(all_verses(r.text), all_verses(one.text));
        EXPECT_EQ(r.text.book_codes, one.text.book_codes);
        EXPECT_TRUE(r.text.extras == one.text.extras);
        EXPECT_EQ(r.text.extras.counts().tagged_words, 8u);
        EXPECT_EQ(r.text.name, "Books");
        EXPECT_EQ(without_files(r.notes).size(), without_files(one.notes).size());
        EXPECT_TRUE(has_note(r.notes, "John.xml:1:"));  // the missing verse, named by its file
    }
    // Genesis goes on in the next file; a fault in the fourth file is the one-by-one message.
    members[1] = {"Gen2.xml",
                  document("<chapter osisID='Gen.3'><verse osisID='Gen.3.1'>Three</verse>"
                           "</chapter>")};
    members[3].second = document("<div type='book' osisID='Num'><verse osisID='Num.x'/></div>");
    write_books(dir, "broken", "broken.zip", members);
    const Result broken = read(dir.file("broken.zip"));
    EXPECT_FALSE(broken.ok);
    EXPECT_NE(broken.error.find("Num.xml:1:"), std::string::npos) << broken.error;
    EXPECT_NE(broken.error.find("verse osisID 'Num.x' is not BOOK.CHAPTER.VERSE"),
              std::string::npos)
        << broken.error;
    members[3] = {"Num.xml", document(body("Num"))};
    write_books(dir, "goes-on", "goes-on.zip", members);
    const Result goes_on = read(dir.file("goes-on.zip"));
    ASSERT_TRUE(goes_on.ok) << goes_on.error;
    EXPECT_EQ(verse(goes_on.text, "GEN", 3, 1), "Three");
}

// An XML file cannot make the reader open anything: an external document type that would
// define an entity is never loaded, so its text never appears.
TEST(Markup, ExternalEntitiesAreNeverLoaded) {
    TempDir dir;
    // The file really exists at the path the document names, so a reader that did load it would
    // show SECRET and fail the test.
    dir.write("evil.dtd", "<!ENTITY secret 'SECRET'>");
    const Result r = read(dir.write("x.xml", "<?xml version='1.0'?><!DOCTYPE osis SYSTEM '" +
                                                 dir.file("evil.dtd") +
                                                 "'><osis><verse osisID='Gen.1.1'>a &secret; "
                                                 "b</verse></osis>"));
    // Either outcome is accepted: the undefined entity is dropped, leaving "a b" with a single
    // space, or the file is refused with a message that does not quote the entity's text.
    if (r.ok) {
        EXPECT_EQ(all_verses(r.text), std::vector<std::string>{"1:1 a b"});
    } else {
        EXPECT_EQ(r.error.find("SECRET"), std::string::npos) << r.error;
    }
}

TEST(Detection, RecognisesTheFormatByContent) {
    // The first head puts a byte order mark, the XML declaration and a comment before the root
    // element; all three have to be skipped to reach XMLBIBLE.
    const struct {
        std::string head;
        Format format;
    } cases[] = {
        {"\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- c -->\n<XMLBIBLE>", Format::Zefania},
        {"<?xml version='1.0'?><osis xmlns='x'>", Format::Osis},
        {"  <usfx>", Format::Usfx},
        {"\\id GEN", Format::Usfm},
        {"# name\tX\n", Format::Tsv},
    };
    TempDir dir;
    for (const auto& c : cases) {
        Format f = Format::Tsv;
        std::string error;
        // Every head is written under the same name, x.txt, so the suffix cannot give the format
        // away.
        EXPECT_TRUE(detect_format(dir.write("x.txt", c.head), f, error)) << error;
        EXPECT_EQ(f, c.format) << c.head;
    }
}

// The bundled texts carry no markup of the sources they were made from: no USFM marker
// ("by my name \\nd JEHOVAH").
TEST(BundledTexts, HoldNoBackslashMarkers) {
    for (const char* name : {"kjv", "web", "rv1909"}) {
        SourceText text;
        std::string error;
        ASSERT_TRUE(read_source_file(QRN_DATA "/" + std::string(name) + ".tsv.gz", text, error))
            << error;
        std::vector<std::string> marked;
        for (const SourceVerse& v : text.verses) {
            if (v.text.find('\\') != std::string::npos) {
                marked.push_back(verse_reference(v) + ": " + v.text);
            }
        }
        EXPECT_EQ(marked.size(), 0u) << name << ", first: " << (marked.empty() ? "" : marked[0]);
    }
}

// ---- Damaged and hostile input -----------------------------------------------------------

// Every refusal: exit status 2, one line naming the file and the place, no output file.
TEST(BadInput, OneLineNamingThePlaceAndNothingWritten) {
    if (!std::filesystem::exists(QRN_OUT_DIR "/qrn")) {
        GTEST_SKIP() << "qrn is not built";
    }
    std::string nested;
    for (int i = 0; i < 200000; ++i) {
        nested += "<div>";
    }
    std::string long_verse;
    for (int i = 0; i < 300; ++i) {
        long_verse += "word ";
    }
    const std::string zef = "<XMLBIBLE><BIBLEBOOK bnumber='1'><CHAPTER cnumber='1'>";
    // A note without its end: where would it end? The place of the end that does not fit.
    const std::string open_note =
        "<osis><osisText><div type='book' osisID='Gen'><chapter osisID='Gen.1'><verse "
        "osisID='Gen.1.1'>one<note>open</verse></chapter></div></osisText></osis>";
    const std::string open_usfx_note =
        "<usfx><book id='GEN'><c id='1'/><p><v id='1'/>one<f caller='+'>open<ve/></p></book>"
        "</usfx>";
    const auto column_of = [](const std::string& s, const char* end_tag) {
        return ":1:" + std::to_string(s.find(end_tag) + 3) + ": malformed XML: mismatched tag";
    };
    const std::string bomb =
        "<?xml version='1.0'?><!DOCTYPE osis [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;"
        "&a;&a;&a;&a;&a;&a;'><!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>]><osis>&c;</osis>";
    const struct {
        const char* name;
        std::string source;
        std::string message;  // after "qrn: pack: DIR/NAME"
    } cases[] = {
        {"truncated.xml", zef + "<VERS vnumber='1'>text</VERS>", ":1:"},
        {"malformed.xml", zef + "<VERS vnumber='1'>a</CHAPTER>", ":1:76: malformed XML"},
        {"opennote.xml", open_note, column_of(open_note, "</verse>")},
        {"opennote.usfx", open_usfx_note, column_of(open_usfx_note, "</p>")},
        {"noid.usfm", "\\c 1\n\\v 1 text\n", ":1:1: \\c before \\id"},
        {"chapters.usfm", "\\id GEN\n\\c 2\n\\v 1 b\n\\c 1\n\\v 1 a\n",
         ":4:1: chapter 1 follows chapter 2"},
        {"chapters.tsv",
         "# name\tT\n# copyright\tc\npart\tbook\tchapter\tverse\ttext\nNT\tPhil\t2\t1\ta\n"
         "NT\tPhil\t1\t1\tb\n",
         ":4: Phil 2:1: book 'Phil' must start with chapter 1"},
        {"twice.xml", zef + "</CHAPTER></BIBLEBOOK><BIBLEBOOK bnumber='1'/></XMLBIBLE>",
         ":1:77: book GEN appears a second time"},
        {"bomb.xml", bomb, ":1:37: a document type with declarations of its own"},
        {"nested.xml", "<osis>" + nested, ":1:1282: elements nested more than 256 deep"},
        {"latin1.usfm", "\\id GEN\n\\c 1\n\\v 1 caf\xE9\n", ":3:9: invalid UTF-8: byte 0xE9"},
        {"root.xml", "<html></html>", ": XML whose root element 'html'"},
        {"number.usfm", "\\id GEN\n\\c 1\n\\v 99999999 a\n",
         ":3:1: GEN 1: verse number out of range"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string source = dir.write(c.name, c.source);
        const std::string out = dir.file("out.qrn");
        const auto r = shell(QRN_OUT_DIR "/qrn pack " + source + " " + out);
        EXPECT_EQ(r.status, 2) << c.name << ": " << r.err;
        const std::string expected = "qrn: pack: " + source + c.message;
        EXPECT_EQ(r.err.substr(0, expected.size()), expected) << c.name;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
    // What .qrn cannot hold packs as .qrw, and one line says why.
    const struct {
        const char* name;
        std::string source;
        std::string reason;  // after "DIR/NAME"
    } wide_cases[] = {
        {"long.xml",
         zef + "<VERS vnumber='1'>" + long_verse + "</VERS><VERS vnumber='2'>a</VERS>" +
             "</CHAPTER></BIBLEBOOK></XMLBIBLE>",
         ":1: Genesis 1:1: the verse needs"},
        {"omega.usfm", "\\id GEN\n\\c 1\n\\v 1 a \xCE\xA9 b\n\\v 2 \xCE\xA9\xCE\xA9\n",
         ":3:8: character U+03A9 '\xCE\xA9' has no Windows-1252 byte (and 2 more"},
    };
    for (const auto& c : wide_cases) {
        TempDir dir;
        const std::string source = dir.write(c.name, c.source);
        const auto r = shell(QRN_OUT_DIR "/qrn pack " + source + " " + dir.file("out.qrn"));
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        const std::string expected =
            "qrn: pack: packed as " + dir.file("out.qrw") +
            " in the .qrw format, which holds what .qrn cannot: " + source + c.reason;
        EXPECT_EQ(r.err.substr(0, expected.size()), expected) << c.name;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.qrn"))) << c.name;
        EXPECT_TRUE(std::filesystem::exists(dir.file("out.qrw"))) << c.name;
    }
    // A zip member whose path leaves the archive.
    TempDir dir;
    write_zip(dir.file("evil.zip"), {{"../x.usfm", "\\id GEN\n\\c 1\n\\v 1 a\n"}});
    const auto r = shell(QRN_OUT_DIR "/qrn pack " + dir.file("evil.zip") + " " + dir.file("o.qrn"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "qrn: pack: " + dir.file("evil.zip") +
                         "/../x.usfm: a member whose path leaves the archive\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("o.qrn")));
}

// The options of pack and what -v says.
TEST(PackCommand, OptionsAndVerboseNotes) {
    if (!std::filesystem::exists(QRN_OUT_DIR "/qrn")) {
        GTEST_SKIP() << "qrn is not built";
    }
    TempDir dir;
    const std::string source = dir.write("t.txt", "\\id GEN\n\\c 1\n\\v 1 a\n\\v 3 c\n");
    const std::string out = dir.file("t.qrn");
    auto r = shell(QRN_OUT_DIR "/qrn pack -v --format=usfm --name 'Probe' --copyright frei " +
                   source + " " + out);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("name 'Probe': from --name\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("copyright 'frei': from --copyright\n"), std::string::npos);
    EXPECT_NE(r.out.find("t.txt:4:1: verse GEN 1:2 missing; kept as empty\n"), std::string::npos);
    // A warning shows without -v, on stderr; the text is packed.
    const std::string twice =
        dir.write("twice.usfm", "\\id GEN\n\\c 1\n\\v 1 a\n\\v 2 b\n\\v 1 c\n");
    r = shell(QRN_OUT_DIR "/qrn pack " + twice + " " + dir.file("twice.qrn"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "qrn: pack: " + twice +
                         ":5:1: warning: GEN 1:1 is given a second time (first at line 3); both "
                         "texts are kept, joined\n");
    r = shell(QRN_OUT_DIR "/qrn read " + dir.file("twice.qrn") + " 'Genesis 1:1'");
    EXPECT_EQ(r.out, "Genesis 1:1 a c\n");
    r = shell(QRN_OUT_DIR "/qrn pack --format=osis " + source + " " + out + ".2");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("malformed XML"), std::string::npos) << r.err;
    r = shell(QRN_OUT_DIR "/qrn pack --format html " + source + " " + out);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, 35), "qrn: pack: unknown format 'html'; t");
}

}  // namespace
