/*
 * Checks the table of books and the lookups on it. The first test walks the table from
 * canon_begin() to canon_end() for unique keys and unbroken parts; the others look up books by
 * code or OSIS name and ask for names by language. The tests share no state.
 */
#include "books/canon.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qrn {
namespace {

TEST(Canon, CodesAndOsisNamesAreUniqueAndPartsAreContiguous) {
    std::set<std::string> codes, osis;
    int part_changes = 0;
    for (const BookInfo* b = canon_begin(); b != canon_end(); ++b) {
        EXPECT_EQ(std::string(b->code).size(), 3u) << b->code;
        EXPECT_TRUE(codes.insert(b->code).second) << b->code;
        EXPECT_TRUE(osis.insert(b->osis).second) << b->osis;
        // The first entry has no predecessor, so it is skipped before b[-1] is read. Two changes
        // between an Old first entry and a New last one leave just one block for the part between
        // them.
        if (b != canon_begin() && b[-1].part != b->part) {
            ++part_changes;
        }
    }
    EXPECT_EQ(part_changes, 2);  // Old Testament, deuterocanonical books, New Testament
    EXPECT_EQ(canon_begin()->part, Testament::Old);
    EXPECT_EQ(canon_end()[-1].part, Testament::New);
}

TEST(Canon, LooksUpByCodeAndOsisNameIgnoringCase) {
    const struct {
        const char* key;
        bool osis;
        const char* code;  // nullptr: not found
        std::size_t index;
    } cases[] = {
        {"GEN", false, "GEN", 0},  {"mal", false, "MAL", 38},
        {"Tob", false, "TOB", 39}, {"REV", false, "REV", canon_size() - 1},
        {"1Sam", true, "1SA", 8},  {"matt", true, "MAT", 0},
        {"GE", false, nullptr, 0}, {"GENX", false, nullptr, 0},
        {"", true, nullptr, 0},
    };
    for (const auto& c : cases) {
        const BookInfo* b = c.osis ? book_by_osis(c.key) : book_by_code(c.key);
        if (c.code == nullptr) {
            EXPECT_EQ(b, nullptr) << c.key;
            continue;
        }
        ASSERT_NE(b, nullptr) << c.key;
        EXPECT_STREQ(b->code, c.code);
        // Index 0 in a row also means "not checked", as for MAT; GEN is the exception, since 0 is
        // its real index.
        if (c.index != 0 || std::string(c.code) == "GEN") {
            EXPECT_EQ(canonical_index(*b), c.index) << c.key;
        }
    }
}

// The start of the tag decides, in two or three letters, with '-' or '_' before a region.
TEST(Canon, NamesFollowTheLanguageTagAndFallBackToEnglish) {
    const BookInfo& jhn = *book_by_code("JHN");
    EXPECT_STREQ(book_name(jhn, "de-DE"), "Johannes");
    EXPECT_STREQ(book_name(jhn, "deu"), "Johannes");
    EXPECT_STREQ(book_name(jhn, "es"), "Juan");
    EXPECT_STREQ(book_name(jhn, "fr"), "John");
    EXPECT_STREQ(book_name(jhn, ""), "John");
    EXPECT_STREQ(part_name(Testament::New, "de_CH"), "Neues Testament");
    EXPECT_STREQ(part_name(Testament::Old, "spa"), "Antiguo Testamento");
    EXPECT_STREQ(part_name(Testament::Deutero, "en-US"), "Deuterocanon");
}

}  // namespace
}  // namespace qrn
