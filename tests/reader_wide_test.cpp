// The reader's texts of the .qrw format: held to the checked view on sound and damaged bytes,
// listed beside the .qrn texts, read by the session, the page, the columns and the copy as
// the store's texts are (in UTF-8), and packed as .qrw by "Add text" when .qrn cannot hold
// them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "navigat.h"
#include "reader/columns.h"
#include "reader/copyrange.h"
#include "reader/page.h"
#include "reader/session.h"
#include "reader/textlist.h"
#include "reader/usertexts.h"
#include "reader/widetext.h"
#include "testutil.h"
#include "wideagreement.h"
#include "view/qrnview.h"
#include "writer/widefile.h"

namespace {

// Two parts: Hebrew (right to left), then Greek, Chinese and Gothic (beyond the BMP).
qrn::SourceText sample_source(const std::string& name = "Weit") {
    qrn::SourceText text;
    text.source_name = "mem";
    text.name = name;
    text.copyright = "frei ©";
    const struct {
        const char *part, *book;
        std::uint32_t chapter, verse;
        const char* text;
    } verses[] = {
        {"Altes Testament", "בראשית", 1, 1, "בְּרֵאשִׁית בָּרָא אֱלֹהִים אֵת הַשָּׁמַיִם וְאֵת הָאָרֶץ׃"},
        {"Altes Testament", "בראשית", 1, 2, "וְהָאָרֶץ הָיְתָה תֹהוּ וָבֹהוּ"},
        {"Altes Testament", "בראשית", 2, 1, "וַיְכֻלּוּ הַשָּׁמַיִם וְהָאָרֶץ"},
        {"Neues Testament", "Ἰωάννης", 1, 1, "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν."},
        {"Neues Testament", "約翰福音", 1, 1, "神愛世人，甚至將他的獨生子賜給他們。"},
        {"Neues Testament", "𐌰𐌹𐍅𐌰𐌲𐌲𐌴𐌻𐌹", 1, 1, "𐌹𐌽 𐌰𐌽𐌰𐍃𐍄𐌰𐌳𐌹𐌰 𐍅𐌰𐍃 𐍅𐌰𐌿𐍂𐌳"},
    };
    for (const auto& v : verses) {
        text.verses.push_back({v.part, v.book, v.chapter, v.verse, v.text, 0});
    }
    return text;
}

std::string sample_bytes(const std::string& name = "Weit") {
    std::string bytes, error;
    EXPECT_TRUE(qrn::build_wide(sample_source(name), bytes, error)) << error;
    return bytes;
}

std::string qrn_text_named(const std::string& name) {
    qrntest::RawText raw = qrntest::example_raw();
    raw.misc[0] = name;
    return qrntest::build_raw(raw);
}

TEST(ReaderWide, AgreesWithTheViewOnSoundAndDamagedBytes) {
    qrntest::TempDir dir;
    const std::string good = sample_bytes();
    EXPECT_EQ(qrnagree::wide_disagreement(dir.write("good.qrw", good)), "");
    EXPECT_EQ(qrnagree::wide_disagreement(
                  dir.write("web.qrw", qrntest::read_file(QRN_OUT_DIR "/web.qrw"))),
              "");
    EXPECT_FALSE(TWideText(QRN_OUT_DIR "/kjv.qrn").opened());  // the store's
    // Cut anywhere and changed anywhere: both open it or both refuse it, and agree on what
    // opens.
    for (std::size_t n = 0; n < good.size(); n += 3) {
        EXPECT_EQ(qrnagree::wide_disagreement(dir.write("cut.qrw", good.substr(0, n))), "") << n;
        std::string changed = good;
        changed[n] = static_cast<char>(changed[n] ^ 0x5a);
        EXPECT_EQ(qrnagree::wide_disagreement(dir.write("changed.qrw", changed)), "") << n;
    }
}

TEST(ReaderWide, ListedBesideTheQrnTextsByName) {
    qrntest::TempDir dir;
    dir.write("a.qrn", qrn_text_named("Probe"));
    dir.write("b.qrw", sample_bytes("Weit"));
    dir.write("c.qrw", sample_bytes("Probe"));         // a name listed already: left out
    dir.write("d.qrw", "QRW damaged");                 // no text that opens: left out
    dir.write("f.qrw", qrn_text_named("Verkleidet"));  // a .qrn text by another name: too
    qrn::SourceText hebrew = sample_source("Hebräisch");
    hebrew.verses.resize(3);
    std::string strHebrew, strError;
    ASSERT_TRUE(qrn::build_wide(hebrew, strHebrew, strError)) << strError;
    dir.write("e.qrw", strHebrew);
    TQuirnDirList list(dir.path().c_str());
    ASSERT_EQ(list.count(), 3);
    EXPECT_TRUE(text_right_to_left(list.data(2)));
    EXPECT_FALSE(text_right_to_left(list.data(1)));
    EXPECT_FALSE(text_is_utf8(list.data(0)));
    EXPECT_STREQ(list.data(1)->name(), "Weit");
    EXPECT_TRUE(text_is_utf8(list.data(1)));
    EXPECT_STREQ(list.data(1)->copyright(), "frei ©");
    EXPECT_EQ(std::string(text_file_name(list.data(0))), dir.file("a.qrn"));
    EXPECT_EQ(std::string(text_file_name(list.data(1))), dir.file("b.qrw"));
    EXPECT_EQ(list.data(3), nullptr);
}

TEST(ReaderWide, TheSessionPageColumnsAndCopyReadItInUtf8) {
    qrntest::TempDir dir;
    dir.write("w.qrw", sample_bytes());
    TReaderSession o;
    ASSERT_EQ(o.make_texts({dir.path()}, false), TTextsFault::None);
    o.lock_text(0);
    ASSERT_TRUE(o.check_readable());
    IQuirnTextData* pText = o.m_pText;
    EXPECT_FALSE(text_right_to_left(pText));  // most of its letters run left to right
    EXPECT_EQ(pText->absolute_word_count(), qrn::parse_qrw(sample_bytes()).code_count);
    EXPECT_GT(pText->mem_size(), 0u);
    EXPECT_EQ(pText->file_size(), sample_bytes().size());

    // Selectors and moves: part, book and chapter as the store's texts give them.
    TNavigator& nav = *o.m_pNavigator;
    EXPECT_STREQ(pText->part_name(1), "Neues Testament");
    EXPECT_STREQ(pText->book_name(1, 1), "約翰福音");
    ASSERT_TRUE(nav.set_part(1));
    ASSERT_TRUE(nav.set_book(2));
    EXPECT_EQ(nav.absolute_vers(), 5u);
    EXPECT_FALSE(nav.next());
    ASSERT_TRUE(nav.set_absolute_vers(2));
    EXPECT_EQ(nav.part(), 0);
    EXPECT_EQ(nav.chapter(), 1);
    ASSERT_TRUE(nav.next());
    EXPECT_EQ(nav.part(), 1);
    char szName[200] = "";
    ASSERT_TRUE(nav.position_name(szName, sizeof szName));
    EXPECT_STREQ(szName, "Neues Testament: Ἰωάννης 1,1");

    // The page: the heading, then the verse, both in UTF-8.
    ASSERT_TRUE(nav.set_absolute_vers(4));
    TPageText oPage(4096);
    ASSERT_TRUE(add_verse(oPage, pText, nav, TReferenceStyle::German));
    EXPECT_EQ(std::string(oPage.text()), "約翰福音 1,1\r\n神愛世人，甚至將他的獨生子賜給他們。");
    // A page too small for the verse keeps whole characters.
    TPageText oSmall(24);
    add_verse(oSmall, pText, nav, TReferenceStyle::German);
    const std::string strSmall = oSmall.text();
    const std::string strWhole = oPage.text();
    EXPECT_EQ(strSmall.rfind("約翰福音 1,1\r\n神", 0), 0u) << strSmall;
    ASSERT_LT(strSmall.size(), strWhole.size());
    EXPECT_EQ(strWhole.compare(0, strSmall.size(), strSmall), 0);
    EXPECT_NE(static_cast<unsigned char>(strWhole[strSmall.size()]) & 0xC0, 0x80u);

    // A copy of a run of verses: spaced as one run.
    ASSERT_TRUE(nav.set_absolute_vers(0));
    std::string strCopy;
    ASSERT_EQ(decode_range(pText, &nav, 2, strCopy), TCopyResult::Copied);
    EXPECT_EQ(strCopy, "בְּרֵאשִׁית בָּרָא אֱלֹהִים אֵת הַשָּׁמַיִם וְאֵת הָאָרֶץ׃ וְהָאָרֶץ הָיְתָה תֹהוּ וָבֹהוּ");

    // A cell of two Gothic verses: where the second starts, in UTF-16 code units.
    ASSERT_TRUE(nav.set_absolute_vers(5));
    std::vector<TColumnText> aColumns = column_texts(o, {});
    qrn::AlignedRow oRow;
    oRow.cells = {{4, 2}};
    const TRowHeadPlace oHead = row_head_place(aColumns, oRow);
    std::vector<int> aStarts;
    const std::string strCell =
        cell_text(o, aColumns[0], {4, 2}, oHead, TReferenceStyle::German, 4096, &aStarts);
    ASSERT_EQ(aStarts.size(), 1u);
    const std::string strFirst = "[約翰福音 1,1] 神愛世人，甚至將他的獨生子賜給他們。 ";
    EXPECT_EQ(strCell.rfind(strFirst, 0), 0u) << strCell;
    EXPECT_EQ(aStarts[0], 30);  // 30 characters of the BMP before it
    EXPECT_NE(strCell.find("[𐌰𐌹𐍅𐌰𐌲𐌲𐌴𐌻𐌹 1,1] 𐌹𐌽"), std::string::npos);
    aColumns.clear();
    o.unlock_text();
    o.free_texts();
}

TEST(ReaderWide, AddTextPacksWhatQrnCannotHoldAsQrw) {
    qrntest::TempDir data;
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string strSaved = saved != nullptr ? saved : "";
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    ASSERT_EQ(::mkdir((data.path() + "/quirn").c_str(), 0700), 0);
    struct Case {
        const char* verse;
        bool wide;
        const char* name;
    } cases[] = {
        {"In the beginning", false, "Probe"},
        {"בְּרֵאשִׁית בָּרָא", true, "Probe ä"},
    };
    for (const Case& c : cases) {
        TInstallJob job;
        job.source =
            data.write("neu.tsv", std::string("# name\t") + c.name +
                                      "\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n"
                                      "Old Testament\tGenesis\t1\t1\t" +
                                      c.verse + "\n");
        ASSERT_TRUE(plan_install_target(job)) << job.error;
        pack_for_install(job);
        ASSERT_TRUE(job.error.empty()) << job.error;
        EXPECT_EQ(job.wide, c.wide) << c.verse;
        EXPECT_EQ(job.target, data.path() + "/quirn/neu" + (c.wide ? ".qrw" : ".qrn"));
        // The name as the text holds it: UTF-8 of a .qrw text, Windows-1252 of a .qrn one.
        EXPECT_EQ(job.name, c.name);
        drop_packed(job);
    }
    saved != nullptr ? setenv("XDG_DATA_HOME", strSaved.c_str(), 1) : unsetenv("XDG_DATA_HOME");
}

}  // namespace
