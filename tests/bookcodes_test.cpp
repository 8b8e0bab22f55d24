// The canonical code of every book: derived from names, stored by the writer, read back.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "books/aliases.h"
#include "view/bookcodes.h"
#include "view/fold.h"
#include "view/opentext.h"
#include "writer/pack.h"
#include "writer/qrnfile.h"
#include "writer/source.h"

namespace qrn {
namespace {

// The codes come out in the order of the canon table, so a caller gets a whole testament as one
// run and the comparisons below check order as well as content.
std::vector<std::string> codes_of(Testament part) {
    std::vector<std::string> codes;
    for (const BookInfo* b = canon_begin(); b != canon_end(); ++b) {
        if (b->part == part) {
            codes.push_back(b->code);
        }
    }
    return codes;
}

// The first list is taken by value and extended, so the caller's own list stays as it was and
// calls can be nested, as for the three runs of the web text.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The book names of a source in order.
std::vector<std::string> source_book_names(const SourceText& text) {
    std::vector<std::string> names;
    for (const SourceVerse& v : text.verses) {
        // Only the name just before is compared, so a book's verses must stand together: a book
        // that came back after another one would be listed twice. Verses A, A, B give the names A,
        // B.
        if (names.empty() || names.back() != v.book) {
            names.push_back(v.book);
        }
    }
    return names;
}

TEST(BookCodes, EveryBookOfTheBundledTextsGetsItsCode) {
    const std::vector<std::string> protestant =
        joined(codes_of(Testament::Old), codes_of(Testament::New));
    // The books between the testaments are spelled out because their order here is that of the
    // text itself; derive_book_codes gives one code per book in book order, so a changed order
    // fails the comparison.
    const std::vector<std::string> web = joined(
        joined(codes_of(Testament::Old), {"TOB", "JDT", "WIS", "SIR", "BAR", "S3Y", "SUS", "BEL",
                                          "1MA", "2MA", "1ES", "MAN", "PS2", "3MA", "2ES", "4MA"}),
        codes_of(Testament::New));
    // The bundled WEB is whole: its Greek Esther (data/overlong-verse.tsv) after Judith.
    std::vector<std::string> whole_web = web;
    // insert puts the code in front of the position found, so ESG lands between JDT and WIS. The
    // work is done on a copy because the source without this book is still compared with the
    // shorter list.
    whole_web.insert(std::find(whole_web.begin(), whole_web.end(), "WIS"), "ESG");
    // The rows hold references to the lists above, which therefore have to outlive this table. Two
    // lists are needed for each text because the source and the packed file may differ: for web
    // the packed one has ESG in addition.
    const struct {
        const char* text;
        const std::vector<std::string>& codes;
        const char* packed;  // the file the build packs it into
        const std::vector<std::string>& packed_codes;
    } cases[] = {{"kjv", protestant, "kjv.qrn", protestant},
                 {"web", web, "web.qrw", whole_web},
                 {"rv1909", protestant, "rv1909.qrn", protestant}};
    for (const auto& c : cases) {
        // Adds the text's name to each failure below, whose own output would not tell which of the
        // three texts it concerns.
        SCOPED_TRACE(c.text);
        SourceText source;
        std::string error;
        ASSERT_TRUE(
            read_source_file(std::string(QRN_DATA) + "/" + c.text + ".tsv.gz", source, error))
            << error;
        EXPECT_EQ(derive_book_codes(source_book_names(source)), c.codes);

        // The packed text stores them, and they read back as stored.
        OpenText packed;
        ASSERT_TRUE(packed.open(std::string(QRN_OUT_DIR) + "/" + c.packed, error)) << error;
        std::vector<std::string> stored;
        // The stored list is asked for directly first, so a file whose codes string was absent or
        // did not fit its book count fails here, even if the names alone would have given the same
        // codes.
        EXPECT_TRUE(stored_book_codes(packed.view().misc, packed.view().book_count(), stored));
        EXPECT_EQ(stored, c.packed_codes);
        EXPECT_EQ(packed.book_codes(), c.packed_codes);
    }
}

// The number in front can decide the book: "Esdras" is EZR but "I Esdras" is 1ES. It may be a
// figure, a Roman numeral or a word, so "1. Mose", "I. Mose" and "Das erste Buch Mose" all give
// GEN. A name with a known beginning is not enough, as "3 Kings of Narnia" shows.
TEST(BookCodes, NamesInThreeLanguagesAbbreviationsAndVariants) {
    const struct {
        const char* name;
        const char* code;  // nullptr: no book
    } cases[] = {
        {"Genesis", "GEN"},
        {"1. Mose", "GEN"},
        {"Génesis", "GEN"},
        {"GENESIS", "GEN"},
        {"I Samuel", "1SA"},
        {"1. Samuel", "1SA"},
        {"IV Maccabees", "4MA"},
        {"Offenbarung", "REV"},
        {"Apocalipsis", "REV"},
        {"Revelation of John", "REV"},
        {"Esdras", "EZR"},
        {"I Esdras", "1ES"},
        {"3. Esra", "1ES"},
        {"Esther (Greek)", "ESG"},
        {"Ester", "EST"},
        {"Wisdom", "WIS"},
        {"Prayer of Manasses", "MAN"},
        {"Additional Psalm", "PS2"},
        {"Cantares", "SNG"},
        {"Song of Songs", "SNG"},
        {"Santiago", "JAS"},
        {"1 Cor", "1CO"},
        {"Ps", "PSA"},
        {"Mt", "MAT"},
        {"Jud", "JUD"},
        {"PHM", "PHM"},
        {"Nahum", "NAM"},
        // The spellings of German Bibles
        {"Hohelied", "SNG"},
        {"Das Hohelied Salomos", "SNG"},
        {"Hoheslied", "SNG"},
        {"Psalter", "PSA"},
        {"Prediger", "ECC"},
        {"Der Prediger Salomo", "ECC"},
        {"Kohelet", "ECC"},
        {"Klagelieder", "LAM"},
        {"Die Klagelieder Jeremias", "LAM"},
        {"Sprüche", "PRO"},
        {"Sprüche Salomos", "PRO"},
        {"Jesus Sirach", "SIR"},
        {"Weisheit", "WIS"},
        {"Weisheit Salomos", "WIS"},
        {"Offenbarung", "REV"},
        {"Die Offenbarung des Johannes", "REV"},
        {"Apostelgeschichte", "ACT"},
        {"Die Apostelgeschichte des Lukas", "ACT"},
        {"1. Mose", "GEN"},
        {"1 Mose", "GEN"},
        {"I. Mose", "GEN"},
        {"5. Mose", "DEU"},
        {"Das erste Buch Mose", "GEN"},
        {"Das fünfte Buch Mose", "DEU"},
        {"2. Buch Mose", "EXO"},
        {"The First Book of Moses, called Genesis", "GEN"},
        {"Richter", "JDG"},
        {"1. Könige", "1KI"},
        {"Das zweite Buch der Könige", "2KI"},
        {"2. Chronik", "2CH"},
        {"Esra", "EZR"},
        {"Nehemia", "NEH"},
        {"Ester", "EST"},
        {"Esther", "EST"},
        {"Hiob", "JOB"},
        {"Job", "JOB"},
        {"Zephanja", "ZEP"},
        {"Tobias", "TOB"},
        {"Stücke zu Esther", "ESG"},
        {"Gebet Manasse", "MAN"},
        {"Römerbrief", "ROM"},
        {"1. Korintherbrief", "1CO"},
        {"Offb", "REV"},
        {"Cantar de los Cantares", "SNG"},
        {"San Mateo", "MAT"},
        {"Preface", nullptr},
        {"Ma", nullptr},
        {"", nullptr},
        {"3 Kings of Narnia", nullptr},
    };
    for (const auto& c : cases) {
        const BookInfo* b = book_for_name(c.name);
        // A missing book is turned into "(none)" on both sides, so no null pointer is read, and
        // the std::string makes the comparison one of characters instead of addresses.
        EXPECT_EQ(b ? b->code : "(none)", std::string(c.code ? c.code : "(none)")) << c.name;
    }
    // A code names one book of a text: the second book that would get it gets none.
    EXPECT_EQ(derive_book_codes({"Esther", "Esther, the rest", "Prologue"}),
              (std::vector<std::string>{"EST", "", ""}));
}

// Each name and abbreviation of the tables stands for its own book alone, in every language:
// folded, none is taken by another book.
TEST(BookCodes, EveryNameAndAbbreviationNamesOneBook) {
    // A leading '#' in an entry stands for the book's number and is replaced by 1 to 4 in the name
    // and in the code together. An entry with the code #SA would be tried as 1SA, 2SA, 3SA and
    // 4SA.
    auto check = [](const BookAlias* begin, const BookAlias* end) {
        for (const BookAlias* a = begin; a != end; ++a) {
            int books = 0;
            for (const char figure : {'1', '2', '3', '4'}) {
                std::string written = a->written, code = a->code;
                if (written[0] == '#') {
                    written[0] = code[0] = figure;
                }
                // Numbers for which the canon has no book are passed over, since a '#' entry need
                // not have all four. The count of books keeps this from hiding a mistake: an entry
                // whose code matches no book at all fails after the loop.
                if (book_by_code(code) != nullptr) {
                    ++books;
                    // The name is folded before the lookup, which is where two different spellings
                    // could fall together. If another book had taken the same folded form, the
                    // code found would differ from the entry's own.
                    const BookInfo* named = book_named(fold_name(written));
                    EXPECT_EQ(named ? named->code : "(none)", code) << written;
                }
                // Without a '#' the figure changes nothing, so one round is enough.
                if (a->written[0] != '#') {
                    break;
                }
            }
            EXPECT_GE(books, 1) << a->written;
        }
    };
    check(other_names_begin(), other_names_end());
    check(abbreviations_begin(), abbreviations_end());
    // The canon's own names get the same check in each of the three languages. Here the pointers
    // are compared, so the lookup has to return the very entry of the canon table that the name
    // came from.
    for (const BookInfo* b = canon_begin(); b != canon_end(); ++b) {
        for (const char* language : {"en", "de", "es"}) {
            EXPECT_EQ(book_named(fold_name(book_name(*b, language))), b) << book_name(*b, language);
        }
    }
}

// A stored list is taken whole or not at all: "codes=EXO EXO MRK" does not keep EXO and MRK but
// falls back to the names, which give GEN, none and MAT. A "-" is a valid place for a book without
// a code and reads back as an empty string.
TEST(BookCodes, StoredCodesAreUsedOnlyWhenTheyFitTheBooks) {
    const std::vector<std::string> names = {"Genesis", "Unknown", "Matthew"};
    const std::vector<std::string> derived = {"GEN", "", "MAT"};
    const struct {
        const char* label;
        std::vector<std::string_view> misc;
        std::vector<std::string> codes;
    } cases[] = {
        {"stored", {"N", "C", "codes=EXO - MRK"}, {"EXO", "", "MRK"}},
        {"after another extra", {"N", "C", "note", "codes=EXO LEV MRK"}, {"EXO", "LEV", "MRK"}},
        {"none stored", {"N", "C"}, derived},
        {"no misc list", {}, derived},
        {"as name or copyright", {"codes=EXO LEV MRK", "codes=EXO LEV MRK"}, derived},
        {"too few", {"N", "C", "codes=EXO LEV"}, derived},
        {"too many", {"N", "C", "codes=EXO LEV MRK LUK"}, derived},
        {"unknown code", {"N", "C", "codes=EXO XYZ MRK"}, derived},
        {"lower case", {"N", "C", "codes=exo lev mrk"}, derived},
        {"a code twice", {"N", "C", "codes=EXO EXO MRK"}, derived},
        {"two blanks", {"N", "C", "codes=EXO  LEV MRK"}, derived},
        {"empty", {"N", "C", "codes="}, derived},
        {"only the first counts", {"N", "C", "codes=EXO", "codes=EXO LEV MRK"}, derived},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(book_codes(c.misc, names), c.codes) << c.label;
    }
    // A book stored without a code gets the one its name gives, when no other book has it.
    EXPECT_EQ(book_codes({"N", "C", "codes=GEN - - MAT"}, {"1. Mose", "Hohelied", "Genesis", "Mt"}),
              (std::vector<std::string>{"GEN", "SNG", "", "MAT"}));
    // The writing side is the reverse: an empty code becomes "-", which keeps the later codes at
    // their books. When no book has a code the result is empty, and the packed text then has no
    // codes string, as the writer test below expects.
    EXPECT_EQ(book_codes_string({"GEN", "", "MAT"}), "codes=GEN - MAT");
    EXPECT_EQ(book_codes_string({"", ""}), "");
}

// The source form with or without a code column.
std::string source(const std::string& header, const std::vector<std::string>& lines) {
    std::string s = "# name\tProbe\n# copyright\tfrei\n" + header + "\n";
    for (const std::string& l : lines) {
        s += l + "\n";
    }
    return s;
}

// With this header each line needs six fields. A book without a given code still needs the last
// tab, with nothing after it.
const std::string kWithCodes = "part\tbook\tchapter\tverse\ttext\tcode";

// The misc list of the text a source packs into, or the error.
std::vector<std::string> packed_misc(const std::string& src, std::string& error) {
    SourceText text;
    QrnLayout layout;
    // Cleared so that the caller never sees a message left from an earlier call. Parsing comes
    // first and the layout is skipped when it fails, so the error is that of the first step that
    // refused.
    error.clear();
    if (!parse_source(src, "mem.tsv", text, error) || !layout_qrn(text, layout, error)) {
        return {};
    }
    return layout.misc;
}

// Given codes may be in lower case and are stored in capitals; an empty field leaves the code to
// the name. In the third row "Erstes" has the given GEN, "Exodus" gets EXO from its name and
// "Zweites" has the given LEV, so the string is "codes=GEN EXO LEV", one code per book however
// many verses it has.
TEST(BookCodes, WriterStoresGivenOrDerivedCodes) {
    const struct {
        const char* label;
        std::string src;
        std::vector<std::string> misc;
    } cases[] = {
        {"derived from names",
         source("part\tbook\tchapter\tverse\ttext", {"OT\tGenesis\t1\t1\tx", "OT\tBuch\t1\t1\ty"}),
         {"Probe", "frei", "codes=GEN -"}},
        {"no book has a code",
         source("part\tbook\tchapter\tverse\ttext", {"T\tBuch\t1\t1\tx"}),
         {"Probe", "frei"}},
        {"given, empty and derived",
         source(kWithCodes, {"OT\tErstes\t1\t1\tx\tgen", "OT\tErstes\t1\t2\tx\tGEN",
                             "OT\tExodus\t1\t1\ty\t", "OT\tZweites\t1\t1\tz\tLEV"}),
         {"Probe", "frei", "codes=GEN EXO LEV"}},
        // A derived code that a later book is given explicitly stays with that book.
        {"given wins over derived",
         source(kWithCodes, {"OT\tGenesis\t1\t1\tx\t", "OT\tAnfang\t1\t1\ty\tGEN"}),
         {"Probe", "frei", "codes=- GEN"}},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(packed_misc(c.src, error), c.misc) << c.label << ": " << error;
    }
}

// The code belongs to the book, so every verse line of a book has to repeat it: an empty field
// after GEN counts as a change. Codes are compared without regard to case, which is why "gen" in a
// second book collides with GEN.
TEST(BookCodes, SourceRefusesCodesThatDoNotFit) {
    const struct {
        const char* label;
        std::string src;
        const char* message;
    } cases[] = {
        {"unknown code", source(kWithCodes, {"T\tB\t1\t1\tx\tXYZ"}),
         "mem.tsv:4: code 'XYZ' is no book code such as GEN or MAT"},
        {"code changes within a book",
         source(kWithCodes, {"T\tB\t1\t1\tx\tGEN", "T\tB\t1\t2\tx\t"}),
         "mem.tsv:5: code '' differs from the code 'GEN' of the book's first verse"},
        {"code of an earlier book",
         source(kWithCodes, {"T\tA\t1\t1\tx\tGEN", "T\tB\t1\t1\tx\tgen"}),
         "mem.tsv:5: code GEN is given to an earlier book too"},
        {"five fields under the code header", source(kWithCodes, {"T\tB\t1\t1\tx"}),
         "mem.tsv:4: line has 5 fields; expected 6 separated by tabs: part, book, chapter, verse, "
         "text, code"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The returned list is not looked at: the exact message is what counts, and a source that
        // was accepted would leave it empty and fail the comparison.
        packed_misc(c.src, error);
        EXPECT_EQ(error, c.message) << c.label;
    }
    // Texts made in memory are checked by the writer.
    SourceText text;
    text.name = "Probe";
    // Two verses in two books, so the list of codes needs two entries. As this text did not come
    // through parse_source, the messages start with a bare colon and name the book where the ones
    // above name file and line.
    text.verses = {{"T", "A", 1, 1, "x", 0}, {"T", "B", 1, 1, "y", 0}};
    std::string out, error;
    text.book_codes = {"GEN"};
    EXPECT_FALSE(build_qrn(text, out, error));
    EXPECT_EQ(error, ": the source names 1 book codes for 2 books");
    // "Gen" is reported as GEN, so the writer also ignores case when it looks for a code given
    // twice.
    text.book_codes = {"GEN", "Gen"};
    EXPECT_FALSE(build_qrn(text, out, error));
    EXPECT_EQ(error, ": book 'B': the code GEN is given to an earlier book too");
    text.book_codes = {"GEN", "XX"};
    EXPECT_FALSE(build_qrn(text, out, error));
    EXPECT_EQ(error, ": book 'B': 'XX' is no book code");
}

}  // namespace
}  // namespace qrn
