// The reader's core without a display: the history of jumps, the page's composition, the
// scroll and step commands, copy ranges, the texts' book codes, the settings' checks, merge
// and start marker, the session's texts, locks and histories, leaving one text for another,
// the user's own texts (which they are, the rule of names, removal), the keys of the user's
// marks with the rule for a database that does not open, the columns of texts side by side,
// and search queries: their scope, the row that goes to a reference and the refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "books/canon.h"
#include "navigat.h"
#include "qrntext.h"
#include "reader/columns.h"
#include "reader/commands.h"
#include "reader/copyrange.h"
#include "reader/history.h"
#include "reader/marksfile.h"
#include "reader/markslist.h"
#include "reader/memory.h"
#include "reader/page.h"
#include "reader/pageextras.h"
#include "reader/pageverses.h"
#include "reader/paragraphs.h"
#include "reader/readermarks.h"
#include "reader/textlist.h"
#include "reader/readersettings.h"
#include "reader/searchquery.h"
#include "reader/session.h"
#include "reader/studyshelf.h"
#include "reader/textcodes.h"
#include "reader/usertexts.h"
#include "books/canon.h"
#include "extras/codec.h"
#include "files/read.h"
#include "faults.h"
#include "marks/store.h"
#include "testutil.h"
#include "writer/qrnfile.h"
#include "writer/source.h"

namespace {

// ---- The history of jumps ---------------------------------------------------------------

TEST(History, BackAndForwardWalkTheJumps) {
    THistory h;
    EXPECT_FALSE(h.can_back());
    EXPECT_FALSE(h.can_forward());
    h.record(3, 3);  // no jump
    EXPECT_FALSE(h.can_back());
    h.record(1, 20);
    h.record(20, 300);
    EXPECT_EQ(h.back(300), 20u);
    EXPECT_EQ(h.back(20), 1u);
    EXPECT_FALSE(h.can_back());
    EXPECT_EQ(h.forward(1), 20u);
    EXPECT_EQ(h.forward(20), 300u);
    EXPECT_FALSE(h.can_forward());
    EXPECT_EQ(h.size(), 2u);
    // A jump after a Back forgets the way forward.
    EXPECT_EQ(h.back(300), 20u);
    h.record(20, 7);
    EXPECT_FALSE(h.can_forward());
    EXPECT_EQ(h.back(7), 20u);
}

TEST(History, KeepsTheLastHundred) {
    THistory h;
    for (ulong32 v = 0; v < 150; ++v) {
        h.record(v, v + 1);
    }
    EXPECT_EQ(h.size(), THistory::kMaxEntries);
    ulong32 at = 150;
    for (ulong32 back = 149; h.can_back(); --back) {
        at = h.back(at);
        ASSERT_EQ(at, back);
    }
    EXPECT_EQ(at, ulong32(50));
    h.record(at, at);  // no jump: the way forward stays
    EXPECT_TRUE(h.can_forward());
    h.record(at, 7);
    EXPECT_FALSE(h.can_forward());
}

// ---- A small text ------------------------------------------------------------------------

// Two chapters of one book "Buch": "Eins zwei drei.", "Vier." and "Fünf sechs.".
const char kSource[] =
    "# name\tProbe\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n"
    "Teil\tBuch\t1\t1\tEins zwei drei.\n"
    "Teil\tBuch\t1\t2\tVier.\n"
    "Teil\tBuch\t2\t1\tF\xc3\xbcnf sechs.\n";

std::string packed(const std::string& source) {
    qrn::SourceText text;
    std::string bytes;
    std::string error;
    EXPECT_TRUE(qrn::parse_source(source, "fixture", text, error)) << error;
    EXPECT_TRUE(qrn::build_qrn(text, bytes, error)) << error;
    return bytes;
}

// One text written into a directory of its own and held open (locked) while it lives.
class ReaderText : public ::testing::Test {
  protected:
    void open(const std::string& bytes) {
        m_strPath = m_dir.write("probe.qrn", bytes);
        m_pText =
            std::make_unique<TQuirnTextData>(m_strPath.c_str(), static_cast<ulong32>(bytes.size()));
        m_pText->lock();
        m_blLocked = true;
    }
    void SetUp() override { open(packed(kSource)); }
    void TearDown() override {
        if (m_blLocked) {
            m_pText->unlock();
        }
    }
    TNavigator at(ulong32 dwVerse) {
        TNavigator o(m_pText.get());
        o.set_absolute_vers(dwVerse);
        return o;
    }

    qrntest::TempDir m_dir;
    std::string m_strPath;
    std::unique_ptr<TQuirnTextData> m_pText;
    bool m_blLocked = false;
};

// ---- The page ------------------------------------------------------------------------------

TEST(Page, AddToPageKeepsAByteToSpare) {
    struct Case {
        const char* text;  // nullptr: none
        int room;
        int fits;
        const char* page;  // what the page holds afterwards
    };
    const Case cases[] = {
        {"abc", 4, 1, "xyabc"},  // three characters and the spare byte
        {"abc", 3, 0, "xy"},     // no byte to spare
        {"", 1, 1, "xy"},        // nothing fits in what is left
        {"", 0, 0, "xy"},        // but not into a full page
        {nullptr, 10, 0, "xy"},  // a null text never fits
        {"a", -1, 0, "xy"},      // a page without a block
    };
    for (const Case& c : cases) {
        char szPage[16] = "xy";
        int iRoom = c.room;
        int iUsed = 2;
        EXPECT_EQ(add_to_page(c.text, szPage, iRoom, iUsed), c.fits) << c.room;
        EXPECT_STREQ(szPage, c.page);
        const int iLength = c.fits && c.text != nullptr ? static_cast<int>(strlen(c.text)) : 0;
        EXPECT_EQ(iUsed, 2 + iLength);
        EXPECT_EQ(iRoom, c.room - iLength);
    }
}

TEST(Page, APageWithoutSizeHoldsNothing) {
    for (const int iSize : {-5, 0, 1}) {
        TPageText oPage(iSize);
        EXPECT_FALSE(oPage.add("")) << iSize;
        EXPECT_STREQ(oPage.text(), "");
        EXPECT_EQ(oPage.used(), 0);
    }
}

// Which verses fill the page, and where the second block begins, whatever a block holds.
TEST(Page, FillPageSetsBlocksOffByLineBreaks) {
    struct Case {
        int size;
        int stop_at;  // the setter refuses this verse (-1: none)
        const char* page;
        int first_block_end;  // -7: left as it was
    };
    const Case cases[] = {
        {100, -1, "v0\r\nv1\r\nv2", 4},  // the text ends: no break after the last
        {100, 1, "v0\r\n", 4},           // the setter says the page is full
        {100, 0, "", -7},
        {8, -1, "v0\r\nv1", 4},  // no room for the break after v1
        {5, -1, "v0", -7},       // nor after v0
        {6, -1, "v0\r\n", 4},
    };
    qrntest::TempDir dir;
    const std::string bytes = packed(kSource);
    const std::string path = dir.write("probe.qrn", bytes);
    TQuirnTextData text(path.c_str(), static_cast<ulong32>(bytes.size()));
    text.lock();
    for (const Case& c : cases) {
        TPageText oPage(c.size);
        int iFirstBlockEnd = -7;
        fill_page(
            oPage, TNavigator(&text),
            [&c](TPageText& oOn, const TNavigator& oAt) {
                const int iVerse = static_cast<int>(oAt.absolute_vers());
                return iVerse != c.stop_at && oOn.add(("v" + std::to_string(iVerse)).c_str());
            },
            iFirstBlockEnd);
        EXPECT_EQ(std::string(oPage.text()), c.page) << c.size << " " << c.stop_at;
        EXPECT_EQ(iFirstBlockEnd, c.first_block_end) << c.size << " " << c.stop_at;
    }
    text.unlock();
}

// Verses as the page shows them: the book's name and place on a line of their own, then the
// verse's words as far as they fit with a byte to spare, cut between words.
TEST_F(ReaderText, AddVerseSetsHeadingAndWordsThatFit) {
    struct Case {
        int size;
        ulong32 from;
        TReferenceStyle style;
        const char* page;
        int first_block_end;
    };
    const Case cases[] = {
        {1000, 0, TReferenceStyle::German,
         "Buch 1,1\r\nEins zwei drei.\r\nBuch 1,2\r\nVier.\r\nBuch 2,1\r\nF\xfcnf sechs.", 27},
        {1000, 0, TReferenceStyle::English,
         "Buch 1:1\r\nEins zwei drei.\r\nBuch 1:2\r\nVier.\r\nBuch 2:1\r\nF\xfcnf sechs.", 27},
        {1000, 1, TReferenceStyle::German, "Buch 1,2\r\nVier.\r\nBuch 2,1\r\nF\xfcnf sechs.", 17},
        {29, 0, TReferenceStyle::German, "Buch 1,1\r\nEins zwei drei.\r\n", 27},
        {28, 0, TReferenceStyle::German, "Buch 1,1\r\nEins zwei drei.", -7},
        {27, 0, TReferenceStyle::German, "Buch 1,1\r\nEins zwei drei", -7},
        {21, 0, TReferenceStyle::German, "Buch 1,1\r\nEins zwei", -7},
        {20, 0, TReferenceStyle::German, "Buch 1,1\r\nEins", -7},
        {12, 0, TReferenceStyle::German, "Buch 1,1\r\n", -7},
        {11, 0, TReferenceStyle::German, "Buch", -7},  // the heading needs a byte to spare
        {5, 0, TReferenceStyle::German, "", -7},
    };
    for (const Case& c : cases) {
        TPageText oPage(c.size);
        int iFirstBlockEnd = -7;
        fill_page(
            oPage, at(c.from),
            [this, &c](TPageText& oOn, const TNavigator& oAt) {
                return add_verse(oOn, m_pText.get(), oAt, c.style);
            },
            iFirstBlockEnd);
        EXPECT_EQ(std::string(oPage.text()), c.page) << c.size;
        EXPECT_EQ(iFirstBlockEnd, c.first_block_end) << c.size;
        EXPECT_LE(oPage.used(), c.size - 2) << c.size;
    }
}

// A verse with extras: its headings between its reference line and its text, a marker after
// the words each note follows, and the places of the words of Jesus and of the tagged words
// in page offsets; a verse whose markers do not fit keeps its text unmarked.
TEST_F(ReaderText, AddVerseWithExtrasSetsHeadingsMarkersAndPlaces) {
    qrn::extras::VerseExtras x;
    x.headings.push_back({qrn::extras::Heading::kSection,
                          "\xc3\x9c"
                          "berschrift",
                          {}});
    x.notes.push_back({qrn::extras::Note::kFootnote, 1, "eine Note", {}});
    x.notes.push_back({qrn::extras::Note::kCrossReference, 4, "Joh 1,1", {{43, 1, 1, 1, 1}}});
    x.jesus.push_back({1, 2});
    x.tags.push_back({2, 1, {"H430"}, "N"});
    x.tags.push_back({9, 1, {"H1"}, ""});  // past the verse's words: not on the page
    const auto offsets = [](const std::vector<TPageRange>& a) {
        std::vector<std::pair<int, int>> o;
        for (const TPageRange& r : a) {
            o.emplace_back(r.iStart, r.iEnd);
        }
        return o;
    };
    // The page of a given size with the verse on it, and what it shows beside the text.
    TPageExtras oOut;
    const auto set = [&](int iSize) {
        TPageText oPage(iSize);
        oOut.clear();
        EXPECT_TRUE(
            add_verse_with_extras(oPage, m_pText.get(), at(0), TReferenceStyle::German, x, oOut));
        return std::string(oPage.text());
    };
    // "Eins zwei drei." has the words Eins, zwei, drei and ".".
    EXPECT_EQ(set(1000),
              "Buch 1,1\r\n\xdc"
              "berschrift\r\nEins* zwei drei.\x86");
    EXPECT_EQ(offsets(oOut.aHeadings), (std::vector<std::pair<int, int>>{{10, 21}}));
    ASSERT_EQ(oOut.aNotes.size(), 2u);
    EXPECT_EQ(oOut.aNotes[0].iAt, 27);
    EXPECT_EQ(oOut.aNotes[1].iAt, 39);
    EXPECT_EQ(oOut.note_at(39)->oNote.text, "Joh 1,1");
    EXPECT_EQ(oOut.note_at(38), nullptr);
    EXPECT_EQ(offsets(oOut.aJesus), (std::vector<std::pair<int, int>>{{29, 38}}));
    ASSERT_EQ(oOut.aWords.size(), 1u);
    EXPECT_EQ(oOut.word_at(36)->aStrongs, std::vector<std::string>{"H430"});
    EXPECT_EQ(oOut.word_at(38), nullptr);  // the full stop
    EXPECT_EQ(oOut.word_at(33), nullptr);  // the blank before "drei"

    // No room for the markers: the text as add_verse() sets it, its places unshifted.
    EXPECT_EQ(set(41),
              "Buch 1,1\r\n\xdc"
              "berschrift\r\nEins zwei drei.");
    EXPECT_TRUE(oOut.aNotes.empty());
    EXPECT_EQ(offsets(oOut.aJesus), (std::vector<std::pair<int, int>>{{28, 37}}));

    // A heading longer than half the room left is cut after a whole word: its verse follows.
    x.headings[0].text = "Ein langer Titel " + std::string(100000, 'x');
    EXPECT_EQ(set(100), "Buch 1,1\r\nEin langer Titel\x85\r\nEins* zwei drei.\x86");
}

// "Absätze": the verses of a paragraph run on, each led by its number; a paragraph's or a
// stanza's end, a heading and a new chapter begin a block with the verse heading; a poetry
// line stands on its own line, indented, also inside a verse. The first block is what the
// second verse's text moves by when that verse leads the page.
TEST_F(ReaderText, ParagraphPagesRunVersesOnAndBreakWhereTheTextDoes) {
    using qrn::extras::Break;
    struct Case {
        const char* what;
        std::vector<std::vector<Break>> breaks;  // of verses 0, 1, 2
        bool heading_at_second;
        const char* page;
        int first_block_end;
    };
    const Case cases[] = {
        {"no breaks",
         {{}, {}, {}},
         false,
         "Buch 1,1\r\nEins zwei drei. 2 Vier.\r\nBuch 2,1\r\nF\xfcnf sechs.",
         18},
        {"a paragraph at the second",
         {{}, {{Break::kParagraph, 0, 0}}, {}},
         false,
         "Buch 1,1\r\nEins zwei drei.\r\nBuch 1,2\r\nVier.\r\nBuch 2,1\r\nF\xfcnf sechs.",
         27},
        {"a stanza ends the first",
         {{{Break::kStanza, 0, 4}}, {}, {}},
         false,
         "Buch 1,1\r\nEins zwei drei.\r\nBuch 1,2\r\nVier.\r\nBuch 2,1\r\nF\xfcnf sechs.",
         27},
        {"a heading at the second",
         {{}, {}, {}},
         true,
         "Buch 1,1\r\nEins zwei drei.\r\nBuch 1,2\r\nZwei\r\nVier.\r\nBuch 2,1\r\nF\xfcnf sechs.",
         27},
        {"poetry lines",
         {{{Break::kLine, 1, 0}, {Break::kLine, 2, 2}}, {{Break::kLine, 1, 0}}, {}},
         false,
         "Buch 1,1\r\n    Eins zwei \r\n        drei.\r\n    2 Vier.\r\nBuch 2,1\r\nF\xfcnf sechs.",
         33},
    };
    for (const Case& c : cases) {
        std::vector<qrn::extras::VerseExtras> aExtras(3);
        for (std::size_t v = 0; v < 3; ++v) {
            aExtras[v].breaks = c.breaks[v];
        }
        if (c.heading_at_second) {
            aExtras[1].headings.push_back({qrn::extras::Heading::kSection, "Zwei", {}});
        }
        aExtras[0].jesus.push_back({2, 1});  // "drei"
        TPageText oPage(1000);
        std::vector<TPageVerseSpan> aVerses;
        TPageExtras oExtras;
        int iFirstBlockEnd = -7;
        fill_paragraph_page(
            oPage, m_pText.get(), at(0), TReferenceStyle::German,
            [&](ulong32 v, qrn::extras::VerseExtras& x) {
                x = aExtras[v];
                return !x.empty();
            },
            aVerses, oExtras, iFirstBlockEnd);
        const std::string strPage = oPage.text();
        EXPECT_EQ(strPage, c.page) << c.what;
        EXPECT_EQ(iFirstBlockEnd, c.first_block_end) << c.what;
        ASSERT_EQ(aVerses.size(), 3u) << c.what;
        for (std::size_t v = 0; v < 3; ++v) {
            EXPECT_EQ(aVerses[v].dwVerse, v);
            const std::string strVerse = strPage.substr(
                std::size_t(aVerses[v].iStart), std::size_t(aVerses[v].iEnd - aVerses[v].iStart));
            EXPECT_EQ(strVerse.back(), '.') << c.what << " " << v;
        }
        ASSERT_EQ(oExtras.aJesus.size(), 1u) << c.what;
        EXPECT_EQ(strPage.substr(std::size_t(oExtras.aJesus[0].iStart), 4), "drei") << c.what;
    }
    // A page that holds one verse leaves the first block as it was.
    TPageText oSmall(20);
    std::vector<TPageVerseSpan> aVerses;
    TPageExtras oExtras;
    int iFirstBlockEnd = -7;
    fill_paragraph_page(oSmall, m_pText.get(), at(0), TReferenceStyle::German, nullptr, aVerses,
                        oExtras, iFirstBlockEnd);
    EXPECT_EQ(std::string(oSmall.text()), "Buch 1,1\r\nEins");
    EXPECT_EQ(iFirstBlockEnd, -7);
}

TEST(Page, ReferencePlaceInBothStyles) {
    EXPECT_EQ(reference_place(3, 16, TReferenceStyle::German), " 3,16");
    EXPECT_EQ(reference_place(3, 16, TReferenceStyle::English), " 3:16");
    EXPECT_EQ(reference_place(4294967295ul, 1, TReferenceStyle::German), " 4294967295,1");
}

// The heading the marks, the search's rows and the columns take from the page: the book's
// name as the text holds it and the verse's place, counted from 1.
TEST_F(ReaderText, AVerseHeadingIsTheBooksNameAndItsPlace) {
    struct Case {
        ulong32 verse;
        TReferenceStyle style;
        const char* heading;
    };
    const Case cases[] = {
        {0, TReferenceStyle::German, "Buch 1,1"},
        {1, TReferenceStyle::English, "Buch 1:2"},
        {2, TReferenceStyle::German, "Buch 2,1"},
        {3, TReferenceStyle::German, ""},  // past the text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verse_heading(m_pText.get(), c.verse, c.style), c.heading) << c.verse;
    }
    EXPECT_EQ(verse_heading(m_pText.get(), at(2), TReferenceStyle::English), "Buch 2:1");
    EXPECT_EQ(verse_heading(nullptr, 0, TReferenceStyle::German), "");
}

// ---- Commands ----------------------------------------------------------------------------

// The scroll bar's actions on the small text: verses 0 and 1 are chapter 1, verse 2 chapter 2.
TEST_F(ReaderText, ScrollActionsMoveThePosition) {
    struct Case {
        ulong32 from;
        int code;
        int pos;
        bool composes;
        ulong32 to;
    };
    const Case cases[] = {
        {1, SB_LINEUP, 0, true, 0},
        {0, SB_LINEUP, 0, true, 0},  // before the first verse: stays, composed all the same
        {1, SB_LINEDOWN, 0, true, 2},
        {2, SB_LINEDOWN, 0, true, 2},
        {2, SB_PAGEUP, 0, true, 0},  // a chapter back: its first verse
        {1, SB_PAGEUP, 0, true, 1},  // no chapter before the first
        {0, SB_PAGEDOWN, 0, true, 2},
        {2, SB_PAGEDOWN, 0, true, 2},
        {0, SB_THUMBPOSITION, 1, true, 1},
        {0, SB_THUMBTRACK, 2, true, 2},
        {1, SB_THUMBTRACK, -1, true, 1},     // no position: stays
        {1, SB_THUMBPOSITION, 99, true, 1},  // past the text: refused
        {1, SB_TOP, 0, true, 0},
        {0, SB_BOTTOM, 0, true, 2},
        {1, SB_ENDSCROLL, 0, false, 1},
        {1, 42, 0, false, 1},
    };
    for (const Case& c : cases) {
        TNavigator nav = at(c.from);
        EXPECT_EQ(apply_scroll(m_pText.get(), &nav, c.code, c.pos), c.composes) << c.code;
        EXPECT_EQ(nav.absolute_vers(), c.to) << c.from << " code " << c.code;
    }
}

// The selection stays on its characters: a page whose new first block is 30 characters long
// (back) or whose old one was 20 (forward), with 100 characters visible.
TEST(Commands, AVerseStepKeepsTheSelectionOnItsCharacters) {
    struct Case {
        const char* name;
        int direction;
        bool moved;
        int start, end;
        int anchor, caret;
    };
    const Case cases[] = {
        {"back: pushed on by the new block", 0, true, 5, 12, 42, 35},
        {"back: an end past the visible text stops before it", 0, true, 60, 80, 99, 90},
        {"back: both past it", 0, true, 75, 80, 99, 99},
        {"forward: drawn back by the old block", 1, true, 25, 40, 5, 20},
        {"forward: not before the page's start", 1, true, 5, 30, 0, 10},
        {"at the first verse: as it was, caret at the start", 0, false, 5, 12, 12, 5},
        {"at the last verse: as it was, caret at the end", 1, false, 5, 12, 5, 12},
    };
    for (const Case& c : cases) {
        const TStepSelection o =
            verse_step_selection(c.direction, c.moved, c.start, c.end, 30, 20, 100);
        EXPECT_EQ(o.m_iAnchor, c.anchor) << c.name;
        EXPECT_EQ(o.m_iCaret, c.caret) << c.name;
    }
    // A page with nothing visible puts the selection at its start.
    const TStepSelection o = verse_step_selection(0, true, 3, 4, 30, 20, 0);
    EXPECT_EQ(o.m_iAnchor, 0);
    EXPECT_EQ(o.m_iCaret, 0);
}

// ---- Copy ranges ---------------------------------------------------------------------------

TEST_F(ReaderText, DecodeRangeGivesTheVersesOrRefuses) {
    struct Case {
        ulong32 from;
        ulong32 count;
        TCopyResult result;
        const char* text;
    };
    const Case cases[] = {
        {0, 3, TCopyResult::Copied, "Eins zwei drei. Vier. F\xfcnf sechs."},
        {1, 1, TCopyResult::Copied, "Vier."},
        {2, 1, TCopyResult::Copied, "F\xfcnf sechs."},
        {0, 0, TCopyResult::Unreadable, ""},
        {2, 2, TCopyResult::Unreadable, ""},  // past the last verse
        {1, 0xFFFFFFFF, TCopyResult::Unreadable, ""},
    };
    for (const Case& c : cases) {
        const TNavigator oFrom = at(c.from);
        std::string strText;
        EXPECT_EQ(decode_range(m_pText.get(), &oFrom, c.count, strText), c.result)
            << c.from << "+" << c.count;
        EXPECT_EQ(strText, c.text);
    }
}

// A long range grows its block past the first one.
// The ends of a copied range never cross: the end not chosen follows the chosen one.
TEST_F(ReaderText, CrossedEndsOfARangeJoinOnTheChosenOne) {
    struct Case {
        ulong32 from, to;
        bool from_chosen;
        bool joined;
        ulong32 from_after, to_after;
    };
    const Case cases[] = {
        {0, 2, true, false, 0, 2},   // in order
        {1, 1, false, false, 1, 1},  // one verse
        {2, 0, true, true, 2, 2},    // the start chosen past the end: the end follows
        {2, 0, false, true, 0, 0},   // the end chosen before the start: the start follows
    };
    for (const Case& c : cases) {
        TNavigator oFrom = at(c.from);
        TNavigator oTo = at(c.to);
        EXPECT_EQ(join_crossed_ends(oFrom, oTo, c.from_chosen), c.joined) << c.from << c.to;
        EXPECT_EQ(oFrom.absolute_vers(), c.from_after) << c.from << c.to;
        EXPECT_EQ(oTo.absolute_vers(), c.to_after) << c.from << c.to;
    }
}

TEST_F(ReaderText, DecodeRangeGrowsItsBlock) {
    std::string source = "# name\tLang\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n";
    std::string expected;
    for (int v = 1; v <= 200; ++v) {
        source += "Teil\tBuch\t1\t" + std::to_string(v) + "\tWort" + std::to_string(v) +
                  " und noch mehr Worte.\n";
        expected += (v > 1 ? " Wort" : "Wort") + std::to_string(v) + " und noch mehr Worte.";
    }
    m_pText->unlock();
    m_blLocked = false;
    open(packed(source));
    const TNavigator oFrom = at(0);
    std::string strText;
    ASSERT_EQ(decode_range(m_pText.get(), &oFrom, 200, strText), TCopyResult::Copied);
    EXPECT_EQ(strText, expected);
}

// ---- Book codes and numbering ------------------------------------------------------------

TEST_F(ReaderText, BookCodesAreStoredOrComeFromNames) {
    // A file without stored codes (the worked example names its book "Buch") and one with
    // book names only.
    qrntest::RawText raw = qrntest::example_raw();
    struct Case {
        std::vector<std::string> books;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {{"Buch"}, {""}},
        {{"Genesis"}, {"GEN"}},
        {{"Matth\xe4us"}, {"MAT"}},
    };
    for (const Case& c : cases) {
        raw.books = c.books;
        const std::string bytes = qrntest::build_raw(raw);
        const std::string path = m_dir.write("raw.qrn", bytes);
        TQuirnTextData text(path.c_str(), static_cast<ulong32>(bytes.size()));
        EXPECT_EQ(text_book_codes(text), c.codes) << c.books[0];
    }
    // The packed text stores its code; a file that has gone gives none.
    EXPECT_EQ(text_book_codes(*m_pText), std::vector<std::string>({""}));
    ASSERT_EQ(std::remove(m_strPath.c_str()), 0);
    EXPECT_TRUE(text_book_codes(*m_pText).empty());
}

TEST_F(ReaderText, NumberedTextIsReadOnceUntilForgotten) {
    qrn::VerseKey key;
    const qrn::NumberedText& numbered = numbered_text_of(m_pText.get());
    EXPECT_EQ(numbered.verse_count(), 3u);
    // Kept: the file is not read again while it is kept.
    ASSERT_EQ(std::remove(m_strPath.c_str()), 0);
    EXPECT_EQ(&numbered_text_of(m_pText.get()), &numbered);
    EXPECT_EQ(numbered_text_of(m_pText.get()).verse_count(), 3u);
    forget_numbered_texts();
    // Read afresh: the file has gone, and so have the text's keys.
    EXPECT_FALSE(numbered_text_of(m_pText.get()).key(0, key));
    forget_numbered_texts();
}

// ---- Settings ------------------------------------------------------------------------------

TEST(Settings, NumbersAreWholeDecimalsInTheirRange) {
    struct Case {
        const char* text;
        bool ok;
        long long value;
    };
    const Case cases[] = {
        {"12", true, 12},
        {" 12", true, 12},
        {"12 ", true, 12},
        {"\t12\n", true, 12},
        {"+12", true, 12},
        {"-12", true, -12},
        {"012", true, 12},
        {"9223372036854775807", true, LLONG_MAX},
        {"-9223372036854775808", true, LLONG_MIN},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"+", false, 0},
        {"1 2", false, 0},
        {"1e3", false, 0},
        {"1,000", false, 0},
        {"0x10", false, 0},
        {"+-1", false, 0},
        {"--1", false, 0},
        {"12\xc2\xa0", false, 0},  // no blank but the ASCII ones
    };
    for (const Case& c : cases) {
        long long llValue = -99;
        EXPECT_EQ(read_settings_number(c.text, LLONG_MIN, LLONG_MAX, llValue), c.ok) << c.text;
        EXPECT_EQ(llValue, c.ok ? c.value : -99) << c.text;
    }
    long long llValue = 0;
    EXPECT_TRUE(read_settings_number("48", 6, 48, llValue));
    EXPECT_FALSE(read_settings_number("49", 6, 48, llValue));
    EXPECT_FALSE(read_settings_number("5", 6, 48, llValue));
}

// A settings file as a table of keys and texts; a key of no text (a list) is left out.
class TMapSource : public TSettingsSource {
  public:
    explicit TMapSource(std::map<std::string, std::string> aKeys) : m_aKeys(std::move(aKeys)) {}
    bool text(const std::string& strKey, std::string& strOut) const override {
        const auto it = m_aKeys.find(strKey);
        if (it == m_aKeys.end()) {
            return false;
        }
        strOut = it->second;
        return true;
    }
    std::vector<std::string> groups(const std::string& strGroup) const override {
        std::vector<std::string> aGroups;
        const std::string strPrefix = strGroup + '/';
        for (const auto& oKey : m_aKeys) {
            const std::string& k = oKey.first;
            const std::size_t uSlash = k.find('/', strPrefix.size());
            if (k.compare(0, strPrefix.size(), strPrefix) == 0 && uSlash != std::string::npos) {
                const std::string strName = k.substr(strPrefix.size(), uSlash - strPrefix.size());
                if (aGroups.empty() || aGroups.back() != strName) {
                    aGroups.push_back(strName);
                }
            }
        }
        return aGroups;
    }

  private:
    std::map<std::string, std::string> m_aKeys;
};

using TPositions = std::vector<std::pair<std::string, long long>>;

TEST(Settings, ReadValuesChecksEachValue) {
    const TSettingsValues v = read_values(TMapSource({
        {"reader/text", "B\xc3\xa9ta"}, {"reader/typeSize", "49"},  // past the largest type: none
        {"window/x", "-1048576"},       {"window/y", "1048576"},
        {"window/width", "100"},        {"window/height", "16384"},
        {"window/maximized", "true"},   {"parallel/1", "Alpha"},
        {"parallel/2", "Alpha"},  // the same again: once
        {"positions/2/text", "Zwei"},   {"positions/2/verse", "2"},
        {"positions/10/text", "Zehn"},                                        // after 2, not before
        {"positions/10/verse", "10"},   {"positions/x/text", "Ohne Nummer"},  // last
        {"positions/x/verse", "5"},     {"positions/3/text", "Zwei"},  // the first of a name counts
        {"positions/3/verse", "3"},     {"positions/4/text", "Negativ"},
        {"positions/4/verse", "-1"},    {"positions/5/verse", "5"},  // no name
        {"positions/6/text", "Gross"},  {"positions/6/verse", "4294967297"},
    }));
    EXPECT_EQ(v.m_strText, "B\xc3\xa9ta");
    EXPECT_EQ(v.m_oWindow.m_iTextPoints, 0);
    EXPECT_TRUE(v.m_oWindow.m_blHasGeometry);
    EXPECT_EQ(v.m_oWindow.m_iX, -1048576);
    EXPECT_EQ(v.m_oWindow.m_iY, 1048576);
    EXPECT_EQ(v.m_oWindow.m_iWidth, 100);
    EXPECT_EQ(v.m_oWindow.m_iHeight, 16384);
    EXPECT_TRUE(v.m_oWindow.m_blMaximized);
    EXPECT_EQ(v.m_oWindow.m_aParallelTexts, std::vector<std::string>({"Alpha"}));
    EXPECT_EQ(v.m_aPositions,
              TPositions({{"Zwei", 2}, {"Gross", 4294967297}, {"Zehn", 10}, {"Ohne Nummer", 5}}));
}

TEST(Settings, AWindowWithoutAllItsValuesHasNoGeometry) {
    const std::map<std::string, std::string> whole = {
        {"window/x", "10"},       {"window/y", "20"},           {"window/width", "500"},
        {"window/height", "300"}, {"window/maximized", "true"}, {"reader/typeSize", "6"}};
    const TSettingsValues v = read_values(TMapSource(whole));
    EXPECT_TRUE(v.m_oWindow.m_blHasGeometry);
    EXPECT_EQ(v.m_oWindow.m_iTextPoints, 6);
    struct Case {
        const char* key;
        const char* value;  // nullptr: left out
    };
    const Case cases[] = {
        {"window/x", nullptr},      {"window/y", "1048577"},  {"window/width", "99"},
        {"window/height", "16385"}, {"window/width", "5 00"}, {"window/x", ""},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> keys = whole;
        if (c.value == nullptr) {
            keys.erase(c.key);
        } else {
            keys[c.key] = c.value;
        }
        const TSettingsValues o = read_values(TMapSource(keys));
        EXPECT_FALSE(o.m_oWindow.m_blHasGeometry) << c.key;
        EXPECT_FALSE(o.m_oWindow.m_blMaximized) << c.key;  // not without a geometry
        EXPECT_EQ(o.m_oWindow.m_iX, 0) << c.key;
        EXPECT_EQ(o.m_oWindow.m_iWidth, 0) << c.key;
    }
    std::map<std::string, std::string> keys = whole;
    keys["window/maximized"] = "TRUE";
    EXPECT_FALSE(read_values(TMapSource(keys)).m_oWindow.m_blMaximized);
}

TSettingsValues values(const std::string& strText, int iPoints, TPositions aPositions,
                       std::vector<std::string> aParallel = {}) {
    TSettingsValues v;
    v.m_strText = strText;
    v.m_oWindow.m_iTextPoints = iPoints;
    v.m_oWindow.m_aParallelTexts = std::move(aParallel);
    v.m_aPositions = std::move(aPositions);
    return v;
}

TSettingsValues placed(TSettingsValues v, int x) {
    v.m_oWindow.m_blHasGeometry = true;
    v.m_oWindow.m_iX = x;
    v.m_oWindow.m_iY = 1;
    v.m_oWindow.m_iWidth = 500;
    v.m_oWindow.m_iHeight = 300;
    return v;
}

// What this reader changed since it read the file wins; everything else is the file's now.
TEST(Settings, MergeKeepsWhatTheOtherReaderChanged) {
    struct Case {
        const char* name;
        TSettingsValues mine, base, theirs, merged;
    };
    const Case cases[] = {
        {"nothing changed here: the file's values", values("A", 10, {{"A", 5}}),
         values("A", 10, {{"A", 5}}), values("B", 12, {{"A", 6}, {"B", 2}}, {"C"}),
         values("B", 12, {{"A", 6}, {"B", 2}}, {"C"})},
        {"changed here: this reader's values", values("B", 11, {{"A", 8}}, {"D"}),
         values("A", 10, {{"A", 5}}), values("C", 12, {{"A", 6}}, {"C"}),
         values("B", 11, {{"A", 8}}, {"D"})},
        {"another reader showed Beta and moved it", values("Alpha", 0, {{"Alpha", 8}, {"Beta", 1}}),
         values("Alpha", 0, {{"Alpha", 5}, {"Beta", 1}}),
         values("Beta", 0, {{"Alpha", 5}, {"Beta", 2}, {"Gamma", 4}}),
         values("Beta", 0, {{"Alpha", 8}, {"Beta", 2}, {"Gamma", 4}})},
        {"a file without values: this reader's", values("A", 10, {{"A", 5}}),
         values("A", 10, {{"A", 5}}), values("", 0, {}), values("A", 10, {{"A", 5}})},
        {"a text new to the file at verse 0 counts as unchanged", values("A", 0, {{"A", 0}}),
         values("", 0, {}), values("", 0, {{"A", 9}}), values("A", 0, {{"A", 9}})},
        {"two listed texts of one name: the first", values("A", 0, {{"A", 3}, {"A", 4}}),
         values("", 0, {}), values("", 0, {}), values("A", 0, {{"A", 3}})},
        {"texts gone: the file's in its order, then those it lost", values("A", 0, {{"A", 1}}),
         values("A", 0, {{"A", 1}, {"Lost", 2}, {"Kept", 3}}),
         values("A", 0, {{"Kept", 4}, {"New", 5}, {"A", 1}}),
         values("A", 0, {{"A", 1}, {"Kept", 4}, {"New", 5}, {"Lost", 2}})},
        {"geometry moved here", placed(values("A", 0, {}), 40), placed(values("A", 0, {}), 30),
         placed(values("A", 0, {}), 50), placed(values("A", 0, {}), 40)},
        {"geometry moved there", placed(values("A", 0, {}), 30), placed(values("A", 0, {}), 30),
         placed(values("A", 0, {}), 50), placed(values("A", 0, {}), 50)},
        {"geometry kept here, none there", placed(values("A", 0, {}), 30),
         placed(values("A", 0, {}), 30), values("A", 0, {}), placed(values("A", 0, {}), 30)},
    };
    for (const Case& c : cases) {
        const TSettingsValues m = merge(c.mine, c.base, c.theirs);
        EXPECT_EQ(m.m_strText, c.merged.m_strText) << c.name;
        EXPECT_EQ(m.m_oWindow.m_iTextPoints, c.merged.m_oWindow.m_iTextPoints) << c.name;
        EXPECT_TRUE(m.same_geometry(c.merged)) << c.name;
        EXPECT_EQ(m.m_oWindow.m_aParallelTexts, c.merged.m_oWindow.m_aParallelTexts) << c.name;
        EXPECT_EQ(m.m_aPositions, c.merged.m_aPositions) << c.name;
    }
}

// "Worte Jesu rot" is on unless the file says "false", "Absätze" off unless it says "true";
// only the value other than the default is written, and a change wins the merge.
TEST(Settings, SwitchesOfThePageHaveTheirDefaultsAndMerge) {
    struct Case {
        const char* key;
        bool TWindowValues::*field;
        bool by_default;
    };
    const Case cases[] = {
        {"reader/redLetters", &TWindowValues::m_blRedLetters, true},
        {"reader/paragraphs", &TWindowValues::m_blParagraphs, false},
    };
    for (const Case& c : cases) {
        const auto read = [&c](const char* cszValue) {
            std::map<std::string, std::string> keys;
            if (cszValue != nullptr) {
                keys[c.key] = cszValue;
            }
            return read_values(TMapSource(keys)).m_oWindow.*c.field;
        };
        const char* const cszOther = c.by_default ? "false" : "true";
        EXPECT_EQ(read(nullptr), c.by_default) << c.key;
        EXPECT_EQ(read("yes"), c.by_default) << c.key;
        EXPECT_EQ(read(cszOther), !c.by_default) << c.key;
        TSettingsValues plain, changed;
        changed.m_oWindow.*c.field = !c.by_default;
        const auto written = [&c](const TSettingsValues& v) {
            for (const auto& e : settings_entries(v)) {
                if (e.first == c.key) {
                    return e.second;
                }
            }
            return std::string("(none)");
        };
        EXPECT_EQ(written(plain), "(none)") << c.key;
        EXPECT_EQ(written(changed), cszOther) << c.key;
        EXPECT_EQ(merge(changed, plain, plain).m_oWindow.*c.field, !c.by_default);  // here
        EXPECT_EQ(merge(plain, plain, changed).m_oWindow.*c.field, !c.by_default);  // there
        EXPECT_EQ(merge(plain, changed, changed).m_oWindow.*c.field, c.by_default);
    }
}

TEST(Settings, MergeKeepsAtMost4096Positions) {
    TPositions aGone;
    for (int i = 0; i < 5000; ++i) {
        aGone.emplace_back("Gone " + std::to_string(i), i);
    }
    TPositions aMine = {{"A", 1}, {"B", 2}};
    TSettingsValues m = merge(values("A", 0, aMine), values("", 0, {}), values("", 0, aGone));
    ASSERT_EQ(m.m_aPositions.size(), kMaxPositions);
    EXPECT_EQ(m.m_aPositions[1], TPositions::value_type("B", 2));
    EXPECT_EQ(m.m_aPositions[2], TPositions::value_type("Gone 0", 0));
    EXPECT_EQ(m.m_aPositions.back(), TPositions::value_type("Gone 4093", 4093));
    // More listed texts than the bound: every one of them is kept, and no gone one.
    m = merge(values("A", 0, aGone), values("", 0, {}), values("", 0, aMine));
    EXPECT_EQ(m.m_aPositions, aGone);
}

TEST(Settings, WhatAStartTakesAndAWriteGives) {
    const std::vector<std::string> aNames = {"A", "B", "A", "C"};
    const TSettingsValues v = values("A", 0, {{"Gone", 9}, {"A", 4}, {"C", 7}});
    EXPECT_EQ(stored_text_index(v, aNames), 0);
    EXPECT_EQ(stored_text_index(values("C", 0, {}), aNames), 3);
    EXPECT_EQ(stored_text_index(values("D", 0, {}), aNames), -1);
    EXPECT_EQ(stored_text_index(values("", 0, {}), aNames), -1);
    const std::vector<long long> aPending = stored_positions(v, aNames);
    EXPECT_EQ(aPending, std::vector<long long>({4, kNoVers, kNoVers, 7}));

    struct Case {
        long long stored;
        ulong32 count;
        long long restored;
    };
    const Case cases[] = {
        {5, 10, 5},          {9, 10, 9},      {10, 10, 9},
        {4294967297, 10, 9}, {5, 0, kNoVers}, {kNoVers, 10, kNoVers},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(restored_vers(c.stored, c.count), c.restored) << c.stored << "/" << c.count;
    }

    // A text shown in this run writes its navigator's verse, one not shown its stored one.
    TWindowValues oWindow;
    oWindow.m_iTextPoints = 9;
    const TSettingsValues now =
        current_values({"A", "B", "C"}, 1, {kNoVers, kNoVers, 7}, {3, 2, 0}, oWindow);
    EXPECT_EQ(now.m_strText, "B");
    EXPECT_EQ(now.m_oWindow.m_iTextPoints, 9);
    EXPECT_EQ(now.m_aPositions, TPositions({{"A", 3}, {"B", 2}, {"C", 7}}));
}

TEST(Settings, EntriesNameEveryValueThatIsThere) {
    TSettingsValues v =
        placed(values("B\xc3\xa9ta", 12, {{"A", 3}, {"B", 4294967297}}, {"X", "Y", "Z"}), -20);
    v.m_oWindow.m_blMaximized = true;
    using TEntries = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(settings_entries(v), TEntries({{"reader/text", "B\xc3\xa9ta"},
                                             {"reader/typeSize", "12"},
                                             {"window/x", "-20"},
                                             {"window/y", "1"},
                                             {"window/width", "500"},
                                             {"window/height", "300"},
                                             {"window/maximized", "true"},
                                             {"parallel/1", "X"},
                                             {"parallel/2", "Y"},
                                             {"positions/1/text", "A"},
                                             {"positions/1/verse", "3"},
                                             {"positions/2/text", "B"},
                                             {"positions/2/verse", "4294967297"}}));
    EXPECT_TRUE(settings_entries(TSettingsValues()).empty());
    // What is written reads back as it was.
    std::map<std::string, std::string> keys;
    for (const auto& e : settings_entries(v)) {
        keys.insert(e);
    }
    const TSettingsValues back = read_values(TMapSource(keys));
    v.m_oWindow.m_aParallelTexts.pop_back();  // two are kept
    EXPECT_EQ(back.m_strText, v.m_strText);
    EXPECT_TRUE(back.same_geometry(v));
    EXPECT_EQ(back.m_oWindow.m_aParallelTexts, v.m_oWindow.m_aParallelTexts);
    EXPECT_EQ(back.m_aPositions, v.m_aPositions);
}

TEST(Settings, StartMarkerIsMadeOnceAndRemoved) {
    qrntest::TempDir dir;
    const std::string file = dir.file("quirn32.ini");
    EXPECT_EQ(start_marker(file), file + ".starting");
    EXPECT_FALSE(start_marker_found(file));
    EXPECT_TRUE(make_start_marker(file));
    EXPECT_TRUE(start_marker_found(file));
    EXPECT_FALSE(make_start_marker(file));  // there already
    remove_start_marker(file);
    EXPECT_FALSE(start_marker_found(file));
    remove_start_marker(file);  // none: nothing happens
    // A directory in the marker's place counts as a marker and stays.
    ASSERT_EQ(::mkdir(start_marker(file).c_str(), 0700), 0);
    EXPECT_TRUE(start_marker_found(file));
    EXPECT_FALSE(make_start_marker(file));
    remove_start_marker(file);
    EXPECT_TRUE(start_marker_found(file));
    ::rmdir(start_marker(file).c_str());
    // Nowhere to make one.
    EXPECT_FALSE(make_start_marker(dir.file("missing/quirn32.ini")));
}

// ---- The session ---------------------------------------------------------------------------

std::string text_named(const std::string& strName) {
    std::string source = kSource;
    source.replace(source.find("Probe"), 5, strName);
    return packed(source);
}

TEST(Session, MakesANavigatorAndAHistoryPerText) {
    qrntest::TempDir dir;
    dir.write("a.qrn", text_named("Erste"));
    dir.write("b.qrn", text_named("Zweite"));
    TReaderSession o;
    ASSERT_EQ(o.make_texts({dir.path()}, false), TTextsFault::None);
    ASSERT_EQ(o.m_iNavigatorCount, 2);
    EXPECT_EQ(o.m_aHistories.size(), 2u);
    EXPECT_EQ(o.m_pNavigators[1]->text_data(), o.m_pList->data(1));

    // The shown text is locked and readable until it is given back.
    o.m_iCurrent = 1;
    o.lock_text(1);
    EXPECT_EQ(o.m_pText, o.m_pList->data(1));
    EXPECT_EQ(o.m_pNavigator, o.m_pNavigators[1]);
    EXPECT_TRUE(o.m_blTextLocked);
    EXPECT_TRUE(o.check_readable());
    ASSERT_NE(o.shown_history(), nullptr);
    o.shown_history()->record(0, 2);
    o.unlock_text();
    EXPECT_FALSE(o.m_blTextLocked);
    EXPECT_FALSE(o.m_blTextReadable);
    o.unlock_text();  // twice: nothing more to give back

    // Over a new list, the histories go with their texts' names.
    const auto aHistories = o.histories_by_name();
    o.free_texts();
    EXPECT_EQ(o.m_pList, nullptr);
    EXPECT_EQ(o.m_iNavigatorCount, 0);
    EXPECT_EQ(o.shown_history(), nullptr);
    dir.write("0.qrn", text_named("Neu"));  // listed first now
    ASSERT_EQ(o.make_texts({dir.path()}, false), TTextsFault::None);
    o.take_histories(aHistories);
    EXPECT_FALSE(o.m_aHistories[0].can_back());
    EXPECT_FALSE(o.m_aHistories[1].can_back());
    EXPECT_TRUE(o.m_aHistories[2].can_back());
    EXPECT_EQ(o.text_to_show("Zweite", ""), 2);
    EXPECT_EQ(o.text_to_show("Zweite", dir.file("0.qrn")), 0);
    EXPECT_EQ(o.text_to_show("Fort", ""), -1);
    o.free_texts();
}

TEST(Session, ATextThatDoesNotLoadIsNotReadable) {
    qrntest::TempDir dir;
    dir.write("a.qrn", text_named("Erste"));
    const std::string gone = dir.write("b.qrn", text_named("Zweite"));
    TReaderSession o;
    ASSERT_EQ(o.make_texts({dir.path()}, false), TTextsFault::None);
    ASSERT_EQ(std::remove(gone.c_str()), 0);
    o.lock_text(1);
    EXPECT_FALSE(o.check_readable());
    o.unlock_text();
    o.lock_text(0);
    EXPECT_TRUE(o.check_readable());
    o.unlock_text();
    o.free_texts();
}

TEST(Session, FaultsAreNamedAndLeaveWhatWasMadeForFreeTexts) {
    qrntest::TempDir empty;
    TReaderSession o;
    EXPECT_EQ(o.make_texts({empty.path()}, false), TTextsFault::NoTexts);
    o.free_texts();

    qrntest::TempDir dir;
    dir.write("a.qrn", text_named("Erste"));
    dir.write("b.qrn", text_named("Zweite"));
    // The navigators' blocks: the table, then one per text; a fourth block is never asked.
    for (unsigned n = 1; n <= 4; ++n) {
        fail_reader_alloc(n);
        EXPECT_EQ(o.make_texts({dir.path()}, false),
                  n <= 3 ? TTextsFault::NoMemory : TTextsFault::None)
            << n;
        fail_reader_alloc(0);
        o.free_texts();
        EXPECT_EQ(o.m_iNavigatorCount, 0);
    }
}

// ---- The menu's commands ----------------------------------------------------------------

// A session of two texts; the first has two parts, the first part two books:
// verse 0 Alt/Eins 1:1, 1 Alt/Eins 1:2, 2 Alt/Zwei 1:1, 3 Neu/Drei 1:1, 4 Neu/Drei 2:1.
class ReaderMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir.write("a.qrn", packed("# name\tErste\n# copyright\tfrei\n"
                                    "part\tbook\tchapter\tverse\ttext\n"
                                    "Alt\tEins\t1\t1\ta.\nAlt\tEins\t1\t2\tb.\n"
                                    "Alt\tZwei\t1\t1\tc.\nNeu\tDrei\t1\t1\td.\n"
                                    "Neu\tDrei\t2\t1\te.\n"));
        m_dir.write("b.qrn", text_named("Zweite"));
        ASSERT_EQ(m_oSession.make_texts({m_dir.path()}, false), TTextsFault::None);
        ASSERT_EQ(m_oSession.m_iNavigatorCount, 2);
    }
    void TearDown() override {
        m_oSession.unlock_text();
        m_oSession.free_texts();
    }
    void show(int iIndex) {
        m_oSession.m_iCurrent = iIndex;
        m_oSession.lock_text(iIndex);
        ASSERT_TRUE(m_oSession.check_readable());
    }
    ulong32 here() const { return m_oSession.m_pNavigator->absolute_vers(); }

    qrntest::TempDir m_dir;
    TReaderSession m_oSession;
};

// Jumps, the selectors and Back/Forward in one walk, each step from where the last left.
TEST_F(ReaderMenu, JumpsAndTheSelectorsAreKeptForBackAndForward) {
    enum TStep { Jump, Part, Book, Back, Forward };
    struct Case {
        TStep step;
        int arg;
        bool moved;  // what the command returns (the selectors always move)
        ulong32 at;
        bool back, forward;
    };
    const Case cases[] = {
        {Back, 0, false, 0, false, false},    // nothing to go back to
        {Jump, 4, true, 4, true, false},      // 0 -> 4
        {Jump, 4, true, 4, true, false},      // to where it is: no new entry
        {Jump, 99, false, 4, true, false},    // no such verse: stays, nothing kept
        {Part, 0, true, 0, true, false},      // 4 -> first verse of "Alt"
        {Book, 1, true, 2, true, false},      // 0 -> first verse of "Zwei"
        {Back, 0, true, 0, true, true},       // 2 -> 0
        {Back, 0, true, 4, true, true},       // 0 -> 4
        {Back, 0, true, 0, false, true},      // 4 -> 0
        {Back, 0, false, 0, false, true},     // the end of the way back
        {Forward, 0, true, 4, true, true},    // 0 -> 4
        {Part, 1, true, 3, true, false},      // a jump forgets the way forward
        {Forward, 0, false, 3, true, false},  // none left
        {Back, 0, true, 4, true, true},       // 3 -> 4
    };
    show(0);
    ASSERT_NE(m_oSession.shown_history(), nullptr);
    int i = 0;
    for (const Case& c : cases) {
        bool blMoved = true;
        switch (c.step) {
            case Jump:
                blMoved = jump_to(m_oSession, static_cast<ulong32>(c.arg));
                break;
            case Part:
                select_part(m_oSession, c.arg);
                break;
            case Book:
                select_book(m_oSession, c.arg);
                break;
            case Back:
                blMoved = go_back(m_oSession);
                break;
            case Forward:
                blMoved = go_forward(m_oSession);
                break;
        }
        EXPECT_EQ(blMoved, c.moved) << "step " << i;
        EXPECT_EQ(here(), c.at) << "step " << i;
        EXPECT_EQ(can_go_back(m_oSession), c.back) << "step " << i;
        EXPECT_EQ(can_go_forward(m_oSession), c.forward) << "step " << i;
        ++i;
    }
    // Each text keeps its own history.
    EXPECT_FALSE(m_oSession.m_aHistories[1].can_back());
}

// A text that cannot be read takes no jump and walks no history, and its history stays.
TEST_F(ReaderMenu, AnUnreadableTextMovesNowhere) {
    show(0);
    ASSERT_TRUE(jump_to(m_oSession, 2));
    m_oSession.m_blTextReadable = false;
    EXPECT_FALSE(jump_to(m_oSession, 4));
    EXPECT_FALSE(can_go_back(m_oSession));  // the menu offers no Back
    EXPECT_FALSE(go_back(m_oSession));
    EXPECT_EQ(here(), 2u);
    EXPECT_TRUE(m_oSession.shown_history()->can_back());
}

// The menu's texts: only another text of the list is switched to; the one left gives its lock
// back before the next is locked, and a text that cannot be read is shown and left all the same.
TEST_F(ReaderMenu, SwitchingTextsLocksOneAtATime) {
    const std::string gone = m_dir.write("c.qrn", text_named("Dritte"));
    m_oSession.free_texts();
    ASSERT_EQ(m_oSession.make_texts({m_dir.path()}, false), TTextsFault::None);
    ASSERT_EQ(std::remove(gone.c_str()), 0);  // text 2 does not load
    struct Case {
        int to;
        bool other;
        bool readable;
    };
    const Case cases[] = {
        {0, false, true},   // the shown one
        {3, false, true},   // past the list
        {-1, false, true},  // before it
        {1, true, true},    // another one
        {2, true, false},   // shown, not readable
        {0, true, true},    // and left again
    };
    ASSERT_TRUE(switch_text(m_oSession, 0));
    for (const Case& c : cases) {
        const int iFrom = m_oSession.m_iCurrent;
        ASSERT_EQ(is_other_text(m_oSession, c.to), c.other) << c.to;
        if (c.other) {
            // The text left is given back before the new one is locked, and the new one is
            // placed while it is held, before it is checked.
            bool blPlaced = false;
            EXPECT_EQ(switch_text(m_oSession, c.to,
                                  [&](int i) {
                                      EXPECT_EQ(i, c.to);
                                      EXPECT_TRUE(m_oSession.m_blTextLocked);
                                      EXPECT_EQ(m_oSession.m_pText,
                                                m_oSession.m_pList->data(static_cast<unsigned>(i)));
                                      if (iFrom != 2) {
                                          EXPECT_EQ(
                                              m_oSession.m_pList->data(static_cast<unsigned>(iFrom))
                                                  ->part_name(0),
                                              nullptr);
                                      }
                                      blPlaced = true;
                                  }),
                      c.readable)
                << c.to;
            EXPECT_TRUE(blPlaced);
        }
        const int iShown = c.other ? c.to : iFrom;
        EXPECT_EQ(m_oSession.m_iCurrent, iShown) << c.to;
        EXPECT_EQ(m_oSession.m_pText, m_oSession.m_pList->data(static_cast<unsigned>(iShown)));
        EXPECT_EQ(m_oSession.m_pNavigator, m_oSession.m_pNavigators[iShown]);
        EXPECT_TRUE(m_oSession.m_blTextLocked) << c.to;
        EXPECT_EQ(m_oSession.m_blTextReadable, c.readable) << c.to;
        // The text left holds no lock any more: its lists are given back.
        if (c.other && iFrom != 2) {
            EXPECT_EQ(m_oSession.m_pList->data(static_cast<unsigned>(iFrom))->part_name(0), nullptr)
                << c.to;
        }
    }
}

// A choice of parallel texts is held by the session; leaving every text (the window closes,
// the texts are listed anew) gives back the shown text's lock and theirs.
TEST_F(ReaderMenu, ReleasingTextsGivesBackTheShownAndTheParallelOnes) {
    ASSERT_TRUE(switch_text(m_oSession, 0));
    IQuirnTextData* pOther = m_oSession.m_pList->data(1);
    EXPECT_TRUE(choose_parallel_texts(m_oSession, {1, 1, 5, -1}));
    EXPECT_EQ(m_oSession.m_aParallelTexts, std::vector<int>{1});
    EXPECT_NE(pOther->part_name(0), nullptr);  // held: loaded
    release_texts(m_oSession);
    EXPECT_FALSE(m_oSession.m_blTextLocked);
    EXPECT_FALSE(m_oSession.m_blTextReadable);
    EXPECT_TRUE(m_oSession.m_aParallelTexts.empty());
    EXPECT_EQ(pOther->part_name(0), nullptr);
    EXPECT_EQ(m_oSession.m_pList->data(0)->part_name(0), nullptr);
    EXPECT_FALSE(choose_parallel_texts(m_oSession, {}));
}

// ---- The user's own texts -------------------------------------------------------------------

// $XDG_DATA_HOME set to a directory while it lives, then as it was.
class TDataHome {
  public:
    explicit TDataHome(const std::string& strDir) {
        const char* saved = std::getenv("XDG_DATA_HOME");
        m_blHad = saved != nullptr;
        m_strSaved = saved != nullptr ? saved : "";
        setenv("XDG_DATA_HOME", strDir.c_str(), 1);
    }
    ~TDataHome() {
        m_blHad ? setenv("XDG_DATA_HOME", m_strSaved.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    }
    TDataHome(const TDataHome&) = delete;
    TDataHome& operator=(const TDataHome&) = delete;

  private:
    bool m_blHad = false;
    std::string m_strSaved;
};

// Installed texts in one directory, the user's in $XDG_DATA_HOME/quirn, both listed.
class ReaderUserTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        m_strUser = m_data.path() + "/quirn";
        ASSERT_EQ(::mkdir(m_strUser.c_str(), 0700), 0);
        m_installed.write("a.qrn", text_named("Erste"));
        write_user("mine.qrn", "Meine");
        list();
    }
    void TearDown() override { m_oSession.free_texts(); }
    void write_user(const std::string& strFile, const std::string& strName) {
        std::ofstream(m_strUser + "/" + strFile, std::ios::binary) << text_named(strName);
    }
    void list() {
        m_oSession.free_texts();
        ASSERT_EQ(m_oSession.make_texts({m_installed.path(), m_strUser}, false), TTextsFault::None);
    }

    qrntest::TempDir m_installed;
    qrntest::TempDir m_data;
    TDataHome m_oHome{m_data.path()};
    std::string m_strUser;
    TReaderSession m_oSession;
};

TEST_F(ReaderUserTexts, OnlyTheUsersTextsAreOfferedAndRemoved) {
    write_user("other.qrn", "Andere");
    list();
    ASSERT_EQ(m_oSession.m_iNavigatorCount, 3);  // Erste, then the user's in file order
    EXPECT_EQ(user_texts(m_oSession, m_installed.path()), (std::vector<int>{1, 2}));
    // The user's directory listed first: its texts count as installed.
    EXPECT_TRUE(user_texts(m_oSession, m_strUser + "/.").empty());
    m_oSession.m_iCurrent = 2;
    m_oSession.m_pText = m_oSession.m_pList->data(2);
    EXPECT_EQ(offered_first(m_oSession, {1, 2}), 1);
    m_oSession.m_iCurrent = 0;
    m_oSession.m_pText = m_oSession.m_pList->data(0);
    EXPECT_EQ(offered_first(m_oSession, {1, 2}), 0);
    m_oSession.m_pText = nullptr;

    EXPECT_EQ(removal_of(m_oSession, 0, m_installed.path()), TRemoval::NotTheUsers);
    EXPECT_EQ(removal_of(m_oSession, 7, m_installed.path()), TRemoval::NotTheUsers);
    EXPECT_EQ(removal_of(m_oSession, 1, m_installed.path()), TRemoval::Allowed);
    // What the text holds beside its verses goes with it.
    const std::string strExtras = qrn::extras::extras_path(
        static_cast<const TQuirnTextData*>(m_oSession.m_pList->data(1))->file_name());
    std::ofstream(strExtras) << "extras";
    std::string strError;
    ASSERT_TRUE(remove_user_text(m_oSession, 1, strError)) << strError;
    EXPECT_FALSE(std::filesystem::exists(strExtras));
    EXPECT_FALSE(remove_user_text(m_oSession, 1, strError));  // gone already
    EXPECT_FALSE(strError.empty());
    list();
    EXPECT_EQ(m_oSession.m_iNavigatorCount, 2);

    // The only text listed is never removed.
    m_oSession.free_texts();
    ASSERT_EQ(m_oSession.make_texts({m_strUser}, false), TTextsFault::None);
    ASSERT_EQ(m_oSession.m_iNavigatorCount, 1);
    EXPECT_EQ(removal_of(m_oSession, 0, m_installed.path()), TRemoval::OnlyText);
}

// The session lists the directory it was given, and the user's texts after it only when
// asked; a directory without texts is a fault named as such.
TEST_F(ReaderUserTexts, ListTextsTakesTheUsersTextsWhenAsked) {
    struct Case {
        bool with_user;
        int count;
    };
    for (const Case& c : {Case{false, 1}, Case{true, 2}}) {
        m_oSession.free_texts();
        m_oSession.m_strTextDir = m_installed.path();
        m_oSession.m_blWithUserTexts = c.with_user;
        ASSERT_EQ(m_oSession.list_texts(), TTextsFault::None);
        EXPECT_EQ(m_oSession.m_iNavigatorCount, c.count) << c.with_user;
    }
    qrntest::TempDir empty;
    m_oSession.free_texts();
    m_oSession.m_strTextDir = empty.path();
    m_oSession.m_blWithUserTexts = false;
    EXPECT_EQ(m_oSession.list_texts(), TTextsFault::NoTexts);
}

// The rule of names over the session's texts, and the packed text moved into place.
TEST_F(ReaderUserTexts, APackedTextGoesWhereTheRuleOfNamesSays) {
    const std::string strSource = m_data.write("neu.tsv", kSource);
    struct Case {
        const char* given_name;
        qrn::cli::InstallPlan::Kind kind;
    };
    const Case cases[] = {
        {"Erste", qrn::cli::InstallPlan::Kind::kRefused},  // an installed text's name
        {"Meine", qrn::cli::InstallPlan::Kind::kUpdate},   // the user's own text's
        {"Neue", qrn::cli::InstallPlan::Kind::kNew},
    };
    for (const Case& c : cases) {
        TInstallJob job;
        job.source = strSource;
        job.given_name = c.given_name;
        ASSERT_TRUE(plan_install_target(job)) << job.error;
        EXPECT_EQ(job.target, m_strUser + "/neu.qrn");
        pack_for_install(job);
        ASSERT_TRUE(job.error.empty()) << job.error;
        EXPECT_EQ(job.name, c.given_name);
        const qrn::cli::InstallPlan oPlan = plan_user_install(m_oSession, job);
        EXPECT_EQ(oPlan.kind, c.kind) << c.given_name;
        if (c.kind != qrn::cli::InstallPlan::Kind::kNew) {
            drop_packed(job);
            EXPECT_NE(::access(job.temporary.c_str(), F_OK), 0);
            continue;
        }
        std::string strError;
        ASSERT_TRUE(install_packed(job, oPlan, strError)) << strError;
        list();
        EXPECT_EQ(m_oSession.m_iNavigatorCount, 3);
        EXPECT_EQ(user_texts(m_oSession, m_installed.path()).size(), 2u);
    }
    TInstallJob bad;
    bad.source = m_data.write("kaputt.tsv", "nichts");
    ASSERT_TRUE(plan_install_target(bad));
    pack_for_install(bad);
    EXPECT_FALSE(bad.error.empty());
}

// What another process packed into the job's temporary is read back: a text by its name, a
// study text as such (its file a .qst one, moved over the one there), anything else refused
// and removed.
TEST_F(ReaderUserTexts, WhatAnotherProcessPackedIsReadBack) {
    TInstallJob job;
    job.source = m_data.write("neu.tsv", kSource);
    ASSERT_TRUE(plan_install_target(job)) << job.error;
    job.temporary = qrn::cli::temporary_for(job.target);
    std::ofstream(job.temporary, std::ios::binary) << text_named("Neue");
    ASSERT_TRUE(read_packed(job)) << job.error;
    EXPECT_EQ(job.name, "Neue");
    EXPECT_FALSE(job.wide || job.study);
    EXPECT_EQ(job.target, m_strUser + "/neu.qrn");
    drop_packed(job);

    qrn::study::StudyText oStudy{qrn::study::Kind::kLexicon, "Lexikon", "", {}};
    oStudy.entries = {{"G26", {}, "agape", {}}};
    std::string strBytes, strError;
    ASSERT_TRUE(qrn::study::write_study(oStudy, strBytes, strError)) << strError;
    std::ofstream(job.temporary, std::ios::binary) << strBytes;
    ASSERT_TRUE(read_packed(job)) << job.error;
    EXPECT_TRUE(job.study);
    EXPECT_EQ(job.name, "Lexikon");
    EXPECT_EQ(job.target, m_strUser + "/neu.qst");
    std::ofstream(job.target) << "an older one";
    ASSERT_TRUE(install_packed_study(job, strError)) << strError;
    std::string strInstalled;
    ASSERT_TRUE(qrn::files::read_whole_file(job.target, strInstalled, strError));
    EXPECT_EQ(strInstalled, strBytes);
    EXPECT_NE(::access(job.temporary.c_str(), F_OK), 0);

    TInstallJob bad;
    bad.source = job.source;
    ASSERT_TRUE(plan_install_target(bad));
    bad.temporary = qrn::cli::temporary_for(bad.target);
    std::ofstream(bad.temporary, std::ios::binary) << "neither";
    EXPECT_FALSE(read_packed(bad));
    EXPECT_FALSE(bad.error.empty());
    EXPECT_NE(::access(bad.temporary.c_str(), F_OK), 0);
}

// ---- The user's marks -----------------------------------------------------------------------

using qrn::marks::VerseKey;
using qrn::marks::VerseMarks;

TEST(Marks, VerseKeysNameBookChapterAndVerse) {
    qrntest::TempDir dir;
    std::string source = kSource;
    source.replace(source.find("Probe"), 5, "Genesis text");
    for (std::size_t u; (u = source.find("\tBuch\t")) != std::string::npos;) {
        source.replace(u, 6, "\tGenesis\t");
    }
    const std::string bytes = packed(source);
    const std::string path = dir.write("gen.qrn", bytes);
    TQuirnTextData text(path.c_str(), static_cast<ulong32>(bytes.size()));
    text.lock();
    VerseKey key;
    int iHeld = 0;
    ASSERT_TRUE(verse_key(&text, 2, key, &iHeld));
    EXPECT_EQ(key, (VerseKey{"GEN", 2, 1}));
    EXPECT_EQ(iHeld, 1);
    EXPECT_FALSE(verse_key(&text, 3, key));  // past the text
    EXPECT_FALSE(verse_key(nullptr, 0, key));
    struct Case {
        VerseKey key;
        bool found;
        ulong32 verse;
    };
    const Case cases[] = {
        {{"GEN", 1, 1}, true, 0},  {{"GEN", 1, 2}, true, 1},  {{"GEN", 2, 1}, true, 2},
        {{"GEN", 2, 2}, false, 0}, {{"EXO", 1, 1}, false, 0}, {{"GEN", 0, 1}, false, 0},
        {{"XYZ", 1, 1}, false, 0},
    };
    for (const Case& c : cases) {
        ulong32 dwVerse = 99;
        EXPECT_EQ(find_verse(&text, c.key, dwVerse), c.found) << c.key.book << c.key.chapter;
        if (c.found) {
            EXPECT_EQ(dwVerse, c.verse);
        }
    }
    text.unlock();
    forget_numbered_texts();

    // A book without a canonical code: its verses have no key.
    const std::string other = dir.write("probe.qrn", packed(kSource));
    TQuirnTextData probe(other.c_str(), static_cast<ulong32>(packed(kSource).size()));
    probe.lock();
    EXPECT_FALSE(verse_key(&probe, 0, key));
    probe.unlock();
    forget_numbered_texts();
}

TEST(Marks, KeySpanAndTheMarksOfKeys) {
    const std::vector<VerseKey> aKeys = {{"", 0, 0}, {"PSA", 13, 6}, {"GEN", 1, 1}, {"PSA", 13, 2}};
    const std::vector<int> aHeld = {1, 2, 1, 1};
    VerseKey first;
    VerseKey last;
    ASSERT_TRUE(key_span(aKeys, first, last));
    EXPECT_EQ(first, (VerseKey{"GEN", 1, 1}));
    EXPECT_EQ(last, (VerseKey{"PSA", 13, 6}));
    ASSERT_TRUE(key_span(aKeys, first, last, &aHeld));
    EXPECT_EQ(last, (VerseKey{"PSA", 13, 7}));  // 13:6 holds 13:7 too
    EXPECT_FALSE(key_span({{"", 0, 0}}, first, last));

    // In canonical order, as the store reads them.
    std::vector<VerseMarks> aRead(4);
    aRead[0].key = {"GEN", 1, 1};
    aRead[0].note = "Anfang";
    aRead[1].key = {"PSA", 13, 6};
    aRead[1].bookmark = true;
    aRead[1].labels = {"b"};
    aRead[2].key = {"PSA", 13, 7};
    aRead[2].bookmark = true;
    aRead[2].labels = {"a", "b"};
    aRead[2].highlight = qrn::marks::Colour::Blue;
    aRead[2].note = "zweite";
    aRead[3].key = {"REV", 1, 1};
    aRead[3].note = "Ende";
    const std::vector<VerseMarks> aOne = marks_of_keys(aKeys, aRead);
    ASSERT_EQ(aOne.size(), 4u);
    EXPECT_TRUE(aOne[0].empty());
    EXPECT_TRUE(aOne[1].bookmark);
    EXPECT_EQ(aOne[1].labels, std::vector<std::string>({"b"}));
    EXPECT_EQ(aOne[2].note, "Anfang");
    EXPECT_TRUE(aOne[3].empty());
    // A verse that holds two shows the marks of both: labels joined, the first highlight,
    // the notes one after the other.
    const std::vector<VerseMarks> aHeldMarks = marks_of_keys(aKeys, aRead, &aHeld);
    EXPECT_EQ(aHeldMarks[1].key, (VerseKey{"PSA", 13, 6}));
    EXPECT_EQ(aHeldMarks[1].labels, std::vector<std::string>({"a", "b"}));
    EXPECT_EQ(aHeldMarks[1].highlight, qrn::marks::Colour::Blue);
    EXPECT_EQ(aHeldMarks[1].note, "zweite");
    VerseMarks oInto = aRead[0];
    add_held_marks(oInto, aRead[2]);
    EXPECT_EQ(oInto.note, "Anfang\nzweite");
    EXPECT_TRUE(oInto.bookmark);
}

// The store at $XDG_DATA_HOME/quirn/marks.db, with the reports it gives.
class ReaderMarks : public ::testing::Test {
  protected:
    void SetUp() override { close_reader_marks(); }
    void TearDown() override { close_reader_marks(); }
    qrn::marks::MarksStore* marks(bool blCreate) {
        return reader_marks(blCreate, [this](const TReport& o) {
            m_aReports.push_back(o);
            return TReportAnswer::Ok;
        });
    }

    qrntest::TempDir m_dir;
    TDataHome m_oHome{m_dir.path()};
    std::vector<TReport> m_aReports;
};

TEST_F(ReaderMarks, NoDatabaseIsMadeUntilAMarkIs) {
    EXPECT_EQ(marks(false), nullptr);
    struct stat st {};
    EXPECT_NE(::lstat(m_dir.file("quirn/marks.db").c_str(), &st), 0);
    ASSERT_NE(marks(true), nullptr);
    EXPECT_EQ(marks(false), marks(true));
    EXPECT_TRUE(m_aReports.empty());
}

TEST_F(ReaderMarks, ADamagedDatabaseIsSetAsideAndReportedOnce) {
    ASSERT_EQ(::mkdir(m_dir.file("quirn").c_str(), 0700), 0);
    m_dir.write("quirn/marks.db", std::string(8192, 'x'));
    qrn::marks::MarksStore* pStore = marks(false);
    ASSERT_NE(pStore, nullptr);
    ASSERT_EQ(m_aReports.size(), 1u);
    const TReport& o = m_aReports[0];
    EXPECT_EQ(o.m_eKind, TReportKind::Error);
    EXPECT_EQ(o.m_strContext, "Marks");
    EXPECT_EQ(o.m_strCaption, "Lesezeichen und Notizen");
    EXPECT_NE(o.m_strText.find("%1 ließ sich nicht öffnen (%2)"), std::string::npos) << o.m_strText;
    // The file, the reason and where it went, each as it is.
    ASSERT_EQ(o.m_aArguments.size(), 3u);
    EXPECT_EQ(o.m_aArguments[0].m_strText, m_dir.file("quirn/marks.db"));
    EXPECT_FALSE(o.m_aArguments[1].m_strText.empty());
    EXPECT_EQ(qrntest::read_file(o.m_aArguments[2].m_strText), std::string(8192, 'x'));
    for (const TReportArgument& a : o.m_aArguments) {
        EXPECT_FALSE(a.m_blLibraryMessage);
    }
    EXPECT_EQ(marks(true), pStore);
    EXPECT_EQ(m_aReports.size(), 1u);
}

TEST_F(ReaderMarks, AStoreThatCannotBeMadeIsReportedAndStaysAway) {
    m_dir.write("quirn", "a file where the directory should be");
    EXPECT_EQ(marks(true), nullptr);
    ASSERT_EQ(m_aReports.size(), 1u);
    const TReport& o = m_aReports[0];
    EXPECT_EQ(o.m_eKind, TReportKind::Error);
    EXPECT_NE(o.m_strText.find("nicht verfügbar: %1"), std::string::npos) << o.m_strText;
    // The store's message, which the front end words in the interface's language.
    ASSERT_EQ(o.m_aArguments.size(), 1u);
    EXPECT_FALSE(o.m_aArguments[0].m_strText.empty());
    EXPECT_TRUE(o.m_aArguments[0].m_blLibraryMessage);
    EXPECT_EQ(marks(true), nullptr);
    EXPECT_EQ(m_aReports.size(), 1u);
}

TEST_F(ReaderMarks, ExportAndImportCarryEveryMarkAndDoubleNothing) {
    qrn::marks::MarksStore* pStore = marks(true);
    ASSERT_NE(pStore, nullptr);
    const qrn::marks::VerseKey john{"JHN", 3, 16};
    ASSERT_TRUE(pStore->set_labels(john, {"Liebe"}));
    ASSERT_TRUE(pStore->set_highlight({"GEN", 1, 1}, qrn::marks::Colour::Green));
    ASSERT_TRUE(pStore->set_note(john, "Gnade"));
    std::string strError;
    for (const char* cszName : {"marks.json", "marks.csv"}) {
        ASSERT_TRUE(export_marks(*pStore, m_dir.file(cszName), strError)) << strError;
    }
    EXPECT_EQ(qrntest::read_file(m_dir.file("marks.csv")).rfind("book,", 0), 0u);
    // Written over a directory: refused, the message without the file's name.
    ASSERT_EQ(::mkdir(m_dir.file("taken").c_str(), 0700), 0);
    EXPECT_FALSE(export_marks(*pStore, m_dir.file("taken"), strError));
    EXPECT_EQ(strError.find(m_dir.file("taken")), std::string::npos) << strError;

    // Into another profile's store: everything once, then nothing twice.
    auto oOther = qrn::marks::MarksStore::open(m_dir.file("other/marks.db"),
                                               qrn::marks::MarksStore::OnDamage::Refuse);
    ASSERT_NE(oOther.store, nullptr) << oOther.error;
    qrn::marks::ImportCounts oCounts;
    ASSERT_TRUE(import_marks(*oOther.store, m_dir.file("marks.json"), oCounts, strError))
        << strError;
    EXPECT_EQ(oCounts.added, 3u);
    ASSERT_TRUE(import_marks(*oOther.store, m_dir.file("marks.csv"), oCounts, strError))
        << strError;
    EXPECT_EQ(oCounts.added + oCounts.changed, 0u);
    EXPECT_EQ(oCounts.kept, 3u);
    qrn::marks::MarksSet oMine, oTheirs;
    ASSERT_TRUE(pStore->read_all(oMine));
    ASSERT_TRUE(oOther.store->read_all(oTheirs));
    ASSERT_EQ(oTheirs.verses.size(), 2u);
    EXPECT_EQ(oTheirs.verses[1].labels, std::vector<std::string>{"Liebe"});
    EXPECT_EQ(oTheirs.verses[1].note, "Gnade");
    EXPECT_EQ(oTheirs.verses[0].highlight, qrn::marks::Colour::Green);

    // A faulty file and a missing one import nothing and say why, without the file's name.
    m_dir.write("faulty.json", "{\"version\": 1, \"verses\": [{\"book\": \"XYZ\"}]}");
    for (const char* cszName : {"faulty.json", "missing.json"}) {
        strError.clear();
        EXPECT_FALSE(import_marks(*oOther.store, m_dir.file(cszName), oCounts, strError));
        EXPECT_FALSE(strError.empty());
        EXPECT_NE(strError.rfind(m_dir.file(cszName), 0), 0u) << strError;
    }
    ASSERT_TRUE(oOther.store->read_all(oTheirs));
    EXPECT_EQ(oTheirs.verses.size(), 2u);
}

TEST(MarksList, TheWindowsFilterByLabelAndByTheNotesWords) {
    qrn::marks::VerseMarks plain, labelled, noted, coloured;
    plain.bookmark = true;
    labelled.bookmark = true;
    labelled.labels = {"Liebe", "Trost"};
    noted.note = "Die GNADE und der Friede";
    coloured.highlight = qrn::marks::Colour::Blue;
    using TLabels = TMarksFilter::TLabels;
    struct Case {
        TLabels labels;
        const char* label;
        const char* words;
        const char* passing;  // of plain, labelled, noted: p, l, n
    };
    const Case cases[] = {
        {TLabels::All, "", "", "pln"},           {TLabels::Unlabelled, "", "", "p"},
        {TLabels::Label, "Trost", "", "l"},      {TLabels::Label, "trost", "", ""},
        {TLabels::All, "", "gnade friede", "n"}, {TLabels::All, "", "gnade zorn", ""},
        {TLabels::Unlabelled, "", "gnade", ""},
    };
    for (const Case& c : cases) {
        TMarksFilter oFilter;
        oFilter.eLabels = c.labels;
        oFilter.strLabel = c.label;
        oFilter.aWords = qrn::marks::search_words(c.words);
        std::string passing;
        for (const auto& [m, letter] : {std::pair{&plain, 'p'}, {&labelled, 'l'}, {&noted, 'n'}}) {
            std::string strFolded;
            bool blFolded = false;
            if (passes_filter(oFilter, *m, strFolded, blFolded)) {
                passing += letter;
            }
        }
        EXPECT_EQ(passing, c.passing) << c.label << " " << c.words;
    }
    // A highlight alone is seen on the page, not in the window.
    EXPECT_TRUE(listed_in_window(plain) && listed_in_window(noted));
    EXPECT_FALSE(listed_in_window(coloured));
}

TEST_F(ReaderText, AVerseQuotedAndThePageVersesWhereTheirBlocksBegin) {
    EXPECT_EQ(plain_verse_text(m_pText.get(), 1), "Vier.");
    EXPECT_EQ(quoted_verse(m_pText.get(), 2, TReferenceStyle::English),
              "F\xfcnf sechs. (Buch 2:1, Probe)");
    EXPECT_EQ(plain_verse_text(m_pText.get(), 3), "");
    // Each verse that put a character on the page, the last one cut short included.
    for (const int iSize : {1000, 42}) {
        TPageText oPage(iSize);
        std::vector<TPageVerse> aVerses;
        int iFirstBlockEnd = -7;
        fill_page(oPage, at(0),
                  recording_setter(
                      [this](TPageText& oOn, const TNavigator& oAt) {
                          return add_verse(oOn, m_pText.get(), oAt, TReferenceStyle::German);
                      },
                      aVerses),
                  iFirstBlockEnd);
        ASSERT_EQ(aVerses.size(), iSize == 1000 ? 3u : 2u) << oPage.text();
        EXPECT_EQ(aVerses[0].m_iStart, 0);
        EXPECT_EQ(aVerses[1].m_iStart, iFirstBlockEnd);
        for (std::size_t i = 0; i < aVerses.size(); ++i) {
            EXPECT_EQ(aVerses[i].m_dwAbsVerse, i);
        }
        EXPECT_EQ(std::string(oPage.text() + aVerses[1].m_iStart, 8), "Buch 1,2");
        const struct {
            int offset, verse;
        } hits[] = {{-1, -1},
                    {0, 0},
                    {iFirstBlockEnd - 1, 0},
                    {iFirstBlockEnd, 1},
                    {9999, static_cast<int>(aVerses.size()) - 1}};
        for (const auto& h : hits) {
            EXPECT_EQ(verse_at_offset(aVerses, h.offset), h.verse) << h.offset;
        }
    }
    EXPECT_EQ(verse_at_offset({}, 0), -1);
}

// ---- Texts side by side ------------------------------------------------------------------

TEST(Columns, AChoiceOfParallelTexts) {
    struct Case {
        std::vector<int> asked;
        std::vector<int> chosen;
    };
    const Case cases[] = {
        {{}, {}},
        {{2, 0}, {2, 0}},
        {{1, 1, 5, -1, 2, 0}, {1, 2}},  // repeats and indices past the list dropped, two kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parallel_choice(c.asked, 4), c.chosen);
    }
}

// Three texts of Genesis: "Erste" and "Dritte" with 1:1, 1:2 and 2:1, "Zweite" without 1:2.
class ReaderColumns : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir.write("a.qrn", genesis("Erste", true));
        m_strSecond = m_dir.write("b.qrn", genesis("Zweite", false));
        m_dir.write("c.qrn", genesis("Dritte", true));
        ASSERT_EQ(m_oSession.make_texts({m_dir.path()}, false), TTextsFault::None);
        ASSERT_EQ(m_oSession.m_iNavigatorCount, 3);
    }
    void TearDown() override {
        hold_parallel_texts(m_oSession, m_aHeld, {});
        m_oSession.free_texts();
    }
    static std::string genesis(const std::string& strName, bool blWithSecond) {
        std::string source = "# name\t" + strName +
                             "\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n"
                             "Teil\tGenesis\t1\t1\tAm Anfang.\n";
        if (blWithSecond) {
            source += "Teil\tGenesis\t1\t2\tUnd die Erde.\n";
        }
        return packed(source + "Teil\tGenesis\t2\t1\tSo wurden.\n");
    }
    // Text iShown shown (and locked) with text iBeside beside it.
    void show_beside(int iShown, int iBeside) {
        m_oSession.m_iCurrent = iShown;
        hold_parallel_texts(m_oSession, m_aHeld, {iBeside});
        m_oSession.lock_text(iShown);
    }

    qrntest::TempDir m_dir;
    std::string m_strSecond;
    TReaderSession m_oSession;
    std::vector<int> m_aHeld;
};

TEST_F(ReaderColumns, TheShownTextComesFirstAndRowsPairItsVerses) {
    m_oSession.m_iCurrent = 2;
    m_oSession.m_pNavigators[1]->set_absolute_vers(1);
    hold_parallel_texts(m_oSession, m_aHeld, {1, 2});
    m_oSession.lock_text(2);
    std::vector<TColumnText> aColumns = column_texts(m_oSession, m_aHeld);
    ASSERT_EQ(aColumns.size(), 2u);  // the shown text once
    EXPECT_EQ(aColumns[0].m_iIndex, 2);
    EXPECT_EQ(aColumns[1].m_iIndex, 1);
    // Each column moves a navigator of its own, from the text's position.
    EXPECT_EQ(aColumns[1].m_pAt->absolute_vers(), 1u);
    EXPECT_NE(aColumns[1].m_pAt.get(), m_oSession.m_pNavigators[1]);

    const std::vector<qrn::AlignedRow> aRows = rows_of(aColumns, 0, 3);
    ASSERT_EQ(aRows.size(), 3u);
    const std::vector<std::vector<qrn::VerseRun>> expected = {
        {{0, 1}, {0, 1}}, {{1, 1}, {0, 0}}, {{2, 1}, {1, 1}}};
    for (std::size_t r = 0; r < aRows.size(); ++r) {
        EXPECT_EQ(aRows[r].cells, expected[r]) << "row " << r;
        EXPECT_TRUE(aRows[r].keyed);
    }
    m_oSession.unlock_text();
    forget_numbered_texts();
}

TEST_F(ReaderColumns, AShownTextWithoutKeysGivesARowPerVerse) {
    m_oSession.m_iCurrent = 1;
    ASSERT_EQ(std::remove(m_strSecond.c_str()), 0);  // its numbering cannot be read
    const std::vector<TColumnText> aColumns = column_texts(m_oSession, {0});
    const std::vector<qrn::AlignedRow> aRows = rows_of(aColumns, 0, 2);
    ASSERT_EQ(aRows.size(), 2u);
    EXPECT_EQ(aRows[1].cells, std::vector<qrn::VerseRun>({{1, 1}, {0, 0}}));
    forget_numbered_texts();
}

// A row's heading comes from the first column that holds a verse; several verses there give
// the last one's place too, and the navigator is left at the first.
TEST_F(ReaderColumns, ARowsHeadingIsPlacedByItsFirstColumnWithAVerse) {
    m_oSession.m_iCurrent = 0;
    hold_parallel_texts(m_oSession, m_aHeld, {1});
    m_oSession.lock_text(0);
    std::vector<TColumnText> aColumns = column_texts(m_oSession, m_aHeld);
    ASSERT_EQ(aColumns.size(), 2u);
    struct Case {
        std::vector<qrn::VerseRun> cells;
        std::size_t column;
        bool placed;
        int chapter, verse;
        bool many;
        int last_chapter, last_verse;
    };
    const Case cases[] = {
        {{{0, 1}, {0, 1}}, 0, true, 0, 0, false, -1, -1},
        {{{0, 0}, {1, 1}}, 1, true, 1, 0, false, -1, -1},  // a verse the shown text lacks
        {{{0, 0}, {0, 0}}, 1, false, -1, -1, false, -1, -1},
        {{{0, 2}, {0, 1}}, 0, true, 0, 0, true, 0, 1},
        {{{1, 2}, {1, 1}}, 0, true, 0, 1, true, 1, 0},  // across a chapter
        {{{0, 0}, {0, 2}}, 1, true, 0, 0, true, 1, 0},
        {{{7, 1}, {0, 1}}, 0, false, -1, -1, false, -1, -1},  // past the text
    };
    for (const Case& c : cases) {
        qrn::AlignedRow row;
        row.cells = c.cells;
        const TRowHeadPlace o = row_head_place(aColumns, row);
        const std::string at =
            std::to_string(c.cells[0].first) + "+" + std::to_string(c.cells[0].count) + " " +
            std::to_string(c.cells[1].first) + "+" + std::to_string(c.cells[1].count);
        EXPECT_EQ(o.m_uColumn, c.column) << at;
        EXPECT_EQ(o.m_blPlaced, c.placed) << at;
        EXPECT_EQ(o.m_iChapter, c.chapter) << at;
        EXPECT_EQ(o.m_iVerse, c.verse) << at;
        EXPECT_EQ(o.m_blMany, c.many) << at;
        EXPECT_EQ(o.m_iLastChapter, c.last_chapter) << at;
        EXPECT_EQ(o.m_iLastVerse, c.last_verse) << at;
        if (o.m_blPlaced) {
            EXPECT_EQ(aColumns[c.column].m_pAt->absolute_vers(), c.cells[c.column].first) << at;
        }
    }
    // A cell's verse says its reference where the heading does not.
    TRowHeadPlace oOne;
    oOne.m_blPlaced = true;
    oOne.m_iChapter = 0;
    oOne.m_iVerse = 0;
    TRowHeadPlace oMany = oOne;
    oMany.m_blMany = true;
    EXPECT_FALSE(verse_says_reference(1, oOne, 0, 0));
    EXPECT_TRUE(verse_says_reference(1, oOne, 0, 1));  // numbered otherwise
    EXPECT_TRUE(verse_says_reference(1, oOne, 1, 0));
    EXPECT_TRUE(verse_says_reference(2, oOne, 0, 0));   // one of several in its cell
    EXPECT_TRUE(verse_says_reference(1, oMany, 0, 0));  // beside several of the heading's
    m_oSession.unlock_text();
    forget_numbered_texts();
}

// What follows a book's name, alone or as a range, in either style; the book's bytes pass
// through as they are, so a page's Windows-1252 name stays Windows-1252.
TEST(ReaderReferences, VersesAndRangesInBothStyles) {
    struct Case {
        unsigned long chapter, verse, last_chapter, last_verse;
        std::string german, english;
    };
    const Case cases[] = {
        {3, 16, 3, 16, "Johannes 3,16", "Johannes 3:16"},
        {13, 5, 13, 6, "Johannes 13,5-6", "Johannes 13:5-6"},
        {12, 18, 13, 1, "Johannes 12,18-13,1", "Johannes 12:18-13:1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(range_reference("Johannes", c.chapter, c.verse, c.last_chapter, c.last_verse,
                                  TReferenceStyle::German),
                  c.german);
        EXPECT_EQ(range_reference("Johannes", c.chapter, c.verse, c.last_chapter, c.last_verse,
                                  TReferenceStyle::English),
                  c.english);
    }
    EXPECT_EQ(verse_reference("Pr\xfc"
                              "diger",
                              1, 2, TReferenceStyle::German),
              "Pr\xfc"
              "diger 1,2");
    EXPECT_EQ(verse_reference("", 1, 2, TReferenceStyle::English), " 1:2");
}

// The rows' headings and cells: a heading says the first verse's reference (and the text it
// is from where the shown text lacks it), a range where its column holds several; a cell's
// verse says its own reference where the heading does not.
TEST_F(ReaderColumns, HeadingsAndCellsSayTheReferencesTheRowDoesNot) {
    show_beside(1, 0);  // "Zweite", without 1:2, shown
    std::vector<TColumnText> aColumns = column_texts(m_oSession, m_aHeld);
    struct Case {
        std::vector<qrn::VerseRun> cells;
        TReferenceStyle style;
        std::string heading, first, second;
    };
    const TReferenceStyle de = TReferenceStyle::German;
    const TReferenceStyle en = TReferenceStyle::English;
    const Case cases[] = {
        {{{0, 1}, {0, 1}}, de, "Genesis 1,1", "Am Anfang.", "Am Anfang."},
        {{{0, 0}, {1, 1}}, de, "Genesis 1,2 (Erste)", "", "Und die Erde."},
        {{{0, 1}, {1, 1}}, en, "Genesis 1:1", "Am Anfang.", "[Genesis 1:2] Und die Erde."},
        {{{0, 2}, {0, 1}},
         de,
         "Genesis 1,1-2,1",
         "[Genesis 1,1] Am Anfang. [Genesis 2,1] So wurden.",
         "[Genesis 1,1] Am Anfang."},
        {{{0, 1}, {0, 2}},
         en,
         "Genesis 1:1",
         "Am Anfang.",
         "[Genesis 1:1] Am Anfang. [Genesis 1:2] Und die Erde."},
        {{{1, 1}, {1, 2}},
         en,
         "Genesis 2:1",
         "So wurden.",
         "[Genesis 1:2] Und die Erde. [Genesis 2:1] So wurden."},
        {{{0, 0}, {0, 0}}, de, "", "", ""},
    };
    for (const Case& c : cases) {
        qrn::AlignedRow row;
        row.cells = c.cells;
        const TRowHeadPlace oHead = row_head_place(aColumns, row);
        EXPECT_EQ(row_heading(m_oSession, aColumns, oHead, c.style), c.heading);
        const std::string strCells[] = {c.first, c.second};
        for (std::size_t t = 0; t < 2; ++t) {
            std::vector<int> aStarts;
            const std::string strCell =
                cell_text(m_oSession, aColumns[t], c.cells[t], oHead, c.style, 1000, &aStarts);
            EXPECT_EQ(strCell, strCells[t]) << c.heading << " column " << t;
            // A cell of two verses: the second starts at its reference.
            if (c.cells[t].count == 2) {
                ASSERT_EQ(aStarts.size(), 1u);
                EXPECT_EQ(strCell.substr(static_cast<std::size_t>(aStarts[0]), 1), "[");
                EXPECT_EQ(strCell[static_cast<std::size_t>(aStarts[0]) - 1], ' ');
            } else {
                EXPECT_TRUE(aStarts.empty());
            }
        }
    }
    // A cell holds at most the room it is given of each verse, up to its last whole word.
    qrn::AlignedRow row;
    row.cells = {{0, 1}, {0, 1}};
    const TRowHeadPlace oHead = row_head_place(aColumns, row);
    const std::string strShort = cell_text(m_oSession, aColumns[0], {0, 1}, oHead, de, 5);
    EXPECT_LE(strShort.size(), 5u);
    EXPECT_EQ(std::string("Am Anfang.").rfind(strShort, 0), 0u) << strShort;
    m_oSession.unlock_text();
    forget_numbered_texts();
}

// A cell's verses with their extras, set as the page sets them: headings on lines of their own
// (LF) before the verse's reference, markers in the text, every place in UTF-16 code units of
// the cell; a verse after another that a heading leads starts a line. Without extras in the
// verses, the cell is as without extras at all.
TEST_F(ReaderColumns, ACellSetsItsVersesExtrasAsThePageDoes) {
    show_beside(0, 1);
    std::vector<TColumnText> aColumns = column_texts(m_oSession, m_aHeld);
    qrn::extras::TextExtras oText;
    oText.resize(3);
    qrn::extras::VerseExtras oFirst, oSecond;
    oFirst.headings.push_back({qrn::extras::Heading::kSection,
                               "\xc3\x9c"
                               "ber",
                               {}});
    oFirst.notes.push_back({qrn::extras::Note::kFootnote, 2, "eine Note", {}});
    oFirst.jesus.push_back({0, 2});
    oSecond.headings.push_back({qrn::extras::Heading::kTitle, "Zwei", {}});
    oSecond.tags.push_back({1, 1, {"G1"}, ""});
    oText.add(0, oFirst);
    oText.add(1, oSecond);
    const std::string strBytes = qrn::extras::encode(oText);
    qrn::extras::ExtrasView oView;
    std::string strError;
    ASSERT_TRUE(oView.open(strBytes, strError)) << strError;
    qrn::AlignedRow row;
    row.cells = {{0, 2}, {0, 1}};
    const TRowHeadPlace oHead = row_head_place(aColumns, row);
    std::vector<int> aStarts;
    TPageExtras oOut;
    const std::string strCell = cell_text(m_oSession, aColumns[0], row.cells[0], oHead,
                                          TReferenceStyle::German, 1000, &aStarts, &oView, &oOut);
    EXPECT_EQ(strCell,
              "\xc3\x9c"
              "ber\n[Genesis 1,1] Am Anfang*.\nZwei\n[Genesis 1,2] Und die Erde.");
    const auto ranges = [](const std::vector<TPageRange>& a) {
        std::vector<std::pair<int, int>> o;
        for (const TPageRange& r : a) {
            o.emplace_back(r.iStart, r.iEnd);
        }
        return o;
    };
    // "Über" is 4 units; the reference after it 14; the marker after "Am Anfang".
    EXPECT_EQ(ranges(oOut.aHeadings), (std::vector<std::pair<int, int>>{{0, 4}, {31, 35}}));
    ASSERT_EQ(oOut.aNotes.size(), 1u);
    EXPECT_EQ(oOut.aNotes[0].iAt, 28);
    EXPECT_EQ(ranges(oOut.aJesus), (std::vector<std::pair<int, int>>{{19, 28}}));
    ASSERT_EQ(oOut.aWords.size(), 1u);
    EXPECT_EQ(oOut.word_at(55)->aStrongs, std::vector<std::string>{"G1"});  // "die"
    EXPECT_EQ(aStarts, std::vector<int>{31});
    // The other text holds none: its cell is the same with the view as without it.
    const std::string strPlain =
        cell_text(m_oSession, aColumns[1], row.cells[1], oHead, TReferenceStyle::German, 1000);
    EXPECT_EQ(cell_text(m_oSession, aColumns[1], row.cells[1], oHead, TReferenceStyle::German, 1000,
                        nullptr, nullptr, &oOut),
              strPlain);
    EXPECT_TRUE(oOut.empty());
    // Nor does its third verse: the same.
    row.cells = {{2, 1}, {1, 1}};
    const TRowHeadPlace oThird = row_head_place(aColumns, row);
    EXPECT_EQ(cell_text(m_oSession, aColumns[0], row.cells[0], oThird, TReferenceStyle::German,
                        1000, nullptr, &oView, &oOut),
              "So wurden.");
    EXPECT_TRUE(oOut.empty());
    m_oSession.unlock_text();
    forget_numbered_texts();
}

// What the copy of a range gives: per row its heading, then a line per text with its name.
TEST_F(ReaderColumns, ACopiedRangeGivesALinePerTextUnderEachHeading) {
    show_beside(0, 1);
    std::string strText = "old";
    EXPECT_EQ(parallel_range_text(m_oSession, m_aHeld, 0, 1, TReferenceStyle::German, strText),
              TCopyResult::Copied);
    EXPECT_EQ(strText,
              "Genesis 1,1\nErste: Am Anfang.\nZweite: Am Anfang.\n"
              "Genesis 1,2\nErste: Und die Erde.\nZweite:\n");
    EXPECT_EQ(parallel_range_text(m_oSession, m_aHeld, 2, 2, TReferenceStyle::English, strText),
              TCopyResult::Copied);
    EXPECT_EQ(strText, "Genesis 2:1\nErste: So wurden.\nZweite: So wurden.\n");
    m_oSession.unlock_text();
    forget_numbered_texts();
}

// Names the texts hold in Windows-1252 come out in UTF-8, and a cell's verse starts stay
// counted as the window counts them, in UTF-16 code units, not in bytes.
TEST(ReaderColumnsText, NamesComeOutInUtf8AndStartsInUtf16Units) {
    const std::string strBook =
        "Spr\xc3\xbc"
        "che";  // UTF-8, held in Windows-1252
    const std::string strName =
        "\xc3\x9c"
        "bersetzung";
    qrntest::TempDir dir;
    dir.write("a.qrn", packed("# name\t" + strName + "\n# copyright\tfrei\n" +
                              "part\tbook\tchapter\tverse\ttext\n" + "Teil\t" + strBook +
                              "\t1\t1\tWer redet.\n" + "Teil\t" + strBook + "\t2\t1\tEin Sohn.\n"));
    TReaderSession oSession;
    ASSERT_EQ(oSession.make_texts({dir.path()}, false), TTextsFault::None);
    oSession.m_iCurrent = 0;
    oSession.lock_text(0);
    std::vector<TColumnText> aColumns = column_texts(oSession, {});
    ASSERT_EQ(aColumns.size(), 1u);
    qrn::AlignedRow row;
    row.cells = {{0, 2}};
    const TRowHeadPlace oHead = row_head_place(aColumns, row);
    EXPECT_EQ(row_heading(oSession, aColumns, oHead, TReferenceStyle::German),
              strBook + " 1,1-2,1");
    std::vector<int> aStarts;
    const std::string strCell = cell_text(oSession, aColumns[0], row.cells[0], oHead,
                                          TReferenceStyle::English, 100, &aStarts);
    const std::string strSecond = "[" + strBook + " 2:1] Ein Sohn.";
    EXPECT_EQ(strCell, "[" + strBook + " 1:1] Wer redet. " + strSecond);
    // One short of the byte offset: the book's name before it takes a byte more than it shows.
    EXPECT_EQ(aStarts, std::vector<int>{static_cast<int>(strCell.size() - strSecond.size()) - 1});
    std::string strText;
    EXPECT_EQ(parallel_range_text(oSession, {}, 1, 1, TReferenceStyle::German, strText),
              TCopyResult::Copied);
    EXPECT_EQ(strText, strBook + " 2,1\n" + strName + ": Ein Sohn.\n");
    oSession.unlock_text();
    oSession.free_texts();
    forget_numbered_texts();
}

// A text that stays among the parallel ones is never unloaded on the way: its file is not
// opened again.
TEST_F(ReaderColumns, JoiningTextsAreLockedBeforeLeavingOnesAreGivenBack) {
    hold_parallel_texts(m_oSession, m_aHeld, {0, 1});
    platform::count_faults();
    hold_parallel_texts(m_oSession, m_aHeld, {1, 2});
    const unsigned uOpens = platform::fault_calls(platform::Fault::Open);
    platform::reset_faults();
    EXPECT_EQ(m_aHeld, std::vector<int>({1, 2}));
    EXPECT_EQ(uOpens, 1u);  // the joining text's file alone
}

// ---- Search queries -----------------------------------------------------------------------

// Two parts of three books; "Licht" stands in each book, "Wasser" in the second alone.
const char kSearchSource[] =
    "# name\tSuche\n# copyright\tfrei\npart\tbook\tchapter\tverse\ttext\n"
    "Alt\tErstes\t1\t1\tEs werde Licht.\n"
    "Alt\tErstes\t1\t2\tUnd es ward Abend.\n"
    "Alt\tZweites\t1\t1\tLicht und Wasser.\n"
    "Alt\tZweites\t2\t1\tWasser.\n"
    "Neu\tDrittes\t1\t1\tDas Licht scheint.\n";

class SearchQuery : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string path = m_dir.write("suche.qrn", packed(kSearchSource));
        ASSERT_TRUE(m_oQuery.open(path.c_str()));
    }
    qrntest::TempDir m_dir;
    TSearchQuery m_oQuery;
};

TEST_F(SearchQuery, TheScopeBoundsTheHits) {
    struct Case {
        TSearchScope scope;
        ulong32 part, book;
        const char* query;
        std::vector<ulong32> hits;
    };
    const Case cases[] = {
        {kWholeText, 1, 2, "licht", {0, 2, 4}},  // the position does not matter
        {kThisPart, 0, 0, "licht", {0, 2}},
        {kThisPart, 1, 2, "licht", {4}},
        {kThisBook, 0, 1, "licht", {2}},
        {kThisBook, 0, 1, "wasser", {2, 3}},  // the book's every chapter
        {kThisBook, 0, 2, "wasser", {}},
        {kThisPart, 2, 0, "licht", {0, 2, 4}},  // no such part: the whole text
        {kThisBook, 0, 3, "licht", {0, 2, 4}},  // no such book
        {kWholeText, 0, 0, "\"werde licht\"", {0}},
    };
    for (const Case& c : cases) {
        m_oQuery.set_query(c.query, c.scope, c.part, c.book);
        EXPECT_EQ(m_oQuery.hits(), c.hits) << c.query << " " << c.scope << c.part << c.book;
        EXPECT_FALSE(m_oQuery.has_reference_row()) << c.query;
        EXPECT_EQ(m_oQuery.row_count(), static_cast<int>(c.hits.size()));
    }
}

TEST_F(SearchQuery, AReferenceGivesTheFirstRow) {
    m_oQuery.set_query("Zweites 2", kThisPart, 1, 2);
    ASSERT_TRUE(m_oQuery.has_reference_row());
    EXPECT_EQ(m_oQuery.verse_of_row(0), 3u);  // the whole text, whatever the scope
    EXPECT_EQ(m_oQuery.refusal(), qrn::WordSearch::Refusal::kNone);
    // Rows past the reference are the hits; rows not there lead to 0.
    m_oQuery.set_query("Erstes 1,2", kWholeText, 0, 0);
    ASSERT_TRUE(m_oQuery.has_reference_row());
    EXPECT_EQ(m_oQuery.verse_of_row(0), 1u);
    EXPECT_EQ(m_oQuery.row_count(), 1 + m_oQuery.hit_count());
    EXPECT_EQ(m_oQuery.verse_of_row(m_oQuery.row_count()), 0u);
    EXPECT_EQ(m_oQuery.verse_of_row(-1), 0u);
    // A book that is not there, or a chapter past its book, is no reference.
    for (const char* query : {"Viertes 1", "Drittes 2", "licht"}) {
        m_oQuery.set_query(query, kWholeText, 0, 0);
        EXPECT_FALSE(m_oQuery.has_reference_row()) << query;
    }
    // Where a row's verse stands.
    std::string_view svBook;
    ulong32 dwChapter = 0;
    ulong32 dwVerse = 0;
    ASSERT_TRUE(m_oQuery.place(3, svBook, dwChapter, dwVerse));
    EXPECT_EQ(std::string(svBook), "Zweites");
    EXPECT_EQ(dwChapter, 2u);
    EXPECT_EQ(dwVerse, 1u);
    EXPECT_FALSE(m_oQuery.place(5, svBook, dwChapter, dwVerse));
}

TEST_F(SearchQuery, RefusalsNameTheirWord) {
    using Refusal = qrn::WordSearch::Refusal;
    std::string many;
    for (std::size_t i = 0; i <= qrn::WordSearch::kMaxTerms; ++i) {
        many += "licht ";
    }
    struct Case {
        std::string query;
        Refusal refusal;
        const char* word;
    };
    const Case cases[] = {
        {many, Refusal::kTooManyWords, ""},
        {"licht l*cht", Refusal::kStarInsideWord, "l*cht"},
        {"licht -", Refusal::kNoLetter, "-"},
        {"", Refusal::kNone, ""},  // nothing typed is no refusal
        {"lic*", Refusal::kNone, ""},
    };
    for (const Case& c : cases) {
        m_oQuery.set_query("licht", kWholeText, 0, 0);  // what was found before goes
        m_oQuery.set_query(c.query, kWholeText, 0, 0);
        EXPECT_EQ(m_oQuery.refusal(), c.refusal) << c.query;
        EXPECT_EQ(m_oQuery.refused_word(), c.word) << c.query;
        if (c.refusal != Refusal::kNone) {
            EXPECT_EQ(m_oQuery.row_count(), 0) << c.query;
        }
    }
    TSearchQuery oClosed;
    EXPECT_FALSE(oClosed.open((m_dir.path() + "/fehlt.qrn").c_str()));
    oClosed.set_query("licht", kWholeText, 0, 0);
    EXPECT_EQ(oClosed.row_count(), 0);
}

TEST_F(SearchQuery, AVerseStartSaysWhetherItGoesOn) {
    std::string strStart;
    bool blMore = true;
    ASSERT_TRUE(m_oQuery.verse_start(4, 256, strStart, blMore));
    EXPECT_EQ(strStart, "Das Licht scheint.");
    EXPECT_FALSE(blMore);
    // The least room: what fits of the verse, and word that more follows.
    ASSERT_TRUE(m_oQuery.verse_start(4, 0, strStart, blMore));
    EXPECT_LT(strStart.size(), std::string("Das Licht scheint.").size());
    EXPECT_EQ(std::string("Das Licht scheint.").rfind(strStart, 0), 0u) << strStart;
    EXPECT_TRUE(blMore);
    EXPECT_FALSE(m_oQuery.verse_start(5, 256, strStart, blMore));
}

// The links of a study entry: verse references in the names readers write, Strong's numbers
// standing alone; what only looks like one stays text.
TEST(StudyLinks, ReferencesAndStrongsNumbersInAnEntry) {
    struct Case {
        std::string text;
        std::vector<std::string> links;  // each "shown=target"
    } const cases[] = {
        {"see John 3:16.", {"John 3:16=JHN 3:16"}},
        {"Compare 1 John 4:8 and Rom. 5,8; Song of Solomon 2:4",
         {"1 John 4:8=1JN 4:8", "Rom. 5,8=ROM 5:8", "Song of Solomon 2:4=SNG 2:4"}},
        {"vgl. 1. Mose 1:1", {"1. Mose 1:1=GEN 1:1"}},
        {"from G25; H433 and H0430", {"G25=G25", "H433=H433", "H0430=H430"}},
        {"Verses 21-26 at 3:16, HG25, G25x, 10:30 am", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        for (const TStudyLink& l : find_study_links(c.text)) {
            ASSERT_LE(l.m_uStart + l.m_uLength, c.text.size()) << c.text;
            found.push_back(c.text.substr(l.m_uStart, l.m_uLength) + "=" +
                            (l.m_strStrongs.empty()
                                 ? l.m_oVerse.book + " " + std::to_string(l.m_oVerse.chapter) +
                                       ":" + std::to_string(l.m_oVerse.verse)
                                 : l.m_strStrongs));
        }
        EXPECT_EQ(found, c.links) << c.text;
    }
}

// The study texts searched as the search dialog searches them: words and phrases folded as
// a Bible's, a lexicon's headword found with or without accents and points (its entries
// first), words joined by punctuation apart, refusals, and the rows that show an entry.
TEST(StudySearch, EntriesOfLexiconsCommentariesAndTopics) {
    using qrn::study::Kind;
    qrntest::TempDir dir;
    auto write = [&](const std::string& file, const qrn::study::StudyText& text) {
        std::string bytes, error;
        ASSERT_TRUE(qrn::study::write_study(text, bytes, error)) << error;
        dir.write(file, bytes);
    };
    qrn::study::StudyText greek{Kind::kLexicon, "Greek", "", {}};
    greek.entries = {{"G25", {}, "ἀγαπάω agapáō\nto love (in a social sense):--love.", {}},
                     {"G26", {}, "ἀγάπη agápē\nlove, i.e. affection:--(feast of) charity.", {}},
                     {"G27", {}, "ἀγαπητός\nbeloved, from ἀγάπη:--dearly, well beloved.", {}}};
    qrn::study::StudyText hebrew{Kind::kLexicon, "Hebrew", "", {}};
    hebrew.entries = {{"H430", {}, "אֱלֹהִים\nplural of H433; gods, God", {}},
                      {"H433", {}, "אֱלוֹהַּ\na deity or the Deity", {}}};
    qrn::study::StudyText comment{Kind::kCommentary, "Comm", "", {}};
    const auto uJohn = std::uint16_t(qrn::canonical_index(*qrn::book_by_code("JHN")));
    comment.entries = {{"", {uJohn, 3, 1, 3, 15}, "Nicodemus comes by night.", {}},
                       {"", {uJohn, 3, 16, 3, 21}, "God so loved the world; faith,\nhope.", {}}};
    qrn::study::StudyText topics{Kind::kTopics, "Topics", "", {}};
    topics.entries = {{"FAITH", {}, "Trust in God.", {{uJohn, 3, 16, 3, 16}}},
                      {"LOVE", {}, "Of God; see FAITH.", {}}};
    write("greek.qst", greek);
    write("hebrew.qst", hebrew);
    write("comm.qst", comment);
    write("topics.qst", topics);
    TStudyShelf shelf({dir.path()});
    std::map<std::string, std::size_t> files;
    for (const TStudyText& t : shelf.texts()) {
        files[t.m_strName] = t.m_uFile;
    }
    ASSERT_EQ(files.size(), 4u);

    struct Case {
        const char* text;
        std::string typed;
        bool exact;
        std::vector<std::string> headings;
    } const cases[] = {
        // The headword first, then the entries that only name it; accents ignored or kept.
        {"Greek", "αγαπη", false, {"G26", "G27"}},
        {"Greek", "ΑΓΆΠΗ", false, {"G26", "G27"}},
        {"Greek", "αγαπη", true, {}},
        {"Greek", "ἀγάπη", true, {"G26", "G27"}},
        {"Greek", "αγαπ*", false, {"G25", "G26", "G27"}},
        {"Greek", "g26", false, {"G26"}},
        // Words joined by punctuation are words apart; a phrase across it.
        {"Greek", "charity", false, {"G26"}},
        {"Greek", "\"well beloved\"", false, {"G27"}},
        {"Greek", "\"beloved well\"", false, {}},
        {"Greek", "\"dear* well\"", false, {"G27"}},
        {"Greek", "\"dear* beloved\"", false, {}},
        {"Greek", "love social", false, {"G25"}},
        // Hebrew without points finds the pointed headword, and with other points not.
        {"Hebrew", "אלהים", false, {"H430"}},
        {"Hebrew", "אלוה", false, {"H433"}},
        {"Hebrew", "אלהים", true, {}},
        {"Hebrew", "H433", false, {"H433", "H430"}},
        // A commentary's entries by their words, in order; a phrase across a line.
        {"Comm", "god", false, {"John 3:16-21"}},
        {"Comm", "\"faith hope\"", false, {"John 3:16-21"}},
        {"Comm", "night", false, {"John 3:1-15"}},
        // A topic by its name, the topic named first.
        {"Topics", "faith", false, {"FAITH", "LOVE"}},
        {"Topics", "god", false, {"FAITH", "LOVE"}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> found;
        std::string error;
        ASSERT_TRUE(shelf.search(files[c.text], c.typed, c.exact, found, error))
            << c.typed << ": " << error;
        std::vector<std::string> headings;
        for (std::uint32_t i : found) {
            TStudyRow row;
            ASSERT_TRUE(shelf.row(files[c.text], i, row));
            headings.push_back(row.m_strHeading);
        }
        EXPECT_EQ(headings, c.headings) << c.text << " " << c.typed << " exact " << c.exact;
    }

    // A row names where the pane shows it: a commentary's first verse, a key.
    std::vector<std::uint32_t> found;
    std::string error;
    ASSERT_TRUE(shelf.search(files["Comm"], "world", false, found, error));
    TStudyRow row;
    ASSERT_TRUE(shelf.row(files["Comm"], found.at(0), row));
    EXPECT_EQ(row.m_strStart, "God so loved the world; faith,");
    EXPECT_EQ(row.m_oPlace.m_eKind, Kind::kCommentary);
    EXPECT_EQ(row.m_oPlace.m_strName, "Comm");
    EXPECT_EQ(row.m_oPlace.m_oVerse, (qrn::marks::VerseKey{"JHN", 3, 16}));
    ASSERT_TRUE(shelf.search(files["Topics"], "trust", false, found, error));
    ASSERT_TRUE(shelf.row(files["Topics"], found.at(0), row));
    EXPECT_EQ(row.m_oPlace.m_strKey, "FAITH");
    EXPECT_FALSE(shelf.row(files["Topics"], 2, row));

    // Refused queries, in the Bible search's terms.
    using Refusal = qrn::WordSearch::Refusal;
    std::string many_words;
    for (std::size_t i = 0; i <= qrn::WordSearch::kMaxTerms; ++i) {
        many_words += "w" + std::to_string(i) + " ";
    }
    const std::pair<std::string, Refusal> refused[] = {
        {"", Refusal::kNoWords},
        {"a*b", Refusal::kStarInsideWord},
        {"--", Refusal::kNoLetter},
        {many_words, Refusal::kTooManyWords},
    };
    for (const auto& [typed, why] : refused) {
        EXPECT_FALSE(shelf.search(files["Greek"], typed, false, found, error)) << typed;
        EXPECT_EQ(shelf.last_search().refusal(), why) << typed;
        EXPECT_TRUE(found.empty());
    }
}

}  // namespace

// A cross reference leads to the verse its first target names in the text's own numbering;
// a note without a target that parsed, or with one the text lacks, leads nowhere.
TEST(PageExtras, ACrossReferenceLeadsToItsFirstTarget) {
    TQuirnDirList list(QRN_OUT_DIR);
    IQuirnTextData* pKjv = nullptr;
    for (int i = 0; i < list.count(); ++i) {
        if (std::string(list.data(static_cast<unsigned>(i))->name()) == "King James Version") {
            pKjv = list.data(static_cast<unsigned>(i));
        }
    }
    ASSERT_NE(pKjv, nullptr);
    pKjv->lock();
    using qrn::extras::Note;
    struct Case {
        Note note;
        bool leads;
        ulong32 verse;
    };
    // A target names its book by canonical index + 1; John 3:16 is the KJV's verse 26136, John
    // 3:1 its 26121.
    const auto john =
        static_cast<std::uint32_t>(qrn::canonical_index(*qrn::book_by_code("JHN")) + 1);
    const Case cases[] = {
        {{Note::kCrossReference, 1, "John 3:16", {{john, 3, 16, 3, 16}, {1, 1, 1, 1, 1}}},
         true,
         26136},
        {{Note::kCrossReference, 1, "John 3", {{john, 3, 0, 3, 0}}}, true, 26121},
        {{Note::kCrossReference, 1, "John 3:99", {{john, 3, 99, 3, 99}}}, false, 0},
        {{Note::kCrossReference, 1, "Nowhere 1:1", {{0, 1, 1, 1, 1}}}, false, 0},
        {{Note::kFootnote, 1, "Or, his", {}}, false, 0},
    };
    for (const Case& c : cases) {
        ulong32 dwVerse = 0;
        EXPECT_EQ(note_target_verse(pKjv, c.note, dwVerse), c.leads) << c.note.text;
        if (c.leads) {
            EXPECT_EQ(dwVerse, c.verse) << c.note.text;
        }
    }
    ulong32 dwNone = 0;
    EXPECT_FALSE(note_target_verse(nullptr, cases[0].note, dwNone));
    pKjv->unlock();
}
