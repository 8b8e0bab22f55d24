// Text store tests: the same source runs against the reporting build (a failed check shows
// one box and throws) and the quiet build (a failed check returns a neutral result).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "b_except.h"
#include "faults.h"
#include "navigat.h"
#include "qrntext.h"
#include "testutil.h"
#include "buildmode.h"

using qrntest::BoxRecorder;
using qrntest::RawText;
using qrntest::TempDir;

namespace {

// Checks a Quirn text file from opening to decoding: names, counts, index lists, verse text, lock
// counting and the message of a failed check. Most tests write file bytes into a TempDir, open
// them as a TQuirnTextData, lock it, query it or decode through a TNavigator, and unlock.
// expect_failure() and expect_quiet() hide the difference between the two builds, so one
// expectation with a neutral result serves both. Later tests damage the example byte by byte,
// build larger texts from a RawText, or make the nth platform call fail. A lock() that failed to
// load still counts, so it too is paired with an unlock().
const char* const kTextModule = "..\\cpp\\qrntext";

// Runs a call that must fail one check with `message`. Reporting build: exactly one box
// with caption "Error:", no icon, the module and the message, then a non-null exception.
// Quiet build: no box, and the call's neutral result is returned for the caller to check.
template <class F>
auto expect_failure(F call, const std::string& message, const char* module = kTextModule) {
    using Result = decltype(call());
    // The recorder has to exist before the call, since a box shown earlier would not be in its
    // list. The call must return a value, which is why lambdas around void methods such as lock()
    // end in "return 0".
    BoxRecorder recorder;
    // In the reporting build the call throws, so this value-initialised result (0 or nullptr) is
    // what the caller gets. It equals the neutral result of the quiet build, and one EXPECT_EQ at
    // the call site holds for both.
    Result result{};
#ifdef QRN_REPORTING
    // A flag is kept because the pointer alone cannot tell "nothing thrown" from "null thrown": a
    // report may throw a null pointer when there is no memory for it.
    bool thrown = false;
    try {
        call();
    } catch (EExceptError* error) {
        thrown = true;
        EXPECT_NE(error, nullptr);
        // The exception is thrown as a pointer, so whoever catches it has to delete it. Deleting
        // null does nothing, so this line also holds when the check above has failed.
        delete error;
    }
    EXPECT_TRUE(thrown) << "expected a report: " << message;
    EXPECT_EQ(recorder.boxes().size(), 1u) << message;
    // The size check above does not stop the function, and ASSERT_EQ cannot be used where a value
    // is returned. Without this guard front() would be called on an empty list.
    if (!recorder.boxes().empty()) {
        const qrntest::Box& box = recorder.boxes().front();
        EXPECT_EQ(box.caption, "Error:");
        EXPECT_EQ(box.type, MB_OK);
        EXPECT_EQ(qrntest::report_module(box.text), module) << box.text;
        EXPECT_EQ(qrntest::report_message(box.text), message) << box.text;
    }
#else
    (void)module;
    result = call();
    EXPECT_TRUE(recorder.boxes().empty()) << message;
#endif
    return result;
}

// Calls that must not report anything in either build.
template <class F>
auto expect_quiet(F call) {
    // A report in the reporting build also throws. Nothing catches it here, so it leaves this
    // function and fails the running test.
    BoxRecorder recorder;
    auto result = call();
    EXPECT_TRUE(recorder.boxes().empty());
    return result;
}

// Decodes `count` verses from verse `first` into a buffer of exactly `size` bytes. The return
// value of fill_buffer() goes to `result` if the caller asks for it, so a shortened text can be
// compared together with its 0.
std::string decode(TQuirnTextData& text, ulong32 first, ulong32 count, ulong32 size,
                   int* result = nullptr) {
    TNavigator nav(&text);
    EXPECT_EQ(nav.set_absolute_vers(first), 1);
    // Filled with a byte other than zero, so that a terminator fill_buffer() failed to write shows
    // up as trailing 7F characters in the comparison instead of passing by luck.
    std::string buffer(size, '\x7f');
    const int ok = text.fill_buffer(size, buffer.data(), &nav, count);
    if (result != nullptr) {
        *result = ok;
    }
    return std::string(buffer.c_str());
}

// Gives each test its own copy of the 104-byte example, opened but not locked. `text` is declared
// last and is therefore destroyed first, before the directory its file lies in.
class ExampleText : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.write("example.qrn", qrntest::example_qrn());
        text = std::make_unique<TQuirnTextData>(path.c_str(), 104);
    }
    TempDir dir;
    std::string path;
    std::unique_ptr<TQuirnTextData> text;
};

// The other tests build the example in memory. This one ties those bytes to the committed fixture,
// so a change to either side alone is noticed.
TEST(ExampleFixture, MatchesCommittedFile) {
    EXPECT_EQ(qrntest::example_qrn(), qrntest::read_file(QRN_FIXTURES "/example.qrn"));
}

// The order of the calls is what is tested: part_count() is asked before and after mem_size(),
// because mem_size() is the call that loads the text and leaves the counts behind.
TEST_F(ExampleText, NamesAndSizesBeforeAnyLock) {
    EXPECT_STREQ(text->name(), "Probe");
    EXPECT_STREQ(text->copyright(), "frei");
    EXPECT_EQ(text->file_size(), 104u);
    EXPECT_EQ(text->part_count(), 0u);  // never loaded
    EXPECT_EQ(text->mem_size(), 138u);  // one load and unload on the spot
    EXPECT_EQ(text->part_count(), 1u);  // the counts stay after that load
    EXPECT_EQ(text->absolute_vers_count(), 3u);
}

TEST_F(ExampleText, StructureOfTheLoadedText) {
    text->lock();
    EXPECT_EQ(text->absolute_part_count(), 1u);
    EXPECT_EQ(text->absolute_book_count(), 1u);
    EXPECT_EQ(text->absolute_chapter_count(), 2u);
    EXPECT_EQ(text->absolute_vers_count(), 3u);
    EXPECT_STREQ(text->part_name(0), "Teil");
    EXPECT_STREQ(text->book_name(0, 0), "Buch");
    EXPECT_EQ(text->book_count(0), 1u);
    EXPECT_EQ(text->chapter_count(0, 0), 2u);
    EXPECT_EQ(text->vers_count(0, 0, 0), 2u);
    EXPECT_EQ(text->vers_count(0, 0, 1), 1u);
    // Each entry is the offset of a verse's first code. Verse 0 has 5 codes (four words and the
    // full stop), verse 1 has 3 (bracket, word, bracket), verse 2 has 3, which gives 0, 5, 8 and
    // the end 11.
    const std::vector<ulong32> verses = {0, 5, 8, 11};  // closing entry = word data length
    for (ulong32 i = 0; i < verses.size(); ++i) {
        EXPECT_EQ(text->vers_index(i), verses[i]) << i;
    }
    // The chapter, book and part lists also carry a closing entry. Chapter 0 starts at verse 0 and
    // chapter 1 at verse 2, and entry 2 is the verse count 3, so a chapter's size is the
    // difference of two neighbours.
    EXPECT_EQ(text->chapter_index(0), 0u);
    EXPECT_EQ(text->chapter_index(1), 2u);
    EXPECT_EQ(text->chapter_index(2), 3u);
    EXPECT_EQ(text->book_index(0), 0u);
    EXPECT_EQ(text->book_index(1), 2u);
    EXPECT_EQ(text->part_index(0), 0u);
    EXPECT_EQ(text->part_index(1), 1u);
    // Punctuation marks count as words: 8 words, two full stops and two brackets would be 12, but
    // the text has 7 words, two full stops and two brackets, which makes 11. Each code here is one
    // byte, so this equals the length of the word data.
    EXPECT_EQ(text->absolute_word_count(), 11u);
    EXPECT_EQ(text->mem_size(), 138u);
    text->unlock();
    // The count is cached: it needs neither a lock nor the file any more.
    EXPECT_EQ(text->absolute_word_count(), 11u);
}

// A buffer that is too small is no failed check: fill_buffer() returns 0 without a report and
// leaves the whole words that fitted, terminated. "Am Anfang war Gott." has 19 characters, yet 20
// bytes are refused and 21 accepted.
TEST_F(ExampleText, DecodesWithThePunctuationRule) {
    text->lock();
    struct Case {
        ulong32 first, count, size;
        int result;
        const char* text;
    };
    const Case cases[] = {
        {0, 3, 100, 1, "Am Anfang war Gott. (Gott) Gott war."},
        {1, 1, 100, 1, "(Gott)"},
        {0, 1, 21, 1, "Am Anfang war Gott."},
        {0, 1, 20, 0, "Am Anfang war Gott"},  // the full stop needs room for itself + 1
        {0, 1, 5, 0, "Am"},
        {0, 1, 1, 0, ""},
        {2, 1, 100, 1, "Gott war."},
        {1, 2, 100, 1, "(Gott) Gott war."},
    };
    for (const Case& c : cases) {
        // Starts at a value fill_buffer() is not expected to return, so a result that was never
        // stored cannot pass for 0 or 1.
        int result = -1;
        EXPECT_EQ(expect_quiet([&] { return decode(*text, c.first, c.count, c.size, &result); }),
                  c.text)
            << c.first << "+" << c.count << " in " << c.size;
        EXPECT_EQ(result, c.result) << c.first << "+" << c.count << " in " << c.size;
    }
    text->unlock();
}

// Two locks need two unlocks: after the first unlock() the part name can still be read, after the
// second the query reports. The third unlock() is the one too many, and it must leave the count at
// zero so that the next lock() loads again.
TEST_F(ExampleText, CountedLock) {
    text->lock();
    text->lock();
    text->unlock();
    EXPECT_STREQ(expect_quiet([&] { return text->part_name(0); }), "Teil");  // still loaded
    text->unlock();
    EXPECT_EQ(expect_failure([&] { return text->part_name(0); }, "Quirn is not locked"), nullptr);
    expect_failure(
        [&] {
            text->unlock();
            return 0;
        },
        "Unlock too often in unlock()");
    // Nothing changed: a new lock loads again.
    text->lock();
    EXPECT_STREQ(text->book_name(0, 0), "Buch");
    EXPECT_STREQ(text->name(), "Probe");
    text->unlock();
    EXPECT_STREQ(text->copyright(), "frei");
}

TEST_F(ExampleText, RangeChecksOfTheQueries) {
    text->lock();
    struct Case {
        // One signature for pointer and number queries, so that they share a table. `ptr` turns a
        // pointer into 0 or 1, and a neutral 0 then means a null pointer.
        std::function<long long()> call;
        const char* message;
        long long neutral;
    };
    auto ptr = [](const char* p) { return static_cast<long long>(p != nullptr); };
    // The range in a message leaves out the closing entry: part_index(1) is valid although the
    // text says (0-0), and 2 is the first index refused. book_name(1, 0) is reported as index 2
    // because it needs the end of part 1, which is entry 1 + 1. Numbers are printed in
    // hexadecimal, as FFFFFFFF shows.
    const Case cases[] = {
        {[&] { return ptr(text->part_name(1)); }, "part_name: index too big:1 (0-0) in part_name()",
         0},
        {[&] { return ptr(text->book_name(0, 1)); }, "Book number too big in book_name()", 0},
        {[&] { return ptr(text->book_name(1, 0)); }, "part_index too big:2 (0-0) in part_index()",
         0},
        {[&] { return (long long)text->chapter_count(0, 1); },
         "Book number too big in chapter_count()", 0},
        {[&] { return (long long)text->vers_count(0, 1, 0); },
         "Book number too big in vers_count()", 0},
        {[&] { return (long long)text->vers_count(0, 0, 2); },
         "Chapter number too big in vers_count()", 0},
        {[&] { return (long long)text->part_index(2); },
         "part_index too big:2 (0-0) in part_index()", 0},
        {[&] { return (long long)text->book_index(2); },
         "book_index too big:2 (0-0) in book_index()", 0},
        {[&] { return (long long)text->chapter_index(3); },
         "chapter_index too big:3 (0-1) in chapter_index()", 0},
        {[&] { return (long long)text->vers_index(0xFFFFFFFF); },
         "vers_index too big:FFFFFFFF (0-2) in vers_index()", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expect_failure(c.call, c.message), c.neutral) << c.message;
    }
    // Only the report is pinned here. The table above needs a neutral result for the quiet build,
    // and this test states none for book_count().
    if (kReporting) {
        // book_count has no range check of its own: the index query reports part + 1.
        expect_failure([&] { return text->book_count(1); },
                       "part_index too big:2 (0-0) in part_index()");
    }
    text->unlock();
}

TEST_F(ExampleText, FillBufferArguments) {
    text->lock();
    TNavigator nav(text.get());
    // Known contents, compared again after each refused call: the arguments must be checked before
    // the first byte is written, the terminator included.
    char buffer[64] = "untouched";
    struct Case {
        std::function<int()> call;
        const char* message;
    };
    // Stands on verse 2, the last of three. Asking for two verses from there ends at 2 + 2 = 4,
    // past the 3 the text has.
    TNavigator last(text.get());
    ASSERT_EQ(last.set_absolute_vers(2), 1);
    const Case cases[] = {
        {[&] { return text->fill_buffer(0, buffer, &nav, 1); },
         "Buffer not valid in fill_buffer()"},
        {[&] { return text->fill_buffer(64, nullptr, &nav, 1); },
         "Buffer not valid in fill_buffer()"},
        {[&] { return text->fill_buffer(64, buffer, nullptr, 1); },
         "Navigator not valid in fill_buffer()"},
        {[&] { return text->fill_buffer(64, buffer, &nav, 0); },
         "Should fill buffer with NULL words in fill_buffer()"},
        {[&] { return text->fill_buffer(64, buffer, &last, 2); },
         "Try to read from vers 2 to vers 4, but this quirn goes only to vers 3 in "
         "fill_buffer()"},
        // A count so large that first + count wraps around 32 bits is still out of range.
        {[&] { return text->fill_buffer(64, buffer, &last, 0xFFFFFFFF); },
         "Try to read from vers 2 to vers 1, but this quirn goes only to vers 3 in "
         "fill_buffer()"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expect_failure(c.call, c.message), 0) << c.message;
        EXPECT_STREQ(buffer, "untouched") << c.message;
    }
    text->unlock();
    // The arguments are valid this time, so the missing lock is the only thing left to report.
    EXPECT_EQ(expect_failure([&] { return text->fill_buffer(64, buffer, &nav, 1); },
                             "Quirn is not locked"),
              0);
}

TEST(ReportForm, SameMessageTwiceDiffersOnlyInTheLine) {
    // "Cant lock global memory: cMem" comes from two checks: a list without characters,
    // and a character block whose lock fails.
    TempDir dir;
    std::string bytes = qrntest::example_qrn();
    // Keeps the word count of 7 but sets the length of the characters to 0 and drops the 25
    // character bytes (27 to 51). What follows the word list is unchanged, and the file is 104 -
    // 25 = 79 bytes long.
    const std::string empty_words = dir.write(
        "a.qrn", bytes.substr(0, 19) + qrntest::le32(7) + qrntest::le32(0) + bytes.substr(52));
    const std::string good = dir.write("b.qrn", bytes);
    BoxRecorder recorder;
    TQuirnTextData a(empty_words.c_str(), static_cast<ulong32>(bytes.size() - 25));
    TQuirnTextData b(good.c_str(), 104);
    // lock() counts even when loading fails, so unlock() follows on both paths. It stands outside
    // the try block because it must not report anything itself.
    auto lock_and_catch = [](TQuirnTextData& text) {
#ifdef QRN_REPORTING
        try {
            text.lock();
        } catch (EExceptError* error) {
            delete error;
        }
#else
        text.lock();
#endif
        text.unlock();
    };
    lock_and_catch(a);
    // Set only now, after both constructors and the first lock(), because the count of lock calls
    // starts here. An earlier call would use it up on the misc strings or on the other text.
    platform::fail_nth(platform::Fault::Lock, 2);  // table, then characters of the word list
    lock_and_catch(b);
    platform::reset_faults();
    if (!kReporting) {
        EXPECT_TRUE(recorder.boxes().empty());
        return;
    }
    ASSERT_EQ(recorder.boxes().size(), 2u);
    const std::string first = recorder.boxes()[0].text, second = recorder.boxes()[1].text;
    // The whole texts must differ while module and message agree, which leaves the rest of the
    // report, the place of the check, as the difference.
    EXPECT_NE(first, second);
    EXPECT_EQ(qrntest::report_message(first), "Cant lock global memory: cMem in ReadStringList()");
    EXPECT_EQ(qrntest::report_message(second), qrntest::report_message(first));
    EXPECT_EQ(qrntest::report_module(second), qrntest::report_module(first));
}

#ifdef QRN_REPORTING
// unlock() without a lock is the simplest failing check, as it needs no memory of its own. If the
// report cannot be allocated, a null EExceptError pointer is thrown. It is still caught by type,
// so a handler has to allow for null before it reads the object.
TEST(ReportForm, NoMemoryForTheReportThrowsNullWithoutABox) {
    TempDir dir;
    const std::string path = dir.write("e.qrn", qrntest::example_qrn());
    TQuirnTextData text(path.c_str(), 104);
    BoxRecorder recorder;
    platform::fail_nth(platform::Fault::Alloc, 1);  // unlock() allocates only the report
    bool caught = false;
    try {
        text.unlock();
    } catch (EExceptError* error) {
        caught = true;
        EXPECT_EQ(error, nullptr);
    }
    platform::reset_faults();
    EXPECT_TRUE(caught);
    EXPECT_TRUE(recorder.boxes().empty());
}
#endif

// ---- Damaged files ----------------------------------------------------------------------

struct Damage {
    const char* name;
    // A function rather than the bytes themselves, so a damaged copy is built only when its test
    // runs.
    std::function<std::string()> bytes;
    // True when the damage lies in the misc strings, which the constructor reads. All later
    // sections are read by lock(), so damage there lets the construction succeed.
    bool fails_construction;
    const char* message;
};

// Overwrites without changing the length, so the offsets of all later sections stay as they are.
// `bytes` is taken by value and the caller's example is untouched.
std::string replace(std::string bytes, std::size_t at, const std::string& with) {
    return bytes.replace(at, with.size(), with);
}

// Offsets used below: misc strings 0 (count 0, length 4, characters 8 to 18), words 19 (length 23,
// characters 27 to 51), verse count 52 and its increments 56 to 58, chapter count 59 and
// increments 63 to 64, book names 65, book increment 78, part names 79, part increment 92, word
// data 93 to 103.
const std::string kExample = qrntest::example_qrn();

// The index bytes are increments, so one byte shifts all entries after it. F0 at 57 puts the start
// of verse 1 at 240, beyond 11 bytes of word data; 09 at 64 lets chapter 1 start at verse 9 of 3.
// A cut at 61 or 54 falls inside a four-byte count.
const Damage kDamages[] = {
    {"misc list without characters",
     [] { return qrntest::le32(2) + qrntest::le32(0) + kExample.substr(19); }, true,
     "Cant lock global memory: cMem in ReadStringList()"},
    {"misc list longer than the file",
     [] { return replace(kExample, 4, qrntest::le32(0x7FFFFFF0)); }, true,
     "String list longer than the file in ReadStringList()"},
    {"misc list without its last terminator", [] { return replace(kExample, 18, "X"); }, true,
     "String list not terminated in ReadStringList()"},
    {"empty file", [] { return std::string(); }, true, "Cant read header in ReadStringList()"},
    {"word list without characters",
     [] { return kExample.substr(0, 23) + qrntest::le32(0) + kExample.substr(52); }, false,
     "Cant lock global memory: cMem in ReadStringList()"},
    {"word count of four billion", [] { return replace(kExample, 19, qrntest::le32(0xFFFFFFFF)); },
     false, "String count not valid in ReadStringList()"},
    {"word list longer than the file", [] { return replace(kExample, 23, qrntest::le32(1000)); },
     false, "String list longer than the file in ReadStringList()"},
    {"verse count of zero", [] { return replace(kExample, 52, qrntest::le32(0)); }, false,
     "Cant alloc szBuf in ReadIndexList()"},
    {"verse count larger than the file",
     [] { return replace(kExample, 52, qrntest::le32(0x40000000)); }, false,
     "Cant read szBuf in ReadIndexList()"},
    {"verse index runs beyond the word data", [] { return replace(kExample, 57, "\xF0"); }, false,
     "Index lists not valid in load()"},
    {"chapter index runs beyond the verses", [] { return replace(kExample, 64, "\x09"); }, false,
     "Index lists not valid in load()"},
    {"file cut inside the chapter count", [] { return kExample.substr(0, 61); }, false,
     "Error while loading chapter count in load()"},
    {"file cut inside the verse count", [] { return kExample.substr(0, 54); }, false,
     "Error while loading vers count in load()"},
    {"file cut inside the part names", [] { return kExample.substr(0, 89); }, false,
     "String list longer than the file in ReadStringList()"},
};

// Test names and failure messages show the case by its name.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

// Carries the parameter for TEST_P only. The plain TEST(DamagedFile, ...) cases below do not use
// this class, and the table's cases run under the prefix "Table/".
class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, IsRefusedWithItsMessage) {
    const Damage& damage = GetParam();
    TempDir dir;
    const std::string bytes = damage.bytes();
    const std::string path = dir.write("d.qrn", bytes);
    const ulong32 size = static_cast<ulong32>(bytes.size());
    std::unique_ptr<TQuirnTextData> text;
    if (damage.fails_construction) {
        expect_failure(
            [&] {
                // If the constructor throws, reset() is never reached and `text` stays empty,
                // which is why the reporting build has to return before the queries below.
                text.reset(new TQuirnTextData(path.c_str(), size));
                return 0;
            },
            damage.message);
        if (kReporting) {
            return;
        }
        // Quiet build: a text without misc strings that can never be loaded.
        EXPECT_STREQ(text->name(), "No Name");
        EXPECT_STREQ(text->copyright(), "No Copyright");
        expect_quiet([&] {
            text->lock();
            return 0;
        });
    } else {
        // This construction must pass without a report, and the damage is met only by lock(). The
        // failed lock() still counts, so the queries below say "not loaded" and not "not locked".
        text = std::make_unique<TQuirnTextData>(path.c_str(), size);
        expect_failure(
            [&] {
                text->lock();
                return 0;
            },
            damage.message);
    }
    // Held but not loaded: every query answers "not loaded" until the last unlock.
    EXPECT_EQ(expect_failure([&] { return text->part_name(0); },
                             "Accessing  not loaded Quirn in check_lock_load()"),
              nullptr);
    EXPECT_EQ(expect_failure([&] { return text->vers_index(0); },
                             "Accessing  not loaded Quirn in check_lock_load()"),
              0u);
    TNavigator nav(text.get());
    char buffer[16];
    EXPECT_EQ(expect_failure([&] { return text->fill_buffer(16, buffer, &nav, 1); },
                             "Accessing  not loaded Quirn in check_lock_load()"),
              0);
    text->unlock();
}

// googletest accepts only letters, digits and underscores in these names, and they must be unique.
// "empty file" becomes "empty_file", so two cases must not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Table, DamagedFile, ::testing::ValuesIn(kDamages), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
});

// Every prefix of a valid file and every single-byte change of it: nothing crashes, hangs
// or leaks (the sanitizer build runs this), and whatever loads decodes within bounds.
TEST(DamagedFileSweep, PrefixesAndByteFlips) {
    TempDir dir;
    BoxRecorder recorder;
    // Writes one variant to the same path and takes it through construction, names, lock, decoding
    // and word count. No particular outcome is expected. A report in the reporting build ends the
    // run early, and unwinding then destroys the text while it may still be locked.
    auto exercise = [&](const std::string& bytes) {
        const std::string path = dir.write("s.qrn", bytes);
        auto run = [&] {
            TQuirnTextData text(path.c_str(), static_cast<ulong32>(bytes.size()));
            text.name();
            text.copyright();
            text.lock();
            const ulong32 verses = text.absolute_vers_count();
            TNavigator nav(&text);
            char buffer[128];
            // A changed count can make a text claim far more verses than the example has, so at
            // most 64 are decoded one by one.
            for (ulong32 v = 0; v < verses && v < 64; ++v) {
                if (nav.set_absolute_vers(v)) {
                    text.fill_buffer(sizeof buffer, buffer, &nav, 1);
                    EXPECT_LT(std::strlen(buffer), sizeof buffer);
                }
            }
            // Decodes the whole text in one call as well, which crosses verse borders that the
            // single reads stop at.
            if (verses > 0 && nav.set_absolute_vers(0) && verses < 64) {
                text.fill_buffer(sizeof buffer, buffer, &nav, verses);
            }
            text.absolute_word_count();
            text.unlock();
        };
#ifdef QRN_REPORTING
        try {
            run();
        } catch (EExceptError* error) {
            delete error;
        }
#else
        run();
#endif
    };
    for (std::size_t n = 0; n < kExample.size(); ++n) {
        exercise(kExample.substr(0, n));
    }
    for (std::size_t at = 0; at < kExample.size(); ++at) {
        // Zero, the smallest step, the two values on either side of the top bit, and all bits set.
        // With 104 positions that makes 520 files, a few of them equal to the example where the
        // byte already had the value.
        for (int value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            std::string bytes = kExample;
            bytes[at] = static_cast<char>(value);
            exercise(bytes);
        }
    }
}

// A two-byte code whose second byte lies in the next verse names no word on its own.
TEST(DamagedFile, CodeCutByTheVerseEnd) {
    RawText raw;
    // 200 words make index 150 valid. The code of the long word is therefore wrong only because it
    // is cut, not because it is out of range.
    raw.words.assign(200, "w");
    raw.words[150] = "long";
    const std::string two = qrntest::code(150);  // two bytes
    // Verse 0 is code 1 and the first byte of code 150; verse 1 is its second byte and code 2. The
    // index lists are sound, so lock() succeeds and only decoding can notice.
    raw.verses = {qrntest::code(1) + two.substr(0, 1), two.substr(1) + qrntest::code(2)};
    raw.chapter_sizes = {2};
    raw.books = {"B"};
    raw.book_sizes = {1};
    raw.parts = {"P"};
    raw.part_sizes = {1};
    TempDir dir;
    const std::string bytes = qrntest::build_raw(raw);
    const std::string path = dir.write("c.qrn", bytes);
    TQuirnTextData text(path.c_str(), static_cast<ulong32>(bytes.size()));
    text.lock();
    TNavigator nav(&text);
    char buffer[64];
    EXPECT_EQ(expect_failure([&] { return text.fill_buffer(64, buffer, &nav, 1); },
                             "Invalid Word index in fill_buffer()"),
              0);
    if (!kReporting) {
        EXPECT_STREQ(buffer, "w");  // the words before the fault, terminated
    }
    // With both verses in the range the two halves meet again, and the same bytes decode as words
    // 1, 150 and 2. The limit is the end of the requested range, not the end of each verse.
    EXPECT_EQ(expect_quiet([&] { return text.fill_buffer(64, buffer, &nav, 2); }), 1);
    EXPECT_STREQ(buffer, "w long w");
    text.unlock();
}

TEST(DamagedFile, WordDataEndsInsideACode) {
    RawText raw;
    raw.words.assign(200, "w");
    // The word data stops after the first byte of a two-byte code. The index lists fit this
    // length, so the text loads, and the fault appears only when the codes are counted.
    raw.verses = {qrntest::code(1) + qrntest::code(150).substr(0, 1)};
    raw.chapter_sizes = {1};
    raw.books = {"B"};
    raw.book_sizes = {1};
    raw.parts = {"P"};
    raw.part_sizes = {1};
    TempDir dir;
    const std::string bytes = qrntest::build_raw(raw);
    const std::string path = dir.write("c.qrn", bytes);
    TQuirnTextData text(path.c_str(), static_cast<ulong32>(bytes.size()));
    text.lock();
    EXPECT_EQ(expect_failure([&] { return text.absolute_word_count(); },
                             "Wordlist is not valid in absolute_word_count()"),
              0u);
    text.unlock();
}

TEST(DamagedFile, IndexSumOverflowing32Bits) {
    // 16843010 increments of 255 sum past 2^32 and wrap to 254. The rest of the file is
    // sound and the word data longer than 254 bytes, so that only the overflow keeps the
    // file from opening: wrapped, the last entry would pass the closing entry's check.
    const ulong32 count = 16843010;
    // The sections in file order: misc strings, words, verse increments, chapters, books, parts,
    // word data. The chapter, book and part lists hold a single zero increment each, so that they
    // cannot be the reason for a refusal.
    std::string bytes = qrntest::string_list({"N", "C"}) + qrntest::string_list({"w"}) +
                        qrntest::le32(count) + std::string(count, '\xFF') + qrntest::le32(1) +
                        std::string(1, '\0') + qrntest::string_list({"B"}) + std::string(1, '\0') +
                        qrntest::string_list({"P"}) + std::string(1, '\0') + std::string(300, '\0');
    TempDir dir;
    const std::string path = dir.write("o.qrn", bytes);
    TQuirnTextData text(path.c_str(), static_cast<ulong32>(bytes.size()));
    // Quiet build: the lock holds an unloaded text, whose queries answer nothing.
    EXPECT_EQ(expect_failure(
                  [&] {
                      // Both calls share one lambda. In the reporting build lock() throws and
                      // part_name() is not reached; in the quiet build lock() returns and
                      // part_name() supplies the null that is compared.
                      text.lock();
                      return text.part_name(0);
                  },
                  "Index list overflows in ReadIndexList()"),
              nullptr);
    text.unlock();
}

// ---- Larger synthetic texts -------------------------------------------------------------

// `verses` verses of `bytes_per_verse` one-byte codes each, one chapter per 100 verses.
RawText many_verses(ulong32 verses, ulong32 bytes_per_verse) {
    RawText raw;
    // More words than the 128 one-byte codes used below, so a test can append a two-byte code such
    // as 150 and still name a word.
    for (int i = 0; i < 200; ++i) {
        raw.words.push_back("w" + std::to_string(i));
    }
    for (ulong32 v = 0; v < verses; ++v) {
        std::string codes;
        for (ulong32 b = 0; b < bytes_per_verse; ++b) {
            // The remainder keeps each code below 128 and so one byte long: verse 1, position 127
            // gives 128 % 128 = 0. `bytes_per_verse` is thus the exact size of a verse, and must
            // not exceed 255 because the index stores sizes as one-byte increments.
            codes += qrntest::code((v + b) % 128);
        }
        raw.verses.push_back(codes);
    }
    for (ulong32 v = 0; v < verses; v += 100) {
        // The last chapter takes what is left: 1028 verses give ten chapters of 100 and one of 28.
        raw.chapter_sizes.push_back(std::min<ulong32>(100, verses - v));
    }
    raw.books = {"B"};
    raw.book_sizes = {static_cast<ulong32>(raw.chapter_sizes.size())};
    raw.parts = {"P"};
    raw.part_sizes = {1};
    return raw;
}

TEST(WordCount, TwoByteCodeAcrossTheChunkBoundary) {
    // 262143 one-byte codes, then a two-byte code whose first byte is the chunk's last.
    RawText raw = many_verses(1028, 255);  // 262140 bytes
    // The three one-byte codes fill offsets 262140 to 262142. Code 150 then has its first byte at
    // 262143 and its second at 262144, which is 2^18 and the start of the next chunk.
    raw.verses.push_back(qrntest::code(1) + qrntest::code(2) + qrntest::code(3) +
                         qrntest::code(150) + qrntest::code(4));
    // The added verse has to belong to a chapter, or the chapter sizes would no longer add up to
    // the verse count. The last chapter grows from 28 to 29.
    raw.chapter_sizes.back() += 1;
    TempDir dir;
    const std::string bytes = qrntest::build_raw(raw);
    const std::string path = dir.write("w.qrn", bytes);
    TQuirnTextData text(path.c_str(), static_cast<ulong32>(bytes.size()));
    text.lock();
    // The last verse is 6 bytes but 5 codes. A code split between chunks must count once, neither
    // twice nor as an invalid end.
    EXPECT_EQ(text.absolute_word_count(), 262140u + 5u);
    text.unlock();
}

TEST(FileShrinks, WhileTheTextIsLocked) {
    const RawText raw = many_verses(2000, 200);  // 400 kB of word data
    TempDir dir;
    const std::string bytes = qrntest::build_raw(raw);
    const std::string path = dir.write("s.qrn", bytes);
    TQuirnTextData text(path.c_str(), static_cast<ulong32>(bytes.size()));
    text.lock();
    // Cuts the file after the lists have been loaded. The word data is its last and by far largest
    // section, so the lists stay valid in memory while the later verses are gone from the disk.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(bytes.size() / 2)), 0);
    TNavigator nav(&text);
    ASSERT_EQ(nav.set_absolute_vers(1999), 1);
    char buffer[4096];
    // Seeking past the end of a file succeeds, so it is the read that fails, and its message is
    // the one expected. The word count below must not have been asked for earlier, as a cached
    // count would be returned without reading.
    EXPECT_EQ(expect_failure([&] { return text.fill_buffer(sizeof buffer, buffer, &nav, 1); },
                             "Error while loading word datas in fill_buffer()"),
              0);
    EXPECT_EQ(expect_failure([&] { return text.absolute_word_count(); },
                             "Error while loading word datas in absolute_word_count()"),
              0u);
    text.unlock();
}

// ---- Every platform failure, for real ---------------------------------------------------

TEST(FaultInjection, EveryFailureIsReportedOnceAndLeavesNothingBehind) {
    TempDir dir;
    const std::string path = dir.write("f.qrn", kExample);
    std::set<std::string> messages;
    const platform::Fault kinds[] = {platform::Fault::Alloc, platform::Fault::Lock,
                                     platform::Fault::Open, platform::Fault::Seek,
                                     platform::Fault::Read};
    for (platform::Fault kind : kinds) {
        // Fails the first call of this kind, then the second, and so on, until a run makes fewer
        // than n such calls. The number of calls need not be known, and new ones are covered
        // without a change here.
        for (unsigned n = 1;; ++n) {
            BoxRecorder recorder;
            platform::fail_nth(kind, n);
            std::unique_ptr<TQuirnTextData> text;
            int reports = 0;
            auto run = [&] {
                // The object itself is the first allocation. With nothrow a failure there gives a
                // null pointer and no constructor call, so there is neither a report nor an
                // exception.
                text.reset(new (std::nothrow) TQuirnTextData(path.c_str(), 104));
                if (!text) {
                    return;  // no memory for the object itself: nothing to report
                }
                text->lock();
                TNavigator nav(text.get());
                char buffer[64];
                text->fill_buffer(sizeof buffer, buffer, &nav, 3);
                text->absolute_word_count();
            };
#ifdef QRN_REPORTING
            try {
                run();
            } catch (EExceptError* error) {
                ++reports;
                delete error;
            }
#else
            run();
#endif
            // Has to be read before reset_faults(), and the reset has to come before the reload
            // below, which must run without a planned failure.
            const bool fired = platform::fault_fired();
            platform::reset_faults();
            // "Probe" shows that the constructor read the misc strings. After a failed
            // construction `text` is empty in the reporting build and named "No Name" in the quiet
            // one, and such a text can never load.
            if (text && std::string(text->name()) == "Probe") {
                // Whatever failed, the lock count is balanced and the text loads again.
                text->unlock();
                text->lock();
                EXPECT_STREQ(text->part_name(0), "Teil");
                char buffer[64];
                TNavigator nav(text.get());
                EXPECT_EQ(text->fill_buffer(sizeof buffer, buffer, &nav, 3), 1);
                EXPECT_STREQ(buffer, "Am Anfang war Gott. (Gott) Gott war.");
                text->unlock();
            }
            text.reset();
            // The planned failure was never met, so this was a complete run without any fault. It
            // must be silent, and there is no further call of this kind to fail.
            if (!fired) {
                EXPECT_EQ(reports, 0);
                EXPECT_TRUE(recorder.boxes().empty());
                break;
            }
            if (kReporting && !(kind == platform::Fault::Alloc && n == 1)) {
                EXPECT_EQ(reports, 1) << "fault " << int(kind) << " #" << n;
                // The recorder has also watched the unlock and reload above, so exactly one box
                // means that the recovery reported nothing.
                ASSERT_EQ(recorder.boxes().size(), 1u) << "fault " << int(kind) << " #" << n;
                messages.insert(qrntest::report_message(recorder.boxes()[0].text));
            } else {
                EXPECT_TRUE(recorder.boxes().empty());
            }
        }
    }
    if (!kReporting) {
        return;
    }
    // Checked in one direction only: each of these must have turned up, but a message outside the
    // list does not fail the test. Several calls can share a text, which the set holds once.
    const char* const expected[] = {
        "Cant alloc file name in constructor of TQuirnTextData",
        "Can't open file in constructor of TQuirnTextData",
        "Can't open in load ()",
        "Cant seek in file in load()",
        "Error while loading vers count in load()",
        "Error while loading chapter count in load()",
        "Cant read header in ReadStringList()",
        "Cant alloc global memory: hStringList in ReadStringList()",
        "Cant alloc global memory: hStringMem in ReadStringList()",
        "Cant lock global memory: dwaList in ReadStringList()",
        "Cant lock global memory: cMem in ReadStringList()",
        "Cant read string list in ReadStringList()",
        "Cant alloc szBuf in ReadIndexList()",
        "Cant global alloc hList in ReadIndexList()",
        "Cant global alloc dwList in ReadIndexList()",
        "Cant read szBuf in ReadIndexList()",
        "Cant lock global memory in set_last_index_entry()",
        "Cant lock global pointer in LockPointer()",
        "Cant alloc buffer in fill_buffer()",
        "Cant seek file in fill_buffer()",
        "Error while loading word datas in fill_buffer()",
        "Cant alloc buffer in absolute_word_count()",
        "Cant seek file in absolute_word_count()",
        "Error while loading word datas in absolute_word_count()",
    };
    for (const char* message : expected) {
        EXPECT_EQ(messages.count(message), 1u) << message;
    }
}

TEST(FaultInjection, QuietConstructionOverAFileThatCannotBeOpened) {
    if (kReporting) {
        GTEST_SKIP() << "the reporting build throws instead";
    }
    TempDir dir;
    const std::string path = dir.write("q.qrn", kExample);
    // The first open is the one in the constructor. The fault is cleared right after it, so the
    // file could be opened by the time lock() is called.
    platform::fail_nth(platform::Fault::Open, 1);
    TQuirnTextData text(path.c_str(), 104);
    platform::reset_faults();
    EXPECT_STREQ(text.name(), "No Name");
    EXPECT_STREQ(text.copyright(), "No Copyright");
    text.lock();  // fails like a load whose file cannot be opened, also now that it could
    // The constructor's failure is lasting: the text is held by the lock but not loaded, so the
    // query gives its neutral null.
    EXPECT_EQ(text.part_name(0), nullptr);
    text.unlock();
}

}  // namespace
