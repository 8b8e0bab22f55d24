// The qrn command line, run as a process against the bundled texts packed by the build.
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sourcescan.h"
#include "testutil.h"

namespace {

using sourcescan::holds_all;
using sourcescan::lines;
using sourcescan::read_source;
using sourcescan::SourceVerse;
using sourcescan::words_of;

using QrnRun = qrntest::ShellRun;
using qrntest::shell;

// The program lies in the same directory as the packed texts, so names such as kjv are found
// beside it without a path.
const std::string kQrn = QRN_OUT_DIR "/qrn";

// The user's own texts of whoever runs the tests stay out of them.
const bool g_blUserTextsAside = [] {
    // The initialiser runs before main, and so before the first test; each qrn process started
    // later inherits the variable. The directory is static so that it lasts until the test program
    // ends. Tests that need another data directory set the variable in their own command line.
    static const qrntest::TempDir data;
    return setenv("XDG_DATA_HOME", data.path().c_str(), 1) == 0;
}();

// The arguments reach the shell as they stand: callers quote names with blanks themselves, and can
// add a redirection such as >/dev/full.
QrnRun qrn(const std::string& args) {
    return shell(kQrn + " " + args);
}

TEST(Read, RangesOfTheBundledTexts) {
    struct Case {
        std::string text, range;
        std::size_t lines;
        std::string first, last;
    };
    const Case cases[] = {
        {"kjv", "Genesis 1:1", 1,
         "Genesis 1:1 In the beginning God created the heaven and the earth.", ""},
        {"kjv", "genesis 1,1", 1, "Genesis 1:1 In the beginning", ""},
        {"kjv", "Genesis 1", 31, "Genesis 1:1 ", "Genesis 1:31 "},
        {"kjv", "Obadiah", 21, "Obadiah 1:1 ", "Obadiah 1:21 "},
        {"kjv", "John 3:16-18", 3, "John 3:16 For God so loved", "John 3:18 "},
        {"kjv", "John 3:36-4:2", 3, "John 3:36 ", "John 4:2 "},  // chapter boundary
        {"kjv", "John 3-4", 90, "John 3:1 ", "John 4:54 "},      // chapters
        {"kjv", "Genesis 50:26-Exodus 1:1", 2, "Genesis 50:26 ", "Exodus 1:1 "},
        {"kjv", "Malachi 4:6-Matthew 1:1", 2, "Malachi 4:6 ", "Matthew 1:1 "},  // part boundary
        {"kjv", "Genesis 1:1-Revelation 22:21", 31102, "Genesis 1:1 ",
         "Revelation of John 22:21 The grace of our Lord Jesus Christ be with you all. Amen."},
        {"kjv", "Rev 22:21", 1, "Revelation of John 22:21 The grace", ""},  // the last verse
        {"kjv", "1 Cor 13:13", 1, "I Corinthians 13:13 And now abideth faith, hope, charity", ""},
        {"kjv", "1Cor 13:13", 1, "I Corinthians 13:13 ", ""},
        {"kjv", "i cor. 13:13", 1, "I Corinthians 13:13 ", ""},
        {"kjv", "III John", 14, "III John 1:1 The elder", "III John 1:14 "},
        {"kjv", "Gen 1:1", 1, "Genesis 1:1 ", ""},
        {"kjv", "Ps 23", 6, "Psalms 23:1 The LORD is my shepherd", "Psalms 23:6 "},
        {"kjv", "Song 1:1", 1, "Song of Solomon 1:1 The song of songs", ""},
        {"kjv", "Phil 4:13", 1, "Philippians 4:13 ", ""},  // abbreviation over two prefixes
        {"kjv", "1 Jn 4:8", 1, "I John 4:8 ", ""},
        {"web", "Malachi 4:6-Tobit 1:1", 2, "Malachi 4:6 ", "Tobit 1:1 "},
        {"web", "2 Macc 1:1", 1, "II Maccabees 1:1 ", ""},
        {"rv1909", "Genesis 1:1", 1, "Génesis 1:1 EN el principio crió Dios", ""},
        {"rv1909", "Éxodo 40:38-levitico 1:1", 2, "Éxodo 40:38 ", "Levítico 1:1 "},
        {"rv1909", "1 Reyes 1:1", 1, "1 Reyes 1:1 COMO el rey David era viejo", ""},
        // A book of one chapter is cited by verse; "Jude 1" is its chapter.
        {"kjv", "Jude 3", 1, "Jude 1:3 Beloved, when I gave all diligence", ""},
        {"kjv", "Jude 1:3", 1, "Jude 1:3 Beloved, when I gave all diligence", ""},
        {"kjv", "Jude 1", 25, "Jude 1:1 ", "Jude 1:25 "},
        {"kjv", "Jude 1-4", 4, "Jude 1:1 ", "Jude 1:4 "},
        {"kjv", "Jude 3-5", 3, "Jude 1:3 ", "Jude 1:5 "},
        {"kjv", "3 John 14", 1, "III John 1:14 ", ""},
        {"kjv", "Obadiah 3", 1, "Obadiah 1:3 The pride of thine heart", ""},
        {"kjv", "Philemon 4", 1, "Philemon 1:4 I thank my God", ""},
        {"kjv", "3 John 14-Jude 2", 3, "III John 1:14 ", "Jude 1:2 "},
        // Names and abbreviations of every language, and the books' codes, on every text.
        {"rv1909", "Ps 23", 6, "Salmos 23:1 Salmo de David. JEHOVÁ es mi pastor", "Salmos 23:6 "},
        {"rv1909", "Rev 22:21", 1, "Apocalipsis 22:21 ", ""},
        {"rv1909", "John 3:16", 1, "Juan 3:16 Porque de tal manera amó Dios", ""},
        {"rv1909", "1 Kor 13:13", 1, "1 Corintios 13:13 ", ""},
        {"rv1909", "He 1:1", 1, "Hebreos 1:1 ", ""},   // over the beginnings Hechos, Hebreos
        {"rv1909", "So 1:1", 1, "Sofonías 1:1 ", ""},  // its own name's beginning comes first
        {"kjv", "Offb 22:21", 1, "Revelation of John 22:21 ", ""},
        {"kjv", "Apg 2:1", 1, "Acts 2:1 ", ""},
        {"kjv", "Röm 8:1", 1, "Romans 8:1 ", ""},
        {"kjv", "Hld 1", 17, "Song of Solomon 1:1 ", "Song of Solomon 1:17 "},
        {"kjv", "Hohelied 1:1", 1, "Song of Solomon 1:1 ", ""},
        {"kjv", "Jn 3:16", 1, "John 3:16 ", ""},
        {"kjv", "Sal 23:1", 1, "Psalms 23:1 ", ""},
        {"kjv", "Ap 22:21", 1, "Revelation of John 22:21 ", ""},
        {"kjv", "SNG 1:1", 1, "Song of Solomon 1:1 ", ""},
        {"kjv", "Offen 1:1", 1, "Revelation of John 1:1 ", ""},  // a German name's beginning
        {"web", "Weish 1:1", 1, "Wisdom 1:1 ", ""},
        {"rv1909", "apocalipsis 22:21", 1,
         "Apocalipsis 22:21 La gracia de nuestro Señor Jesucristo sea con todos vosotros. Amén.",
         ""},
    };
    for (const Case& c : cases) {
        const QrnRun r = qrn("read " + c.text + " '" + c.range + "'");
        const std::string what = c.text + " " + c.range;
        EXPECT_EQ(r.status, 0) << what << ": " << r.err;
        const std::vector<std::string> got = lines(r.out);
        ASSERT_EQ(got.size(), c.lines) << what;
        EXPECT_EQ(got.front().compare(0, c.first.size(), c.first), 0) << what << ": " << got[0];
        EXPECT_EQ(got.back().compare(0, c.last.size(), c.last), 0) << what << ": " << got.back();
    }
}

// Ranges are printed in the order they are given, not in the order of the text: John comes before
// Genesis here.
TEST(Read, PlainAndSeveralRanges) {
    const QrnRun r = qrn("read --plain kjv 'John 11:35' 'Gen 1:1'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Jesus wept.\nIn the beginning God created the heaven and the earth.\n");
}

TEST(Read, WrongRangesTextsAndArguments) {
    struct Case {
        std::string args;
        std::string err;
    };
    const std::string probe = QRN_FIXTURES "/probe.tsv";
    const Case cases[] = {
        {"read kjv 'Hezekiah 1:1'", "qrn: read: no book named 'Hezekiah'\n"},
        {"read kjv 'Jud 1'", "qrn: read: 'Jud' could be Judges, Jude\n"},
        {"read web 'Jud 1'", "qrn: read: 'Jud' could be Judges, Judith, Jude\n"},
        {"read kjv 'Ma 1'", "qrn: read: 'Ma' could be Malachi, Matthew, Mark\n"},
        {"read kjv 'Jude 26'", "qrn: read: Jude 1 has 25 verses\n"},
        {"read kjv 'Jude 2:1'", "qrn: read: Jude has 1 chapter\n"},
        {"read kjv 'Tob 1'", "qrn: read: no book named 'Tob'\n"},
        {"read kjv 'John 3:16-'", "qrn: read: 'John 3:16-': the end of the range is missing\n"},
        {"read kjv 'Genesis 51'", "qrn: read: Genesis has 50 chapters\n"},
        {"read kjv 'Genesis 1:32'", "qrn: read: Genesis 1 has 31 verses\n"},
        {"read kjv 'Obadiah 1:22'", "qrn: read: Obadiah 1 has 21 verses\n"},
        {"read kjv 'Genesis 0:1'", "qrn: read: 'Genesis 0:1': chapters and verses count from 1\n"},
        {"read kjv 'Genesis 99999999999'", "qrn: read: Genesis has 50 chapters\n"},
        {"read kjv 'Exodus 1:1-Genesis 1:1'",
         "qrn: read: 'Exodus 1:1-Genesis 1:1' ends before it begins\n"},
        {"read kjv 'John 3:18-16'", "qrn: read: 'John 3:18-16' ends before it begins\n"},
        {"read kjv 'John 3:16' 'Nowhere'", "qrn: read: no book named 'Nowhere'\n"},
        {"read kjv ''", "qrn: read: no book given\n"},
        {"read /nonexistent.qrn 'Genesis 1:1'", "qrn: read: /nonexistent.qrn: no such file\n"},
        {"read nosuchtext 'Genesis 1:1'", "qrn: read: no text named 'nosuchtext' in "},
        {"read kjv", "qrn: read: expected TEXT and at least one RANGE\nusage: qrn read "},
        {"read kjv,nosuchtext 'John 3:16'", "qrn: read: no text named 'nosuchtext' in "},
        {"read kjv,,web 'John 3:16'", "qrn: read: empty text name in 'kjv,,web'\n"},
        {"read kjv,web 'Tobit 1:1'", "qrn: read: no book named 'Tobit'\n"},  // in the first
        {"pack --versification luther a.tsv b.qrn",
         "qrn: pack: --versification: 'luther' is no numbering (english or german)\n"},
        {"read --bold kjv 'Gen 1:1'", "qrn: read: unknown option '--bold'\nusage: qrn read "},
        {"search kjv", "qrn: search: expected TEXT and at least one WORD\nusage: "},
        {"search --max x kjv god", "qrn: search: --max needs a number, not 'x'\nusage: "},
        {"search kjv '...'", "qrn: search: '...' holds no letter or digit\nusage: "},
        {"search --book Hezekiah kjv god", "qrn: search: no book named 'Hezekiah'\n"},
        {"info", "qrn: info: expected TEXT\nusage: qrn info [--books] TEXT\n"},
        {"check", "qrn: check: expected FILE\nusage: qrn check FILE...\n"},
        {"list /nonexistent", "qrn: list: /nonexistent: no such directory\n"},
        {"frobnicate", "qrn: unknown command 'frobnicate'"},
        {"", "usage: qrn COMMAND [ARGUMENTS]\n"},
    };
    for (const Case& c : cases) {
        const QrnRun r = qrn(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err.compare(0, c.err.size(), c.err), 0) << c.args << ": " << r.err;
    }
    // A file that is read but is no sound text: status 1, as for every text not sound.
    for (const char* command : {"read", "info", "search"}) {
        const std::string args =
            std::string(command) + " " + probe + (std::string(command) == "info" ? "" : " Gen");
        const QrnRun r = qrn(args);
        EXPECT_EQ(r.status, 1) << args;
        const std::string err =
            std::string("qrn: ") + command + ": " + probe + ": not a readable .qrn text";
        EXPECT_EQ(r.err.compare(0, err.size(), err), 0) << args << ": " << r.err;
    }
}

// A book whose name holds a control character is named by its beginning, and shown without it.
TEST(Read, BookNameWithAControlCharacter) {
    qrntest::TempDir dir;
    qrntest::RawText raw = qrntest::example_raw();
    // The name is changed in the raw form before the file is built, so that the packed text really
    // holds the escape byte.
    raw.books[0] = "Alpha\x1b[31mRed";
    const std::string file = dir.write("book.qrn", qrntest::build_raw(raw));
    for (const char* name : {"Alpha", "alpha\x1b[31mred"}) {
        const QrnRun r = qrn("read " + file + " '" + name + " 1:1'");
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        // The escape byte alone is replaced by U+FFFD. The characters after it are ordinary text
        // and stay, but without the escape a terminal no longer takes them as a colour command.
        EXPECT_EQ(r.out, "Alpha\uFFFD[31mRed 1:1 Am Anfang war Gott.\n") << name;
    }
}

// Several texts side by side: a line with the reference of the first text's verse, then one
// line per text, its name padded; a text that lacks the book gives its name alone.
TEST(Read, SeveralTextsSideBySide) {
    QrnRun r = qrn("read kjv,web,rv1909 'John 3:16-17'");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = lines(r.out);
    // Two verses with one reference line and three text lines each.
    ASSERT_EQ(got.size(), 8u) << r.out;
    // Names are padded to the longest, rv1909 with six letters, and two blanks follow: "kjv" gets
    // 3 + 2 = 5 blanks, so the verses start in one column.
    const char* starts[] = {"John 3:16",
                            "  kjv     For God so loved the world, that he gave his only begotten",
                            "  web     For God so loved the world, that he gave his only born Son",
                            "  rv1909  Porque de tal manera amó Dios al mundo",
                            "John 3:17",
                            "  kjv     For God sent not his Son",
                            "  web     For God didn’t send his Son",
                            "  rv1909  Porque no envió Dios"};
    for (std::size_t i = 0; i < got.size(); ++i) {
        // rfind with position 0 can match at the start alone, which makes it a test for a prefix.
        EXPECT_EQ(got[i].rfind(starts[i], 0), 0u) << got[i];
    }
    // The prefix test above would also accept a reference line with text behind it, so this one is
    // compared in full.
    EXPECT_EQ(got[0], "John 3:16");

    // web comes first here because the first text has to know the book; the same range with kjv
    // first is refused. The line of kjv for Tobit is its name without trailing blanks.
    r = qrn("read web,kjv 'Tob 1:1' 'Jude 1:25'");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lacking = lines(r.out);
    ASSERT_EQ(lacking.size(), 6u) << r.out;
    EXPECT_EQ(lacking[0], "Tobit 1:1");
    EXPECT_EQ(lacking[2], "  kjv");
    EXPECT_EQ(lacking[3], "Jude 1:25");
    EXPECT_EQ(lacking[5].rfind("  kjv  To the only wise God", 0), 0u) << lacking[5];

    // --plain drops the reference lines but keeps the names, which are needed to tell the texts
    // apart.
    r = qrn("read --plain kjv,web 'John 11:35'");
    EXPECT_EQ(r.out, "  kjv  Jesus wept.\n  web  Jesus wept.\n") << r.err;
}

// The names of German Bibles give their books' codes: when packing a source that names a book
// without its code, and when opening a file packed without it. The columns beside another
// text then hold its verses.
TEST(Read, LuthersNamesGetTheirCodes) {
    qrntest::TempDir dir;
    const std::string src =
        dir.write("luther.tsv",
                  "# name\tLuther Probe\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n"
                  "AT\tPsalter\t1\t1\tWohl dem, der nicht wandelt\n"
                  "AT\tHohelied\t1\t1\tDas Hohelied Salomos\n"
                  "AT\tDas erste Buch der Könige\t1\t1\tUnd da der König David alt war\n");
    const std::string packed = dir.file("luther.qrn");
    ASSERT_EQ(qrn("pack " + src + " " + packed).status, 0);
    QrnRun r = qrn("info --books " + packed);
    EXPECT_EQ(r.out.substr(0, r.out.find('\t', r.out.find("\n1KI"))),
              "PSA\tPsalter\t1\t1\nSNG\tHohelied\t1\t1\n1KI")
        << r.out;
    r = qrn("read kjv," + packed + " 'Song 1:1'");
    EXPECT_EQ(lines(r.out).at(2), "  luther  Das Hohelied Salomos") << r.out;

    // A file that stores no code for its book gets it at opening.
    qrntest::RawText raw = qrntest::example_raw();
    raw.books = {"Hohelied"};
    raw.misc.push_back("codes=-");
    const std::string old = dir.write("old.qrn", qrntest::build_raw(raw));
    r = qrn("info --books " + old);
    EXPECT_EQ(r.out.rfind("SNG\tHohelied\t", 0), 0u) << r.out;
    r = qrn("info " + old);
    EXPECT_NE(r.out.find("book codes:  1 of 1, stored in the file, 1 of them from the book names"),
              std::string::npos)
        << r.out;
}

// A text in German numbering, packed with its numbering stored or recognised from its counts,
// read beside the English one: each verse beside the verse of the same meaning, with its own
// reference where that differs.
TEST(Read, TextsOfTheGermanAndTheEnglishNumbering) {
    qrntest::TempDir dir;
    std::string source =
        "# name\tLuther Probe\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n";
    // Verses per chapter in the German numbering. The English one ends chapter 2 at verse 32, five
    // later, so English 2:28-32 is German 3:1-5 and English chapter 3 is German chapter 4.
    const std::uint32_t joel[] = {20, 27, 5, 21};
    for (std::uint32_t c = 1; c <= 4; ++c) {
        for (std::uint32_t v = 1; v <= joel[c - 1]; ++v) {
            // The text of a verse repeats its own number, with a comma, so the output shows which
            // verse of the source was chosen even where no reference is printed.
            source += "AT\tJoel\t" + std::to_string(c) + "\t" + std::to_string(v) + "\tJoel " +
                      std::to_string(c) + "," + std::to_string(v) + "\n";
        }
    }
    const std::string src = dir.write("luther.tsv", source);
    const std::string counted = dir.file("luther.qrn"), stored = dir.file("stored.qrn"),
                      english = dir.file("english.qrn");
    // One source is packed three ways: with no numbering given, as German and as English. The
    // first two must behave alike when read; the third shows that a stored numbering outranks what
    // the counts suggest.
    ASSERT_EQ(qrn("pack " + src + " " + counted).status, 0);
    ASSERT_EQ(qrn("pack --versification german " + src + " " + stored).status, 0);
    ASSERT_EQ(qrn("pack --versification=english " + src + " " + english).status, 0);
    const struct {
        std::string file, numbering;
    } infos[] = {{counted, "german, from the verse counts"},
                 {stored, "german, stored in the file"},
                 {english, "english, stored in the file"}};
    for (const auto& c : infos) {
        const QrnRun r = qrn("info " + c.file);
        // The newline in front ties the field to the start of a line, the one behind it excludes a
        // longer value.
        EXPECT_NE(r.out.find("\nnumbering:   " + c.numbering + "\n"), std::string::npos) << r.out;
        // The stored numbering is an entry of the misc list, but one that info knows, so it must
        // not turn up again among the unknown extras.
        EXPECT_EQ(r.out.find("extra:"), std::string::npos) << r.out;
    }

    // The label is the file name without its ending. Both have six letters, so one expected output
    // with the same padding serves both files.
    const std::pair<std::string, std::string> germans[] = {{counted, "luther"}, {stored, "stored"}};
    for (const auto& [file, label] : germans) {
        QrnRun r = qrn("read kjv," + file + " 'Joel 2:32-3:1' 'John 3:16'");
        EXPECT_EQ(r.status, 0) << r.err;
        // English 2:32 stands beside German 3:5, since 32 - 27 = 5, and 3:1 beside 4:1; the
        // reference in brackets appears because it differs. The probe has no John, so its line
        // there is the name alone.
        EXPECT_EQ(
            r.out,
            "Joel 2:32\n"
            "  kjv     And it shall come to pass, that whosoever shall call on the name of "
            "the LORD shall be delivered: for in mount Zion and in Jerusalem shall be "
            "deliverance, as the LORD hath said, and in the remnant whom the LORD shall "
            "call.\n"
            "  " +
                label +
                "  [Joel 3:5] Joel 3,5\n"
                "Joel 3:1\n"
                "  kjv     For, behold, in those days, and in that time, when I shall bring "
                "again the captivity of Judah and Jerusalem,\n"
                "  " +
                label +
                "  [Joel 4:1] Joel 4,1\n"
                "John 3:16\n"
                "  kjv     For God so loved the world, that he gave his only begotten Son, that "
                "whosoever believeth in him should not perish, but have everlasting life.\n"
                "  " +
                label + "\n");
        // With the German text first the range is read in its numbering: Joel 3:1 is then the
        // English 2:28, whose beginning is expected from kjv. --plain leaves out the reference in
        // brackets too.
        r = qrn("read --plain " + file + ",kjv 'Joel 3:1'");
        const std::vector<std::string> got = lines(r.out);
        ASSERT_EQ(got.size(), 2u) << r.out;
        EXPECT_EQ(got[0], "  " + label + "  Joel 3,1");
        EXPECT_EQ(got[1].rfind("  kjv     And it shall come to pass afterward", 0), 0u) << got[1];
    }
    // Stored as English, its verses pair by number.
    const QrnRun r = qrn("read --plain kjv," + english + " 'Joel 3:1'");
    // at() throws if the output is too short, which fails the test instead of reading past the
    // end.
    EXPECT_EQ(lines(r.out).at(1), "  english  Joel 3,1") << r.out;
}

// Where a German verse holds two English ones, each text's verses stand in the row of the
// verse they belong to, whichever text comes first; a German Psalm title, which the KJV
// lacks, is a row of its own.
TEST(Read, VersesOneNumberingJoinsAndOneLacks) {
    qrntest::TempDir dir;
    std::string source =
        "# name\tLuther Probe\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n";
    const std::uint32_t psalms[] = {6, 12, 9, 9, 13, 11, 18, 10, 21, 18, 7, 9, 6};
    for (std::uint32_t c = 1; c <= 13; ++c) {
        for (std::uint32_t v = 1; v <= psalms[c - 1]; ++v) {
            const std::string place = std::to_string(c) + "\t" + std::to_string(v);
            source += "AT\tPsalmen\t" + place + "\tPsalm " + std::to_string(c) + "," +
                      std::to_string(v) + "\n";
        }
    }
    const std::string luther = dir.file("luther.qrn");
    ASSERT_EQ(
        qrn("pack --versification german " + dir.write("luther.tsv", source) + " " + luther).status,
        0);
    const std::string kjv5 =
        "But I have trusted in thy mercy; my heart shall rejoice in thy "
        "salvation.";
    const std::string kjv6 =
        "I will sing unto the LORD, because he hath dealt bountifully with me.";
    QrnRun r = qrn("read " + luther + ",kjv 'Ps 13:6'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Psalmen 13:6\n  luther  Psalm 13,6\n  kjv     [Psalms 13:5] " + kjv5 +
                         " [Psalms 13:6] " + kjv6 + "\n");
    r = qrn("read kjv," + luther + " 'Ps 13:5-6' 'Ps 3:1'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Psalms 13:5-6\n  kjv     [Psalms 13:5] " + kjv5 + " [Psalms 13:6] " + kjv6 +
                         "\n  luther  [Psalmen 13:6] Psalm 13,6\n"
                         "Psalmen 3:1 (luther)\n  kjv\n  luther  Psalm 3,1\n"
                         "Psalms 3:1\n  kjv     LORD, how are they increased that trouble me! "
                         "many are they that rise up against me.\n"
                         "  luther  [Psalmen 3:2] Psalm 3,2\n");
}

// Installed texts are found beside the program by file name, text name or a unique prefix;
// two texts that share a prefix are named in the message.
TEST(Texts, FoundByNameBesideTheProgram) {
    qrntest::TempDir dir;
    const std::string kjv = qrntest::read_file(QRN_OUT_DIR "/kjv.qrn");
    // The program is copied because it looks for texts beside itself: run from here it finds the
    // two copies below and not the bundled ones.
    dir.write("qrn", qrntest::read_file(kQrn));
    dir.write("kjv.qrn", kjv);
    dir.write("kjv2.qrn", kjv);
    // The copied program has to be executable before the shell can start it.
    ASSERT_EQ(std::system(("chmod +x " + dir.file("qrn")).c_str()), 0);
    const std::string local = dir.file("qrn");
    // A whole file name wins over a prefix, whatever its case: "KJV" means kjv.qrn although kjv2
    // begins the same way and both hold the same text name.
    for (const char* name : {"kjv", "KJV"}) {
        const QrnRun r = shell(local + " read --plain " + name + " 'John 11:35'");
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(r.out, "Jesus wept.\n") << name;
    }
    // The ambiguous name is refused in a list too, even when the text before it is found. The
    // message gives paths, since the text names are equal and could not tell the two apart.
    for (const char* texts : {"'king james'", "kjv2,'king james'"}) {
        const QrnRun r = shell(local + " read " + texts + " 'John 11:35'");
        EXPECT_EQ(r.status, 2) << texts;
        EXPECT_EQ(r.err, "qrn: read: 'king james' could be " + dir.file("kjv.qrn") +
                             " (King James Version), " + dir.file("kjv2.qrn") +
                             " (King James Version)\n")
            << texts;
    }
    QrnRun r = shell(local + " read --plain kjv,kjv2 'John 11:35'");
    // The padding follows the longest name in use, here the four letters of kjv2.
    EXPECT_EQ(r.out, "  kjv   Jesus wept.\n  kjv2  Jesus wept.\n") << r.err;
    r = shell(local + " list");
    EXPECT_EQ(r.status, 0) << r.err;
    // A heading and one row for each of the two copies.
    EXPECT_EQ(lines(r.out).size(), 3u) << r.out;

    ASSERT_EQ(std::system(("mkdir " + dir.file("empty")).c_str()), 0);
    r = qrn("list " + dir.file("empty"));
    // A directory that exists but holds no texts gives status 1; one that does not exist gives 2,
    // as in the table of wrong arguments.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qrn: list: no .qrn texts in " + dir.file("empty") + "\n");
}

TEST(Texts, ListAndInfo) {
    QrnRun r = qrn("list");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> rows = lines(r.out);
    ASSERT_GE(rows.size(), 4u) << r.out;
    EXPECT_EQ(rows[0].compare(0, 4, "FILE"), 0);
    auto row = [&rows](const std::string& file) {
        for (const std::string& line : rows) {
            if (line.compare(0, file.size() + 1, file + " ") == 0) {
                return line;
            }
        }
        return std::string();
    };
    EXPECT_NE(row("kjv.qrn").find("King James Version       2     66    31102"), std::string::npos)
        << r.out;
    EXPECT_NE(row("rv1909.qrn").find("Reina-Valera 1909"), std::string::npos) << r.out;
    // The WEB whole, its Greek Esther with it: a .qrw text.
    EXPECT_NE(row("web.qrw").find("World English Bible      3     83    37536"), std::string::npos)
        << r.out;

    r = qrn("info web");
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* field :
         {"name:        World English Bible\n",
          "parts:       3 (Old Testament, Deuterocanon, New Testament)\n", "books:       83\n",
          "verses:      37536\n", "book codes:  83 of 83, stored in the file\n"}) {
        EXPECT_NE(r.out.find(field), std::string::npos) << field << "\n" << r.out;
    }
    EXPECT_EQ(r.out.find("extra:"), std::string::npos) << r.out;

    r = qrn("info --books web");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> books = lines(r.out);
    ASSERT_EQ(books.size(), 83u) << r.out;
    EXPECT_EQ(books[0], "GEN\tGenesis\t50\t1533");
    EXPECT_EQ(books[41], "ESG\tEsther (Greek)\t1\t17");
    EXPECT_EQ(books[52], "PS2\tAdditional Psalm\t1\t7");
    EXPECT_EQ(books[82], "REV\tRevelation of John\t22\t405");
}

// Accents are ignored as case is, unless the search is exact (then case is still ignored).
TEST(Search, AccentsAreIgnoredUnlessExact) {
    const struct {
        const char* args;
        const char* count;
    } cases[] = {
        {"rv1909 corazón", "804\n"},
        {"rv1909 corazon", "804\n"},
        {"rv1909 CORAZON", "804\n"},
        {"rv1909 jehova", "5790\n"},
        {"rv1909 jehová", "5790\n"},
        {"--exact rv1909 corazon", "0\n"},
        {"--exact rv1909 CORAZÓN", "804\n"},
        {"-e rv1909 él", "3417\n"},
        {"rv1909 él", "13963\n"},
        {"rv1909 el", "13963\n"},
    };
    for (const auto& c : cases) {
        const QrnRun r = qrn(std::string("search --count ") + c.args);
        EXPECT_EQ(r.out, c.count) << c.args << ": " << r.err;
    }
    const QrnRun r = qrn("search --max 1 rv1909 jehova");
    EXPECT_EQ(r.out.rfind("Génesis 2:4 ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Jehová"), std::string::npos) << r.out;
}

TEST(Search, AgreesWithAPlainScanOfTheSource) {
    struct Case {
        std::string text;
        std::vector<std::string> terms;
        std::string book;  // only verses of this book (source name), when given
        std::string option;
    };
    const Case cases[] = {
        {"kjv", {"god", "so", "loved"}, "", ""},
        {"kjv", {"Jesus", "wept"}, "", ""},
        {"kjv", {"lov*"}, "", ""},
        {"kjv", {"so loved", "god"}, "", ""},  // a phrase: these words in this order
        {"kjv", {"faith hope"}, "", ""},       // punctuation may stand between them
        {"kjv", {"believe*", "life"}, "John", "--book jn"},
        {"kjv", {"charity"}, "I Corinthians", "--book '1 Cor'"},
        {"web", {"yes"}, "", ""},  // the WEB puts quotes around many words
        {"web", {"wisdom", "fear"}, "Sirach", "--book sir"},
        {"rv1909", {"señor", "dios", "jehová"}, "", ""},
        {"rv1909", {"ÉL", "dijo"}, "", "--exact"},  // "él", not "el"
    };
    std::map<std::string, std::vector<SourceVerse>> sources;
    for (const Case& c : cases) {
        std::vector<SourceVerse>& verses = sources[c.text];
        if (verses.empty()) {
            verses = read_source(c.text);
        }
        std::string expected;
        for (const SourceVerse& v : verses) {
            if (!c.book.empty() && v.book != c.book) {
                continue;
            }
            if (holds_all(words_of(v.text), c.terms)) {
                expected += v.ref + "\n";
            }
        }
        std::string args = c.option + " " + c.text;
        for (const std::string& t : c.terms) {
            args += " '" + t + "'";
        }
        const QrnRun r = qrn("search " + args);
        std::string refs;
        for (const std::string& line : lines(r.out)) {
            // The reference is "Book C:V": up to the blank after the first colon.
            refs += line.substr(0, line.find(' ', line.find(':'))) + "\n";
        }
        ASSERT_FALSE(expected.empty()) << args;
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
        EXPECT_EQ(refs, expected) << args;
        const QrnRun count = qrn("search --count " + args);
        EXPECT_EQ(count.out, std::to_string(lines(expected).size()) + "\n") << args;
    }
}

TEST(Search, CountMaxAndNothingFound) {
    QrnRun r = qrn("search --book John kjv jesus wept");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "John 11:35 Jesus wept.\n");
    r = qrn("search --max 2 --plain kjv 'beginning'");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(lines(r.out).size(), 2u);
    EXPECT_EQ(lines(r.out)[0], "In the beginning God created the heaven and the earth.");
    // Nothing found is status 1 with no message, which a script can tell from an error with status
    // 2. The second row needs both words in one verse, the third looks for a word in a book that
    // lacks it.
    for (const char* args : {"search kjv xyzzy", "search kjv jesus xyzzy",
                             "search --book Genesis kjv jesus", "search --count kjv xyzzy"}) {
        r = qrn(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_EQ(r.err, "") << args;
    }
    // Looks at the last run of the loop, so the row with --count has to stay last: it prints a
    // zero although its status is 1.
    EXPECT_EQ(r.out, "0\n");
}

// A keyboard's apostrophe, a backtick and the modifier letter apostrophe find the words the
// texts write with ’, in words and in phrases.
TEST(Search, ApostrophesMatchEachOther) {
    for (const char* text : {"kjv", "web"}) {
        const std::string word = std::string(text) == "kjv" ? "lord" : "yahweh";
        const QrnRun typeset = qrn(std::string("search -c ") + text + " '" + word + "\u2019s'");
        ASSERT_EQ(typeset.status, 0) << typeset.err;
        // Guards the comparison below, which would hold for two equal but nearly empty results as
        // well.
        ASSERT_GT(std::stoi(typeset.out), 100) << text;
        // The first mark closes the shell's quotes, adds an escaped apostrophe and opens them
        // again: 'lord'\''s' reaches qrn as lord's.
        for (const char* mark : {"'\\''", "`", "\u2018", "\u02bc"}) {  // "'" quoted for the shell
            const QrnRun r = qrn(std::string("search -c ") + text + " '" + word + mark + "s'");
            EXPECT_EQ(r.out, typeset.out) << text << " " << mark << ": " << r.err;
        }
    }
    // Here the shell gets double quotes, in which the apostrophe is an ordinary character.
    const QrnRun phrase = qrn("search -c kjv \"the lord's house\"");
    EXPECT_EQ(phrase.out, qrn("search -c kjv 'the lord\u2019s house'").out);
    // Two counts of zero would be equal too, so the phrase must be found at all.
    EXPECT_NE(phrase.out, "0\n");
}

TEST(Check, SoundFilesAndDamagedOnes) {
    QrnRun r = qrn("check " QRN_OUT_DIR "/kjv.qrn " QRN_OUT_DIR "/web.qrw " QRN_OUT_DIR
                   "/rv1909.qrn " QRN_FIXTURES "/example.qrn");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out).size(), 4u);
    EXPECT_NE(r.out.find("/kjv.qrn: sound: 2 parts, 66 books, 1189 chapters, 31102 verses"),
              std::string::npos)
        << r.out;

    qrntest::TempDir dir;
    std::string bytes = qrntest::example_qrn();
    bytes[56] = 1;        // verse index entry 0
    bytes[100] = '\x0e';  // a code past the dictionary
    const std::string bad = dir.write("bad.qrn", bytes);
    r = qrn("check " QRN_FIXTURES "/example.qrn " + bad);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, QRN_FIXTURES
                         "/example.qrn: sound: 1 parts, 1 books, 2 chapters, 3 verses, "
                         "7 words\n" +
                         bad +
                         ": warning: offset 56 (0x38): verse index: first entry is 1, must be 0 "
                         "(the reader accepts this)\n" +
                         bad +
                         ": offset 100 (0x64): verse 1: code names word 7, the "
                         "dictionary has 7\n");
    EXPECT_EQ(r.err, "qrn: check: " + bad + ": not sound: 1 fault, 1 warning\n");

    // Departures the reader accepts alone are warnings: the file passes.
    bytes[100] = '\x06';
    dir.write("bad.qrn", bytes);
    r = qrn("check " + bad);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, bad +
                         ": warning: offset 56 (0x38): verse index: first entry is 1, must be 0 "
                         "(the reader accepts this)\n" +
                         bad + ": opens, with 1 warning\n");

    // Book codes and a numbering that cannot be used are named; the file stays sound.
    qrntest::RawText raw = qrntest::example_raw();
    raw.misc.insert(raw.misc.end(), {"codes=GEN EXO", "versification=klingon"});
    const std::string extras = dir.write("extras.qrn", qrntest::build_raw(raw));
    r = qrn("check " + extras);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, extras +
                         ": warning: the stored book codes do not fit the books (one known "
                         "code or '-' for each, none twice); the codes are found from the book "
                         "names\n" +
                         extras +
                         ": warning: the stored verse numbering names none this program knows; "
                         "it is recognised from the verse counts\n" +
                         extras + ": sound: 1 parts, 1 books, 2 chapters, 3 verses, 7 words\n");

    r = qrn("check /nonexistent.qrn");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "qrn: check: /nonexistent.qrn: no such file\n");
}

// Reading and searching check the codes of the verses they decode or walk: a damaged verse is
// named like 'qrn check' names it, after the verses read before it; verses that are not
// reached are not checked.
TEST(Check, DamagedCodesFoundWhereTheyAreRead) {
    qrntest::TempDir dir;
    std::string bytes = qrntest::example_qrn();
    // The fault counts verses from 0, so its "verse 1" is the second of the text, Buch 1:2.
    bytes[100] = '\x0e';  // verse 1 names word 7 of 7
    const std::string bad = dir.write("bad.qrn", bytes);
    // Written once for read and used for search too, with the name of the command exchanged.
    const std::string fault = "qrn: read: " + bad +
                              ": not a readable .qrn text: offset 100 (0x64): verse 1: code "
                              "names word 7, the dictionary has 7 ('qrn check' lists every "
                              "fault)\n";
    QrnRun r = qrn("read " + bad + " 'Buch 1'");
    EXPECT_EQ(r.status, 1);
    // Verses are printed as they are decoded: 1:1 is already out when 1:2 fails, and it stays.
    EXPECT_EQ(r.out, "Buch 1:1 Am Anfang war Gott.\n");
    EXPECT_EQ(r.err, fault);
    r = qrn("read " + bad + " 'Buch 2'");
    // Chapter 2 lies behind the damaged verse but is read without decoding it, so the same file
    // gives a normal result.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Buch 2:1 Gott war.\n");
    r = qrn("search " + bad + " gott");
    EXPECT_EQ(r.status, 1);
    // Unlike read, search gives no part of its result: 1:1 holds the word, yet nothing is printed
    // once the walk has met the damaged verse.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "qrn: search:" + fault.substr(std::strlen("qrn: read:")));
    // The reader opens such a text, and so does info.
    r = qrn("info " + bad);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("verses:"), std::string::npos) << r.out;
}

// A reader that stops early (head) ends the command quietly with its normal status.
TEST(Output, ClosedPipeEndsQuietly) {
    // The outputs are far larger than a pipe holds, so qrn is still writing when head leaves after
    // the first line; a short output would fit in the pipe and not meet the closed end.
    for (const char* args : {"read kjv 'Genesis 1:1-Revelation 22:21'", "search kjv the",
                             "read --plain web 'Gen-Rev'"}) {
        // The status of qrn goes to stderr, past head.
        const QrnRun r = shell("{ " + kQrn + " " + args + "; echo status $? >&2; } | head -1");
        // The status is echoed within the braces, because the pipeline itself would give that of
        // head. Exact equality also shows that qrn wrote no message of its own.
        EXPECT_EQ(r.err, "status 0\n") << args;
        EXPECT_EQ(lines(r.out).size(), 1u) << args;
    }
    // Any other write error is one.
    const QrnRun full = qrn("read kjv 'Gen 1' >/dev/full");
    // /dev/full refuses each write for lack of space, so it stands for a full disk without needing
    // one.
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "qrn: read: write error: No space left on device\n");
}

// A text file cut short by another program while qrn reads it: a message and the status of
// an input error, never a crash. qrn stalls on a pipe that is read only later, the file is
// cut meanwhile; had qrn not opened it yet, it refuses the short file, with status 2 too.
TEST(Input, FileCutShortWhileItIsRead) {
    qrntest::TempDir dir;
    const std::string path = dir.file("cut.qrn");
    const std::string copy = "cp " QRN_OUT_DIR "/kjv.qrn " + path;
    ASSERT_EQ(std::system(copy.c_str()), 0);
    // The order in time: qrn fills the pipe and stalls because its reader sleeps for a second;
    // after 0.3 seconds the file is cut; then the reader drains the pipe and qrn goes on into the
    // part that is gone. The final wait keeps the shell until the pipeline has ended, so stderr is
    // complete.
    const QrnRun r = shell("{ " + kQrn + " read " + path +
                           " 'Genesis 1:1-Revelation 22:21'; echo status $? >&2; }"
                           " | { sleep 1; cat >/dev/null; } & sleep 0.3; truncate -s 700000 " +
                           path + "; wait");
    // The expected ending is nine characters long, newline included. Death by a signal would show
    // here as 128 plus the number of the signal, for example "status 135".
    EXPECT_EQ(r.err.substr(r.err.size() - 9), "status 2\n") << r.err;
    // The message has to come first, before the echoed status, so a silent failure does not pass.
    EXPECT_EQ(r.err.find("qrn: "), 0u) << r.err;
}

// The user's own texts in $XDG_DATA_HOME/quirn come after those beside the program; a text
// whose name is listed already is left out. pack --install writes there.
TEST(UserTexts, InstalledListedAndFound) {
    qrntest::TempDir dir;
    const std::string data = dir.file("data home ä");  // a blank and a byte beyond ASCII
    // An assignment before the command holds for that process alone and replaces the directory set
    // for the whole test program. The quotes keep the blank in the path together.
    const std::string env = "XDG_DATA_HOME='" + data + "' " + kQrn;
    QrnRun r = shell(env + " pack --install " QRN_FIXTURES "/probe.tsv");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string installed = data + "/quirn/probe.qrn";
    // Stdout holds the path and nothing else, so that a script can use it directly.
    EXPECT_EQ(r.out, installed + "\n");
    // A copy of a bundled text under another file name: the same name, so left out.
    dir.write("data home ä/quirn/king james.qrn", qrntest::read_file(QRN_OUT_DIR "/kjv.qrn"));

    r = shell(env + " list");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> rows = lines(r.out);
    // A heading, three bundled texts and the probe. The copy under the name king james.qrn has no
    // row, since its text name is already taken by the one beside the program.
    ASSERT_EQ(rows.size(), 5u) << r.out;
    EXPECT_EQ(rows[4].compare(0, installed.size() + 1, installed + " "), 0) << r.out;
    EXPECT_NE(rows[4].find("Probe"), std::string::npos) << r.out;
    r = shell(env + " list --names");
    // Names to type, without the ending .qrn: those beside the program first, then the user's.
    EXPECT_EQ(r.out, "kjv\nrv1909\nweb\nprobe\n");

    r = shell(env + " read --plain probe 'Buch 1:1'");
    EXPECT_EQ(r.out, "Am Anfang war Gott.\n") << r.err;
    // Two files on disk carry this name, but the copy was left out of the search as well as of the
    // list, so one match remains.
    r = shell(env + " read --plain 'king james' 'John 11:35'");  // not ambiguous
    EXPECT_EQ(r.out, "Jesus wept.\n") << r.err;
    r = shell(env + " info nosuchtext");
    EXPECT_EQ(r.status, 2);
    // When no text fits, the message names the user's directory as the second place that was
    // searched.
    EXPECT_NE(r.err.find(" or " + data + "/quirn "), std::string::npos) << r.err;
}

// A user's text whose file name is that of a text beside the program: installing it warns,
// the plain name means the one beside the program, and list --names gives the user's one by
// its path. File names are listed without their control characters.
TEST(UserTexts, SameFileNameAsAnInstalledText) {
    qrntest::TempDir dir;
    const std::string env = "XDG_DATA_HOME=" + dir.path() + " " + kQrn;
    // File name and text name differ on purpose: the file clashes with the bundled kjv, while the
    // text inside is still called Probe.
    const std::string source = dir.write("kjv.tsv", qrntest::read_file(QRN_FIXTURES "/probe.tsv"));
    QrnRun r = shell(env + " pack --install " + source);
    const std::string mine = dir.file("quirn/kjv.qrn");
    // The clash is a warning, not a refusal: the text is installed and the status stays 0.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, mine + "\n");
    EXPECT_EQ(r.err, "qrn: pack: warning: " QRN_OUT_DIR
                     "/kjv.qrn has this file name too: 'kjv' means that one; name this text by "
                     "its name ('Probe') or its path\n");
    r = shell(env + " read --plain kjv 'John 11:35'");
    EXPECT_EQ(r.out, "Jesus wept.\n") << r.err;
    // The two ways the warning offers, both leading past the file name that belongs to the other
    // text.
    for (const std::string& text : {std::string("Probe"), mine}) {
        r = shell(env + " read --plain '" + text + "' 'Buch 1:1'");
        EXPECT_EQ(r.out, "Am Anfang war Gott.\n") << text << ": " << r.err;
    }
    r = shell(env + " read --plain k 'Buch 1:1'");  // a prefix of both: the message names paths
    EXPECT_EQ(r.err, "qrn: read: 'k' could be " QRN_OUT_DIR "/kjv.qrn (King James Version), " +
                         mine + " (Probe)\n");

    // A second copy of the same text. Both user files hold the name Probe and both are listed:
    // having the same name as another user's text does not leave one out.
    dir.write("quirn/red\x1b[31m.qrn", qrntest::read_file(mine));
    r = shell(env + " list --names");
    // kjv would mean the bundled text, so the user's one is listed by its path. The other needs no
    // path, but its escape byte is replaced.
    EXPECT_EQ(r.out, "kjv\nrv1909\nweb\n" + mine + "\nred\uFFFD[31m\n");
    // What list --names prints should work as an argument. The name with U+FFFD is exempt, because
    // the file on disk has the escape byte in that place.
    for (const std::string& line : lines(r.out)) {
        r = shell(env + " info '" + line + "'");
        EXPECT_TRUE(r.status == 0 || line.find("\uFFFD") != std::string::npos) << line << r.err;
    }
}

// Installing never overwrites a user's text of another name: a second "mine.tsv" of another
// name gets a free file name, and says so; the same name again updates the user's file, and
// says so; a name listed already (here a bundled text's) is refused and leaves nothing behind.
TEST(UserTexts, InstallKeepsEveryTextAndRefusesANameListedAlready) {
    qrntest::TempDir dir;
    const std::string env = "XDG_DATA_HOME=" + dir.path() + " " + kQrn;
    const auto source = [](const std::string& name, const std::string& text) {
        return "# name\t" + name +
               "\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\nAT\tGenesis\t1\t1\t" + text +
               "\n";
    };
    const std::string mine = dir.file("quirn/mine.qrn"), other = dir.file("quirn/mine-2.qrn");
    ASSERT_EQ(shell("cd " + dir.path() + " && mkdir a b c").status, 0);
    const struct {
        std::string source, name, text;
        int status;
        std::string out, err;
    } cases[] = {
        {"a/mine.tsv", "Meine Bibel", "Eins.", 0, mine + "\n", ""},
        {"b/mine.tsv", "Andere Bibel", "Zwei.", 0, other + "\n",
         "qrn: pack: " + mine + " holds another text ('Meine Bibel'): installed as " + other +
             "\n"},
        {"c/mine.tsv", "Andere Bibel", "Drei.", 0, other + "\n",
         "qrn: pack: 'Andere Bibel' updated: the text of this name in " + other + " is replaced\n"},
        {"eng-us-oeb.osis.tsv", "King James Version", "Vier.", 2, "",
         "qrn: pack: the text could not be added: the translation 'King James Version' is there "
         "already (" QRN_OUT_DIR "/kjv.qrn)\n"},
    };
    for (const auto& c : cases) {
        const QrnRun r =
            shell(env + " pack --install " + dir.write(c.source, source(c.name, c.text)));
        EXPECT_EQ(r.status, c.status) << c.source;
        EXPECT_EQ(r.out, c.out) << c.source;
        EXPECT_EQ(r.err, c.err) << c.source;
    }
    EXPECT_EQ(shell("ls -A " + dir.file("quirn")).out, "mine-2.qrn\nmine.qrn\n");
    EXPECT_EQ(shell(env + " read --plain 'Meine Bibel' 'Gen 1:1'").out, "Eins.\n");
    EXPECT_EQ(shell(env + " read --plain 'Andere Bibel' 'Gen 1:1'").out, "Drei.\n");
}

// A missing, broken or unnamed user directory adds nothing and costs nothing; only
// pack --install, which needs it, says what is wrong.
TEST(UserTexts, MissingOrBrokenDirectory) {
    qrntest::TempDir dir;
    dir.write("quirn", "");  // a file where the directory would be
    struct Case {
        // The first is handed to the env command, so it can set variables or remove them with -u.
        // An empty second field means that no installation is tried.
        std::string env, install_error;
    };
    // A missing directory is no error for pack --install, which creates it, so that row expects no
    // message. The name of 5000 letters is beyond what Linux allows for a path.
    const Case cases[] = {
        {"XDG_DATA_HOME=" + dir.file("missing"), ""},
        {"XDG_DATA_HOME=" + dir.path(), "qrn: pack: " + dir.file("quirn") + ": "},
        {"XDG_DATA_HOME=/" + std::string(5000, 'x'), "qrn: pack: /xxxx"},
        {"-u XDG_DATA_HOME -u HOME",
         "qrn: pack: no directory for the user's texts: neither XDG_DATA_HOME nor HOME is set\n"},
    };
    for (const Case& c : cases) {
        const std::string run = "env " + c.env + " " + kQrn;
        QrnRun r = shell(run + " list");
        EXPECT_EQ(r.status, 0) << c.env << ": " << r.err;
        // A heading and the three bundled texts: the user's directory adds no row in any of these
        // cases.
        EXPECT_EQ(lines(r.out).size(), 4u) << c.env << ": " << r.out;
        r = shell(run + " read --plain kjv 'John 11:35'");
        EXPECT_EQ(r.out, "Jesus wept.\n") << c.env << ": " << r.err;
        // The row with the missing directory is passed over here, since installing would succeed
        // and create it.
        if (!c.install_error.empty()) {
            r = shell(run + " pack --install " QRN_FIXTURES "/probe.tsv");
            EXPECT_EQ(r.status, 2) << c.env;
            EXPECT_EQ(r.err.compare(0, c.install_error.size(), c.install_error), 0)
                << c.env << ": " << r.err;
        }
    }
    // A relative XDG_DATA_HOME is ignored for the default below HOME.
    const QrnRun r = shell("env XDG_DATA_HOME=relative HOME=" + dir.file("home") + " " + kQrn +
                           " pack --install " QRN_FIXTURES "/probe.tsv");
    // The home directory of this command is a path in the temporary one, so nothing is written to
    // the real home of whoever runs the test.
    EXPECT_EQ(r.out, dir.file("home") + "/.local/share/quirn/probe.qrn\n") << r.err;
}

// Options by the rules of GNU tools, in every command: values joined or apart, grouped short
// options, options after operands, abbreviated long options, "--" ending the options.
TEST(Options, GnuForms) {
    // out is compared in full and err by its beginning, so an empty err makes no demand on stderr
    // and a usage text may follow the message.
    struct Case {
        std::string args;
        int status;
        std::string out, err;
    };
    const std::string john = "John 11:35 Jesus wept.\n";
    // In "-cm3" c takes no value, so m follows in the same group and takes the rest, 3. "--co" and
    // "--pl" suffice as beginnings of --count and --plain. An option that needs a value takes the
    // next argument even if it starts with '-': "-m -3" fails as a number, not as an unknown
    // option. After "--", "-x" is a plain operand.
    const Case cases[] = {
        {"search kjv --max=1 --book John wept", 0, john, ""},
        {"search kjv --max 1 --book=John wept", 0, john, ""},
        {"search -m1 -bJohn kjv wept", 0, john, ""},
        {"search -m 1 -b John kjv wept", 0, john, ""},
        {"search -cm3 kjv god", 0, "3\n", ""},
        {"search kjv god -c -m 3", 0, "3\n", ""},
        {"search --co --pl -bJohn kjv jesus wept", 0, "1\n", ""},
        {"read kjv 'John 11:35' --plain", 0, "Jesus wept.\n", ""},
        {"read --plain -- kjv 'John 11:35'", 0, "Jesus wept.\n", ""},
        {"read kjv -- --plain", 2, "", "qrn: read: no book named '--plain'\n"},
        {"list -- -x", 2, "", "qrn: list: -x: no such directory\n"},
        {"list --names -- -", 2, "", "qrn: list: -: no such directory\n"},
        {"check -- -", 2, "", "qrn: check: -: no such file\n"},
        {"search kjv god --max", 2, "", "qrn: search: option '--max' needs a value\nusage: "},
        {"search kjv god -m", 2, "", "qrn: search: option '-m' needs a value\nusage: "},
        {"search -cx kjv god", 2, "", "qrn: search: unknown option '-x'\nusage: "},
        {"read --plain=yes kjv Gen", 2, "", "qrn: read: option '--plain' takes no value\n"},
        {"read --bold=x kjv Gen", 2, "", "qrn: read: unknown option '--bold'\nusage: "},
        {"info --names kjv", 2, "", "qrn: info: unknown option '--names'\nusage: "},
        {"search -m -3 kjv god", 2, "", "qrn: search: --max needs a number, not '-3'\n"},
        {"pack -vx a b", 2, "", "qrn: pack: unknown option '-x'\nusage: "},
    };
    for (const Case& c : cases) {
        const QrnRun r = qrn(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err.compare(0, c.err.size(), c.err), 0) << c.args << ": " << r.err;
    }
}

// Output that cannot be written (a full disk) is an error of every command, help and version
// included: one line on stderr and status 2.
TEST(Output, FailedWriteIsAnError) {
    qrntest::TempDir dir;
    const std::string install = "env XDG_DATA_HOME=" + dir.path() + " " + kQrn +
                                " pack --install " QRN_FIXTURES "/probe.tsv";
    // Both long and short outputs are covered: a single short line may sit in a buffer until the
    // program ends, so the error can appear as late as the final flush.
    for (const std::string& line :
         {kQrn + " --help", kQrn + " --version", kQrn + " help read", kQrn + " read --help",
          kQrn + " read kjv 'Gen 1'", kQrn + " list", kQrn + " search --count kjv god", install}) {
        // Stdout alone goes to the full device; stderr is still captured, which is what the checks
        // below read.
        const QrnRun r = shell(line + " >/dev/full");
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_EQ(lines(r.err).size(), 1u) << line << ": " << r.err;
        EXPECT_NE(r.err.find("write error: No space left on device"), std::string::npos)
            << line << ": " << r.err;
    }
}

TEST(Help, EveryCommandDescribesItself) {
    QrnRun r = qrn("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* command : {"list", "info", "read", "search", "pack", "check"}) {
        // The newline and two blanks tie the name to the start of a line in the list of commands,
        // so a mention elsewhere in the help does not count.
        EXPECT_NE(r.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
        const QrnRun help = qrn(std::string(command) + " --help");
        EXPECT_EQ(help.status, 0) << command;
        // 11 is the length of "usage: qrn " with its final blank; adding that of the command gives
        // the whole expected beginning.
        EXPECT_EQ(
            help.out.compare(0, 11 + std::strlen(command), std::string("usage: qrn ") + command), 0)
            << help.out;
    }
}

}  // namespace

// What the bundled KJV holds beside its verses: printed on request, searched, counted and
// checked; plain reading prints what it printed before.
namespace extras_cli {

TEST(Extras, ReadPrintsHeadingsNotesAndStrongsNumbersOnRequest) {
    struct Case {
        std::string args, out;
    } const cases[] = {
        {"read --strong kjv 'Gen 1:1'",
         "Genesis 1:1 In the beginning<H7225> God<H430> created<H1254> the heaven<H8064> "
         "and<H853> the earth<H776>.\n"},
        {"read --notes --plain kjv 'Gen 1:5'",
         "And God called the light Day, and the darkness he called Night. And the evening and "
         "the morning were the first day.[a]\n"
         "  [a] And the evening\xE2\x80\xA6: Heb. And the evening was, and the morning was "
         "etc.\n"},
        {"read --headings kjv 'Ps 3:1'",
         "A Psalm of David, when he fled from Absalom his son.\n"
         "Psalms 3:1 LORD, how are they increased that trouble me! many are they that rise up "
         "against me.\n"},
        // Without the options, and for a text without extras, nothing changes.
        {"read kjv 'Ps 3:1'",
         "Psalms 3:1 LORD, how are they increased that trouble me! many are they that rise up "
         "against me.\n"},
        {"read --notes --strong web 'Gen 1:1'",
         "Genesis 1:1 In the beginning, God created the heavens and the earth.\n"},
        // The words of Jesus between guillemets, closing after the verse's last word; the
        // list names what the options name.
        {"read --jesus --notes kjv 'Mat 5:2-3'",
         "Matthew 5:2 And he opened his mouth, and taught them, saying,\n"
         "Matthew 5:3 \xC2\xAB"
         "Blessed are the poor in spirit: for theirs is the kingdom of "
         "heaven.\xC2\xBB\n"},
        {"read --extras=jesus,strong --plain kjv 'John 11:35' 'Mat 5:3'",
         "Jesus<G2424> wept<G1145>.\n"
         "\xC2\xAB"
         "Blessed<G3107> are the poor<G4434> in spirit<G4151>: for<G3754> theirs<G846> "
         "is<G2076> the kingdom<G932> of heaven<G3772>.\xC2\xBB\n"},
        // Side by side: a text's headings before its line and its notes after it, indented
        // to the verses; a text without them reads as without the options.
        {"read --extras all kjv,web 'Ps 3:1' 'Gen 1:5'",
         "Psalms 3:1\n"
         "       A Psalm<H4210> of David<H1732>, when he fled<H1272> from<H6440> Absalom<H53> "
         "his son<H1121>.\n"
         "  kjv  LORD<H3068>, how are they increased<H7231> that trouble<H6862> me! many<H7227> "
         "are they that rise up<H6965> against me.\n"
         "  web  Yahweh, how my adversaries have increased! Many are those who rise up against "
         "me.\n"
         "Genesis 1:5\n"
         "  kjv  And God<H430> called<H7121> the light<H216> Day<H3117>, and the "
         "darkness<H2822> he called<H7121> Night<H3915>. And the evening<H6153> and the "
         "morning<H1242> were the first<H259> day<H3117>.[a]\n"
         "         [a] And the evening\xE2\x80\xA6: Heb. And the evening was, and the morning "
         "was etc.\n"
         "  web  God called the light \xE2\x80\x9C"
         "day\xE2\x80\x9D, and the darkness he called "
         "\xE2\x80\x9Cnight\xE2\x80\x9D. There was evening and there was morning, the first "
         "day.\n"},
        {"read --jesus --plain web,kjv 'John 11:35'", "  web  Jesus wept.\n  kjv  Jesus wept.\n"},
    };
    for (const Case& c : cases) {
        const QrnRun r = qrn(c.args);
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
    const QrnRun r = qrn("read --extras=notes,colour kjv 'Gen 1:1'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("'colour' is none of headings"), std::string::npos) << r.err;
}

// Morphology codes after their words, after the Strong's numbers, from a text whose words
// are split into morphemes as the Hebrew Bible's OSIS writes them; the same from the .qrw
// text it packs into and from a .qrn text with its .qrx beside it.
TEST(Extras, ReadPrintsMorphologyOfQrwAndQrnTexts) {
    qrntest::TempDir dir;
    const std::string osis =
        "<osis><osisText><div type='book' osisID='Gen'><chapter osisID='Gen.1'>"
        "<verse osisID='Gen.1.1'><w lemma='b/7225' morph='HR/Ncfsa'>%s</w> "
        "<w lemma='1254 a' morph='HVqp3ms'>%s</w> <w lemma='430' morph='HNcmpa'>%s</w>"
        "<seg type='x-sof-pasuq'>:</seg></verse></chapter></div></osisText></osis>";
    const auto fill = [&](const char* a, const char* b, const char* c) {
        std::string s = osis;
        for (const char* w : {a, b, c}) {
            s.replace(s.find("%s"), 2, w);
        }
        return s;
    };
    // Genesis 1:1's first words in Hebrew, and in a Latin transliteration.
    const std::string hebrew = fill(
        "\xD7\x91\xD6\xBC\xD6\xB0/\xD7\xA8\xD6\xB5\xD7\x90\xD7\xA9\xD7\x81\xD6\xB4\xD7\x99\xD7\xAA",
        "\xD7\x91\xD6\xBC\xD6\xB8\xD7\xA8\xD6\xB8\xD7\x90",
        "\xD7\x90\xD6\xB1\xD7\x9C\xD6\xB9\xD7\x94\xD6\xB4\xD7\x99\xD7\x9D");
    const std::string latin = fill("be/reshit", "bara", "elohim");
    const std::string wide = dir.file("wlc.qrw"), narrow = dir.file("latin.qrn");
    ASSERT_EQ(qrn("pack " + dir.write("wlc.osis", hebrew) + " " + dir.file("wlc.qrn")).status, 0);
    ASSERT_EQ(qrn("pack " + dir.write("latin.osis", latin) + " " + narrow).status, 0);
    // The Hebrew words as the text reads them back, without the morphemes' '/'.
    std::vector<std::string> w;
    {
        std::istringstream words(qrn("read --plain " + wide + " 'Gen 1:1'").out);
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
    }
    ASSERT_EQ(w.size(), 3u);
    ASSERT_EQ(w[0].find('/'), std::string::npos) << w[0];
    w[2].pop_back();  // the ':'
    struct Case {
        std::string args, out;
    } const cases[] = {
        {"read --morph " + narrow + " 'Gen 1:1'",
         "Genesis 1:1 bereshit{HR/Ncfsa} bara{HVqp3ms} elohim{HNcmpa}:\n"},
        {"read --extras=strong,morph --plain " + narrow + " 'Gen 1:1'",
         "bereshit<H7225>{HR/Ncfsa} bara<H1254a>{HVqp3ms} elohim<H430>{HNcmpa}:\n"},
        {"read --strong --morph --plain " + narrow + "," + wide + " 'Gen 1:1'",
         "  latin  bereshit<H7225>{HR/Ncfsa} bara<H1254a>{HVqp3ms} elohim<H430>{HNcmpa}:\n"
         "  wlc    " +
             w[0] + "<H7225>{HR/Ncfsa} " + w[1] + "<H1254a>{HVqp3ms} " + w[2] +
             "<H430>{HNcmpa}:\n"},
    };
    for (const Case& c : cases) {
        const QrnRun r = qrn(c.args);
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
}

// The bundled Strong's dictionaries: an entry by number, and entries searched by their words
// and headwords, accents and points ignored unless --exact.
TEST(Study, BundledLexiconsLookedUpAndSearched) {
    struct Case {
        std::string args;
        int status;
        std::string out_starts;
    } const cases[] = {
        {"lex G26", 0, "G26 (Strong's Greek Dictionary of Bible Words)\n\xE1\xBC\x80\xCE\xB3"},
        {"lex h0430", 0, "H430 (Strongs Real Hebrew Bible Dictionary)\n"},
        {"search strongsgreek \xCE\xB1\xCE\xB3\xCE\xB1\xCF\x80\xCE\xB7", 0, "G26 "},  // αγαπη
        {"search --exact strongsgreek \xCE\xB1\xCE\xB3\xCE\xB1\xCF\x80\xCE\xB7", 1, ""},
        // The pointed headword finds the entry whose headword is unpointed.
        {"search strongshebrew \xD7\x90\xD6\xB1\xD7\x9C\xD6\xB9\xD7\x94\xD6\xB4\xD7\x99\xD7\x9D", 0,
         "H430 "},
        {"search --count strongsgreek charity love", 0, ""},
        {"search strongsgreek nosuchwordanywhere", 1, ""},
        // Only the entries of those headwords; a word of their texts is none.
        {"search --headwords strongsgreek \xCE\xB1\xCE\xB3\xCE\xB1\xCF\x80\xCE\xB7 G25", 0,
         "G25 \xE1\xBC\x80\xCE\xB3\xCE\xB1\xCF\x80\xCE\xAC\xCF\x89 A)GAPA/W agap\xC3\xA1\xC5\x8D "
         "ag-ap-ah'-o\n"
         "G26 \xE1\xBC\x80\xCE\xB3\xCE\xAC\xCF\x80\xCE\xB7 A)GA/PH agáp\xC4\x93 ag-ah'-pay\n"},
        {"search --headwords strongsgreek love", 1, ""},
        {"search --headwords kjv love", 2, ""},
    };
    for (const Case& c : cases) {
        const QrnRun r = qrn(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_EQ(r.out.compare(0, c.out_starts.size(), c.out_starts), 0)
            << c.args << ": " << r.out;
    }
    const QrnRun counted = qrn("search --count strongsgreek charity love");
    EXPECT_GT(std::stoi(counted.out), 0);
    EXPECT_LT(std::stoi(counted.out), std::stoi(qrn("search --count strongsgreek love").out));
}

TEST(Extras, SearchFindsStrongsNumbersNotesAndHeadings) {
    struct Case {
        std::string args, out;
    } const cases[] = {
        {"search -c kjv H430", "2249\n"},
        {"search -c kjv strong:H0430", "2249\n"},
        {"search -c kjv h430 G2316", "0\n"},
        {"search -c kjv G26", "106\n"},
        {"search -c --book John kjv G26", "6\n"},
        {"search -c web H430", "0\n"},  // a text without Strong's numbers: a word as any
        {"search --notes --max 1 kjv heb between",
         "Genesis 1:4 And God saw the light, that it "
         "was good: and God divided the light from the "
         "darkness.\n"},
        {"search -c kjv Absalom fled son", "1\n"},
        {"search -c --headings kjv Absalom fled son", "2\n"},
    };
    for (const Case& c : cases) {
        const QrnRun r = qrn(c.args);
        EXPECT_EQ(r.out, c.out) << c.args << ": " << r.err;
    }
}

TEST(Extras, InfoCountsAndCheckChecksThem) {
    QrnRun r = qrn("info kjv");
    EXPECT_NE(r.out.find("\nfootnotes:   6959\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nStrong's:    349308 on 349308 words, 14057 distinct\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(qrn("info web").out.find("footnotes:"), std::string::npos);
    r = qrn("check " QRN_OUT_DIR "/kjv.qrn");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("kjv.qrx: sound: headings 151"), std::string::npos) << r.out;

    // Damaged extras are named by check, refuse what needs them, and leave the rest alone.
    qrntest::TempDir dir;
    const std::string text = dir.write("kjv.qrn", qrntest::read_file(QRN_OUT_DIR "/kjv.qrn"));
    std::string extras = qrntest::read_file(QRN_OUT_DIR "/kjv.qrx");
    dir.write("kjv.qrx", extras.substr(0, extras.size() / 2));
    r = qrn("check " + text);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("kjv.qrx: extras at byte"), std::string::npos) << r.out;
    r = qrn("read --notes " + text + " 'Gen 1:1'");
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(qrn("read " + text + " 'Gen 1:1'").out, qrn("read kjv 'Gen 1:1'").out);
    // The extras of another text are not taken for this one's.
    const std::string other = dir.write("other.qrn", qrntest::example_qrn());
    dir.write("other.qrx", extras);
    r = qrn("check " + other);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("extras of 31102 verses beside a text of"), std::string::npos) << r.out;
}

TEST(Extras, PackKeepsThemBesideAQrnTextInAQrwTextAndWhenInstalled) {
    qrntest::TempDir dir;
    const std::string marked =
        dir.write("marked.osis",
                  "<osis><osisText><div type='book' osisID='Gen'><chapter osisID='Gen.1'>"
                  "<verse osisID='Gen.1.1'>In the <w lemma='strong:H7225'>beginning</w>"
                  "<note>a note</note>.</verse></chapter></div></osisText></osis>");
    const std::string plain = dir.write("plain.tsv",
                                        "# name\tplain\n# copyright\t-\n"
                                        "part\tbook\tchapter\tverse\ttext\n"
                                        "Old Testament\tGenesis\t1\t1\tIn the beginning.\n");
    const std::string out = dir.file("out.qrn");
    QrnRun r = qrn("pack " + marked + " " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(qrn("read --notes --strong " + out + " 'Gen 1:1'").out,
              "Genesis 1:1 In the beginning<H7225>[a].\n  [a] a note\n");
    EXPECT_EQ(qrn("list --names " + dir.path()).out, "out\n");  // the .qrx is no text
    r = qrn("pack " + plain + " " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.qrx")));

    // A .qrw text holds them in a section of its own, read and checked as those beside; the
    // .qrx of its name is the .qrn text's beside it, and stays.
    ASSERT_EQ(qrn("pack " + marked + " " + out).status, 0);
    const std::string beside = qrntest::read_file(dir.file("out.qrx"));
    r = qrn("pack --wide " + marked + " " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string wide = dir.file("out.qrw");
    EXPECT_EQ(qrntest::read_file(dir.file("out.qrx")), beside);
    EXPECT_EQ(qrn("read --notes --strong " + wide + " 'Gen 1:1'").out,
              "Genesis 1:1 In the beginning<H7225>[a].\n  [a] a note\n");
    r = qrn("check " + wide);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("; its section XTRA: sound: headings 0"), std::string::npos) << r.out;
    EXPECT_NE(qrn("info " + wide).out.find("\nextras:      section XTRA, "), std::string::npos);

    // Installed, they go with the text; an update without them removes the old ones.
    const std::string env = "XDG_DATA_HOME='" + dir.file("data") + "' " + kQrn;
    r = shell(env + " pack --install --name Marked " + marked);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string installed = dir.file("data/quirn/marked.qrx");
    EXPECT_TRUE(std::filesystem::exists(installed));
    EXPECT_EQ(shell(env + " read --notes Marked 'Gen 1:1'").out,
              "Genesis 1:1 In the beginning[a].\n  [a] a note\n");
    r = shell(env + " pack --install --name Marked " +
              dir.write("marked.tsv", qrntest::read_file(plain)));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(installed));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("data/quirn"))) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"marked.qrn"});
}

}  // namespace extras_cli
