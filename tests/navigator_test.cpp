// Navigator and position names, run against both builds of the text store.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "b_except.h"
#include "faults.h"
#include "navigat.h"
#include "qrntext.h"
#include "testutil.h"
#include "writer/qrnfile.h"
#include "writer/source.h"
#include "buildmode.h"

using qrntest::BoxRecorder;
using qrntest::RawText;
using qrntest::TempDir;

namespace {

// Packs a text given as source lines (part, book, chapter, verse, text) with the writer.
std::string pack(const std::string& name, const std::vector<std::string>& lines) {
    // The header names the columns and their order, so each entry of lines must hold five
    // tab-separated fields in that order. This helper adds the line ends.
    std::string tsv = "# name\t" + name + "\n# copyright\tfree\npart\tbook\tchapter\tverse\ttext\n";
    for (const std::string& line : lines) {
        tsv += line + "\n";
    }
    qrn::SourceText source;
    std::string bytes, error;
    // The build runs only when parsing succeeded, so error holds the message of the step that
    // failed. The failure is recorded without stopping the caller, which still gets whatever is in
    // bytes.
    if (!qrn::parse_source(tsv, name, source, error) || !qrn::build_qrn(source, bytes, error)) {
        ADD_FAILURE() << error;
    }
    return bytes;
}

// A text of three parts with books and chapters of differing lengths (verses per chapter):
//   A: A1 {2, 3, 1}, A2 {4}, A3 {5, 2}     B: B1 {1, 3}     C: C1 {2}, C2 {1, 1, 6}
std::string shaped_source() {
    struct Book {
        const char* part;
        const char* name;
        std::vector<int> chapters;
    };
    const Book books[] = {{"A", "A1", {2, 3, 1}}, {"A", "A2", {4}}, {"A", "A3", {5, 2}},
                          {"B", "B1", {1, 3}},    {"C", "C1", {2}}, {"C", "C2", {1, 1, 6}}};
    std::vector<std::string> lines;
    int n = 0;
    for (const Book& book : books) {
        for (std::size_t c = 0; c < book.chapters.size(); ++c) {
            for (int v = 0; v < book.chapters[c]; ++v) {
                // Chapter and verse are written from 1, while TNavigator counts from 0, so source
                // chapter 2 verse 3 is chapter 1, verse 2 in a Pos. The running n makes each verse
                // text differ: "verse 0." to "verse 30.".
                lines.push_back(std::string(book.part) + "\t" + book.name + "\t" +
                                std::to_string(c + 1) + "\t" + std::to_string(v + 1) + "\tverse " +
                                std::to_string(n++) + ".");
            }
        }
    }
    return pack("Shaped", lines);
}

// A snapshot of both numberings of a navigator: the relative numbers, each counted within its
// container, and the absolute ones, counted through the whole text. Comparing all seven at once
// shows when the two numberings drift apart. For example, {0,2,1,1 | 2,5,16} is verse 1 of chapter
// 1 of book 2 in part 0, which is absolute verse 10 + 5 + 1 = 16.
struct Pos {
    int part, book, chapter, vers;
    ulong32 abs_book, abs_chapter, abs_vers;
    bool operator==(const Pos& o) const {
        return part == o.part && book == o.book && chapter == o.chapter && vers == o.vers &&
               abs_book == o.abs_book && abs_chapter == o.abs_chapter && abs_vers == o.abs_vers;
    }
};
// Lets a failed EXPECT_EQ on two positions print their numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Pos& p) {
    return os << "{" << p.part << "," << p.book << "," << p.chapter << "," << p.vers << " | "
              << p.abs_book << "," << p.abs_chapter << "," << p.abs_vers << "}";
}
Pos pos(const TNavigator& nav) {
    return {nav.part(),         nav.book(),          nav.chapter(),
            nav.vers(),         nav.absolute_book(), nav.absolute_chapter(),
            nav.absolute_vers()};
}

// Whether the text still holds a lock: the index lists are only there while it does. Asking
// an unlocked text is a report in the reporting build and a 0 in the quiet one.
bool is_locked(TQuirnTextData& text) {
    BoxRecorder recorder;
    try {
        // Entry 0 is where the first part starts, which is 0 in a loaded text as well, so entry 1
        // is asked for too. It is the number of books in part 0, which is 3 for the shaped text.
        return text.part_index(0) != 0 || text.part_index(1) != 0;
    } catch (EExceptError* error) {
        // The exception is thrown as a pointer, so whoever catches it must delete it. The other
        // handlers here do the same.
        delete error;
        return false;
    }
}

// Whether another thread can take the text's lock now (the critical section is free).
bool lockable_from_another_thread(TQuirnTextData& text) {
    // Shared between this function and the thread, because after a timeout the function returns
    // while the detached thread may still be waiting for the lock. The promise must outlive
    // whichever of the two ends first.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> future = done->get_future();
    // The probe needs a thread of its own: a critical section can be entered again by the thread
    // that already owns it, so a try from the test's thread would succeed even with a lock left
    // behind.
    std::thread([&text, done] {
        BoxRecorder recorder;
        try {
            text.lock();
        } catch (EExceptError* error) {  // a failed load keeps the count it raised
            delete error;
        }
        text.unlock();
        done->set_value();
    }).detach();
    // A future made from a promise does not wait in its destructor, so a stuck lock shows up as
    // false after kHangSeconds rather than hanging the test run.
    return future.wait_for(std::chrono::seconds(qrntest::kHangSeconds)) ==
           std::future_status::ready;
}

// Holds one lock on the shaped text for the whole test body, so that tests can read counts
// directly and locks taken by navigators nest inside it. TearDown gives this one back and then
// expects none to remain. A test that unlocks in between must therefore lock again before it ends.
class Shaped : public ::testing::Test {
  protected:
    void SetUp() override {
        text = std::make_unique<TQuirnTextData>(dir.write("shaped.qrn", shaped_source()).c_str(),
                                                static_cast<ulong32>(shaped_source().size()));
        text->lock();
    }
    void TearDown() override {
        text->unlock();
        EXPECT_FALSE(is_locked(*text)) << "an operation left a lock behind";
    }
    // Declared before text so that it is destroyed after it: the text object is gone before its
    // directory is.
    TempDir dir;
    std::unique_ptr<TQuirnTextData> text;
};

TEST_F(Shaped, NewNavigatorStartsAtTheFirstVerseWithoutTouchingTheText) {
    // The fixture's text is already locked and loaded, so a second one is needed to watch a text
    // that nobody has opened.
    TQuirnTextData fresh(dir.write("fresh.qrn", shaped_source()).c_str(),
                         static_cast<ulong32>(shaped_source().size()));
    platform::count_faults();
    TNavigator nav(&fresh);
    EXPECT_EQ(pos(nav), (Pos{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(nav.text_data(), static_cast<IQuirnTextData*>(&fresh));
    // Covers the constructor, text_data() and the getters that pos() called above: none of them
    // may open the file.
    EXPECT_EQ(platform::fault_calls(platform::Fault::Open), 0u);
    // Never loaded: no part is known yet, so set_part refuses every number, without a lock.
    EXPECT_EQ(nav.set_part(0), 0);
    EXPECT_EQ(platform::fault_calls(platform::Fault::Open), 0u);
    platform::reset_faults();
}

TEST_F(Shaped, NextAndPrevCrossChapterBookAndPartBoundaries) {
    TNavigator nav(text.get());
    // The walk starts with the start position, so the index of an entry equals its absolute verse
    // number. The checks below rely on this.
    std::vector<Pos> walk{pos(nav)};
    while (nav.next()) {
        const Pos p = pos(nav);
        EXPECT_EQ(p.abs_vers, walk.back().abs_vers + 1);
        walk.push_back(p);
    }
    // Fatal on purpose: the fixed indexes below reach up to 17 and would run past a walk that
    // ended early. The shaped text has 6 + 4 + 7 + 4 + 2 + 8 = 31 verses.
    ASSERT_EQ(walk.size(), text->absolute_vers_count());
    EXPECT_EQ(walk[1], (Pos{0, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(walk[2], (Pos{0, 0, 1, 0, 0, 1, 2}));    // next chapter
    EXPECT_EQ(walk[6], (Pos{0, 1, 0, 0, 1, 3, 6}));    // next book
    EXPECT_EQ(walk[17], (Pos{1, 0, 0, 0, 3, 6, 17}));  // next part
    EXPECT_EQ(walk.back(), (Pos{2, 1, 2, 5, 5, 11, 30}));
    // Repeated to show that a refused step at the end neither wraps round to the start nor moves
    // any number, however often it is tried.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(nav.next(), 0);
        EXPECT_EQ(pos(nav), walk.back());
    }
    // Going back must pass through exactly the positions of the way forward, which checks that
    // prev() picks the last chapter and verse when it enters an earlier container. From entry 17
    // (part 1) it must land on {0,2,1,1 | 2,5,16}.
    for (std::size_t i = walk.size() - 1; i > 0; --i) {
        ASSERT_EQ(nav.prev(), 1);
        ASSERT_EQ(pos(nav), walk[i - 1]) << "step back from " << i;
    }
    EXPECT_EQ(nav.prev(), 0);
    EXPECT_EQ(nav.prev(), 0);
    EXPECT_EQ(pos(nav), walk.front());
}

TEST_F(Shaped, RelativeSettersClampTheLowerLevels) {
    TNavigator nav(text.get());
    // A3 chapter 1 verse 4 (of 5), then part B (one book B1 whose chapter 1 has 3 verses).
    ASSERT_EQ(nav.set_book(2), 1);
    ASSERT_EQ(nav.set_vers(4), 1);
    EXPECT_EQ(pos(nav), (Pos{0, 2, 0, 4, 2, 4, 14}));
    // Verse 4 does not exist in a chapter of 2, so it becomes the last one, 1. That chapter starts
    // at absolute verse 15, which gives 16.
    ASSERT_EQ(nav.set_chapter(1), 1);  // A3 chapter 2 has 2 verses
    EXPECT_EQ(pos(nav), (Pos{0, 2, 1, 1, 2, 5, 16}));
    // Book 2 is clamped to 0, as part B has a single book. Chapter 1 and verse 1 exist there and
    // are kept: chapter 7 starts at verse 18, so the result is 19.
    ASSERT_EQ(nav.set_part(1), 1);
    EXPECT_EQ(pos(nav), (Pos{1, 0, 1, 1, 3, 7, 19}));
    // Part C, book C2, chapter 3, verse 6; back to part A keeps book 1 (A2) and clamps.
    ASSERT_EQ(nav.set_absolute_part(2), 1);
    ASSERT_EQ(nav.set_book(1), 1);
    ASSERT_EQ(nav.set_chapter(2), 1);
    ASSERT_EQ(nav.set_vers(5), 1);
    EXPECT_EQ(pos(nav), (Pos{2, 1, 2, 5, 5, 11, 30}));
    // Each level is clamped against the container just chosen above it: book 1 fits, chapter 2
    // becomes 0 because A2 has one chapter, and verse 5 becomes 3 of its 4 verses. A2 starts at
    // verse 6, so this is verse 9.
    ASSERT_EQ(nav.set_part(0), 1);
    EXPECT_EQ(pos(nav), (Pos{0, 1, 0, 3, 1, 3, 9}));
    EXPECT_EQ(nav.absolute_part(), 0u);

    // Refusals change nothing: numbers at or beyond the count, and negative ones.
    const Pos before = pos(nav);
    // Holds a pointer to the setter, so that one loop can run the same two checks on all four
    // relative setters.
    struct Refusal {
        const char* what;
        int (TNavigator::*set)(int);
        int value;
    };
    // The counts belong to the position reached above, A2 with verse 3: there are 3 parts, 3 books
    // in part A, 1 chapter in A2 and 4 verses in it. Each row depends on the earlier ones having
    // left that position alone.
    const Refusal refusals[] = {{"part = count", &TNavigator::set_part, 3},
                                {"part -1", &TNavigator::set_part, -1},
                                {"book = count", &TNavigator::set_book, 3},
                                {"book -1", &TNavigator::set_book, -1},
                                {"chapter = count", &TNavigator::set_chapter, 1},
                                {"chapter -1", &TNavigator::set_chapter, -1},
                                {"verse = count", &TNavigator::set_vers, 4},
                                {"verse -1", &TNavigator::set_vers, -1}};
    for (const Refusal& r : refusals) {
        EXPECT_EQ((nav.*r.set)(r.value), 0) << r.what;
        EXPECT_EQ(pos(nav), before) << r.what;
    }
}

TEST_F(Shaped, AbsoluteSettersKeepAndClampRelativeNumbers) {
    TNavigator nav(text.get());
    // Chapter 0, verse 4 of A3; absolute chapter 3 (A2's only chapter, 4 verses): verse 3.
    ASSERT_EQ(nav.set_absolute_vers(14), 1);
    EXPECT_EQ(pos(nav), (Pos{0, 2, 0, 4, 2, 4, 14}));
    ASSERT_EQ(nav.set_absolute_chapter(3), 1);
    EXPECT_EQ(pos(nav), (Pos{0, 1, 0, 3, 1, 3, 9}));
    // Book C2 keeps chapter 0 and verse 3 clamped to its 1 verse; B1 likewise.
    ASSERT_EQ(nav.set_absolute_book(5), 1);
    EXPECT_EQ(pos(nav), (Pos{2, 1, 0, 0, 5, 9, 23}));
    // Chapter 11 is the last one, chapter 2 of C2, and starts at verse 25. Moving to its verse 5
    // sets up a position whose chapter and verse are both too large for B1.
    ASSERT_EQ(nav.set_absolute_chapter(11), 1);
    ASSERT_EQ(nav.set_vers(5), 1);
    ASSERT_EQ(nav.set_absolute_book(3), 1);  // C2 chapter 2 verse 5 -> B1 chapter 1 verse 2
    // Chapter 2 becomes 1 and verse 5 becomes 2, the last of 3. The chapter starts at verse 18,
    // and 18 + 2 = 20.
    EXPECT_EQ(pos(nav), (Pos{1, 0, 1, 2, 3, 7, 20}));

    ASSERT_EQ(nav.set_absolute_vers(text->absolute_vers_count() - 1), 1);
    EXPECT_EQ(pos(nav), (Pos{2, 1, 2, 5, 5, 11, 30}));
    // The position is in chapter 11 of 12, so one more equals the count, the smallest number that
    // must be refused.
    EXPECT_EQ(nav.set_absolute_chapter(nav.absolute_chapter() + 1), 0);
    ASSERT_EQ(nav.set_absolute_vers(0), 1);
    EXPECT_EQ(pos(nav), (Pos{0, 0, 0, 0, 0, 0, 0}));

    // At chapter 0, one less wraps to 4294967295 and is refused like every number >= count.
    const ulong32 dwWrapped = nav.absolute_chapter() - 1;
    EXPECT_EQ(dwWrapped, 4294967295u);
    const Pos first = pos(nav);
    EXPECT_EQ(nav.set_absolute_chapter(dwWrapped), 0);
    EXPECT_EQ(nav.set_absolute_book(nav.absolute_book() - 1), 0);
    EXPECT_EQ(nav.set_absolute_vers(nav.absolute_vers() - 1), 0);
    EXPECT_EQ(nav.set_absolute_book(text->absolute_book_count()), 0);
    EXPECT_EQ(nav.set_absolute_vers(text->absolute_vers_count()), 0);
    EXPECT_EQ(nav.set_absolute_part(3), 0);
    EXPECT_EQ(pos(nav), first);
}

TEST_F(Shaped, SetPosClampsToTheOtherTextAndCopiesMoveIndependently) {
    // One part, one book and one chapter with two verses, so that every level of the distant
    // position except part 0 has to be clamped.
    const std::string small = pack("Small", {"X\tX1\t1\t1\tone.", "X\tX1\t1\t2\ttwo."});
    TQuirnTextData other(dir.write("small.qrn", small).c_str(), static_cast<ulong32>(small.size()));
    TNavigator distant(text.get());
    ASSERT_EQ(distant.set_absolute_vers(30), 1);  // part 2, book 1, chapter 2, verse 5
    TNavigator nearby(&other);
    nearby.set_pos(&distant);
    // Part 2, book 1 and chapter 2 each become 0, and verse 5 becomes 1, the last verse of the
    // small text.
    EXPECT_EQ(pos(nearby), (Pos{0, 0, 0, 1, 0, 0, 1}));
    // The test never locks this text itself, so a lock found here could only be one that set_pos
    // took and kept.
    EXPECT_FALSE(is_locked(other));

    TNavigator back(text.get());
    back.set_pos(&nearby);
    // Relative numbers that fit are taken over unchanged, so going back to the larger text does
    // not restore the distant position.
    EXPECT_EQ(pos(back), (Pos{0, 0, 0, 1, 0, 0, 1}));

    TNavigator copy(distant);
    EXPECT_EQ(pos(copy), pos(distant));
    EXPECT_EQ(copy.text_data(), distant.text_data());
    // Moves only the copy: both navigators point to the same text, but each has its own position.
    ASSERT_EQ(copy.prev(), 1);
    EXPECT_EQ(distant.absolute_vers(), 30u);
    EXPECT_EQ(copy.absolute_vers(), 29u);
}

TEST(SetPos, NullNavigator) {
    TempDir dir;
    const std::string bytes = qrntest::example_qrn();
    TQuirnTextData text(dir.write("e.qrn", bytes).c_str(), static_cast<ulong32>(bytes.size()));
    TNavigator nav(&text);
    // A position other than the start, so that the last check can tell an unchanged navigator from
    // one that was reset to 0.
    ASSERT_EQ(nav.set_absolute_vers(2), 1);
    BoxRecorder recorder;
    bool thrown = false;
    try {
        nav.set_pos(nullptr);
    } catch (EExceptError* error) {
        thrown = true;
        delete error;
    }
    EXPECT_EQ(thrown, kReporting);
    // Fatal when the number is wrong, because boxes()[0] is read next in the reporting build.
    ASSERT_EQ(recorder.boxes().size(), kReporting ? 1u : 0u);
    if (kReporting) {
        EXPECT_EQ(qrntest::report_message(recorder.boxes()[0].text),
                  "pNav is NULL in TNaviogator::set_pos");
        EXPECT_EQ(qrntest::report_module(recorder.boxes()[0].text), "..\\cpp\\navigat");
    }
    EXPECT_EQ(nav.absolute_vers(), 2u);
}

// ---- Texts with an empty container ------------------------------------------------------

struct EmptyCase {
    const char* name;
    std::vector<std::uint32_t> part_sizes, book_sizes, chapter_sizes;
};

// GoogleTest finds this by the type's namespace and uses it to show the case by name in its
// messages.
void PrintTo(const EmptyCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds the text from its sizes, since the source lines that pack() takes describe one verse each
// and cannot express a container without any.
RawText empty_container_text(const EmptyCase& c) {
    RawText raw;
    raw.words = {"w"};
    std::uint32_t verses = 0;
    for (std::uint32_t n : c.chapter_sizes) {
        verses += n;
    }
    // All verses share the same content, because only the structure matters to these tests.
    raw.verses.assign(verses, qrntest::code(0));
    raw.chapter_sizes = c.chapter_sizes;
    raw.book_sizes = c.book_sizes;
    raw.part_sizes = c.part_sizes;
    for (std::size_t i = 0; i < c.book_sizes.size(); ++i) {
        raw.books.push_back("B" + std::to_string(i));
    }
    for (std::size_t i = 0; i < c.part_sizes.size(); ++i) {
        raw.parts.push_back("P" + std::to_string(i));
    }
    return raw;
}

class EmptyContainer : public ::testing::TestWithParam<EmptyCase> {};

// Every operation either reaches a verse (and then both numberings agree with the index
// lists) or refuses with 0 and changes nothing; none reports, none reads past a list, and
// every lock it takes is given back.
TEST_P(EmptyContainer, OperationsRefuseInsteadOfIndexingPastAList) {
    TempDir dir;
    const std::string bytes = qrntest::build_raw(empty_container_text(GetParam()));
    TQuirnTextData text(dir.write("t.qrn", bytes).c_str(), static_cast<ulong32>(bytes.size()));
    BoxRecorder recorder;
    // Held until the end of the checks, because the counts and index lists read below are only
    // available under a lock.
    text.lock();
    const ulong32 parts = text.absolute_part_count();
    const ulong32 books = text.absolute_book_count();
    const ulong32 chapters = text.absolute_chapter_count();
    const ulong32 verses = text.absolute_vers_count();

    // Tests that each absolute number lies in the half-open range its container has in the index
    // list. An empty container fails, since its start and end are equal: part sizes {1, 0, 1} give
    // the list 0, 1, 1, 2, and no book is below 1 and at or above 1. The order matters: each
    // number is checked against its limit before it is used as an index into the next list.
    auto consistent = [&](const TNavigator& nav) {
        const Pos p = pos(nav);
        return static_cast<ulong32>(p.part) < parts &&
               p.abs_book == text.part_index(p.part) + static_cast<ulong32>(p.book) &&
               p.abs_book < text.part_index(p.part + 1) &&
               p.abs_chapter == text.book_index(p.abs_book) + static_cast<ulong32>(p.chapter) &&
               p.abs_chapter < text.book_index(p.abs_book + 1) &&
               p.abs_vers == text.chapter_index(p.abs_chapter) + static_cast<ulong32>(p.vers) &&
               p.abs_vers < text.chapter_index(p.abs_chapter + 1);
    };
    auto check = [&](TNavigator& nav, const char* what, auto op) {
        const Pos before = pos(nav);
        const bool was_valid = consistent(nav);
        const int result = op(nav);
        if (result) {
            EXPECT_TRUE(consistent(nav)) << what << " reached " << pos(nav);
        } else {
            EXPECT_EQ(pos(nav), before) << what;
        }
        // A navigator that stood on a real verse must still do so afterwards, whichever answer the
        // operation gave.
        if (was_valid) {
            EXPECT_TRUE(consistent(nav)) << what;
        }
    };

    // From every verse that can be reached, try every operation.
    typedef std::pair<std::string, std::function<int(TNavigator&)>> Op;
    std::vector<Op> ops = {{"next", [](TNavigator& n) { return n.next(); }},
                           {"prev", [](TNavigator& n) { return n.prev(); }}};
    // No case has more than three parts, three books in a part or three chapters in a book, so 3
    // is always past the end and smaller numbers cover both hits and misses.
    for (int k = 0; k < 4; ++k) {
        ops.push_back(
            {"set_part " + std::to_string(k), [k](TNavigator& n) { return n.set_part(k); }});
        ops.push_back(
            {"set_book " + std::to_string(k), [k](TNavigator& n) { return n.set_book(k); }});
        ops.push_back(
            {"set_chapter " + std::to_string(k), [k](TNavigator& n) { return n.set_chapter(k); }});
    }
    // The upper bound is included on purpose: the count itself is the first number that must be
    // refused. The chapter loop does the same.
    for (ulong32 k = 0; k <= books; ++k) {
        ops.push_back({"set_absolute_book " + std::to_string(k),
                       [k](TNavigator& n) { return n.set_absolute_book(k); }});
    }
    for (ulong32 k = 0; k <= chapters; ++k) {
        ops.push_back({"set_absolute_chapter " + std::to_string(k),
                       [k](TNavigator& n) { return n.set_absolute_chapter(k); }});
    }
    for (ulong32 v = 0; v < verses; ++v) {
        for (const Op& op : ops) {
            // A new navigator for each operation, as the previous one may have moved away from
            // verse v.
            TNavigator nav(&text);
            if (nav.set_absolute_vers(v)) {
                check(nav, (op.first + " from verse " + std::to_string(v)).c_str(), op.second);
            }
        }
    }
    // A navigator that was never moved may stand in an empty container: it still moves
    // or refuses cleanly, and it names no verse.
    TNavigator fresh(&text);
    check(fresh, "prev", [](TNavigator& n) { return n.prev(); });
    TNavigator other(&text);
    // set_pos returns nothing, so its result is derived here: reaching a verse counts as 1, and
    // anything else as a refusal that must have left the position alone.
    check(other, "set_pos", [&](TNavigator& n) {
        n.set_pos(&fresh);
        return consistent(n) ? 1 : 0;
    });
    char name[64];
    // Filled so that the empty name expected below can only come from position_name itself.
    std::memset(name, 'x', sizeof name);
    if (!consistent(fresh)) {
        EXPECT_EQ(fresh.position_name(name, sizeof name), 0);
        EXPECT_STREQ(name, "");
    }
    // Comes last because a successful step takes this navigator off the start position that the
    // checks above depend on.
    check(fresh, "next", [](TNavigator& n) { return n.next(); });
    // The streamed text is evaluated only when the check fails, so boxes()[0] is not read from an
    // empty list.
    EXPECT_TRUE(recorder.boxes().empty()) << recorder.boxes()[0].text;
    text.unlock();
    EXPECT_FALSE(is_locked(text));
}

// Covers an empty container at each of the three levels, once at the very start, where a new
// navigator stands in it, and once further on. In BookWithoutChapters the book list is 0, 2, 2, 3,
// so a step from the last chapter of book 0 has to skip book 1. The lambda turns the case name
// into the test name.
INSTANTIATE_TEST_SUITE_P(
    Table, EmptyContainer,
    ::testing::Values(EmptyCase{"PartWithoutBooks", {1, 0, 1}, {1, 1}, {1, 2}},
                      EmptyCase{"FirstPartWithoutBooks", {0, 2}, {1, 1}, {2, 1}},
                      EmptyCase{"BookWithoutChapters", {3}, {2, 0, 1}, {1, 2, 1}},
                      EmptyCase{"FirstBookWithoutChapters", {2}, {0, 2}, {1, 3}},
                      EmptyCase{"ChapterWithoutVerses", {1, 1}, {2, 1}, {2, 0, 1}},
                      EmptyCase{"FirstChapterWithoutVerses", {1}, {3}, {0, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A text without parts cannot be loaded. The quiet build refuses every operation; the
// reporting build reports the failed load. Either way the lock count is given back and the
// text's critical section is free again.
TEST(TextWithoutParts, OperationsRefuseOrReportAndReleaseTheLock) {
    TempDir dir;
    // parts and part_sizes stay empty, while the book, chapter and verse are complete, so the
    // missing parts are the only thing wrong with the text.
    RawText raw;
    raw.words = {"w"};
    raw.verses = {qrntest::code(0)};
    raw.chapter_sizes = {1};
    raw.books = {"B"};
    raw.book_sizes = {1};
    const std::string bytes = qrntest::build_raw(raw);
    TQuirnTextData text(dir.write("t.qrn", bytes).c_str(), static_cast<ulong32>(bytes.size()));
    TNavigator nav(&text);
    // set_pos has no result and returns 0 here, which lets it share the loop's checks with the
    // others.
    const std::vector<std::pair<const char*, std::function<int()>>> ops = {
        {"next", [&] { return nav.next(); }},
        {"prev", [&] { return nav.prev(); }},
        {"set_part", [&] { return nav.set_part(0); }},
        {"set_book", [&] { return nav.set_book(0); }},
        {"set_chapter", [&] { return nav.set_chapter(0); }},
        {"set_vers", [&] { return nav.set_vers(0); }},
        {"set_absolute_book", [&] { return nav.set_absolute_book(0); }},
        {"set_absolute_chapter", [&] { return nav.set_absolute_chapter(0); }},
        {"set_absolute_vers", [&] { return nav.set_absolute_vers(0); }},
        {"set_pos",
         [&] {
             TNavigator from(&text);
             nav.set_pos(&from);
             return 0;
         }},
        {"position_name", [&] {
             char name[32] = "untouched";
             const int result = nav.position_name(name, sizeof name);
             // In the quiet build a refusal must leave an empty name, not the old content. The
             // reporting build leaves by an exception there, so the buffer is not checked.
             EXPECT_TRUE(kReporting || std::strcmp(name, "") == 0) << name;
             return result;
         }}};
    for (const auto& op : ops) {
        // Created anew for each operation, so that a report can be assigned to the one that raised
        // it.
        BoxRecorder recorder;
        // Stays -1 when an exception ends the call, which keeps that apart from a returned 0.
        int result = -1;
        try {
            result = op.second();
        } catch (EExceptError* error) {
            delete error;
        }
        const bool reported = !recorder.boxes().empty();
        if (std::string(op.first) == "set_part") {
            EXPECT_EQ(result, 0);  // no part known: refused before any lock
        } else if (kReporting) {
            EXPECT_TRUE(reported) << op.first;
        } else {
            EXPECT_EQ(result, 0) << op.first;
            EXPECT_FALSE(reported) << op.first;
        }
        EXPECT_EQ(pos(nav), (Pos{0, 0, 0, 0, 0, 0, 0})) << op.first;
        EXPECT_FALSE(is_locked(text)) << op.first;
        // A separate question from the one above: the index lists may be gone while the critical
        // section is still held by this thread.
        EXPECT_TRUE(lockable_from_another_thread(text)) << op.first;
    }
}

// ---- Upward search ----------------------------------------------------------------------

TEST(EvalIndex, FindsTheLastElementStartingAtOrBeforeTheNumber) {
    ulong32 list[] = {0, 3, 3, 5, 9};  // four elements, closing entry 9; element 1 is empty
    // Number 3 yields 2, not 1: elements 1 and 2 both start at 3, and the last one wins, which
    // skips the empty element. Number 8 yields 3, because 5 <= 8 < 9.
    const struct {
        ulong32 search, expected;
    } cases[] = {{0, 0}, {2, 0}, {3, 2}, {4, 2}, {5, 3}, {8, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(eval_index(list, 4, c.search), c.expected) << c.search;
    }
}

TEST(EvalIndex, NumbersOutsideTheListAreFailedChecks) {
    // Two elements that cover the numbers 2 to 5. So 1 lies before the first start and 6 is
    // already the closing entry. The third case shows that the message prints the number in
    // hexadecimal, which 1 and 6 cannot show.
    ulong32 list[] = {2, 4, 6};
    const struct {
        ulong32 search;
        const char* message;
    } cases[] = {{1, "Index error: dwSearch (1) is to small in eval_index()"},
                 {6, "Index (6) not found, dwSize = 2 in eval_index()"},
                 {0xABCDEF, "Index (ABCDEF) not found, dwSize = 2 in eval_index()"}};
    for (const auto& c : cases) {
        BoxRecorder recorder;
        // A value the function must overwrite: the quiet build has to return 0 for a number it
        // cannot place.
        ulong32 result = 99;
        try {
            result = eval_index(list, 2, c.search);
        } catch (EExceptError* error) {
            delete error;
        }
        if (kReporting) {
            ASSERT_EQ(recorder.boxes().size(), 1u);
            EXPECT_EQ(qrntest::report_message(recorder.boxes()[0].text), c.message);
            EXPECT_EQ(qrntest::report_module(recorder.boxes()[0].text), "..\\cpp\\navigat");
        } else {
            EXPECT_EQ(result, 0u);
            EXPECT_TRUE(recorder.boxes().empty());
        }
    }
}

// ---- Position names ---------------------------------------------------------------------

TEST(AddText, AppendsOnlyWhenRoomStaysAboveZero) {
    // Text is added when the room left afterwards is still at least 1, and the room shrinks by its
    // length: 4 - 3 = 1 is accepted, while 3 - 3 = 0 is refused and changes neither buffer nor
    // room. Even an empty addition is refused when the room is already 0.
    const struct {
        const char* start;
        int room;
        const char* add;
        int result;
        const char* text;
        int room_after;
    } cases[] = {{"ab", 4, "cde", 1, "abcde", 1}, {"ab", 3, "cde", 0, "ab", 3},
                 {"", 1, "", 1, "", 1},           {"", 2, "", 1, "", 2},
                 {"x", 0, "", 0, "x", 0},         {"x", -5, "y", 0, "x", -5}};
    for (const auto& c : cases) {
        char buffer[16];
        std::strcpy(buffer, c.start);
        int room = c.room;
        EXPECT_EQ(add_text(buffer, room, c.add), c.result) << c.start << "+" << c.add;
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(room, c.room_after);
    }
}

TEST_F(Shaped, PositionNameForEveryBufferSize) {
    TNavigator nav(text.get());
    ASSERT_EQ(nav.set_absolute_vers(20), 1);  // part B, book B1, chapter 2, verse 3
    const std::string full = "B: B1 2,3";
    text->unlock();  // the name takes and gives back its own lock
    const int n = static_cast<int>(full.size());
    // A piece that does not fit is left out whole, never cut. The rows match add_text's rule with
    // the room starting at size - 1 and the pieces "B", ": ", "B1", " 2," and "3". With size 5 the
    // room goes 4, 3, 1, and "B1" no longer fits. The full name has 9 characters and needs size
    // 11.
    const struct {
        int size;
        int result;
        std::string text;
    } cases[] = {{1, 0, ""},       {2, 0, ""},      {3, 0, "B"},
                 {4, 0, "B"},      {5, 0, "B: "},   {6, 0, "B: "},
                 {7, 0, "B: B1"},  {n, 0, "B: B1"}, {n + 1, 0, "B: B1 2,"},
                 {n + 2, 1, full}, {256, 1, full}};
    for (const auto& c : cases) {
        // Eight extra characters behind the size passed in act as a guard: any write beyond c.size
        // changes one of them.
        std::string buffer(c.size + 8, '#');
        EXPECT_EQ(nav.position_name(&buffer[0], c.size), c.result) << c.size;
        EXPECT_STREQ(buffer.c_str(), c.text.c_str()) << c.size;
        EXPECT_EQ(buffer.substr(c.size), std::string(8, '#')) << "wrote past " << c.size;
        EXPECT_FALSE(is_locked(*text)) << c.size;
    }
    // Size 0: the buffer is not touched and the text is not even opened.
    char untouched[4] = "abc";
    platform::count_faults();
    EXPECT_EQ(nav.position_name(untouched, 0), 0);
    EXPECT_EQ(platform::fault_calls(platform::Fault::Open), 0u);
    platform::reset_faults();
    EXPECT_STREQ(untouched, "abc");
    // Gives the fixture back the lock that TearDown will release.
    text->lock();
}

TEST(PositionName, LockIsGivenBackWhenTheLoadFails) {
    TempDir dir;
    const std::string bytes = qrntest::example_qrn();
    TQuirnTextData text(dir.write("e.qrn", bytes).c_str(), static_cast<ulong32>(bytes.size()));
    TNavigator nav(&text);
    char name[64] = "old";
    BoxRecorder recorder;
    // Set after the navigator exists, so the first open that fails is the one position_name
    // causes.
    platform::fail_nth(platform::Fault::Open, 1);
    int result = -1;
    try {
        result = nav.position_name(name, sizeof name);
    } catch (EExceptError* error) {
        delete error;
    }
    // Must come before the probes below, since taking the lock from the other thread loads the
    // file again.
    platform::reset_faults();
    EXPECT_EQ(recorder.boxes().size(), kReporting ? 1u : 0u);
    if (!kReporting) {
        EXPECT_EQ(result, 0);
    }
    EXPECT_FALSE(is_locked(text));
    EXPECT_TRUE(lockable_from_another_thread(text));
    // And the next call, with the file back, names the verse.
    EXPECT_EQ(nav.position_name(name, sizeof name), 1);
    EXPECT_STREQ(name, "Teil: Buch 1,1");
}

// ---- The bundled King James text, verse by verse -----------------------------------------

TEST(BundledKjv, EveryVerseForwardAndBackMatchesTheSource) {
    qrn::SourceText source;
    std::string error;
    ASSERT_TRUE(qrn::read_source_file(std::string(QRN_DATA) + "/kjv.tsv.gz", source, error))
        << error;
    // The packed text has to exist in the output directory already. It is compared with the source
    // it should match, which is read separately above.
    const std::string path = std::string(QRN_OUT_DIR) + "/kjv.qrn";
    TQuirnTextData text(path.c_str(), static_cast<ulong32>(qrntest::read_file(path).size()));
    // Keeps the text loaded between the calls in the walk, so the lock position_name takes for
    // each verse only nests inside this one.
    text.lock();
    // Fatal, because i indexes source.verses in step with the navigator and equal counts keep it
    // in range.
    ASSERT_EQ(text.absolute_vers_count(), source.verses.size());
    auto expected_name = [&](std::size_t i) {
        const qrn::SourceVerse& v = source.verses[i];
        return v.part + ": " + v.book + " " + std::to_string(v.chapter) + "," +
               std::to_string(v.verse);
    };
    TNavigator nav(&text);
    char name[256];
    std::size_t i = 0;
    // The check comes before the step, so that the first and the last verse are both compared. A
    // refused next() leaves i at the last verse, which is why the count is i + 1.
    for (;;) {
        ASSERT_EQ(nav.absolute_vers(), i);
        ASSERT_EQ(nav.position_name(name, sizeof name), 1);
        ASSERT_EQ(name, expected_name(i));
        if (!nav.next()) {
            break;
        }
        ++i;
    }
    EXPECT_EQ(i + 1, source.verses.size());
    while (nav.prev()) {
        --i;
        ASSERT_EQ(nav.absolute_vers(), i);
        ASSERT_EQ(nav.position_name(name, sizeof name), 1);
        ASSERT_EQ(name, expected_name(i));
    }
    // prev() must stop at the first verse and nowhere earlier, or i would still be above 0.
    EXPECT_EQ(i, 0u);
    text.unlock();
}

}  // namespace
