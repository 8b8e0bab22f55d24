// The reader's settings file without a display: the INI bytes written for each kind of value
// and key, hand-written and damaged files read back, and the file replaced whole, merged with
// what another instance wrote, its mode and its link kept.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "reader/inifile.h"
#include "reader/readersettings.h"
#include "reader/settingsfile.h"
#include "testutil.h"

namespace {

using qrntest::read_file;
using qrntest::TempDir;

using TEntries = std::vector<std::pair<std::string, std::string>>;

// The bytes written for each kind of value: escaped, quoted, marked, as the reader's files
// have always been written.
TEST(IniText, EachKindOfValueIsWrittenAsBefore) {
    // The quotes and the doubled "@" exist for the sake of reading back: an unquoted comma makes a
    // list, which gives no text, and a value beginning "@String(" or "@ByteArray(" would be taken
    // for a marked one. Text holding a NUL is wrapped whole in "@String(...)", and the "1" after
    // its "\0" is written "\x31" so that it cannot join the escape. Blanks are quoted only at an
    // end of the value; "in side" stays bare.
    struct Case {
        std::string value;
        std::string written;  // after "text="
    } cases[] = {
        {"Alpha", "Alpha"},
        {"", ""},
        {"12", "12"},
        {"-5", "-5"},
        {"true", "true"},
        {"B\xC3\xA9ta", "B\xC3\xA9ta"},
        {"\xF0\x9F\x98\x80 \xE2\x80\x8F", "\xF0\x9F\x98\x80 \xE2\x80\x8F"},
        {"a, b", "\"a, b\""},
        {"x;y", "\"x;y\""},
        {"k=v", "\"k=v\""},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
        {"in side", "in side"},
        {"\tindent", "\\tindent"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\dir", "C:\\\\dir"},
        {"@home", "@@home"},
        {"@ByteArray(x)", "@@ByteArray(x)"},
        {"line\nnext\r", "line\\nnext\\r"},
        {"\a\b\f\v", "\\a\\b\\f\\v"},
        // A hex escape would swallow a hex digit after it: the digit is escaped too.
        {"\x01"
         "ab\x7f"
         "g",
         "\\x1\\x61\\x62\x7fg"},
        {"\x1f"
         "F0",
         "\\x1f\\x46\\x30"},
        {std::string("a\0"
                     "1",
                     3),
         "@String(a\\0\\x31)"},
        {std::string("@\0", 2), "@String(@\\0)"},
        {"a\xC3", "a\xEF\xBF\xBD"},  // no UTF-8: U+FFFD
        {"\xC3\xA9,", "\"\xC3\xA9,\""},
    };
    for (const Case& c : cases) {
        // The key splits at its slash into the section "reader" and the name "text". With a single
        // section no blank line follows, so the whole file is compared and not just the value.
        EXPECT_EQ(ini_file_text({{"reader/text", c.value}}), "[reader]\ntext=" + c.written + "\n")
            << c.value;
    }
}

// Sections and lines in the order of their names (positions "10" before "2"), a blank line
// between sections; the keys' own characters escaped.
TEST(IniText, SectionsAndKeysComeInTheOrderOfTheirNames) {
    TSettingsValues v;
    v.m_strText = "Alpha";
    v.m_oWindow.m_iTextPoints = 12;
    v.m_oWindow.m_blHasGeometry = true;
    v.m_oWindow.m_iX = -5;
    v.m_oWindow.m_iY = 3;
    v.m_oWindow.m_iWidth = 500;
    v.m_oWindow.m_iHeight = 300;
    v.m_oWindow.m_aParallelTexts = {"B\xC3\xA9ta"};
    // Eleven positions are the fewest that bring both "10" and "11" before "2". The verse is seven
    // times the number, so a verse written under the wrong position shows: T3 must carry 21.
    for (int i = 1; i <= 11; ++i) {
        v.m_aPositions.emplace_back("T" + std::to_string(i), i * 7);
    }
    std::string strPositions;
    for (int i : {1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9}) {
        strPositions += std::to_string(i) + "\\text=T" + std::to_string(i) + "\n" +
                        std::to_string(i) + "\\verse=" + std::to_string(i * 7) + "\n";
    }
    // m_aParallelTexts and m_aPositions are numbered from 1 in the file, not from 0. The line
    // maximized=false is expected though the test never sets it: a window with a geometry writes
    // its state as well.
    EXPECT_EQ(ini_file_text(settings_entries(v)),
              "[parallel]\n1=B\xC3\xA9ta\n\n"
              "[positions]\n" +
                  strPositions +
                  "\n[reader]\ntext=Alpha\ntypeSize=12\n\n"
                  "[window]\nheight=300\nmaximized=false\nwidth=500\nx=-5\ny=3\n");

    // A key without a slash goes to [General], so a section really called "general" is written
    // [%General] to stay apart from it; as a key inside another section the word needs no escape.
    // Characters up to U+00FF take two hex digits (%E9) and those above take %U with four
    // (%U0100). "g/x y" is given twice, and the later 7 replaces 4 instead of making a second
    // line.
    EXPECT_EQ(ini_file_text({{"top", "1"},
                             {"general/a", "2"},
                             {"g/general", "3"},
                             {"g/x y", "4"},
                             {"g/\xC3\xA9", "5"},
                             {"g/\xC4\x80_-.", "6"},
                             {"g/x y", "7"}}),
              "[General]\ntop=1\n\n[g]\ngeneral=3\nx%20y=7\n%E9=5\n%U0100_-.=6\n\n"
              "[%General]\na=2\n");
}

// The "=" before a found text keeps an empty value ("=") apart from a key that is missing or holds
// no text ("(none)").
std::string text_of(const std::string& strFile, const std::string& strKey) {
    std::string strText;
    return TIniFile(strFile).text(strKey, strText) ? "=" + strText : "(none)";
}

// Files edited by hand read as they always have.
TEST(IniFile, HandWrittenFilesReadAsBefore) {
    // Some results worth knowing before changing the parser: "\x41" and the octal "\101" both give
    // A, while the unknown escape "\q" vanishes. "\x10041" keeps its low 16 bits, 0x0041, again A.
    // A backslash at the line's end joins the next line with its leading blanks kept. Blanks at
    // the end are cut from a bare value, but not after a quoted part or an escaped blank.
    struct Case {
        const char* name;
        std::string file;
        std::string key;
        std::string text;  // "=text", or "(none)"
    } cases[] = {
        {"plain", "[reader]\ntext=Alpha\n", "reader/text", "=Alpha"},
        {"no final line break", "[reader]\ntext=Alpha", "reader/text", "=Alpha"},
        {"CR LF", "[reader]\r\ntext=Alpha\r\nx=1\r\n", "reader/text", "=Alpha"},
        {"byte order mark", "\xEF\xBB\xBF[reader]\ntext=Alpha\n", "reader/text", "=Alpha"},
        {"blanks round =", "[reader]\n  text \t=  Alpha  \n", "reader/text", "=Alpha"},
        {"blanks in the section head", "[ reader ]\ntext=Alpha\n", "reader/text", "=Alpha"},
        {"comments", "; mine\n[reader]\n; text=Beta\ntext=Alpha ; said\n", "reader/text", "=Alpha"},
        {"'#' is no comment", "[reader]\n#text=Beta\ntext=Alpha\n", "reader/#text", "=Beta"},
        {"sections out of order", "[window]\nx=1\n[reader]\ntext=Alpha\n", "reader/text", "=Alpha"},
        {"a repeated section continues",
         "[reader]\ntext=Alpha\n[window]\nx=1\n[reader]\ntypeSize=9\n", "reader/typeSize", "=9"},
        {"the last of a repeated key", "[reader]\ntext=Alpha\ntext=Beta\n", "reader/text", "=Beta"},
        {"escaped key", "[reader]\nt%65xt=Alpha\n%U0074ypeSize=9\n", "reader/text", "=Alpha"},
        {"escaped key, four digits", "[reader]\n%U0074ext=Alpha\n", "reader/text", "=Alpha"},
        {"'%' of no number", "[reader]\ntext%=Alpha\n", "reader/text%", "=Alpha"},
        {"key in the general section", "[General]\nreader\\text=Alpha\n", "reader/text", "(none)"},
        {"group of its own", "[positions\\1]\ntext=Alpha\n", "positions/1/text", "=Alpha"},
        {"quoted", "[reader]\ntext=\" a, b \"\n", "reader/text", "= a, b "},
        {"quoted in part", "[reader]\ntext=\"a,b\"c \n", "reader/text", "=a,bc "},
        {"escapes", "[reader]\ntext=\\\"\\\\\\t\\x41\\101\\?\\'\\q\n", "reader/text",
         "=\"\\\tAA?'"},
        {"escaped blank kept", "[reader]\ntext=a \\  \n", "reader/text", "=a "},
        {"continued line", "[reader]\ntext=Al\\\n  pha\n", "reader/text", "=Al  pha"},
        {"hex escape past 16 bits", "[reader]\ntext=\\x10041\n", "reader/text", "=A"},
        {"lone surrogate", "[reader]\ntext=\\xd800x\n", "reader/text", "=?x"},
        {"list", "[reader]\ntext=Alpha, Beta\n", "reader/text", "(none)"},
        {"empty", "[reader]\ntext=\n", "reader/text", "="},
        {"no '='", "[reader]\ntext\n", "reader/text", "(none)"},
        {"@@", "[reader]\ntext=@@x\n", "reader/text", "=@x"},
        {"@ alone", "[reader]\ntext=@x\n", "reader/text", "=@x"},
        {"@String", "[reader]\ntext=@String(a\\0b)\n", "reader/text", std::string("=a\0b", 4)},
        {"@ByteArray", "[reader]\ntext=@ByteArray(Alpha)\n", "reader/text", "(none)"},
        {"@Invalid", "[reader]\ntext=@Invalid()\n", "reader/text", "(none)"},
        {"@Rect", "[reader]\ntext=@Rect(1 2 3 4)\n", "reader/text", "(none)"},
        {"@Rect of two", "[reader]\ntext=@Rect(1 2)\n", "reader/text", "=@Rect(1 2)"},
        {"@Variant text", "[reader]\ntext=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x4\\0h\\0i)\n",
         "reader/text", "=hi"},
        {"@Variant text cut", "[reader]\ntext=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x4\\0h)\n",
         "reader/text", "="},
        {"@Variant number", "[reader]\ntext=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n", "reader/text",
         "(none)"},
        {"no UTF-8", "[reader]\ntext=\xC0\xAFz\xED\xA0\x80q\n", "reader/text",
         "=\xEF\xBF\xBD\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDq"},
        {"a character across an escape", "[reader]\ntext=a\xC3\\n\xA9z\n", "reader/text",
         "=a\n\xC3\xA9z"},
        {"a character cut at the end", "[reader]\ntext=a\xE2\x82\n", "reader/text", "=a"},
        {"a byte order mark begins no value", "[reader]\ntext=\xEF\xBB\xBFx\n", "reader/text",
         "=x"},
        {"nor its UTF-8 after escapes", "[reader]\ntext=\\t\xEF\xBB\xBFx\xEF\xBB\xBF\n",
         "reader/text", "=\tx\xEF\xBB\xBF"},
    };
    // Bytes that are no UTF-8 are replaced one by one: C0 AF gives two U+FFFD, ED A0 80 three. A
    // character begun before an escape is held until its remaining bytes come, so C3, "\n", A9
    // reads as the line break and then the é. One still unfinished at the value's end is dropped
    // without a mark.
    for (const Case& c : cases) {
        EXPECT_EQ(text_of(c.file, c.key), c.text) << c.name;
    }
}

// What the reader wrote reads back as it was, every value of every kind.
TEST(IniFile, WrittenFilesReadBackUnchanged) {
    // The entries are out of order on purpose, since writing sorts them and reading must still
    // find each by its key. parallel/2 needs its length of 12 given, because the NUL in it would
    // otherwise end the string early.
    const TEntries aEntries = {
        {"reader/text", "B\xC3\xA9ta, \"x\" \\ ; =  "},
        {"parallel/1", " lead"},
        {"parallel/2", std::string("\x01"
                                   "a\x7f"
                                   "b\xF0\x9F\x98\x80\t0\0"
                                   "f",
                                   12)},
        {"positions/1/text", "@x"},
        {"positions/1/verse", "7"},
        {"positions/2/text", ""},
        {"positions/10/text", "@ByteArray(no)"},
    };
    const TIniFile oFile(ini_file_text(aEntries));
    for (const auto& oEntry : aEntries) {
        std::string strText;
        EXPECT_TRUE(oFile.text(oEntry.first, strText)) << oEntry.first;
        EXPECT_EQ(strText, oEntry.second) << oEntry.first;
    }
    // Each group is listed once, though position 1 has two keys, and in the order of names, not of
    // numbers.
    EXPECT_EQ(oFile.groups("positions"), std::vector<std::string>({"1", "10", "2"}));
}

// Damaged and binary files: nothing fails, and what can be read is read.
TEST(IniFile, DamagedBytesKeepWhatIsReadable) {
    // 7919 is odd, so each block of 256 steps yields every byte value once, and i / 256 shifts the
    // sequence by one from block to block. The bytes are the same in every run, so a failure can
    // be repeated.
    std::string strGarbage;
    for (int i = 0; i < 8192; ++i) {
        strGarbage += static_cast<char>((i * 7919 + i / 256) % 256);
    }
    // The checks after the loop pick files 1, 2 and 4 by index; a new file belongs at the end of
    // the list.
    const std::string aFiles[] = {
        strGarbage,
        "[reader]\ntext=B\xC3\xA9ta\n" + strGarbage,
        "[reader]\ntext=Alpha\n[window\nx=\\",
        "[reader]\ntext=\"Alpha\n[positions]\n1\\text=A\n",
        "[positions]\n1\\text=Alpha\n1\\verse=3\n\\\\\\\\x=\\x",
        "[positions]\n1\\text=Al" + std::string(1, '\0') + "pha\n1\\verse=3\n[",
        "[",
        "\\",
        "\"",
        "=",
        "",
    };
    for (const std::string& strFile : aFiles) {
        const TSettingsValues v = read_values(TIniFile(strFile));
        EXPECT_LE(v.m_aPositions.size(), 1U);
    }
    // Only the first five bytes are compared, "Béta" with its two-byte é; whatever the garbage
    // adds to the value is left open.
    EXPECT_EQ(read_values(TIniFile(aFiles[1])).m_strText.substr(0, 5),
              "B\xC3\xA9t"
              "a");
    // Neither the section head without its "]" nor the value ending in a lone backslash costs the
    // line read before them.
    EXPECT_EQ(read_values(TIniFile(aFiles[2])).m_strText, "Alpha");
    // The broken key after the position must not spoil it, nor count as a second one.
    EXPECT_EQ(read_values(TIniFile(aFiles[4])).m_aPositions,
              (std::vector<std::pair<std::string, long long>>{{"Alpha", 3}}));
}

// The window's values stay at their defaults, so only the text and the positions reach the file.
TSettingsValues positions(const std::string& strText,
                          std::vector<std::pair<std::string, long long>> aPositions) {
    TSettingsValues v;
    v.m_strText = strText;
    v.m_aPositions = std::move(aPositions);
    return v;
}

// stat follows links, so for a link this is the mode of its target. A failure gives 0, which
// matches none of the modes expected below.
mode_t mode_of(const std::string& strPath) {
    struct stat st {};
    return ::stat(strPath.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Two readers on one file: each writes back only what it changed, into the file a link
// leads to, which keeps its mode; a new file is the user's alone.
TEST(SettingsFile, WritesMergeWithAnotherReaderAndKeepTheFile) {
    TempDir dir;
    const std::string strFile = dir.file("quirn/quirn32.ini");
    // Texts are known by their place in this list: 0 is Alpha, 1 is Beta. pending(), stored_text()
    // and pending_vers() all count this way.
    const std::vector<std::string> aNames = {"Alpha", "Beta"};
    TSettingsFile oOne;
    TSettingsFile oTwo;
    // Both read before either writes, so neither knows of the other's changes; reading oTwo after
    // oOne's write would leave nothing to merge.
    oOne.read(strFile, aNames);
    oTwo.read(strFile, aNames);
    EXPECT_EQ(oOne.lock_for_write(), strFile + ".lock");  // its directory made
    ASSERT_TRUE(oOne.write(positions("Alpha", {{"Alpha", 5}, {"Beta", 0}})));
    EXPECT_EQ(mode_of(strFile), 0600U);
    // oTwo hands over verse 0 for Alpha, but that is no change from what it read, so the 5 that
    // oOne wrote stays. Beta's 9 and the text Beta are changes and replace what is there.
    ASSERT_TRUE(oTwo.write(positions("Beta", {{"Alpha", 0}, {"Beta", 9}})));
    EXPECT_EQ(read_file(strFile),
              "[positions]\n1\\text=Alpha\n1\\verse=5\n2\\text=Beta\n2\\verse=9\n\n"
              "[reader]\ntext=Beta\n");

    // Through a link, into its target, which keeps its mode.
    const std::string strTarget = dir.file("kept.ini");
    ASSERT_EQ(::rename(strFile.c_str(), strTarget.c_str()), 0);
    // 0640 differs from the 0600 a new file gets, so replacing the target without carrying its
    // mode over would show below.
    ASSERT_EQ(::chmod(strTarget.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(strTarget.c_str(), strFile.c_str()), 0);
    TSettingsFile oThree;
    oThree.read(strFile, aNames);
    EXPECT_EQ(oThree.pending(), (std::vector<long long>{5, 9}));
    EXPECT_EQ(oThree.stored_text(), 1);
    // Verses count from 0: the stored 5 in a text of 3 verses becomes 2. A text without verses has
    // no last one, hence kNoVers on the next line.
    EXPECT_EQ(oThree.pending_vers(0, 3), 2);  // past the end: the last verse
    EXPECT_EQ(oThree.pending_vers(1, 0), kNoVers);
    // The lock is named after the target, not the link, so a reader coming through the link and
    // one opening the target directly meet at the same lock.
    EXPECT_EQ(oThree.lock_for_write(), strTarget + ".lock");
    ASSERT_TRUE(oThree.write(positions("Beta", {{"Alpha", 1}, {"Beta", 9}})));
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and could not tell whether a plain file
    // had taken its place.
    ASSERT_EQ(::lstat(strFile.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(mode_of(strTarget), 0640U);
    EXPECT_EQ(read_settings_file(strTarget).m_aPositions.front().second, 1);

    // A directory in its place is neither read nor replaced.
    const std::string strDirectory = dir.file("directory.ini");
    ASSERT_EQ(::mkdir(strDirectory.c_str(), 0700), 0);
    TSettingsFile oFour;
    oFour.read(strDirectory, aNames);
    // The write must report failure here, and the lstat after it shows that the directory is still
    // there.
    EXPECT_FALSE(oFour.write(positions("Alpha", {{"Alpha", 1}})));
    ASSERT_EQ(::lstat(strDirectory.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    // A file larger than any of ours is not read.
    dir.write("large.ini", "[reader]\ntext=Beta\n;" + std::string(kMaxSettingsBytes, 'x'));
    // The padding is a comment, so the file would give Beta if it were read, even if it were cut
    // at the limit. The empty text shows that it is refused whole.
    EXPECT_EQ(read_settings_file(dir.file("large.ini")).m_strText, "");
}

}  // namespace
