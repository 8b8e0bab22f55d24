// The store of the user's marks: what it keeps, what it refuses, databases that do not open,
// two connections at once, export and import, and an import killed half-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "books/canon.h"
#include "marks/exchange.h"
#include "marks/store.h"
#include "versify/englishverses.h"
#include "testutil.h"

namespace {

using namespace qrn::marks;
using qrntest::read_file;
using qrntest::shell;
using qrntest::TempDir;

// QRN_OUT_DIR has to expand to a string literal, because it is joined to "/qrn" by literal
// concatenation. Both the shell commands and the execl() call below start the program from this
// path.
const std::string kQrn = QRN_OUT_DIR "/qrn";

// Opens with Refuse, so a damaged file shows up as a failure here instead of being replaced by an
// empty store. gtest's ASSERT macros need a void function, so this one can only EXPECT; callers
// have to check the returned pointer before they use it.
std::unique_ptr<MarksStore> open_store(const std::string& path) {
    MarksStore::Opened opened = MarksStore::open(path, MarksStore::OnDamage::Refuse);
    EXPECT_TRUE(opened.store) << opened.error;
    return std::move(opened.store);
}

// Also reports a failed read without stopping the test, and then returns whatever the set holds at
// that point.
MarksSet everything(MarksStore& store) {
    MarksSet set;
    EXPECT_TRUE(store.read_all(set)) << store.error();
    return set;
}

// Two sets are the same when their full exports are.
std::string as_json(const MarksSet& set) {
    return write_json(set);
}

// Sets the key alone; the caller adds the marks it wants.
VerseMarks mark(const char* book, int chapter, int verse) {
    VerseMarks m;
    m.key = {book, chapter, verse};
    return m;
}

// A set with every kind of mark, labels without a bookmark, and text that needs quoting.
MarksSet sample_set() {
    // Later tests depend on the numbers here: GEN 1:1 carries three marks (bookmark, highlight,
    // note) and the other three verses one each, which gives the 6 that the import counts expect.
    // The times are fixed so that exports can be compared as text.
    MarksSet set;
    // "Ohne Bezug" is on no verse below. It tests that a label is kept for its own sake, and it is
    // the one that a CSV export loses.
    set.labels = {"Ohne Bezug", "Trost", "Zu lesen"};
    VerseMarks a = mark("GEN", 1, 1);
    a.bookmark = true;
    a.bookmark_created = 1700000000;
    a.labels = {"Trost", "Zu lesen"};
    a.highlight = Colour::Violet;
    a.highlight_modified = 1700000100;
    // Quotes, a comma, a semicolon, a bare line feed, a CRLF and multi-byte characters in one
    // note. The text has to come back byte for byte, so a reader that turned CRLF into LF would
    // fail the comparison.
    a.note = "Am Anfang, \"im Anfang\";\nzweite Zeile\r\nmit CRLF, ÄÖÜ ß 日本";
    a.note_modified = 1700000200;
    VerseMarks b = mark("JHN", 3, 16);
    b.bookmark = true;
    b.bookmark_created = 1700000300;
    VerseMarks c = mark("REV", 22, 21);
    c.highlight = Colour::Yellow;
    c.highlight_modified = 1700000400;
    VerseMarks d = mark("1MA", 2, 3);
    // A spreadsheet would take this for a formula; export and import have to return it unchanged.
    d.note = "=SUM(A1:A2)";
    d.note_modified = 1700000500;
    // Tests address these by index: 0 is GEN 1:1, 1 is 1MA 2:3, 2 is JHN 3:16 and 3 is REV 22:21.
    // A new verse in the middle shifts them.
    set.verses = {a, d, b, c};  // canonical order
    return set;
}

// gtest builds a new fixture for each test, so each starts without a database. The "quirn" level
// matches what the program uses below XDG_DATA_HOME, which lets the command line tests and path()
// reach the same file.
class MarksTest : public ::testing::Test {
  protected:
    std::string path() const { return m_dir.path() + "/quirn/marks.db"; }
    TempDir m_dir;
};

// The calls touch six verses, of which the range GEN 50:26 to EXO 1:22 returns three. GEN 50:25
// lies just before it, EXO 2:1 after it, and EXO 1:3 has lost its only mark.
TEST_F(MarksTest, KeepsEveryKindOfMarkAndReadsRangesAcrossChaptersAndBooks) {
    {
        auto store = open_store(path());
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->set_bookmark({"GEN", 50, 26}));
        // Given out of alphabetical order on purpose: they are read back as "Anfang", "Trost".
        EXPECT_TRUE(store->set_labels({"GEN", 50, 26}, {"Trost", "Anfang"}));
        EXPECT_TRUE(store->set_highlight({"EXO", 1, 1}, Colour::Green));
        EXPECT_TRUE(store->set_note({"EXO", 1, 2}, "Namen"));
        EXPECT_TRUE(store->set_note({"EXO", 1, 2}, "Die Namen"));  // replaces
        EXPECT_TRUE(store->set_highlight({"EXO", 1, 3}, Colour::Blue));
        EXPECT_TRUE(store->set_highlight({"EXO", 1, 3}, Colour::None));  // clears
        EXPECT_TRUE(store->set_bookmark({"GEN", 50, 25}));
        EXPECT_TRUE(store->set_note({"EXO", 2, 1}, "outside"));
    }
    // The block above has closed the first connection, so what is read here comes from the file
    // and not from memory.
    auto store = open_store(path());  // all of it was committed
    ASSERT_TRUE(store);
    std::vector<VerseMarks> page;
    ASSERT_TRUE(store->marks_in_range({"GEN", 50, 26}, {"EXO", 1, 22}, page));
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(key_text(page[0].key), "GEN 50:26");
    EXPECT_TRUE(page[0].bookmark);
    EXPECT_EQ(page[0].labels, (std::vector<std::string>{"Anfang", "Trost"}));
    EXPECT_EQ(key_text(page[1].key), "EXO 1:1");
    EXPECT_EQ(page[1].highlight, Colour::Green);
    EXPECT_FALSE(page[1].bookmark);
    EXPECT_EQ(page[2].note, "Die Namen");
    EXPECT_EQ(page[2].highlight, Colour::None);

    // Unlabelled is no label at all; removing a bookmark takes its labels with it, the
    // labels themselves stay.
    EXPECT_TRUE(store->set_labels({"GEN", 50, 26}, {}));
    ASSERT_TRUE(store->marks_in_range({"GEN", 50, 26}, {"GEN", 50, 26}, page));
    ASSERT_EQ(page.size(), 1u);
    EXPECT_TRUE(page[0].bookmark);
    EXPECT_TRUE(page[0].labels.empty());
    EXPECT_TRUE(store->remove_bookmark({"GEN", 50, 26}));
    ASSERT_TRUE(store->marks_in_range({"GEN", 50, 26}, {"GEN", 50, 26}, page));
    // With the bookmark gone the verse has no mark left, and a verse without marks is not returned
    // at all, not even as an empty entry.
    EXPECT_TRUE(page.empty());
    std::vector<std::string> labels;
    ASSERT_TRUE(store->labels(labels));
    EXPECT_EQ(labels, (std::vector<std::string>{"Anfang", "Trost"}));
}

// Each refused call must also leave nothing behind, which the comparison with an empty set at the
// end checks for all of them together.
TEST_F(MarksTest, RefusesWhatIsNotAVerseALabelOrText) {
    auto store = open_store(path());
    ASSERT_TRUE(store);
    // An unknown book, a lower-case code, chapter and verse zero, a chapter that is too large and
    // an empty code. The store takes codes in capitals only; accepting "rev" or "Jhn" is the work
    // of read_marks().
    const VerseKey bad_keys[] = {{"XYZ", 1, 1}, {"gen", 1, 1},    {"GEN", 0, 1},
                                 {"GEN", 1, 0}, {"GEN", 1000, 1}, {"", 1, 1}};
    for (const VerseKey& key : bad_keys) {
        EXPECT_FALSE(store->set_bookmark(key)) << key_text(key);
        EXPECT_FALSE(store->set_note(key, "x")) << key_text(key);
    }
    // Empty, blank at either end, control characters, and a UTF-8 lead byte without its second
    // byte. Each comes after the valid "gut", so a store that saved labels one by one would leave
    // "gut" behind.
    for (const char* label : {"", " Trost", "Trost ", "zwei\nZeilen", "tab\there", "\xC3"}) {
        EXPECT_FALSE(store->set_labels({"GEN", 1, 1}, {"gut", label})) << label;
    }
    // The byte 0xFF does not occur in UTF-8. The blank after it matters to the compiler too: a hex
    // escape takes every hex digit that follows, so "\xFFb" would be read as one escape.
    EXPECT_FALSE(store->set_note({"GEN", 1, 1}, "bad \xFF byte"));
    // An import with one bad mark imports nothing.
    MarksSet set = sample_set();
    // The bad verse comes last, after four good ones, so an import that wrote as it went and did
    // not undo its work would be caught.
    set.verses.push_back(mark("GEN", 1, 1000));
    set.verses.back().bookmark = true;
    EXPECT_FALSE(store->import(set));
    EXPECT_EQ(as_json(everything(*store)), as_json(MarksSet{}));
}

TEST_F(MarksTest, LabelsRenameMergeAndDeleteWithUndo) {
    auto store = open_store(path());
    ASSERT_TRUE(store);
    // No bookmark is set first: giving a verse labels bookmarks it, as the check after
    // delete_label() relies on.
    ASSERT_TRUE(store->set_labels({"PSA", 23, 1}, {"Trost", "Hirte"}));
    ASSERT_TRUE(store->set_labels({"PSA", 23, 4}, {"Trost"}));
    ASSERT_TRUE(store->set_labels({"JHN", 10, 11}, {"Hirte"}));

    EXPECT_TRUE(store->rename_label("Hirte", "Der Hirte"));
    // PSA 23:1 carried both labels, so the merge must leave it with "Der Hirte" once and not
    // twice.
    EXPECT_TRUE(store->rename_label("Trost", "Der Hirte"));  // onto an existing one: merged
    EXPECT_FALSE(store->rename_label("Gibt es nicht", "X"));
    std::vector<VerseMarks> page;
    ASSERT_TRUE(store->marks_in_range({"PSA", 23, 1}, {"PSA", 23, 6}, page));
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].labels, std::vector<std::string>{"Der Hirte"});
    EXPECT_EQ(page[1].labels, std::vector<std::string>{"Der Hirte"});

    const std::string before = as_json(everything(*store));
    std::vector<VerseMarks> removed;
    ASSERT_TRUE(store->delete_label("Der Hirte", &removed));
    // PSA 23:1, PSA 23:4 and JHN 10:11. The JHN verse had "Hirte" and got the new name by the
    // first rename.
    EXPECT_EQ(removed.size(), 3u);
    ASSERT_TRUE(store->marks_in_range({"PSA", 23, 1}, {"PSA", 23, 1}, page));
    ASSERT_EQ(page.size(), 1u);
    EXPECT_TRUE(page[0].bookmark);  // the bookmark stays, unlabelled
    EXPECT_TRUE(page[0].labels.empty());
    // The label itself was deleted as well, so restore() has to create it again before the exports
    // can match.
    ASSERT_TRUE(store->restore(removed));
    EXPECT_EQ(as_json(everything(*store)), before);
}

TEST_F(MarksTest, DeletingMarksReturnsWhatRestoreNeeds) {
    auto store = open_store(path());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->import(sample_set()));
    const std::string before = as_json(everything(*store));
    // The rounds share one store, so each starts from what the previous restore() put back. The
    // casts give the list a single element type, which the deduction of its type needs.
    for (unsigned kinds :
         {unsigned(kAllKinds), unsigned(kNote), unsigned(kBookmark | kHighlight)}) {
        std::vector<VerseMarks> removed;
        // EXO 3:3 carries no marks; naming it must neither fail nor disturb the result. With kNote
        // alone, GEN 1:1 is the only one of the three that loses anything.
        ASSERT_TRUE(
            store->delete_marks({{"GEN", 1, 1}, {"REV", 22, 21}, {"EXO", 3, 3}}, kinds, &removed))
            << kinds;
        ASSERT_FALSE(removed.empty());
        // Without this check a delete_marks() that changed nothing would pass, since restoring
        // would then give the same export too.
        EXPECT_NE(as_json(everything(*store)), before) << kinds;
        ASSERT_TRUE(store->restore(removed));
        EXPECT_EQ(as_json(everything(*store)), before) << kinds;
    }
}

// Several words must all occur, in any order and also inside longer words: "gnade MÄCHTIG" finds
// ROM 5:20 but not EPH 2:8, which lacks the second. Umlauts have to fold as well, which SQLite's
// built-in LIKE does not do by default, as it folds ASCII letters only.
TEST_F(MarksTest, SearchesNotesIgnoringCase) {
    auto store = open_store(path());
    ASSERT_TRUE(store);
    ASSERT_TRUE(
        store->set_note({"ROM", 5, 20}, "Wo die Sünde mächtig ist, ist die GNADE mächtiger"));
    ASSERT_TRUE(store->set_note({"EPH", 2, 8}, "Aus Gnade gerettet"));
    ASSERT_TRUE(store->set_note({"GEN", 4, 5}, "ÄRGER Kains"));
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"gnade", {"ROM 5:20", "EPH 2:8"}},
        {"gnade MÄCHTIG", {"ROM 5:20"}},
        {"ärger", {"GEN 4:5"}},
        {"nirgends", {}},
    };
    for (const auto& [words, expected] : cases) {
        std::vector<VerseMarks> found;
        // A search without a hit is a success with an empty result, as "nirgends" shows; false
        // would mean an error.
        ASSERT_TRUE(store->search_notes(words, found));
        std::vector<std::string> keys;
        for (const VerseMarks& m : found) {
            keys.push_back(key_text(m.key));
        }
        EXPECT_EQ(keys, expected) << words;
    }
}

// ---- Export and import -----------------------------------------------------------------

TEST_F(MarksTest, ExportThenImportGivesTheSameMarksAndImportingAgainDoublesNothing) {
    auto store = open_store(path());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->import(sample_set()));
    const MarksSet original = everything(*store);
    EXPECT_EQ(as_json(original), as_json(sample_set()));

    for (const bool csv : {false, true}) {
        const std::string file = csv ? write_csv(original) : write_json(original);
        MarksSet read;
        std::string error;
        // read_marks() is not told the format and has to recognise JSON or CSV from the content.
        ASSERT_TRUE(read_marks(file, read, error)) << error;
        TempDir other;
        auto copy = open_store(other.path() + "/marks.db");
        ASSERT_TRUE(copy);
        ImportCounts counts;
        ASSERT_TRUE(copy->import(read, &counts)) << copy->error();
        EXPECT_EQ(counts.added, 6u);  // 3 on GEN 1:1, one on each other verse
        MarksSet expected = original;
        if (csv) {  // a label that no bookmark carries has no row in CSV
            expected.labels = {"Trost", "Zu lesen"};
        }
        EXPECT_EQ(as_json(everything(*copy)), as_json(expected)) << (csv ? "csv" : "json");
        // The same counts object is passed again. import() must start it from zero: if it added to
        // the old values, "added" would still be 6 here.
        ASSERT_TRUE(copy->import(read, &counts));
        EXPECT_EQ(counts.added + counts.changed, 0u);
        EXPECT_EQ(counts.kept, 6u);
        EXPECT_EQ(as_json(everything(*copy)), as_json(expected));
    }
}

TEST_F(MarksTest, ImportAddsLabelsAndKeepsTheLaterHighlightAndNote) {
    auto store = open_store(path());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->import(sample_set()));
    MarksSet incoming;
    VerseMarks older = mark("GEN", 1, 1);
    // A bookmark on both sides is merged by joining the labels, without regard to time: "Neu" is
    // added to "Trost" and "Zu lesen".
    older.bookmark = true;
    older.labels = {"Neu"};
    older.note = "older";
    // Earlier than the stored 1700000200, so the note already there stays and is counted as kept.
    older.note_modified = 1600000000;
    older.highlight = Colour::Pink;
    older.highlight_modified = 1800000000;  // later than the one there
    incoming.verses = {older};
    ImportCounts counts;
    ASSERT_TRUE(store->import(incoming, &counts));
    std::vector<VerseMarks> page;
    ASSERT_TRUE(store->marks_in_range({"GEN", 1, 1}, {"GEN", 1, 1}, page));
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].labels, (std::vector<std::string>{"Neu", "Trost", "Zu lesen"}));
    EXPECT_EQ(page[0].note, sample_set().verses[0].note);
    EXPECT_EQ(page[0].highlight, Colour::Pink);
    EXPECT_EQ(counts.changed, 2u);  // the bookmark's labels and the highlight
    EXPECT_EQ(counts.kept, 1u);
}

// An export edited in a spreadsheet: a note's text and a colour changed, the times left as
// they were, and the case of codes, "yes" and colours changed as spreadsheets do. What
// differs wins and counts as changed; what is the same is there already.
TEST_F(MarksTest, AnEditedExportIsTakenAsItIs) {
    auto store = open_store(path());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->import(sample_set()));
    std::string csv = write_csv(sample_set());
    // Replaces the first occurrence. A failed ASSERT leaves just this lambda and not the test, but
    // it marks the test as failed and names the text that was not found.
    const auto replace = [&csv](const std::string& from, const std::string& to) {
        const std::size_t at = csv.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        csv.replace(at, from.size(), to);
    };
    replace("=SUM(A1:A2)", "=SUM(A1:A3)");  // 1MA 2:3's note
    // The search text starts at the book code, so it can hit the REV row alone. The two empty
    // fields before the colour are the bookmark and the labels.
    replace("REV,22,21,Revelation 22:21,,,yellow", "rev,22,21,Revelation 22:21,,,Green");
    replace("JHN,3,16,John 3:16,yes", "Jhn,3,16,John 3:16,Yes");
    replace("violet", "VIOLET");
    MarksSet read;
    std::string error;
    ASSERT_TRUE(read_marks(csv, read, error)) << error;
    ImportCounts counts;
    ASSERT_TRUE(store->import(read, &counts)) << store->error();
    EXPECT_EQ(counts.added, 0u);
    // The 1MA note and the REV colour differ from the store while their times are equal, and on
    // equal times the imported value wins. The four kept are the three marks on GEN 1:1 and the
    // JHN bookmark, whose rows differ in letter case alone.
    EXPECT_EQ(counts.changed, 2u);
    EXPECT_EQ(counts.kept, 4u);
    MarksSet expected = sample_set();
    expected.verses[1].note = "=SUM(A1:A3)";
    expected.verses[3].highlight = Colour::Green;
    EXPECT_EQ(as_json(everything(*store)), as_json(expected));

    // An older edit does not win.
    read.verses[1].note = "older";
    // The set read above is used again; index 1 is 1MA 2:3. Its time becomes 1700000499 against
    // the stored 1700000500, so one second is enough to lose.
    read.verses[1].note_modified -= 1;
    ASSERT_TRUE(store->import(read, &counts));
    EXPECT_EQ(counts.changed, 0u);
    EXPECT_EQ(as_json(everything(*store)), as_json(expected));
}

// Covers both formats: files that are neither, JSON with wrong structure or values, and CSV with
// wrong quoting or rows. Each has to be refused as a whole.
TEST(MarksFile, MalformedFilesReadAsNothingWithOneLine) {
    const std::string good = write_json(sample_set());
    // The second member is a part of the expected message, chosen to include the place of the
    // error. JSON places are paths such as marks[0].book; CSV rows count the header, so the first
    // row of data is row 2. An unclosed quote is reported at the line where it opens, not at the
    // end of the file.
    const std::pair<std::string, const char*> cases[] = {
        {"", "not a file of marks"},
        {"\x01\x02garbage\xFF", "not a file of marks"},
        {good.substr(0, good.size() / 2), "parse error"},
        {"[1,2]", "not a file of marks"},
        {R"({"format":"other","version":1,"marks":[]})", "format: expected"},
        {R"({"format":"quirn marks","version":2,"marks":[]})", "newer version"},
        {R"({"format":"quirn marks","version":1})", "marks: expected a list"},
        {R"({"format":"quirn marks","version":1,"marks":[{"book":"XYZ","chapter":1,"verse":1}]})",
         "marks[0].book: not a book code"},
        {R"({"format":"quirn marks","version":1,"marks":[{"book":"GEN","chapter":1.5,"verse":1}]})",
         "marks[0].chapter"},
        {R"({"format":"quirn marks","version":1,"marks":[{"book":"GEN","chapter":1,"verse":1,)"
         R"("highlight":{"colour":"red"}}]})",
         "not a colour"},
        {R"({"format":"quirn marks","version":1,"marks":[{"book":"GEN","chapter":1,"verse":1,)"
         R"("note":{"text":"x","modified":"yesterday"}}]})",
         "marks[0].note.modified"},
        {R"({"format":"quirn marks","version":1,"labels":[""],"marks":[]})", "labels: a label"},
        {"book,chapter,verse\nGEN,1,\"1\nJHN,3,16\n", "line 2: a quoted field is not closed"},
        {"book,chapter,verse\nGEN,1,1x\n", "row 2: not a verse"},
        {"book,chapter,verse\nGEN,1,1\nJHN,3,99\n",
         "row 3: not a verse of the English numbering: \"JHN\", \"3\", \"99\""},
        {"book,chapter,verse\nJUD,2,1\n", "row 2: not a verse of the English numbering"},
        {R"({"format":"quirn marks","version":1,"marks":[{"book":"jhn","chapter":3,"verse":99}]})",
         "marks[0]: not a verse of the English numbering: JHN 3:99"},
        {"book,chapter,verse,bookmark\nGEN,1,1,maybe\n", "row 2: bookmark"},
        {"book,chapter,verse,note\nGEN,1,1,a\"b\n", "line 2: a quote inside a field"},
    };
    for (const auto& [bytes, message] : cases) {
        MarksSet set;
        std::string error;
        EXPECT_FALSE(read_marks(bytes, set, error)) << bytes;
        EXPECT_NE(error.find(message), std::string::npos) << error;
        // Messages quote values from the file, and these must not bring line breaks into what is
        // shown as one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // Some cases have a good row before the bad one, as GEN 1:1 before JHN 3:99; that row must
        // not be handed over either.
        EXPECT_TRUE(set.verses.empty() && set.labels.empty());
    }
}

// ---- Faults ----------------------------------------------------------------------------

// Bytes of a database that holds a few marks.
std::string database_with_marks(const TempDir& dir) {
    // In a directory of its own, away from path(), so the fixture's usual database is not touched.
    const std::string path = dir.path() + "/source/marks.db";
    {
        // The store is closed at the end of this block, before the file is read. SQLite moves its
        // write-ahead log into the main file when the last connection closes; earlier, the file
        // alone could lack the marks.
        auto store = open_store(path);
        MarksSet set = sample_set();
        // PSA 119 has 176 verses, so this goes past its end. The store accepts that; the check
        // against the English numbering is made when a file is read. 300 notes of 200 bytes come
        // to about 60,000 bytes.
        for (int v = 1; v <= 300; ++v) {  // a few pages
            VerseMarks m = mark("PSA", 119, v);
            m.note = std::string(200, 'n');
            set.verses.push_back(m);
        }
        EXPECT_TRUE(store && store->import(set));
    }
    return read_file(path);
}

TEST_F(MarksTest, ADatabaseThatDoesNotOpenIsSetAsideUnchangedOrLeftAlone) {
    const std::string real = database_with_marks(m_dir);
    // Half of the file must still contain the whole 100-byte header of SQLite, so that the
    // "truncated" case differs from the "truncated header" case.
    ASSERT_GT(real.size(), 8192u);
    std::string newer = real;
    // Changing the highest of the four bytes gives a version of at least 0x7f000000, or
    // 2130706432, and leaves the sign bit clear, so it is still read as a positive number.
    newer[60] = 0x7f;  // user_version, big-endian at offset 60
    struct Case {
        const char* name;
        std::string bytes;  // written as the file; "" for a directory in its place
    } cases[] = {
        {"garbage", std::string(5000, '\x5a')},
        {"truncated header", real.substr(0, 50)},
        {"truncated", real.substr(0, real.size() / 2)},
        {"newer version", newer},
        {"directory", ""},
    };
    for (const Case& c : cases) {
        for (const auto mode : {MarksStore::OnDamage::Refuse, MarksStore::OnDamage::SetAside}) {
            TempDir dir;
            const std::string path = dir.path() + "/marks.db";
            if (c.bytes.empty()) {
                // A directory cannot be opened as a database. The file put inside shows whether it
                // was moved together with its content.
                ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
                dir.write("marks.db/inside", "kept");
            } else {
                dir.write("marks.db", c.bytes);
            }
            MarksStore::Opened opened = MarksStore::open(path, mode);
            // Where the original must be found afterwards: at its old place if it was refused,
            // under the new name if it was set aside.
            const std::string kept = opened.set_aside_as.empty() ? path : opened.set_aside_as;
            if (mode == MarksStore::OnDamage::Refuse) {
                EXPECT_FALSE(opened.store) << c.name;
                EXPECT_NE(opened.error.find(path), std::string::npos) << opened.error;
                EXPECT_TRUE(opened.set_aside_as.empty()) << c.name;
            } else {
                ASSERT_TRUE(opened.store) << c.name << ": " << opened.error;
                EXPECT_NE(opened.set_aside_as.find("/marks.db.damaged-"), std::string::npos)
                    << c.name;
                EXPECT_FALSE(opened.set_aside_reason.empty());
                // Setting aside must give a fresh, empty store at the old path, and the next line
                // checks that it can be written.
                EXPECT_EQ(as_json(everything(*opened.store)), as_json(MarksSet{})) << c.name;
                EXPECT_TRUE(opened.store->set_bookmark({"GEN", 1, 1})) << c.name;
            }
            if (c.bytes.empty()) {
                EXPECT_EQ(read_file(kept + "/inside"), "kept") << c.name;
            } else {
                EXPECT_EQ(read_file(kept), c.bytes) << c.name << " was written";
            }
        }
    }
}

// The limit stands in for a full disk. It leaves 4096 bytes above the present size, while the
// import needs about 176 times 4000, or 704,000 bytes, so the failure comes part of the way
// through the transaction.
TEST_F(MarksTest, AFullDiskRefusesTheChangeAndKeepsTheOldState) {
    auto store = open_store(path());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->import(sample_set()));
    const std::string before = as_json(everything(*store));
    std::int64_t size = 0;
    {
        // The word "struct" is needed, because the function stat() hides the type of the same
        // name.
        struct stat st {};
        ASSERT_EQ(stat(path().c_str(), &st), 0);
        size = st.st_size;
    }
    store->limit_size(size + 4096);
    MarksSet big;
    for (int v = 1; v <= 176; ++v) {
        VerseMarks m = mark("PSA", 119, v);
        m.note = std::string(4000, 'x');
        big.verses.push_back(m);
    }
    EXPECT_FALSE(store->import(big));
    EXPECT_NE(store->error().find("full"), std::string::npos) << store->error();
    EXPECT_FALSE(store->set_note({"GEN", 1, 1}, std::string(100000, 'y')));
    EXPECT_EQ(as_json(everything(*store)), before);
    // Zero lifts the limit. The same import then succeeds, which shows that the failed ones left
    // the connection usable.
    store->limit_size(0);
    EXPECT_TRUE(store->import(big)) << store->error();
}

TEST_F(MarksTest, AReadOnlyDirectoryRefusesChanges) {
    // Permission bits do not stop root, so the changes expected to fail would succeed.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes anywhere";
    }
    {
        auto store = open_store(path());
        ASSERT_TRUE(store && store->import(sample_set()));
    }
    const std::string dir = m_dir.path() + "/quirn";
    ASSERT_EQ(chmod(path().c_str(), 0444), 0);
    // The directory is closed too: without write permission there, SQLite cannot create its log
    // beside the database, and a file in it cannot be renamed.
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    MarksStore::Opened opened = MarksStore::open(path(), MarksStore::OnDamage::SetAside);
    // Either outcome is accepted: the open may fail, or it may succeed for reading, in which case
    // each change has to fail with a message.
    if (opened.store) {
        EXPECT_FALSE(opened.store->set_bookmark({"GEN", 2, 2}));
        EXPECT_FALSE(opened.store->error().empty());
    }
    EXPECT_TRUE(opened.set_aside_as.empty()) << "a read-only database is not damaged";
    // The permissions are put back before the last check, which needs an ordinary open.
    chmod(dir.c_str(), 0755);
    chmod(path().c_str(), 0644);
    auto store = open_store(path());
    ASSERT_TRUE(store);
    EXPECT_EQ(as_json(everything(*store)), as_json(sample_set()));
}

// ---- Two programs at once ------------------------------------------------------------------

TEST_F(MarksTest, AChangeByOneConnectionIsSeenByAnother) {
    auto reader = open_store(path());
    auto writer = open_store(path());
    ASSERT_TRUE(reader && writer);
    EXPECT_FALSE(reader->changed_elsewhere());
    const std::int64_t written = writer->changes_made_here();
    const std::int64_t read = reader->changes_made_here();
    ASSERT_TRUE(writer->set_note({"GEN", 1, 1}, "from the command line"));
    EXPECT_FALSE(writer->changed_elsewhere()) << "its own change is not another's";
    EXPECT_NE(writer->changes_made_here(), written) << "but it counts as its own";
    // The call that reports a change also takes note of it, so the second call answers false until
    // another connection writes again.
    EXPECT_TRUE(reader->changed_elsewhere());
    EXPECT_FALSE(reader->changed_elsewhere());
    EXPECT_EQ(reader->changes_made_here(), read);
    std::vector<VerseMarks> page;
    ASSERT_TRUE(reader->marks_in_range({"GEN", 1, 1}, {"GEN", 1, 31}, page));
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].note, "from the command line");
}

// Each import is one transaction, so an export must see whole rounds. A number of verses that is
// no multiple of 40 would mean it had read into the middle of one.
TEST_F(MarksTest, AnExportWhileAnotherConnectionWritesReadsOneCommittedState) {
    constexpr int kBatch = 40;
    auto exporter = open_store(path());
    ASSERT_TRUE(exporter);
    std::atomic<bool> done{false};
    std::thread writer([this, &done] {
        // The thread opens a connection of its own; sharing the exporter's would not test two
        // programs at work.
        auto store = open_store(path());
        for (int round = 0; store && round < 60; ++round) {
            MarksSet batch;  // one transaction: a bookmark and a note on 40 verses
            for (int v = 1; v <= kBatch; ++v) {
                VerseMarks m = mark("PSA", 1 + round, v);
                // Every round uses its own chapter and its own label, so no batch overwrites
                // another and the totals can be worked out from the number of rounds.
                m.bookmark = true;
                m.labels = {"Runde " + std::to_string(round)};
                m.note = "note";
                batch.verses.push_back(m);
            }
            EXPECT_TRUE(store->import(batch)) << store->error();
        }
        // Set even if the store did not open, since the loop below would otherwise wait without
        // end.
        done = true;
    });
    int exports = 0;
    // The second condition gives at least one export even if the writer is done before the loop
    // begins.
    while (!done || exports == 0) {
        MarksSet set;
        ASSERT_TRUE(exporter->read_all(set)) << exporter->error();
        EXPECT_EQ(set.verses.size() % kBatch, 0u);
        // One label belongs to each 40 verses: after 3 rounds, 3 labels and 120 verses. If labels
        // and verses were read in separate transactions, a round committed between them would
        // break this.
        EXPECT_EQ(set.labels.size() * kBatch, set.verses.size());
        for (const VerseMarks& m : set.verses) {
            ASSERT_TRUE(m.bookmark && m.labels.size() == 1 && m.note == "note");
        }
        ++exports;
    }
    writer.join();
    EXPECT_EQ(everything(*exporter).verses.size(), 60u * kBatch);
}

// ---- The command line --------------------------------------------------------------------

std::string with_data(const TempDir& dir) {
    // XDG_DATA_HOME leads the program to quirn/marks.db below this directory, away from the user's
    // own marks. The blank at the end lets the caller append the action.
    return "env XDG_DATA_HOME='" + dir.path() + "' " + kQrn + " notes ";
}

TEST_F(MarksTest, CommandLineExportsImportsAndRefusesWithOneLine) {
    const std::string qrn = with_data(m_dir);
    const std::string file = m_dir.write("in.json", write_json(sample_set()));
    auto r = shell(qrn + "import " + file);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "6 marks added, 0 changed, 0 there already\n");
    r = shell(qrn + "export");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, write_json(sample_set()));
    // The format follows the name of the file, with no --format given; the export to standard
    // output above is JSON.
    r = shell(qrn + "export " + m_dir.file("out.csv") + " && cat " + m_dir.file("out.csv"));
    EXPECT_EQ(r.out, write_csv(sample_set()));

    // Taken before the refused commands, so that one comparison after the loop covers them all.
    const std::string db = read_file(path());
    const std::pair<std::string, const char*> errors[] = {
        {"import " + m_dir.write("bad.json", "{\"format\":"), "nothing was imported"},
        {"import " + m_dir.file("missing.json"), "No such file"},
        {"export --format xml", "--format is json or csv"},
        {"frobnicate", "unknown action"},
        {"import", "expected FILE"},
    };
    for (const auto& [args, message] : errors) {
        r = shell(qrn + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        // rfind() with position 0 can match at the start alone, so this tests a prefix without
        // searching the whole text.
        EXPECT_EQ(r.err.rfind("qrn: notes: ", 0), 0u) << r.err;
    }
    EXPECT_EQ(read_file(path()), db);

    // A database that does not open: one line, exit 2, the file left as it is.
    TempDir other;
    ASSERT_EQ(mkdir(other.file("quirn").c_str(), 0700), 0);
    other.write("quirn/marks.db", "not a database, but the user's file");
    r = shell(with_data(other) + "export");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(read_file(other.file("quirn/marks.db")), "not a database, but the user's file");
}

// An import killed while it writes leaves the database whole, with every mark committed
// before it and none of the import's.
TEST_F(MarksTest, AnImportKilledHalfWayLeavesEveryEarlierMarkAndNoneOfItsOwn) {
    {
        auto store = open_store(path());
        ASSERT_TRUE(store && store->import(sample_set()));
    }
    MarksSet big;
    // 150 chapters and 176 verses are the largest numbers needed, from the Psalms and PSA 119;
    // english_has_verse() drops the combinations that do not exist. They must go, because reading
    // the file would refuse it at the first of them.
    for (const qrn::BookInfo* b = qrn::canon_begin(); b != qrn::canon_end(); ++b) {
        for (int c = 1; c <= 150; ++c) {
            for (int v = 1; v <= 176; ++v) {
                if (!qrn::english_has_verse(b->code, c, v)) {
                    continue;
                }
                VerseMarks m = mark(b->code, c, v);
                m.bookmark = true;
                m.labels = {"Stapel"};
                // Over 30,000 verses with 240 bytes each are more than 7 MB, enough for the log to
                // pass the 4 MiB mark before the import commits.
                m.note = std::string(240, 'k');
                big.verses.push_back(std::move(m));
            }
        }
    }
    const std::string file = m_dir.write("big.json", write_json(big));
    big = MarksSet{};

    // SQLite keeps its write-ahead log beside the database under this name. Its growth shows from
    // outside how far the import has come.
    const std::string wal = path() + "-wal";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("XDG_DATA_HOME", m_dir.path().c_str(), 1);
        execl(kQrn.c_str(), "qrn", "notes", "import", file.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl() fails. _exit() skips the exit handlers and buffers copied from
        // the parent, which would otherwise run or be written twice.
        _exit(127);
    }
    // Killed once the import's transaction has spilled well into the log.
    bool killed = false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < give_up) {
        struct stat st {};
        if (stat(wal.c_str(), &st) == 0 && st.st_size > (4 << 20)) {
            killed = kill(child, SIGKILL) == 0;
            break;
        }
        // The import ended by itself, and this call has already collected the child. The waitpid()
        // after the loop then fails and leaves status at 0, and the check below stops the test.
        if (waitpid(child, nullptr, WNOHANG) == child) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A sent signal is not enough: kill() also succeeds on a child that has finished but was not
    // yet collected. The status shows that SIGKILL was what ended it.
    ASSERT_TRUE(killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the import ended before it could be killed";

    sqlite3* db = nullptr;
    // Opened through SQLite itself, so the check does not depend on the store's own handling of
    // damage. This first use after the kill also makes SQLite recover from the log, ignoring what
    // was not committed.
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    // The text belongs to the statement and is valid until it is finalized, so it is compared
    // first. A sound database gives the single row "ok".
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);

    auto store = open_store(path());
    ASSERT_TRUE(store);
    // Equality rules out both kinds of error at once: a lost earlier mark and a trace of the
    // import, including its label "Stapel".
    EXPECT_EQ(as_json(everything(*store)), as_json(sample_set()));
}

}  // namespace
