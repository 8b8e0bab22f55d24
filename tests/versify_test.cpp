// Verse numbering: the German table against the English numbering, the recognition of a
// text's numbering and texts aligned verse by verse.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "books/canon.h"
#include "versify/align.h"
#include "versify/versify.h"
#include "view/bookcodes.h"
#include "view/qrnview.h"
#include "writer/qrnfile.h"
#include "writer/source.h"

namespace qrn {

// Checks verse numbering in three steps that build on each other: the map between German and
// English places, the choice of a numbering for each book, and the rows that put several texts
// side by side. Layout turns verse counts into the running start indexes that NumberedText takes,
// and at() turns a chapter and verse into the absolute index that align_rows works with. Places
// are compared in English numbering once they are keys, but at() and the ranges given to
// align_rows use the numbering of the text they belong to. The raw table is declared here so that
// a test can parse it itself.
extern const char kGermanTable[];

namespace {

// Gives the book number that VerseMap and VerseKey use, the position in the canon. The lookup
// result is dereferenced unchecked, so pass only codes the canon knows.
std::uint32_t book(const char* code) {
    return std::uint32_t(canonical_index(*book_by_code(code)));
}

TEST(GermanTable, MapsEachRangeBothWays) {
    // A row is one-way when two verses of one numbering share a verse of the other, because the
    // way back can reach only one of them. German Psalm 51:2 gives English 51:0, but 51:0 gives
    // German 51:1, so the row for 51:2 is kToEnglish.
    enum Way { kBoth, kToEnglish, kToGerman };
    const struct {
        const char* code;
        ChapterVerse german, english;
        Way way;
    } cases[] = {
        {"GEN", {32, 1}, {31, 55}, kBoth},
        {"GEN", {32, 33}, {32, 32}, kBoth},
        {"EXO", {7, 26}, {8, 1}, kBoth},
        {"EXO", {8, 28}, {8, 32}, kBoth},
        {"EXO", {21, 37}, {22, 1}, kBoth},
        {"LEV", {5, 26}, {6, 7}, kBoth},
        {"NUM", {17, 1}, {16, 36}, kBoth},
        {"NUM", {17, 28}, {17, 13}, kBoth},
        {"NUM", {30, 1}, {29, 40}, kBoth},
        {"DEU", {13, 1}, {12, 32}, kBoth},
        {"DEU", {23, 1}, {22, 30}, kBoth},
        {"DEU", {28, 69}, {29, 1}, kBoth},
        {"1SA", {24, 1}, {23, 29}, kBoth},
        {"2SA", {19, 1}, {18, 33}, kBoth},
        {"1KI", {5, 14}, {4, 34}, kBoth},
        {"1KI", {5, 15}, {5, 1}, kBoth},
        {"2KI", {12, 1}, {11, 21}, kBoth},
        {"1CH", {5, 27}, {6, 1}, kBoth},
        {"1CH", {6, 66}, {6, 81}, kBoth},
        {"2CH", {1, 18}, {2, 1}, kBoth},
        {"2CH", {13, 23}, {14, 1}, kBoth},
        {"NEH", {3, 38}, {4, 6}, kBoth},
        {"NEH", {10, 1}, {9, 38}, kBoth},
        {"JOB", {40, 25}, {41, 1}, kBoth},
        {"JOB", {41, 26}, {41, 34}, kBoth},
        {"PSA", {3, 2}, {3, 1}, kBoth},
        {"PSA", {3, 9}, {3, 8}, kBoth},
        {"PSA", {119, 5}, {119, 5}, kBoth},
        {"PSA", {51, 3}, {51, 1}, kBoth},
        {"PSA", {51, 21}, {51, 19}, kBoth},
        {"PSA", {60, 14}, {60, 12}, kBoth},
        {"PSA", {13, 2}, {13, 1}, kBoth},
        {"ECC", {4, 17}, {5, 1}, kBoth},
        {"SNG", {7, 1}, {6, 13}, kBoth},
        {"ISA", {8, 23}, {9, 1}, kBoth},
        {"JER", {8, 23}, {9, 1}, kBoth},
        {"EZK", {21, 1}, {20, 45}, kBoth},
        {"EZK", {21, 37}, {21, 32}, kBoth},
        {"DAN", {3, 31}, {4, 1}, kBoth},
        {"DAN", {6, 1}, {5, 31}, kBoth},
        {"HOS", {2, 2}, {1, 11}, kBoth},
        {"HOS", {12, 1}, {11, 12}, kBoth},
        {"HOS", {14, 10}, {14, 9}, kBoth},
        {"JOL", {3, 1}, {2, 28}, kBoth},
        {"JOL", {3, 5}, {2, 32}, kBoth},
        {"JOL", {4, 1}, {3, 1}, kBoth},
        {"JOL", {4, 21}, {3, 21}, kBoth},
        {"JOL", {2, 27}, {2, 27}, kBoth},
        {"JON", {2, 1}, {1, 17}, kBoth},
        {"MIC", {4, 14}, {5, 1}, kBoth},
        {"NAM", {2, 1}, {1, 15}, kBoth},
        {"ZEC", {2, 1}, {1, 18}, kBoth},
        {"ZEC", {2, 17}, {2, 13}, kBoth},
        {"MAL", {3, 19}, {4, 1}, kBoth},
        {"MAL", {3, 24}, {4, 6}, kBoth},
        {"MAL", {3, 18}, {3, 18}, kBoth},
        {"2CO", {13, 13}, {13, 14}, kBoth},
        {"JHN", {3, 16}, {3, 16}, kBoth},
        // A title is English verse 0; a long title is two German verses.
        {"PSA", {3, 1}, {3, 0}, kToEnglish},
        {"PSA", {51, 2}, {51, 0}, kToEnglish},
        {"PSA", {51, 1}, {51, 0}, kBoth},
        // One verse of one numbering that is two in the other maps to the first of the two.
        {"PSA", {13, 6}, {13, 5}, kBoth},
        {"PSA", {13, 6}, {13, 6}, kToGerman},
        {"ACT", {19, 40}, {19, 40}, kBoth},
        {"ACT", {19, 40}, {19, 41}, kToGerman},
        {"2CO", {13, 12}, {13, 12}, kBoth},
        {"2CO", {13, 12}, {13, 13}, kToGerman},
        {"3JN", {1, 14}, {1, 14}, kBoth},
        {"3JN", {1, 15}, {1, 14}, kToEnglish},
        {"REV", {12, 18}, {13, 1}, kBoth},
        {"REV", {13, 1}, {13, 1}, kToEnglish},
    };
    const VerseMap& map = german_map();
    for (const auto& c : cases) {
        // The trace names the German place in both directions, so a failed to_german check has to
        // be looked up by its German column.
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.german.chapter) + ":" +
                     std::to_string(c.german.verse));
        // A kToGerman row has an English verse that is the second of a joined pair: Acts 19:41
        // goes to German 19:40, which goes back to 19:40 and not to 19:41.
        if (c.way != kToGerman) {
            EXPECT_EQ(map.to_english(book(c.code), c.german), c.english);
        }
        if (c.way != kToEnglish) {
            EXPECT_EQ(map.to_german(book(c.code), c.english), c.german);
        }
    }
}

// Keys are in English numbering, so German Joel 3:1 becomes 2:28 while English 3:1 stays as it is.
// The code is matched without regard to case, and an unknown code makes the call return false.
TEST(GermanTable, GivesTheCanonicalKeyOfACodedVerse) {
    VerseKey key;
    ASSERT_TRUE(canonical_key("jol", {3, 1}, Numbering::kGerman, key));
    EXPECT_EQ(key, (VerseKey{book("JOL"), {2, 28}}));
    ASSERT_TRUE(canonical_key("JOL", {3, 1}, Numbering::kEnglish, key));
    EXPECT_EQ(key, (VerseKey{book("JOL"), {3, 1}}));
    EXPECT_FALSE(canonical_key("XYZ", {1, 1}, Numbering::kEnglish, key));
}

// Every verse the table moves goes to the other numbering and back to itself, except where two
// verses of one numbering are one of the other: a line that overlaps another shows here.
TEST(GermanTable, RoundTripsEveryVerseButTheMergedOnes) {
    const VerseMap& map = german_map();
    // English verses that are the second of a joined pair. Acts 19:41 goes to German 19:40 and
    // comes back as 19:40, so it cannot make the round trip. A new joined pair in the table needs
    // an entry here.
    const std::vector<std::pair<const char*, ChapterVerse>> english_merged = {
        {"PSA", {13, 6}}, {"ACT", {19, 41}}, {"2CO", {13, 13}}};
    // The same for German verses whose English verse belongs first to another. Psalm 51:2 goes to
    // the title, 51:0, and comes back as 51:1; 3 John 15 goes to 14 and comes back as 14.
    const std::vector<std::pair<const char*, ChapterVerse>> german_merged = {
        {"PSA", {51, 2}}, {"PSA", {52, 2}}, {"PSA", {54, 2}},
        {"PSA", {60, 2}}, {"3JN", {1, 15}}, {"REV", {13, 1}}};
    auto listed = [](const auto& list, std::uint32_t b, ChapterVerse place) {
        for (const auto& item : list) {
            if (book(item.first) == b && item.second == place) {
                return true;
            }
        }
        return false;
    };
    // The bounds are those of the longest cases, 150 psalms and the 176 verses of Psalm 119, and
    // verse 0 is included for the titles. They are applied to every book, so places that a book
    // does not have are tried as well.
    for (std::uint32_t b = 0; b < canon_size(); ++b) {
        for (std::uint32_t c = 1; c <= 150; ++c) {
            for (std::uint32_t v = 0; v <= 176; ++v) {
                const ChapterVerse place{c, v};
                // Only a place that the map moves is sent back. English Joel 2:28 goes to German
                // 3:1 and has to return as 2:28; if another line of the table also claimed German
                // 3:1, the return could end elsewhere and fail here.
                if (map.to_german(b, place) != place && !listed(english_merged, b, place)) {
                    EXPECT_EQ(map.to_english(b, map.to_german(b, place)), place)
                        << canon_begin()[b].code << " " << c << ":" << v << " English";
                }
                if (map.to_english(b, place) != place && !listed(german_merged, b, place)) {
                    EXPECT_EQ(map.to_german(b, map.to_english(b, place)), place)
                        << canon_begin()[b].code << " " << c << ":" << v << " German";
                }
            }
        }
    }
}

TEST(GermanTable, RefusesLinesItCannotRead) {
    VerseMap map;
    std::string error;
    // The real table has to parse first, so that the refusals below are down to their lines and
    // not to a parser that refuses everything.
    ASSERT_TRUE(map.parse(kGermanTable, error)) << error;
    EXPECT_FALSE(map.probes().empty());
    // Each row breaks one rule: the equals sign, a known code, runs of equal length (3:1-5 is five
    // verses, 2:28-31 is four), ascending ranges, a verse after the chapter, a bounded chapter
    // number, nothing after the range. The first row also shows that comment lines count towards
    // the line number.
    const struct {
        const char* table;
        const char* error;
    } cases[] = {
        {"# fine\nJOL 3:1-5 JOL 2:28-32\n", "line 2: expected 'GERMAN = ENGLISH'"},
        {"XYZ 1:1 = JOL 1:1", "line 1: expected a book code in 'XYZ 1:1'"},
        {"JOL 3:1-5 = JOL 2:28-31", "line 1: runs of 5 and 4 verses"},
        {"JOL 3:5-1 = JOL 2:1", "line 1: expected CHAPTER:VERSE"},
        {"JOL 3 = JOL 2:1", "line 1: expected CHAPTER:VERSE"},
        {"JOL 3:1 = JOL 4096:1", "line 1: expected CHAPTER:VERSE"},
        {"JOL 3:1 = JOL 2:1 x", "line 1: expected CHAPTER:VERSE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_FALSE(map.parse(c.table, error));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The message may go on after the expected text, for instance with the part it could
        // not read.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// A layout of books given by code and the verse counts of their chapters.
struct Layout {
    // One code per book in text order; an empty string stands for a book without a code.
    std::vector<std::string> codes;
    // First chapter of each book, counted through the whole text, with the total number of
    // chapters as the last entry. It is therefore one longer than codes.
    std::vector<std::uint32_t> book_start{0};
    // First verse of each chapter in the same form: the last entry is the number of verses in the
    // text.
    std::vector<std::uint32_t> chapter_start{0};

    // Appends a book and returns the layout so that calls can be chained. Adding Joel with {2, 2,
    // 2} to an empty layout gives chapter_start 0, 2, 4, 6 and book_start 0, 3.
    Layout& add(const char* code, const std::vector<std::uint32_t>& verses) {
        codes.push_back(code);
        for (std::uint32_t n : verses) {
            chapter_start.push_back(chapter_start.back() + n);
        }
        // Has to follow the loop: chapter_start has one entry more than there are chapters, so its
        // size less one is where the next book will begin.
        book_start.push_back(std::uint32_t(chapter_start.size() - 1));
        return *this;
    }
    // Without an argument the numbering is recognised from the verse counts; with one, the given
    // numbering overrides what the counts say.
    NumberedText text(std::optional<Numbering> numbering = std::nullopt) const {
        return NumberedText(codes, book_start, chapter_start, numbering);
    }
};

// Evidence is a place that only one numbering has. A fourth chapter of Joel or a Malachi 3:19 is
// German, a 2 Corinthians 13:14 is English. Each book is judged on its own evidence first, then by
// the rest of the text, and English is the result when there is none, as for the book without a
// code.
TEST(Recognition, TakesEachBooksNumberingFromTheVersesItHolds) {
    const Numbering E = Numbering::kEnglish, G = Numbering::kGerman;
    const struct {
        const char* what;
        Layout layout;
        std::vector<Numbering> books;
    } cases[] = {
        {"Joel of four chapters", Layout().add("JOL", {2, 2, 2, 2}), {G}},
        {"Joel of three short chapters", Layout().add("JOL", {2, 2, 2}), {E}},
        {"Malachi 3:19", Layout().add("MAL", {14, 17, 24}), {G}},
        {"Malachi of four chapters", Layout().add("MAL", {14, 17, 18, 6}), {E}},
        {"Psalm 3 of nine verses", Layout().add("PSA", {6, 12, 9}), {G}},
        {"2 Corinthians 13:14 beside a German Joel",
         Layout().add("JOL", {20, 27, 5, 21}).add("2CO", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 14}),
         {G, E}},
        {"2 Corinthians without evidence takes the text's",
         Layout().add("JOL", {20, 27, 5, 21}).add("2CO", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 13}),
         {G, G}},
        {"a book without a code", Layout().add("", {1, 1, 1, 1}), {E}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NumberedText text = c.layout.text();
        for (std::uint32_t b = 0; b < c.books.size(); ++b) {
            EXPECT_EQ(text.numbering(b), c.books[b]) << "book " << b;
        }
    }
    // A given numbering wins even against the evidence: three chapters of Joel are read as German
    // and four as English.
    EXPECT_EQ(Layout().add("JOL", {2, 2, 2}).text(Numbering::kGerman).numbering(0), G);
    EXPECT_EQ(Layout().add("JOL", {2, 2, 2, 2}).text(Numbering::kEnglish).numbering(0), E);
}

// A source text of one book with the given verse counts per chapter.
SourceText source_of(const char* book_name, const std::vector<std::uint32_t>& verses) {
    SourceText text;
    text.name = "Test";
    text.copyright = "None";
    for (std::uint32_t c = 0; c < verses.size(); ++c) {
        for (std::uint32_t v = 0; v < verses[c]; ++v) {
            // Chapters and verses are numbered from 1 without gaps. The wording is the same
            // throughout because only the counts matter to the numbering.
            text.verses.push_back({"Altes Testament", book_name, c + 1, v + 1, "Wort", 0});
        }
    }
    return text;
}

// Takes the numbering through a whole cycle: it is packed into .qrn bytes, read back from the
// text's strings and applied to the layout. Four chapters of Joel with a stored English numbering
// must stay English, although the counts alone would say German.
TEST(Recognition, ReadsTheNumberingAPackedTextStores) {
    const struct {
        std::optional<Numbering> stored;
        std::vector<std::uint32_t> joel;
        Numbering expected;
    } cases[] = {
        {std::nullopt, {2, 2, 2, 2}, Numbering::kGerman},
        {std::nullopt, {2, 2, 2}, Numbering::kEnglish},
        {Numbering::kEnglish, {2, 2, 2, 2}, Numbering::kEnglish},
        {Numbering::kGerman, {2, 2, 2}, Numbering::kGerman},
    };
    for (const auto& c : cases) {
        SourceText source = source_of("Joel", c.joel);
        source.numbering = c.stored;
        std::string bytes, error;
        ASSERT_TRUE(build_qrn(source, bytes, error)) << error;
        const QrnView view = parse_qrn(bytes);
        ASSERT_TRUE(view.sound());
        Numbering stored;
        // A source without a numbering must leave none in the file, or a reader could not tell a
        // stored choice from one it has to recognise.
        EXPECT_EQ(stored_numbering(view.misc, stored), c.stored.has_value());
        if (c.stored) {
            EXPECT_EQ(stored, *c.stored);
        }
        std::vector<std::string> names(view.book_names.begin(), view.book_names.end());
        // The numbering passed on is the one of the case, not the one read back; the check above
        // has already shown that the two agree.
        const NumberedText text(book_codes(view.misc, names), view.book_start, view.chapter_start,
                                c.stored ? c.stored : std::optional<Numbering>());
        EXPECT_EQ(text.numbering(0), c.expected);
    }
}

TEST(StoredNumbering, TakesTheFirstStringWithTheKeyOnly) {
    Numbering n = Numbering::kEnglish;
    EXPECT_TRUE(stored_numbering({"Name", "(c)", "codes=JOL", "versification=german"}, n));
    EXPECT_EQ(n, Numbering::kGerman);
    EXPECT_FALSE(stored_numbering({"versification=german"}, n));  // the name, not an extra
    EXPECT_FALSE(stored_numbering({"Name", "(c)", "versification=German"}, n));
    EXPECT_FALSE(stored_numbering({"Name", "(c)", "versification=", "versification=german"}, n));
}

// The absolute verse of (chapter, verse) of a book in a text, for expectations.
std::uint32_t at(const NumberedText& text, const char* code, ChapterVerse place) {
    // The place is in the text's own numbering and must exist there, as the result is dereferenced
    // unchecked. In the English text of the next test, Joel 2:27 is verse 20 + 26 = 46, counted
    // from 0.
    return *text.locate(book(code), place);
}

TEST(Alignment, MatchesVersesByMeaningAndLeavesMissingOnesEmpty) {
    // An English and a German Joel and 3 John, and a text without Joel.
    const NumberedText english =
        Layout().add("JOL", {20, 32, 21}).add("MAT", {2}).add("3JN", {14}).text();
    const NumberedText german =
        Layout().add("MAT", {2}).add("JOL", {20, 27, 5, 21}).add("3JN", {15}).text();
    const NumberedText gospel = Layout().add("MAT", {2}).text();
    ASSERT_EQ(german.numbering(1), Numbering::kGerman);
    ASSERT_EQ(german.numbering(2), Numbering::kGerman);  // from the text's other books

    const std::vector<const NumberedText*> texts = {&english, &german, &gospel};
    // The end of the range is exclusive, hence the + 1. English Joel 2:27 to 3:1 is verses 46 to
    // 52, which gives the seven rows.
    const std::vector<AlignedRow> rows =
        align_rows(texts, at(english, "JOL", {2, 27}), at(english, "JOL", {3, 1}) + 1);
    ASSERT_EQ(rows.size(), 7u);
    // English 2:28 to 2:32 are German 3:1 to 3:5, so from the second row on the German verse
    // equals i. The third text has no Joel and keeps an empty cell in each row.
    for (std::uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(rows[i].key.place, (ChapterVerse{2, 27 + i}));
        EXPECT_EQ(rows[i].cells[1].first,
                  i == 0 ? at(german, "JOL", {2, 27}) : at(german, "JOL", {3, i}));
        EXPECT_TRUE(rows[i].cells[2].empty());
    }
    EXPECT_EQ(rows[6].cells[1], (VerseRun{at(german, "JOL", {4, 1}), 1}));

    // German first: the range is read in German numbering.
    const std::vector<AlignedRow> back =
        align_rows({&german, &english}, at(german, "JOL", {3, 5}), at(german, "JOL", {4, 1}) + 1);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].cells[1], (VerseRun{at(english, "JOL", {2, 32}), 1}));
    EXPECT_EQ(back[1].cells[1], (VerseRun{at(english, "JOL", {3, 1}), 1}));

    // 3 John 14 is two German verses: one row with both, whichever text comes first.
    const std::uint32_t e14 = at(english, "3JN", {1, 14});
    const std::uint32_t g14 = at(german, "3JN", {1, 14});
    const std::vector<AlignedRow> split = align_rows({&english, &german}, e14, e14 + 1);
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(split[0].cells[1], (VerseRun{g14, 2}));
    // Both German verses have the same English key, so a range of two verses gives a single row
    // with a run of two in its first cell.
    const std::vector<AlignedRow> merged = align_rows({&german, &english}, g14, g14 + 2);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].cells[0], (VerseRun{g14, 2}));
    EXPECT_EQ(merged[0].cells[1], (VerseRun{e14, 1}));
}

TEST(Alignment, KeepsTitlesAndUncodedBooksOutOfOtherColumns) {
    const NumberedText english = Layout().add("PSA", {6, 12, 8}).add("", {3}).text();
    const NumberedText german = Layout().add("PSA", {6, 12, 9}).text();
    // A German title has no English verse; the English verse after it is the German second.
    const std::uint32_t title = at(german, "PSA", {3, 1});
    const std::vector<AlignedRow> rows = align_rows({&german, &english}, title, title + 2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key.place, (ChapterVerse{3, 0}));
    EXPECT_TRUE(rows[0].cells[1].empty());
    EXPECT_EQ(rows[1].cells[1], (VerseRun{at(english, "PSA", {3, 1}), 1}));
    // A verse of a book without a code stands alone.
    const std::uint32_t uncoded = english.verse_count() - 1;
    // The range reaches past the end of the text and is cut to the one verse that is left. With no
    // key the verse cannot be matched, so the other cell is empty.
    const std::vector<AlignedRow> alone = align_rows({&english, &german}, uncoded, uncoded + 5);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_FALSE(alone[0].keyed);
    EXPECT_TRUE(alone[0].cells[1].empty());
}

// Psalms 1 to 13, Acts and 2 Corinthians in each numbering: German Psalm 13:6 holds English
// 13:5-6, Acts 19:40 holds 19:40-41, 2 Corinthians 13:12 holds 13:12-13.
Layout joined_books(Numbering numbering) {
    // The German psalms with a numbered title have one verse more, as in Psalm 3 with 9 against 8.
    // Psalm 13 has 6 in both, since the title adds a verse and the joined ending takes one away.
    const bool german = numbering == Numbering::kGerman;
    std::vector<std::uint32_t> acts(19, 1), letter(13, 1);
    acts[18] = german ? 40 : 41;
    letter[12] = german ? 13 : 14;
    return Layout()
        .add("PSA", german
                        ? std::vector<std::uint32_t>{6, 12, 9, 9, 13, 11, 18, 10, 21, 18, 7, 9, 6}
                        : std::vector<std::uint32_t>{6, 12, 8, 8, 12, 10, 17, 9, 20, 18, 7, 8, 6})
        .add("ACT", acts)
        .add("2CO", letter);
}

TEST(Alignment, GivesEveryVerseThatOneVerseHoldsItsRow) {
    const NumberedText english = joined_books(Numbering::kEnglish).text();
    const NumberedText german = joined_books(Numbering::kGerman).text();
    // The Acts case depends on this: read as English, its verse 19:40 would hold only one English
    // verse and not two.
    ASSERT_EQ(german.numbering(1), Numbering::kGerman);
    const struct {
        const char* code;
        ChapterVerse english;  // the first of the two English verses
        ChapterVerse german;   // the German verse that holds both
    } cases[] = {
        {"PSA", {13, 5}, {13, 6}},
        {"ACT", {19, 40}, {19, 40}},
        {"2CO", {13, 12}, {13, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // For Acts these are 141 + 18 + 39 = 198 in the English text and 149 + 18 + 39 = 206 in
        // the German one, so the first row expected below holds the run {198, 2}.
        const std::uint32_t e = at(english, c.code, c.english), g = at(german, c.code, c.german);
        // German first: both English verses in the German verse's row.
        std::vector<AlignedRow> rows = align_rows({&german, &english}, g, g + 1);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].cells[1], (VerseRun{e, 2}));
        EXPECT_EQ(rows[0].key.place, c.english);
        EXPECT_EQ(rows[0].key_count, 2u);
        // English first: one row of both, the German verse once.
        rows = align_rows({&english, &german}, e, e + 2);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].cells[0], (VerseRun{e, 2}));
        EXPECT_EQ(rows[0].cells[1], (VerseRun{g, 1}));
        // A range from the second: the German verse beside it.
        rows = align_rows({&english, &german}, e + 1, e + 2);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].cells[1], (VerseRun{g, 1}));
        // Each English verse finds the German one, and the German one keys the first.
        for (std::uint32_t i = 0; i < 2; ++i) {
            VerseKey key{book(c.code), {c.english.chapter, c.english.verse + i}};
            EXPECT_EQ(german.find(key), (VerseRun{g, 1}));
        }
        VerseKey key;
        std::uint32_t count = 0;
        // This form of key also reports how many English verses the verse holds, starting at the
        // one in the key.
        ASSERT_TRUE(german.key(g, key, count));
        EXPECT_EQ(key.place, c.english);
        EXPECT_EQ(count, 2u);
    }
    // The verse after the joined ones pairs as before.
    const std::uint32_t e14 = at(english, "2CO", {13, 14});
    // Three English verses, 13:12 to 13:14, give two rows: the first two share German 13:12, and
    // 13:14 stands beside German 13:13.
    const std::vector<AlignedRow> after = align_rows({&english, &german}, e14 - 2, e14 + 1);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].cells[1], (VerseRun{at(german, "2CO", {13, 13}), 1}));
}

TEST(Alignment, GivesVersesTheFirstTextLacksRowsOfTheirOwn) {
    const NumberedText english = joined_books(Numbering::kEnglish).text();
    const NumberedText german = joined_books(Numbering::kGerman).text();
    const std::uint32_t e31 = at(english, "PSA", {3, 1}), title = at(german, "PSA", {3, 1});
    // Between Psalm 2:12 and 3:1 the German title of Psalm 3, with an empty English cell;
    // beside two German texts, one row for both titles.
    std::vector<AlignedRow> rows = align_rows({&english, &german, &german}, e31 - 1, e31 + 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].cells[1], (VerseRun{title - 1, 1}));
    EXPECT_TRUE(rows[1].cells[0].empty());
    EXPECT_EQ(rows[1].cells[1], (VerseRun{title, 1}));
    EXPECT_EQ(rows[1].cells[2], (VerseRun{title, 1}));
    EXPECT_EQ(rows[1].key.place, (ChapterVerse{3, 0}));
    EXPECT_EQ(rows[2].cells[1], (VerseRun{title + 1, 1}));
    // A range that starts at 3:1 starts with the title; one that ends with Psalm 2 leaves it
    // to Psalm 3.
    rows = align_rows({&english, &german}, e31, e31 + 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells[1], (VerseRun{title, 1}));
    EXPECT_EQ(align_rows({&english, &german}, e31 - 1, e31).size(), 1u);
    // A verse kept empty gives no row.
    const Layout layout = joined_books(Numbering::kGerman);
    // The predicate returns false for the title alone. That verse then gets no row of its own, so
    // the two English verses give two rows again.
    const NumberedText kept(layout.codes, layout.book_start, layout.chapter_start, std::nullopt,
                            [title](std::uint32_t v) { return v != title; });
    EXPECT_EQ(align_rows({&english, &kept}, e31 - 1, e31 + 1).size(), 2u);
}

TEST(Alignment, StaysInsideLayoutsWhoseCountsDoNotAddUp) {
    // Books that claim more chapters than there are, chapters that claim more verses.
    const NumberedText odd({"JOL", "MAL"}, {0, 7, 9}, {0, 2, 4, 4, 40});
    VerseKey key;
    for (std::uint32_t v = 0; v < 45; ++v) {
        if (odd.key(v, key)) {
            const VerseRun run = odd.find(key);
            // The same as saying that the run ends no later than the text does.
            EXPECT_LT(run.first + run.count, odd.verse_count() + 1);
        }
    }
    EXPECT_TRUE(align_rows({&odd, &odd}, 0, 1000).size() <= odd.verse_count());
    // Without even the leading 0 that Layout starts from, so neither a row nor a key may be read
    // from the start lists.
    const NumberedText empty({}, {}, {});
    EXPECT_TRUE(align_rows({&empty}, 0, 10).empty());
    EXPECT_FALSE(empty.key(0, key));
}

}  // namespace
}  // namespace qrn
