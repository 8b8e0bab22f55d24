// SWORD modules: the .conf, finding modules, each driver's layout read from tiny modules the
// tests write, the faults of published modules overcome, bad data refused with one line, and
// (where Debian's modules are installed) the King James module against the bundled text;
// study texts made from commentaries and lexicons, and their file.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>

#include "extras/codec.h"
#include "sources/read.h"
#include "study/from_files.h"
#include "study/from_sword.h"
#include "study/study.h"
#include "sword/conf.h"
#include "sword/locate.h"
#include "sword/module.h"
#include "testutil.h"
#include "writer/source.h"

namespace {

using namespace qrn;
using qrntest::TempDir;

// Packs v low byte first, so le(1000, 4) gives E8 03 00 00. Bytes above width are dropped
// silently: le(v, 2) keeps only v modulo 65536, so a two-byte size field needs a text under 64
// KiB. width must not exceed 4, because shifting a 32-bit value by 32 or more is undefined.
std::string le(std::uint32_t v, unsigned width) {
    std::string s;
    for (unsigned i = 0; i < width; ++i) {
        s += char((v >> (8 * i)) & 0xFF);
    }
    return s;
}

// compressBound gives the largest size the output can need, compress then writes the real length
// back into size, and the resize cuts the unused tail. Without that cut the block sizes written
// into the index files would cover padding as well.
std::string deflated(const std::string& bytes) {
    uLongf size = compressBound(uLong(bytes.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()));
    out.resize(size);
    return out;
}

// A module's entries by testament and index, written in a driver's layout.
using Entries = std::map<std::pair<int, std::uint32_t>, std::string>;

// Names a verse by book code, chapter and verse. The code is a bare pointer, so it must outlive
// the Ref; the tests pass string literals.
struct Ref {
    const char* code;
    std::uint32_t chapter, verse;
};

// Turns readable references into the (testament, index) slots that a driver's index file is
// ordered by. The numbering must be the one the module is later written with, or the texts land on
// other verses. A reference given twice keeps the later text.
Entries entries_of(const std::vector<std::pair<Ref, std::string>>& verses,
                   const char* numbering = "KJV") {
    const sword::Versification& v11n = *sword::versification_by_name(numbering);
    Entries entries;
    for (const auto& [ref, text] : verses) {
        int t = 0;
        std::uint32_t index = 0;
        // The code must be one that book_by_code knows, since the result is dereferenced at once.
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(v11n.locate(*book_by_code(ref.code), ref.chapter, ref.verse, t, index));
        entries[{t, index}] = text;
    }
    return entries;
}

// A library of modules in a temporary directory.
class Library {
  public:
    // The directory above mods.d and modules; SWORD_PATH is pointed at it, and the DataPath of
    // each .conf is relative to it.
    const std::string& root() const { return m_dir.path(); }
    std::string conf(const std::string& name) const { return root() + "/mods.d/" + name + ".conf"; }

    // Writes a Bible or commentary: zText, zText4, zCom, zCom4 (one block per testament) or
    // RawText, RawText4, RawCom, RawCom4. layout is the driver whose data is written (the
    // .conf names `driver`).
    std::string verse_module(const std::string& name, const std::string& driver,
                             const Entries& entries, const std::string& conf_extra = "",
                             std::string layout = "", const char* numbering = "KJV") {
        // An empty layout means that the .conf tells the truth about its data. Giving another one,
        // such as zCom under a .conf that names zCom4, produces the contradiction the reader has
        // to notice.
        if (layout.empty()) {
            layout = driver;
        }
        const std::string dir = "modules/texts/" + name;
        std::filesystem::create_directories(root() + "/" + dir);
        const sword::Versification& v11n = *sword::versification_by_name(numbering);
        // Only the first and last letter of the layout matter to the files written: a leading z
        // compresses, a trailing 4 widens the size field from 2 to 4 bytes. Text and Com drivers
        // therefore share one layout.
        const bool z = layout[0] == 'z', wide = layout.back() == '4';
        for (int t = 0; t < 2; ++t) {
            const std::string base = root() + "/" + dir + "/" + (t == 0 ? "ot" : "nt");
            std::string index, data;
            // Each slot of the testament gets an index record, also where no text was given,
            // because a reader finds record i at i times the record size. A slot without text has
            // size 0 and the offset where the next text will start.
            for (std::uint32_t i = 0; i < v11n.testaments[t].entries; ++i) {
                const auto found = entries.find({t, i});
                const std::string text = found == entries.end() ? "" : found->second;
                if (z) {
                    // Block number, offset within the inflated block, size: 10 bytes, or 12 when
                    // wide. GEN 1:1 is slot 4, so in a zText index its record starts at byte 40
                    // and its size field at byte 48; the damage tests below rely on these places.
                    index += le(0, 4) + le(std::uint32_t(data.size()), 4) +
                             le(std::uint32_t(text.size()), wide ? 4 : 2);
                } else {
                    // Offset within the data file, then size: 6 bytes, or 8 when wide. GEN 1:1,
                    // slot 4, starts at byte 24 of a RawText index.
                    index += le(std::uint32_t(data.size()), 4) +
                             le(std::uint32_t(text.size()), wide ? 4 : 2);
                }
                data += text;
            }
            if (z) {
                // The whole testament is one block, which is why the records above name block 0
                // throughout. The block can be deflated only after the loop, when all texts are
                // gathered, and its single .bzs record holds its offset, its deflated size and its
                // inflated size.
                const std::string block = deflated(data);
                write(base + ".bzv", index);
                write(base + ".bzs", le(0, 4) + le(std::uint32_t(block.size()), 4) +
                                         le(std::uint32_t(data.size()), 4));
                write(base + ".bzz", block);
            } else {
                // The raw data file carries no extension: it is plain "ot" or "nt" beside "ot.vss"
                // or "nt.vss".
                write(base + ".vss", index);
                write(base, data);
            }
        }
        // conf_extra goes last, so a test adds whole lines there, each with its own newline. No
        // Encoding or SourceType is written unless a test gives one, which the test of Latin-1 and
        // UTF-8 guessing depends on.
        write(conf(name), "[" + name + "]\nDataPath=./" + dir + "/\nModDrv=" + driver +
                              "\nDescription=The " + name +
                              " Bible\nShortCopyright=Public domain\nDistributionLicense="
                              "Copyrighted; free to share\nLang=en\n" +
                              conf_extra);
        return conf(name);
    }

    // Writes a lexicon: zLD (one block) or RawLD, RawLD4; keys in the order given.
    std::string lex_module(const std::string& name, const std::string& driver,
                           const std::vector<std::pair<std::string, std::string>>& entries) {
        // Unlike a verse module, a lexicon's DataPath ends in the stem of its file names ("dict"),
        // not in the directory.
        const std::string dir = "modules/lexdict/" + name;
        std::filesystem::create_directories(root() + "/" + dir);
        const std::string base = root() + "/" + dir + "/dict";
        std::string idx, dat, block_index, block_texts;
        const bool z = driver == "zLD";
        // The entries are written in the order given and are not sorted, so a test can produce a
        // lexicon whose keys are out of order.
        for (std::uint32_t i = 0; i < entries.size(); ++i) {
            const auto& [key, text] = entries[i];
            // A .dat record is the key and a line end, followed by the text itself (raw) or by the
            // block number, the entry's number in the block and another line end (zLD). For key
            // "A" in a zLD that makes 3 + 8 + 2 = 13 bytes.
            std::string record = key + "\r\n";
            if (z) {
                record += le(0, 4) + le(i, 4) + "\r\n";
                // Offsets count from the start of the inflated block, which opens with a 4-byte
                // count and 8 bytes of table for each entry. With three entries the first text
                // starts at 4 + 24 = 28. The offset must be taken before this text is appended to
                // block_texts.
                block_index += le(std::uint32_t(4 + 8 * entries.size() + block_texts.size()), 4) +
                               le(std::uint32_t(text.size()), 4);
                block_texts += text;
            } else {
                record += text;
            }
            // Only RawLD has a 2-byte size field; RawLD4 and zLD both use 4 bytes. The offset is
            // the length of dat before the record is added, so the order of these two statements
            // matters.
            idx += le(std::uint32_t(dat.size()), 4) +
                   le(std::uint32_t(record.size()), driver == "RawLD" ? 2 : 4);
            dat += record;
        }
        write(base + ".idx", idx);
        write(base + ".dat", dat);
        if (z) {
            // The block is assembled after the loop, since the table has to stand complete before
            // the first text. All three parts are deflated together, and .zdx gets one record with
            // the block's offset and deflated size.
            const std::string block =
                deflated(le(std::uint32_t(entries.size()), 4) + block_index + block_texts);
            write(base + ".zdx", le(0, 4) + le(std::uint32_t(block.size()), 4));
            write(base + ".zdt", block);
        }
        write(conf(name), "[" + name + "]\nDataPath=./" + dir + "/dict\nModDrv=" + driver +
                              "\nEncoding=UTF-8\n");
        return conf(name);
    }

    // Replaces a file's whole content and creates the directories it needs. Tests also use it to
    // put damaged bytes over a file already written. The stream is a temporary, so the file is
    // flushed and closed by the end of the statement and can be read right after the call.
    void write(const std::string& path, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

  private:
    // Each Library has a directory of its own, so a test that makes one per loop pass starts
    // without the files of the pass before.
    TempDir m_dir;
};

// Reads with default options. The tests go through the same entry point for a module's .conf, an
// OSIS export and the bundled .tsv.gz.
bool read(const std::string& what, SourceText& text, std::vector<std::string>& notes,
          std::string& error) {
    return sources::read_text(what, {}, text, notes, error);
}

// Finds a verse by book code, though a verse carries only its book's name: it counts the changes
// of name and takes the code at that position. This needs the verses of a book to stand together
// and book_codes to be in the same order. The pointer leads into text.verses and holds only while
// that is unchanged; null means not found, and the callers dereference without a check.
const SourceVerse* verse(const SourceText& text, const char* book, std::uint32_t chapter,
                         std::uint32_t v) {
    std::size_t b = 0;
    const std::string* last = nullptr;
    for (const SourceVerse& sv : text.verses) {
        // The first verse has no predecessor, so the null pointer makes it open book 1; b is thus
        // at least 1 when b - 1 is used below.
        if (!last || *last != sv.book) {
            last = &sv.book;
            ++b;
        }
        if (text.book_codes[b - 1] == book && sv.chapter == chapter && sv.verse == v) {
            return &sv;
        }
    }
    return nullptr;
}

// Each line gets its newline, the last one too, so an exact comparison with one warning must end
// in "\n", and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) {
        s += l + "\n";
    }
    return s;
}

// One .conf with a byte order mark, CRLF line ends, a comment, a key before the section, a line
// without "=", blanks around a key and a second section. Parsing has to succeed and pass over what
// it cannot use.
TEST(SwordConf, ReadsWhatPublishersWrite) {
    sword::Conf conf;
    std::string error;
    const std::string bytes =
        "\xEF\xBB\xBF# a comment\r\nstray=before the section\r\n[KJV]\r\nDescription=King James\r\n"
        "About=First line\\\r\n  second line\\\r\nthird\r\nGlobalOptionFilter=OSISStrongs\r\n"
        "no equals sign here\r\nGlobalOptionFilter=OSISFootnotes\r\n  DataPath = ./x/ \r\n"
        "[Second]\r\nDescription=not this one\r\n";
    ASSERT_TRUE(sword::parse_conf(bytes, conf, error)) << error;
    EXPECT_EQ(conf.name, "KJV");
    // Keys are looked up without regard to case. The value also shows that the Description of the
    // second section did not replace the first.
    EXPECT_EQ(conf.get("description"), "King James");
    // A backslash at the end of a line continues the value; the lines are joined with a newline,
    // and the blanks that indent the next line are dropped.
    EXPECT_EQ(conf.get("About"), "First line\nsecond line\nthird");
    // A repeated key keeps all its values, in file order, because a module names each of its
    // filters on a line of its own.
    EXPECT_EQ(conf.all("GlobalOptionFilter"),
              (std::vector<std::string>{"OSISStrongs", "OSISFootnotes"}));
    EXPECT_EQ(conf.get("DataPath"), "./x/");
    EXPECT_FALSE(conf.has("stray"));
    // The file sets no Encoding, so the caller's default comes back.
    EXPECT_EQ(conf.get("Encoding", "Latin-1"), "Latin-1");

    // Every line ends in a backslash, so Key0 swallows the 9999 lines after it. conf still holds
    // the entries of the first parse here, so the count of 1 also shows that a parse starts
    // afresh.
    std::string many = "[Big]\n";
    for (int i = 0; i < 10000; ++i) {
        many += "Key" + std::to_string(i) + "=value\\\n";
    }
    ASSERT_TRUE(sword::parse_conf(many, conf, error));
    EXPECT_EQ(conf.entries.size(), 1u);  // one value continued over every line

    // Refused are an empty file, a key without a section, and a file one byte over the size limit.
    for (const std::string& bad : {std::string(), std::string("Description=x\n"),
                                   std::string(sword::kMaxConfBytes + 1, '[')}) {
        EXPECT_FALSE(sword::parse_conf(bad, conf, error));
    }
}

TEST(SwordBible, EveryLayoutPacksItsVersesAndConf) {
    // GEN 1:2 is left out between its neighbours on purpose, to see that a gap stays in the text
    // as an empty verse. The markup has to vanish together with the note's words, while the words
    // inside <w> and <q> stay.
    const std::vector<std::pair<Ref, std::string>> verses = {
        {{"GEN", 1, 1},
         "<chapter osisID=\"Gen.1\" sID=\"Gen.1\"/>In the <w lemma=\"strong:H7225\">beginning"
         "</w> God<note placement=\"foot\">a note</note> created."},
        {{"GEN", 1, 3}, "And God said, <q who=\"God\">Let there be light</q>."},
        {{"JHN", 3, 16}, "For God so loved the world &amp; more"},
    };
    for (const char* driver : {"zText", "zText4", "RawText", "RawText4", "zCom", "RawCom4"}) {
        SCOPED_TRACE(driver);
        Library lib;
        const std::string conf = lib.verse_module("Tiny", driver, entries_of(verses),
                                                  "SourceType=OSIS\nEncoding=UTF-8\n");
        SourceText text;
        std::vector<std::string> notes;
        std::string error;
        const bool commentary = std::string(driver).find("Com") != std::string::npos;
        // The two commentary drivers must fail here although their files have the layout of a
        // Bible: it is the driver's name that decides. Comparing with !commentary covers both
        // outcomes in one assertion.
        ASSERT_EQ(read(conf, text, notes, error), !commentary) << error;
        if (commentary) {
            EXPECT_EQ(error, "Tiny: a commentary (" + std::string(driver) +
                                 "), not a Bible: only Bibles pack into texts (a commentary or "
                                 "lexicon into a study text)");
            continue;
        }
        EXPECT_EQ(text.name, "The Tiny Bible");
        // ShortCopyright and DistributionLicense are joined by "; ". The second already contains a
        // semicolon, hence the three parts.
        EXPECT_EQ(text.copyright, "Public domain; Copyrighted; free to share");
        EXPECT_EQ(verse(text, "GEN", 1, 1)->text, "In the beginning God created.");
        EXPECT_EQ(verse(text, "GEN", 1, 2)->text, "");  // kept empty
        EXPECT_EQ(verse(text, "GEN", 1, 3)->text, "And God said, Let there be light.");
        EXPECT_EQ(verse(text, "JHN", 3, 16)->text, "For God so loved the world & more");
        // Books without any text are left out, though the index files hold records for the whole
        // numbering. Only the two books that were given an entry remain.
        EXPECT_EQ(text.book_codes, (std::vector<std::string>{"GEN", "JHN"}));
    }
}

TEST(SwordBible, ThmlGbfPlainAndMarkupThatDoesNotParse) {
    // One entry of a module in a given SourceType, and the plain text it must become.
    struct Case {
        const char* type;
        const char* entry;
        // In the ThML case the literal is split after \xA0 because the "a" of "all" is a hex digit
        // and would otherwise be read as part of the escape. &nbsp; is resolved there, but stays
        // as written in the OSIS case, where XML does not define it.
        const char* text;
        // Whether reading has to leave a note about markup that does not parse. Such an entry is
        // still read, with its words kept.
        bool warned;
    } cases[] = {
        {"ThML",
         "In the <i>beginning</i><note>n</note> God<br>created&nbsp;all<sync "
         "type=\"Strongs\" value=\"H1\"/>.",
         "In the beginning God created\xC2\xA0"
         "all.",
         false},
        {"GBF", "In the <FI>beginning<Fi><RF>a note<Rf> God<WH1254> created<CM>",
         "In the beginning God created", false},
        {"Plain", "Fish & chips <3", "Fish & chips <3", false},
        // An introduction's start without its end in the entry would hide all that follows.
        {"OSIS", "Before <div type=\"introduction\" sID=\"i1\"/>after", "Before after", false},
        {"OSIS", "Broken <hi>markup & an <b>unclosed</hi> one &nbsp; </p> end",
         "Broken markup & an unclosed one &nbsp; end", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Library lib;
        const std::string conf =
            lib.verse_module("M", "zText", entries_of({{{"MAT", 1, 1}, c.entry}}),
                             std::string("SourceType=") + c.type + "\nEncoding=UTF-8\n");
        SourceText text;
        std::vector<std::string> notes;
        std::string error;
        ASSERT_TRUE(read(conf, text, notes, error)) << error;
        EXPECT_EQ(verse(text, "MAT", 1, 1)->text, c.text);
        // The search result is compared with the flag, so a warning on well-formed markup fails
        // the test just as a missing one does.
        EXPECT_EQ(joined(notes).find("M: warning: MAT 1:1: markup that does not parse") !=
                      std::string::npos,
                  c.warned)
            << joined(notes);
    }
}

TEST(SwordModules, ReadByTheirDataWhereTheConfContradictsIt) {
    // The index of the old testament has 24115 records of 10 bytes, 241150 in all, which is no
    // multiple of the 12 bytes that zCom4 would need.
    Library lib;
    // A .conf that names zCom4 for data laid out as zCom, as Debian's mhcc.conf does.
    lib.verse_module("Comm", "zCom4", entries_of({{{"JHN", 3, 16}, "For God so loved"}}),
                     "SourceType=OSIS\nEncoding=UTF-8\n", "zCom");
    sword::ModuleInfo info;
    std::string error, text;
    ASSERT_TRUE(sword::find_module(lib.conf("Comm"), info, error)) << error;
    sword::VerseModule module;
    std::vector<std::string> warnings;
    ASSERT_TRUE(module.open(info, warnings, error)) << error;
    // The contradiction is reported once for the module, not again for the other testament.
    // ASSERT, because the next line reads warnings[0].
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "Comm: warning: the .conf names the driver zCom4, but ot.bzv is laid out as "
              "zCom/zText; read by its data");
    ASSERT_TRUE(module.entry_of(*book_by_code("JHN"), 3, 16, text, error)) << error;
    EXPECT_EQ(text, "For God so loved");

    // No Encoding (Latin-1 by default), but UTF-8 text, as Debian's strongshebrew.conf; and
    // a Latin-1 module read as Latin-1.
    lib.verse_module("Utf", "RawText", entries_of({{{"GEN", 1, 1}, "Cre\xC3\xB3"}}));
    // In Latin-1 the byte F3 is U+00F3, which is C3 B3 in UTF-8, so both modules must give the
    // same text by different ways. Neither .conf names an Encoding; a lone F3 at the end of an
    // entry is not valid UTF-8.
    lib.verse_module("Latin", "RawText", entries_of({{{"GEN", 1, 1}, "Cre\xF3"}}));
    for (const char* name : {"Utf", "Latin"}) {
        SourceText st;
        std::vector<std::string> notes;
        ASSERT_TRUE(read(lib.conf(name), st, notes, error)) << error;
        EXPECT_EQ(verse(st, "GEN", 1, 1)->text, "Cre\xC3\xB3");
        // Only the module whose entries contradict the default gets the note; the true Latin-1
        // module has to be read without it.
        EXPECT_EQ(joined(notes).find("the .conf names no Encoding=UTF-8, but the entries are "
                                     "UTF-8; read as UTF-8") != std::string::npos,
                  std::string(name) == "Utf");
    }
}

TEST(SwordModules, FoundByConfDirectoryDataDirectoryOrName) {
    Library lib;
    lib.verse_module("Alpha", "zText", entries_of({{{"GEN", 1, 1}, "A"}}));
    lib.verse_module("Beta", "RawText", entries_of({{{"GEN", 1, 1}, "B"}}));
    // The environment belongs to the whole process, so the variable is removed again at the end.
    // The checks in this test are EXPECTs, which do not return early, so that line is reached even
    // when one of them fails.
    setenv("SWORD_PATH", lib.root().c_str(), 1);
    // Either name or error is filled in: an empty error means that the module must be found.
    struct Case {
        std::string what, name, error;
    } cases[] = {
        {lib.conf("Alpha"), "Alpha", ""},
        {lib.root() + "/modules/texts/Beta/", "Beta", ""},
        {"beta", "Beta", ""},
        {"Alpha", "Alpha", ""},
        {lib.root(), "",
         lib.root() + ": a library of 2 modules (Alpha, Beta): name one, or its .conf"},
        {"Gamma", "", "Gamma: no such file, nor a module of that name in " + lib.root()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sword::ModuleInfo info;
        std::string error;
        // The lower-case "beta" has to find Beta, and the root of a library with two modules has
        // to be refused, since it does not say which one is meant.
        EXPECT_EQ(sword::find_module(c.what, info, error), c.error.empty());
        if (c.error.empty()) {
            EXPECT_EQ(info.name, c.name);
            EXPECT_TRUE(sword::names_module(c.what));
        } else {
            // Only the beginning is compared, so the message may go on after the part given in the
            // case.
            EXPECT_EQ(error.substr(0, c.error.size()), c.error);
        }
    }
    // qrn packs and lists them.
    const std::string qrn = std::string(QRN_OUT_DIR) + "/qrn";
    // The prefix sets SWORD_PATH for the pack command, where the module is given by name alone;
    // read then opens the packed file by its path. && keeps the status of the first command that
    // fails. The qrn program must already be built in QRN_OUT_DIR.
    const auto packed = qrntest::shell("SWORD_PATH=" + lib.root() + " " + qrn + " pack beta " +
                                       lib.root() + "/beta.qrn && " + qrn + " read --plain " +
                                       lib.root() + "/beta.qrn 'Gen 1:1'");
    EXPECT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(packed.out, "B\n");
    const auto listed = qrntest::shell("SWORD_PATH=" + lib.root() + " " + qrn + " list --sword");
    // A listing line has four fields parted by tabs: name, kind, description and the path of the
    // .conf.
    EXPECT_NE(listed.out.find("Alpha\tBible\tThe Alpha Bible\t" + lib.conf("Alpha") + "\n"),
              std::string::npos)
        << listed.out;
    // Later tests look up installed modules such as MHCC by bare name and must not be sent to this
    // temporary library.
    unsetenv("SWORD_PATH");
}

TEST(SwordModules, LexiconsFindTheirKeysAndFollowLinks) {
    // The keys are in byte order, digits before capitals, so opening gives no warning. LOVE holds
    // only a link to another key.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"00025", "agapao: to love"}, {"00026", "agape: love"}, {"LOVE", "@LINK 00026"}};
    for (const char* driver : {"zLD", "RawLD", "RawLD4"}) {
        SCOPED_TRACE(driver);
        Library lib;
        lib.lex_module("Lex", driver, entries);
        sword::ModuleInfo info;
        std::string error, key, text;
        ASSERT_TRUE(sword::find_module(lib.conf("Lex"), info, error)) << error;
        EXPECT_EQ(info.kind, sword::Kind::kLexicon);
        sword::LexModule lex;
        std::vector<std::string> warnings;
        ASSERT_TRUE(lex.open(info, warnings, error)) << error;
        EXPECT_TRUE(warnings.empty());
        ASSERT_EQ(lex.size(), 3u);
        ASSERT_TRUE(lex.find("00026", text, error));
        EXPECT_EQ(text, "agape: love");
        ASSERT_TRUE(lex.entry(2, key, text, error)) << error;
        // The key stays that of the entry asked for, while the text comes from the entry the link
        // names.
        EXPECT_EQ(key, "LOVE");
        EXPECT_EQ(text, "agape: love");
        // A key that is not there returns false with an empty error, which lets a caller tell it
        // from a lexicon that cannot be read.
        EXPECT_FALSE(lex.find("00027", text, error));
        EXPECT_EQ(error, "");
    }
    // Keys out of order are still found, one by one, with a warning.
    Library lib;
    // The order B, A, C breaks once, at entry 1, so one warning is due. A search by halves could
    // miss keys in such a list.
    lib.lex_module("Lex", "RawLD", {{"B", "b"}, {"A", "a"}, {"C", "c"}});
    sword::ModuleInfo info;
    std::string error, text;
    ASSERT_TRUE(sword::find_module(lib.conf("Lex"), info, error));
    sword::LexModule lex;
    std::vector<std::string> warnings;
    ASSERT_TRUE(lex.open(info, warnings, error));
    EXPECT_EQ(joined(warnings),
              "Lex: dict.idx entry 1: warning: the keys are out of order ('A' "
              "after 'B'); looked up one by one\n");
    // Looking up "a" finds the key "A": case does not matter here either.
    ASSERT_TRUE(lex.find("a", text, error));
    EXPECT_EQ(text, "a");
}

// Damages one file of a module; what reading it then says.
TEST(SwordModules, BadDataIsOneLineNamingTheModuleAndThePlace) {
    // One file of a module of the given driver is damaged after it was written; the .conf and the
    // other files stay as they were.
    struct Case {
        const char* driver;
        const char* file;  // relative to the data directory
        // Edits the file's bytes in place. The offsets follow the layouts verse_module writes: in
        // ot.bzv, slot 4 has its block number at 40 and its size at 48; in ot.vss its offset is at
        // 24. In ot.bzz the edit starts after the two-byte zlib header. The 60 zero bytes added to
        // nt.vss are ten records of 6, so 8246 becomes 8256.
        std::function<void(std::string&)> damage;
        // The expected beginning of the error, or null where the damage must be mended and the
        // verse read all the same.
        const char* message;
    } cases[] = {
        {"zText", "ot.bzv", [](std::string& b) { b.pop_back(); },
         "Bad: ot.bzv: 241149 bytes are no whole number of 10-byte entries (truncated?)"},
        {"zText", "ot.bzv", [](std::string& b) { b.replace(40, 4, le(7, 4)); },
         "Bad: ot.bzv entry 4 (GEN 1:1): names block 7, but ot.bzs has 1"},
        {"zText", "ot.bzs", [](std::string& b) { b.replace(0, 4, le(1000, 4)); },
         "Bad: ot.bzv entry 4 (GEN 1:1): block 0 lies past the end of ot.bzz"},
        {"zText", "ot.bzz", [](std::string& b) { b.replace(2, 6, "garbag"); },
         "Bad: ot.bzv entry 4 (GEN 1:1): block 0 of ot.bzz does not inflate"},
        {"zText", "ot.bzv", [](std::string& b) { b.replace(48, 2, le(60000, 2)); },
         "Bad: ot.bzv entry 4 (GEN 1:1): its text lies past the end of block 0"},
        {"RawText", "ot.vss", [](std::string& b) { b.replace(24, 4, le(99999, 4)); },
         "Bad: ot.vss entry 4 (GEN 1:1): its text lies past the end of ot (at 99999"},
        {"RawText", "nt.vss", [](std::string& b) { b += std::string(60, '\0'); },
         "Bad: nt.vss holds 8256 entries, more than the 8246 of the numbering KJV"},
        {"RawText", "ot", [](std::string& b) { b.replace(0, 12, "<w>bad \xFF</x>"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + c.file);
        Library lib;
        // The text is 16 bytes long and the only one in the module, so a size of 60000 or an
        // offset of 99999 surely lies outside it.
        lib.verse_module("Bad", c.driver, entries_of({{{"GEN", 1, 1}, "In the beginning"}}),
                         "SourceType=OSIS\nEncoding=UTF-8\n");
        const std::string path = lib.root() + "/modules/texts/Bad/" + c.file;
        std::string bytes = qrntest::read_file(path);
        c.damage(bytes);
        lib.write(path, bytes);
        SourceText text;
        std::vector<std::string> notes;
        std::string error;
        if (!c.message) {
            // Markup that does not parse, and bytes that are no UTF-8: mended, read.
            ASSERT_TRUE(read(lib.conf("Bad"), text, notes, error)) << error;
            // The damage replaces exactly 12 bytes, "In the begin", so "ning" of the old text
            // remains behind it. The stray byte FF is taken as Latin-1, which is C3 BF in UTF-8,
            // and the unmatched tags vanish.
            EXPECT_EQ(verse(text, "GEN", 1, 1)->text, "bad \xC3\xBFning");
            continue;
        }
        EXPECT_FALSE(read(lib.conf("Bad"), text, notes, error));
        // The message is given without its tail (the RawText one stops after the offset), so only
        // that much is compared.
        EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // A lexicon's key record past its data.
    Library lib;
    // The single record is "A", a line end, two 4-byte numbers and a line end: the 13 bytes that
    // the message below gives as the size of dict.dat.
    lib.lex_module("Lex", "zLD", {{"A", "a"}});
    const std::string idx = lib.root() + "/modules/lexdict/Lex/dict.idx";
    lib.write(idx, le(500, 4) + le(10, 4));
    sword::ModuleInfo info;
    std::string error;
    ASSERT_TRUE(sword::find_module(lib.conf("Lex"), info, error));
    sword::LexModule lex;
    std::vector<std::string> warnings;
    // The bad record is found on opening, before any key is looked up.
    EXPECT_FALSE(lex.open(info, warnings, error));
    EXPECT_EQ(error,
              "Lex: dict.idx entry 0: lies past the end of dict.dat (at 500, 10 bytes of 13)");
}

// Debian's modules, where they are installed (setup.sh installs them).
bool installed(const char* conf) {
    // Looks only for the .conf, so a module whose data files are gone counts as installed and its
    // test fails instead of being skipped.
    return std::filesystem::exists(std::string("/usr/share/sword/mods.d/") + conf);
}

TEST(SwordDebian, TheKingJamesModuleIsTheBundledKingJamesVerseForVerse) {
    if (!installed("engKJV2006eb.conf")) {
        GTEST_SKIP() << "sword-text-kjv is not installed";
    }
    SourceText module, bundled;
    std::vector<std::string> notes;
    std::string error;
    ASSERT_TRUE(read("/usr/share/sword/mods.d/engKJV2006eb.conf", module, notes, error)) << error;
    ASSERT_TRUE(read(QRN_DATA "/kjv.tsv.gz", bundled, notes, error)) << error;
    // ASSERT, because the loop below uses one index for both texts.
    ASSERT_EQ(module.verses.size(), bundled.verses.size());
    // The module marks paragraphs with a pilcrow, the bundled text does not (USFM's "\nd "
    // left in a few verses is read as the divine name). Every other difference counts.
    const auto plain = [](std::string s) {
        for (const char* mark : {"\xC2\xB6 ", " \xC2\xB6"}) {
            // Searches again from the start after each removal; every pass shortens the string, so
            // the loop ends.
            for (std::size_t at; (at = s.find(mark)) != std::string::npos;) {
                s.erase(at, std::strlen(mark));
            }
        }
        return s;
    };
    std::size_t differences = 0;
    for (std::size_t i = 0; i < module.verses.size(); ++i) {
        const SourceVerse& m = module.verses[i];
        const SourceVerse& b = bundled.verses[i];
        ASSERT_EQ(std::make_pair(m.chapter, m.verse), std::make_pair(b.chapter, b.verse));
        // Equal texts stop at the first half of the condition. Each difference is counted, but
        // only the first five are printed, so a general fault does not flood the output.
        if (plain(m.text) != b.text && ++differences <= 5) {
            ADD_FAILURE() << b.book << " " << b.chapter << ":" << b.verse
                          << "\n  module:  " << m.text << "\n  bundled: " << b.text;
        }
    }
    EXPECT_EQ(differences, 0u);
    // The module keeps its Strong's numbers, notes, psalm titles and words of Jesus: those of
    // data/kjv.qrx, which was made from its export (whose pilcrows became paragraphs).
    ASSERT_EQ(module.extras.size(), module.verses.size());
    const extras::VerseExtras first = module.extras.verse(0);
    ASSERT_GE(first.tags.size(), 2u);
    // Words are counted from 0: In 0, the 1, beginning 2, God 3.
    EXPECT_EQ(first.tags[1].first, 3u);  // In the beginning God
    EXPECT_EQ(first.tags[1].strongs, std::vector<std::string>{"H430"});
    std::ifstream in(QRN_DATA "/kjv.qrx", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    extras::TextExtras expected;
    ASSERT_TRUE(extras::decode(bytes, expected, error)) << error;
    const extras::Counts got = module.extras.counts(), want = expected.counts();
    // Compared as one tuple, so a single assertion covers the seven counts. The number of
    // paragraphs is not among them.
    EXPECT_EQ(std::make_tuple(got.tagged_words, got.strongs, got.footnotes, got.titles,
                              got.headings, got.jesus_verses, got.lines),
              std::make_tuple(want.tagged_words, want.strongs, want.footnotes, want.titles,
                              want.headings, want.jesus_verses, want.lines));
    // The same numbers in the same order (a pilcrow, a word of the module's text, moves the
    // places of a verse's tags by one).
    const auto numbers = [](const extras::VerseExtras& x) {
        std::vector<std::vector<std::string>> all;
        for (const extras::Tag& t : x.tags) {
            all.push_back(t.strongs);
        }
        return all;
    };
    // Every 97th verse is compared, a sample spread over the whole Bible; the totals above cover
    // the rest.
    for (std::size_t v = 0; v < module.verses.size(); v += 97) {
        EXPECT_EQ(numbers(module.extras.verse(v)), numbers(expected.verse(v))) << v;
    }
}

// The OSIS exports of Debian's KJV and WEB, malformed in a few dozen places, pack: the
// KJV's verse for verse as its module reads, with its footnotes, the words of Jesus, Strong's
// numbers, psalm titles and paragraphs, from the export and from the module alike.
TEST(SwordDebian, TheMalformedExportsOfKjvAndWebPack) {
    // "command -v" exits with 0 only if the shell finds the program, so the test needs both
    // modules and the export tool.
    if (!installed("engKJV2006eb.conf") || !installed("engWEB2015eb.conf") ||
        std::system("command -v mod2osis >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "sword-text-kjv, sword-text-web or libsword-utils is not installed";
    }
    qrntest::TempDir dir;
    for (const char* name : {"engKJV2006eb", "engWEB2015eb"}) {
        const std::string exported = dir.file(std::string(name) + ".osis");
        ASSERT_EQ(std::system(
                      ("mod2osis " + std::string(name) + " >" + exported + " 2>/dev/null").c_str()),
                  0);
        SourceText from_export, from_module;
        std::vector<std::string> notes;
        std::string error;
        ASSERT_TRUE(read(exported, from_export, notes, error)) << error;
        // At least one repair must have been noted; without it the export would not have exercised
        // the mending at all.
        EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const std::string& n) {
            return n.find(": mended: ") != std::string::npos;
        }));
        if (std::string(name) != "engKJV2006eb") {
            continue;  // the WEB's export leaves out some of its Greek Esther
        }
        ASSERT_TRUE(read("/usr/share/sword/mods.d/" + std::string(name) + ".conf", from_module,
                         notes, error))
            << error;
        ASSERT_EQ(from_export.verses.size(), from_module.verses.size());
        std::size_t differences = 0;
        for (std::size_t i = 0; i < from_export.verses.size(); ++i) {
            const SourceVerse& e = from_export.verses[i];
            // The texts are compared as they are, with no marks taken out, since both come from
            // the same module.
            if (e.text != from_module.verses[i].text && ++differences <= 5) {
                ADD_FAILURE() << e.book << " " << e.chapter << ":" << e.verse
                              << "\n  export: " << e.text
                              << "\n  module: " << from_module.verses[i].text;
            }
        }
        EXPECT_EQ(differences, 0u);
        // The marks, from the export and from the module alike: as many as the module holds.
        for (const SourceText* text : {&from_export, &from_module}) {
            const extras::Counts counts = text->extras.counts();
            // These totals belong to the data of the installed module, so a module with other
            // contents would need other numbers here.
            EXPECT_EQ(counts.footnotes, 6959u);
            EXPECT_EQ(counts.jesus_verses, 2028u);
            EXPECT_EQ(counts.strongs, 349308u);
            EXPECT_EQ(counts.paragraphs, 3596u);
            EXPECT_EQ(counts.titles, 116u);
        }
    }
}

TEST(SwordDebian, MhccGivesEachSectionAtItsVerse) {
    if (!installed("mhcc.conf")) {
        GTEST_SKIP() << "sword-comm-mhcc is not installed";
    }
    sword::ModuleInfo info;
    std::string error, text;
    // Found by bare name, through the normal search for installed libraries, and not by the path
    // of its .conf.
    ASSERT_TRUE(sword::find_module("MHCC", info, error)) << error;
    sword::VerseModule mhcc;
    std::vector<std::string> warnings;
    ASSERT_TRUE(mhcc.open(info, warnings, error)) << error;
    // This is the published module whose contradiction the small Comm module above imitates.
    EXPECT_NE(joined(warnings).find("the .conf names the driver zCom4, but ot.bzv is laid out "
                                    "as zCom/zText; read by its data"),
              std::string::npos);
    const BookInfo& john = *book_by_code("JHN");
    ASSERT_TRUE(mhcc.entry_of(john, 3, 1, text, error)) << error;
    EXPECT_NE(text.find("Verses 1-8"), std::string::npos);
    EXPECT_NE(text.find("Nicodemus was afraid"), std::string::npos);
    ASSERT_TRUE(mhcc.entry_of(john, 3, 22, text, error)) << error;
    EXPECT_NE(text.find("Verses 22-36"), std::string::npos);
}

// The number under which study texts store a book, narrowed to the 16 bits of the span's field.
// The code must be a known one, as the result of the lookup is dereferenced at once.
std::uint16_t canon(const char* code) {
    return std::uint16_t(canonical_index(*book_by_code(code)));
}

TEST(StudyText, StrongsKeys) {
    const std::pair<const char*, const char*> cases[] = {
        {"G26", "G26"},   {"g0026", "G26"}, {"strong:G0026", "G26"},
        {"H430", "H430"}, {"H0", "H0"},     {"G3202a", "G3202a"},
        {"G", ""},        {"X26", ""},      {"G26xy", ""},
        {"G123456", ""},  {"faith", ""},
    };
    // The letter may be of either case and may follow "strong:"; leading zeros go, but H0 keeps
    // its one digit. One letter may follow the digits, two may not, and six digits are too many.
    // An empty result means that the input is no Strong's number.
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(study::strongs_key(in), out) << in;
    }
}

TEST(StudyText, WrittenAndFoundByKeyAndByVerse) {
    study::StudyText lexicon;
    lexicon.name = "Greek";
    lexicon.copyright = "Public domain";
    // Entries have to be in ascending key order. The text of 100000 bytes stands between two short
    // ones, so that G27 is found only if the reader gets past a block of unusual size.
    lexicon.entries = {{"G25", {}, "agapao: to love", {}},
                       {"G26", {}, std::string(100000, 'x'), {}},  // a block of its own
                       {"G27", {}, "agapetos", {}}};
    std::string bytes, error, text;
    ASSERT_TRUE(study::write_study(lexicon, bytes, error)) << error;
    study::StudyView view;
    ASSERT_TRUE(view.open(bytes, error)) << error;
    EXPECT_EQ(view.kind(), study::Kind::kLexicon);
    EXPECT_EQ(view.name(), "Greek");
    EXPECT_EQ(view.copyright(), "Public domain");
    for (const char* key : {"G25", "g0025", "G27", "G26"}) {
        const std::uint32_t i = view.find_key(key);
        // The finders return size() for "not found", so a result must be below it before it is
        // used as an index.
        ASSERT_LT(i, view.size()) << key;
        ASSERT_TRUE(view.text(i, text, error));
        EXPECT_EQ(text, lexicon.entries[i].text);
    }
    EXPECT_EQ(view.find_key("G28"), view.size());

    study::StudyText commentary;
    commentary.kind = study::Kind::kCommentary;
    // A span is book, first chapter and verse, last chapter and verse, with both ends included.
    // The second one crosses from chapter 3 into chapter 4.
    commentary.entries = {{"", {canon("JHN"), 3, 1, 3, 21}, "Nicodemus", {}},
                          {"", {canon("JHN"), 3, 22, 4, 2}, "John's testimony", {}}};
    ASSERT_TRUE(study::write_study(commentary, bytes, error));
    ASSERT_TRUE(view.open(bytes, error)) << error;
    const struct {
        std::uint16_t chapter, verse;
        std::uint32_t entry;
    } verses[] = {{3, 1, 0}, {3, 16, 0}, {3, 21, 0}, {3, 22, 1}, {4, 2, 1}, {4, 3, 2}, {2, 25, 2}};
    // Both ends of each span are tried and the verses just outside: 4:2 is still in entry 1, while
    // 4:3 after it and 2:25 before the first span give 2, which is size() and means not found.
    for (const auto& v : verses) {
        EXPECT_EQ(view.find_verse(canon("JHN"), v.chapter, v.verse), std::min(v.entry, view.size()))
            << v.chapter << ":" << v.verse;
    }
    // The same chapter and verse in another book must not match.
    EXPECT_EQ(view.find_verse(canon("MAT"), 3, 16), view.size());

    study::StudyText topics;
    topics.kind = study::Kind::kTopics;
    topics.entries = {
        {"FAITH", {}, "Faith", {{canon("HEB"), 11, 1, 11, 40}}},
        {"LOVE", {}, "Love", {{canon("1CO"), 13, 1, 13, 13}, {canon("JHN"), 3, 16, 3, 16}}}};
    ASSERT_TRUE(study::write_study(topics, bytes, error));
    ASSERT_TRUE(view.open(bytes, error)) << error;
    const std::uint32_t love = view.find_key("love");
    ASSERT_EQ(view.verses(love).size(), 2u);
    // The verses of a topic keep the order given: John stays second after 1 Corinthians, though it
    // comes earlier in the Bible.
    EXPECT_EQ(view.verses(love)[1].chapter, 3);

    // Entries that cannot be written.
    commentary.entries.push_back(commentary.entries[0]);
    // The copy of entry 0 lands behind entry 1, so the spans no longer ascend. The message counts
    // entries from 0.
    EXPECT_FALSE(study::write_study(commentary, bytes, error));
    EXPECT_EQ(error, "entry 2 is out of order or given twice");
    // The commentary above was written without a name, so what is refused here is a text without
    // entries.
    EXPECT_FALSE(study::write_study(study::StudyText{}, bytes, error));
}

TEST(StudyText, EveryCutAndManyChangedBytesAreRefusedOrReadSafely) {
    study::StudyText lexicon;
    lexicon.entries = {{"A", {}, "alpha", {{1, 1, 1, 1, 2}}}, {"B", {}, "beta", {}}};
    std::string bytes, error, text;
    ASSERT_TRUE(study::write_study(lexicon, bytes, error));
    study::StudyView view;
    // n stops one short of the full size, so each input is a true prefix, beginning with the empty
    // one. The format must notice a cut at any byte and say where.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_FALSE(view.open(std::string_view(bytes).substr(0, n), error)) << n;
        EXPECT_NE(error.find(", at offset "), std::string::npos);
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // The three masks flip the lowest bit, the highest bit and all bits. None is zero, so the
        // byte is changed each time.
        for (const char change : {'\x01', '\x80', '\xFF'}) {
            std::string damaged = bytes;
            damaged[at] = char(damaged[at] ^ change);
            // A changed byte inside a text may well go unnoticed, so opening is allowed to
            // succeed. The results below are ignored on purpose: the calls only have to return
            // without reading outside the data.
            if (view.open(damaged, error)) {
                for (std::uint32_t i = 0; i < view.size(); ++i) {
                    view.text(i, text, error);
                    view.verses(i);
                    view.key(i);
                }
                view.find_key("B");
            }
        }
    }
}

TEST(StudyText, MadeFromCommentariesAndLexicons) {
    Library lib;
    // A commentary: an entry linked to three verses, an empty verse after it, another entry.
    lib.verse_module("Comm", "zCom",
                     entries_of({{{"JHN", 3, 1}, "<hi>Verses 1-3</hi> Nicodemus"},
                                 {{"JHN", 3, 2}, "<hi>Verses 1-3</hi> Nicodemus"},
                                 {{"JHN", 3, 3}, "<hi>Verses 1-3</hi> Nicodemus"},
                                 {{"JHN", 3, 5}, "Born of water<lb/>and spirit &amp; more"}}),
                     "SourceType=OSIS\nEncoding=UTF-8\n");
    sword::ModuleInfo info;
    std::string error;
    ASSERT_TRUE(sword::find_module(lib.conf("Comm"), info, error)) << error;
    study::StudyText text;
    std::vector<std::string> warnings;
    ASSERT_TRUE(study::study_from_module(info, text, warnings, error)) << error;
    EXPECT_EQ(text.kind, study::Kind::kCommentary);
    // Three verses with the same text become one entry, and the empty verses make none.
    ASSERT_EQ(text.entries.size(), 2u);
    EXPECT_EQ(text.entries[0].text, "Verses 1-3 Nicodemus");
    const study::Span first = text.entries[0].span, second = text.entries[1].span;
    // The first span runs to 3:4 although only 3:1 to 3:3 hold its text: an empty verse belongs to
    // the entry before it, up to the next one at 3:5.
    EXPECT_EQ(std::make_tuple(first.chapter, first.verse, first.last_chapter, first.last_verse),
              std::make_tuple(3, 1, 3, 4));
    EXPECT_EQ(std::make_tuple(second.verse, second.last_chapter, second.last_verse),
              std::make_tuple(5, 21, 25));  // to the end of the book
    EXPECT_EQ(text.entries[1].text, "Born of water\nand spirit & more");

    // A Strong's lexicon (keys 00025...), and a lexicon whose entries name verses.
    lib.lex_module("Greek", "zLD",
                   {{"00025", "<entryFree>agapao</entryFree>"}, {"00026", "agape"}, {"x", "y"}});
    // The Feature line marks the keys as Greek Strong's numbers, which turns 00025 into G25. It is
    // appended to a .conf that ends in a newline, so it forms a line of its own.
    lib.write(lib.conf("Greek"), qrntest::read_file(lib.conf("Greek")) + "Feature=GreekDef\n");
    lib.lex_module("Topics", "RawLD",
                   {{"FAITH", "See <ref osisRef=\"Heb.11.1-Heb.11.6\">Heb 11:1-6</ref>"},
                    {"LOVE", "<ref osisRef=\"John.3.16\">Joh 3:16</ref>"}});
    ASSERT_TRUE(sword::find_module(lib.conf("Greek"), info, error));
    ASSERT_TRUE(study::study_from_module(info, text, warnings, error)) << error;
    EXPECT_EQ(text.kind, study::Kind::kLexicon);
    // text still held the commentary's entries before this call, so a count of 2 shows that they
    // were replaced. Of the three keys, "x" has no number and is dropped with a warning.
    ASSERT_EQ(text.entries.size(), 2u);
    EXPECT_EQ(text.entries[0].key, "G25");
    EXPECT_EQ(text.entries[0].text, "agapao");
    EXPECT_NE(joined(warnings).find("key 'x' is no Strong's number; left out"), std::string::npos);
    ASSERT_TRUE(sword::find_module(lib.conf("Topics"), info, error));
    ASSERT_TRUE(study::study_from_module(info, text, warnings, error)) << error;
    // Topics has no Feature line, and its entries refer to verses; that makes it a topical text
    // and not a plain lexicon.
    EXPECT_EQ(text.kind, study::Kind::kTopics);
    ASSERT_EQ(text.entries[0].verses.size(), 1u);
    const study::Span heb = text.entries[0].verses[0];
    EXPECT_EQ(std::make_tuple(heb.book, heb.chapter, heb.verse, heb.last_chapter, heb.last_verse),
              std::make_tuple(canon("HEB"), 11, 1, 11, 6));

    // qrn packs them and prints their entries.
    const std::string qrn = std::string(QRN_OUT_DIR) + "/qrn";
    // John 3:4 has no entry of its own and must be answered with the span that covers it. g0026
    // and faith check that keys given on the command line are normalized as in the library.
    const auto run =
        qrntest::shell(qrn + " pack " + lib.conf("Comm") + " " + lib.root() + "/c.qst && " + qrn +
                       " comment " + lib.root() + "/c.qst 'John 3:4' && " + qrn + " pack " +
                       lib.conf("Greek") + " " + lib.root() + "/g.qst && " + qrn + " lex --in " +
                       lib.root() + "/g.qst g0026 && " + qrn + " pack " + lib.conf("Topics") + " " +
                       lib.root() + "/t.qst && " + qrn + " topic " + lib.root() + "/t.qst faith");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "JHN 3:1-4 (The Comm Bible)\nVerses 1-3 Nicodemus\n"
              "G26 (Greek)\nagape\n"
              "FAITH (Topics)\nSee Heb 11:1-6\nverses: HEB 11:1-6\n");
}

TEST(SwordDebian, StudyTextsFromTheLexiconsCommentaryAndTopicalIndex) {
    // Any one module missing skips the whole test, since all three cases run in one loop.
    if (!installed("strongsgreek.conf") || !installed("mhcc.conf") || !installed("nave.conf")) {
        GTEST_SKIP() << "sword-dict-strongs-greek, sword-comm-mhcc or sword-dict-naves missing";
    }
    struct Case {
        const char* module;
        const char* key;  // or a verse of John
        std::uint16_t chapter, verse;
        const char* found;
    } cases[] = {
        {"StrongsGreek", "G26", 0, 0, "love, i.e. affection or benevolence"},
        {"MHCC", "", 3, 16, "Nicodemus was afraid"},
        {"Nave", "faith", 0, 0, "General scriptures concerning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        sword::ModuleInfo info;
        std::string error, bytes, text;
        ASSERT_TRUE(sword::find_module(c.module, info, error)) << error;
        study::StudyText made;
        std::vector<std::string> warnings;
        ASSERT_TRUE(study::study_from_module(info, made, warnings, error)) << error;
        ASSERT_TRUE(study::write_study(made, bytes, error)) << error;
        study::StudyView view;
        ASSERT_TRUE(view.open(bytes, error)) << error;
        // An empty key marks the case as a lookup by verse in John; the chapter and verse of the
        // other cases are unused zeros.
        const std::uint32_t i =
            *c.key ? view.find_key(c.key) : view.find_verse(canon("JHN"), c.chapter, c.verse);
        ASSERT_LT(i, view.size());
        ASSERT_TRUE(view.text(i, text, error));
        EXPECT_NE(text.find(c.found), std::string::npos) << text.substr(0, 200);
    }
}

TEST(StudyText, MadeFromStrongsDictionariesAsXmlAndJson) {
    TempDir dir;
    // The entries stand in descending order, 00026 before 00025, to see that they are sorted. The
    // DOCTYPE declares only an element, which is accepted; entity declarations are refused further
    // down.
    const std::string xml = dir.write(
        "greek.xml",
        "<?xml version='1.0'?>\n<!DOCTYPE strongsdictionary [\n<!ELEMENT entry (#PCDATA) >\n]>\n"
        "<strongsdictionary><prologue>\n  Dictionary of Greek Words\n  taken from Strong's\n"
        "Public Domain -- Copy Freely</prologue><entries>\n"
        "<entry strongs=\"00026\"><strongs>26</strongs> <greek BETA=\"A)GA/PH\" "
        "unicode=\"\xE1\xBC\x80\xCE\xB3\xCE\xAC\xCF\x80\xCE\xB7\" translit=\"agape\"/> "
        "<pronunciation strongs=\"ag-ah'-pay\"/>\n<strongs_derivation>from <strongsref "
        "language=\"GREEK\" strongs=\"25\"/>;</strongs_derivation><strongs_def> love,\n "
        "affection</strongs_def><kjv_def>:--charity.</kjv_def><see language=\"HEBREW\" "
        "strongs=\"157\"/></entry>\n<entry strongs=\"00025\"><strongs_def>to love</strongs_def>"
        "</entry></entries></strongsdictionary>\n");
    const std::string js = dir.write(
        "hebrew.js",
        "/**\n * A Concise Dictionary of the Words in the Hebrew Bible\n * Copyright 2010, Open "
        "Scriptures. CC-BY-SA.\n */\nvar d = {\"H430\":{\"lemma\":\"\xD7\x90\xD7\x9C\","
        "\"xlit\":\"elohim\",\"pron\":\"el-o-heem'\",\"derivation\":\"plural of H433;\","
        "\"strongs_def\":\"gods\",\"kjv_def\":\"God.\"},\n\"H1\":{\"strongs_def\":\"father\"}};\n"
        "module.exports = d;\n");
    // Our own tab-separated form, as qrn pack writes it from any lexicon.
    study::StudyText written;
    // The tab and the newline in the name, and the newline, backslash and tab in the second entry,
    // would break a line-based form unless they are escaped, so both must come back unchanged.
    written.name = "Tab\tand line\nin a name";
    written.entries = {{"G25", {}, "to love", {}}, {"G26", {}, "love,\n\\ affection\t!", {}}};
    const std::string tsv = dir.write("greek.tsv", study::lexicon_as_tsv(written));
    struct Case {
        std::string path, name, copyright, key, text;
    } cases[] = {
        {tsv, written.name, "", "G26", written.entries[1].text},
        {xml, "Dictionary of Greek Words", "Public domain", "G26",
         "\xE1\xBC\x80\xCE\xB3\xCE\xAC\xCF\x80\xCE\xB7 agape ag-ah'-pay\nfrom G25;\nlove, "
         "affection\n:--charity.\nsee H157"},
        {js, "A Concise Dictionary of the Words in the Hebrew Bible",
         "Copyright 2010, Open Scriptures. CC-BY-SA.", "H430",
         "\xD7\x90\xD7\x9C elohim el-o-heem'\nplural of H433;\ngods\nGod."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(study::is_dictionary_file(c.path));
        study::StudyText text;
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(study::study_from_file(c.path, text, warnings, error)) << error;
        EXPECT_EQ(text.name, c.name);
        EXPECT_EQ(text.copyright, c.copyright);
        ASSERT_EQ(text.entries.size(), 2u);
        // The ASSERT on the size above guards this index; entry 1 is the later key in each file.
        EXPECT_EQ(text.entries[1].key, c.key);  // in key order: G25 G26, H1 H430
        EXPECT_EQ(text.entries[1].text, c.text);
    }
    // What is refused.
    const std::pair<std::string, std::string> bad[] = {
        {"<strongsdictionary><!DOCTYPE x [<!ENTITY a \"b\">]>", "malformed XML"},
        {"<?xml version='1.0'?><!DOCTYPE strongsdictionary [<!ENTITY a \"aaaa\">]>"
         "<strongsdictionary>&a;</strongsdictionary>",
         "entity declarations are not accepted"},
        {"{\"H1\": {\"lemma\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
         "[[[[[]]]]]]}}",
         "JSON nested more than 64 deep"},
        {"{\"H1\": {\"lemma\": \"x\"", "no JSON object of entries"},
        {"{\"H1\": 5, \"x\": {}}", "no entries keyed by a Strong's number"},
        {"# name\tx\nkey\ttext\nG1\tone\nG2 two\n", "bad:4: expected a key, a tab"},
        {"key\ttext\nG1\tback\\slash\n", "bad:2: a backslash other than"},
        {"key\ttext\n\n", "no entries keyed by a Strong's number"},
    };
    for (const auto& [bytes, message] : bad) {
        // Every case overwrites the same file, whose name has no extension, so the kind of
        // dictionary can be told only from the content. The name also appears in front of the line
        // number in messages such as "bad:4:".
        const std::string path = dir.write("bad", bytes);
        study::StudyText text;
        std::vector<std::string> warnings;
        std::string error;
        EXPECT_FALSE(study::study_from_file(path, text, warnings, error)) << bytes;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// The dictionaries the build packs beside the programs open the entry of every Strong's
// number the bundled King James Version carries.
TEST(StudyText, BundledDictionariesHoldEveryNumberOfTheKingJames) {
    const std::string qrx = qrntest::read_file(QRN_DATA "/kjv.qrx");
    std::string error;
    extras::ExtrasView extras;
    ASSERT_TRUE(extras.open(qrx, error)) << error;
    // Keyed by the first letter of a Strong's number. The bytes are kept beside their view so that
    // they live as long as it does, and a map's nodes do not move when the second language is
    // added.
    std::map<char, std::pair<std::string, study::StudyView>> lexicons;
    for (const char* language : {"greek", "hebrew"}) {
        // "greek" gives G and "hebrew" gives H. The indexing creates the pair in place, and the
        // bytes must be filled before the view is opened on them.
        auto& [bytes, view] = lexicons[char(std::toupper(language[0]))];
        const std::string path = std::string(QRN_OUT_DIR) + "/strongs" + language + ".qst";
        bytes = qrntest::read_file(path);
        ASSERT_TRUE(view.open(bytes, error)) << path << ": " << error;
        EXPECT_EQ(view.kind(), study::Kind::kLexicon);
    }
    std::vector<std::string> missing;
    for (const std::string_view number : extras.strongs()) {
        // An empty number becomes a blank, which no lexicon is filed under, so it counts as
        // missing and number[0] is not read.
        const auto it = lexicons.find(number.empty() ? ' ' : number[0]);
        if (it == lexicons.end() ||
            it->second.second.find_key(number) >= it->second.second.size()) {
            missing.emplace_back(number);
        }
    }
    // Without a lower bound the test would pass on an empty list of numbers.
    EXPECT_GT(extras.strongs().size(), 8000u);
    // missing[0] is evaluated only when the check fails, that is, when there is a first element:
    // gtest builds the message only then.
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, the first " << missing[0];
}

}  // namespace
