/*
 * Keeps bookmarks with labels, highlights and notes in one SQLite database file. Opening a store
 * checks the file, optionally sets a damaged one aside, turns on the write-ahead log and brings
 * the layout up to date before a MarksStore exists. A change checks its input, takes the write
 * lock through a Transaction, runs cached Statements and commits; leaving early rolls it back.
 * Range, verse and whole-store reads fetch the three kinds of mark separately and merge them per
 * verse in the database's byte order of book codes, and lists for callers are then put in
 * canonical order. A failed call leaves its message in m_error, and the connection, the statement
 * cache and the last SQLite message are shared by the methods, so a store serves one thread at a
 * time.
 */
#include "marks/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <utility>

#include "books/canon.h"
#include "files/lookup.h"
#include "files/paths.h"
#include "files/replace.h"
#include "files/userdirs.h"
#include "textdirs/textdirs.h"

namespace qrn::marks {
namespace {

// A milder wait than a user would notice for a lock another program holds (an import).
constexpr int kBusyMilliseconds = 5000;

// The layout, one step per version: step i turns version i into version i + 1. A later
// version appends its step; a database is brought up to date in one transaction at open.
const char* const kSchemaSteps[] = {
    // 1: labels, bookmarks and their labels, highlights, notes.
    "CREATE TABLE label ("
    "  id INTEGER PRIMARY KEY,"
    "  name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE bookmark ("
    "  id INTEGER PRIMARY KEY,"
    "  book TEXT NOT NULL,"
    "  chapter INTEGER NOT NULL,"
    "  verse INTEGER NOT NULL,"
    "  created INTEGER NOT NULL,"
    "  UNIQUE (book, chapter, verse));"
    "CREATE TABLE bookmark_label ("
    "  bookmark INTEGER NOT NULL REFERENCES bookmark (id) ON DELETE CASCADE,"
    "  label INTEGER NOT NULL REFERENCES label (id) ON DELETE CASCADE,"
    "  PRIMARY KEY (bookmark, label)) WITHOUT ROWID;"
    "CREATE INDEX bookmark_label_by_label ON bookmark_label (label);"
    "CREATE TABLE highlight ("
    "  book TEXT NOT NULL,"
    "  chapter INTEGER NOT NULL,"
    "  verse INTEGER NOT NULL,"
    "  colour INTEGER NOT NULL CHECK (colour BETWEEN 1 AND 6),"
    "  modified INTEGER NOT NULL,"
    "  PRIMARY KEY (book, chapter, verse)) WITHOUT ROWID;"
    "CREATE TABLE note ("
    "  id INTEGER PRIMARY KEY,"
    "  book TEXT NOT NULL,"
    "  chapter INTEGER NOT NULL,"
    "  verse INTEGER NOT NULL,"
    "  text TEXT NOT NULL CHECK (text <> ''),"
    "  modified INTEGER NOT NULL,"
    "  UNIQUE (book, chapter, verse));",
};
// migrate() indexes the steps by version up to kSchemaVersion, so a version raised without its
// step would read past the array. This stops the build instead.
static_assert(sizeof kSchemaSteps / sizeof kSchemaSteps[0] == kSchemaVersion,
              "one schema step per version");

// Marks of a range of verses in one book; the same without the range for the whole store.
#define QRN_RANGE " book = ?1 AND (chapter, verse) BETWEEN (?2, ?3) AND (?4, ?5) "
// The macro opens with a space, so the text reads "b. book = ?1", which SQL accepts; chapter and
// verse need no prefix because no other joined table has them. The row comparison is by chapter
// first: 3:16 to 4:2 takes in 3:20 and 4:1 but not 4:3. A bookmark with two labels gives two rows,
// and one without labels gives a single row with a NULL name, thanks to the LEFT JOINs.
const char kBookmarksInRange[] =
    "SELECT b.book, b.chapter, b.verse, b.created, l.name FROM bookmark b"
    " LEFT JOIN bookmark_label bl ON bl.bookmark = b.id LEFT JOIN label l ON l.id = bl.label"
    " WHERE b." QRN_RANGE "ORDER BY b.chapter, b.verse, l.name";
// The columns stand in the order collect() reads them by number: the key in 0 to 2, then the
// value, then the time. The three range queries take the same five parameters, so one binding
// serves them all.
const char kHighlightsInRange[] =
    "SELECT book, chapter, verse, colour, modified FROM highlight WHERE" QRN_RANGE
    "ORDER BY chapter, verse";
// The range names a single book, so ordering by chapter and verse is already store order, which
// merge_sorted() relies on.
const char kNotesInRange[] = "SELECT book, chapter, verse, text, modified FROM note WHERE" QRN_RANGE
                             "ORDER BY chapter, verse";
#undef QRN_RANGE
// Without a range the book has to lead the ordering. SQLite compares the codes as bytes, the same
// order store_less() uses, so "1SA" comes before "GEN". The rows of one bookmark stay next to each
// other, which collect() needs to gather its labels.
const char kAllBookmarks[] =
    "SELECT b.book, b.chapter, b.verse, b.created, l.name FROM bookmark b"
    " LEFT JOIN bookmark_label bl ON bl.bookmark = b.id LEFT JOIN label l ON l.id = bl.label"
    " ORDER BY b.book, b.chapter, b.verse, l.name";
const char kAllHighlights[] =
    "SELECT book, chapter, verse, colour, modified FROM highlight ORDER BY book, chapter, verse";
const char kAllNotes[] =
    "SELECT book, chapter, verse, text, modified FROM note ORDER BY book, chapter, verse";

// Decides between a file that may be set aside and a failure that may pass, such as a lock or a
// full disk. Extended codes carry the primary one in their low byte: SQLITE_CORRUPT_VTAB is 267,
// and 267 & 0xff is 11, SQLITE_CORRUPT. The short read is compared in full, because its primary
// code is the general SQLITE_IOERR, which does not by itself mean damage.
bool is_damage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || code == SQLITE_IOERR_SHORT_READ;
}

std::int64_t now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Store order: book codes as bytes, then chapter, then verse (what ORDER BY book gives).
bool store_less(const VerseKey& a, const VerseKey& b) {
    // This must agree with the ORDER BY of the queries above. If the two differed, merge_sorted()
    // would miss equal keys and leave one verse split over several entries.
    if (a.book != b.book) {
        return a.book < b.book;
    }
    return a.chapter != b.chapter ? a.chapter < b.chapter : a.verse < b.verse;
}

// Merges `more` into `into`, both in store order, one entry per verse; the marks of one
// verse in both become one entry.
// Puts marks into canonical order (canonical_less), each book looked up once per run of its
// marks rather than at every comparison.
void sort_canonically(std::vector<VerseMarks>& marks) {
    // Sorts small pairs of packed key and position instead of the marks themselves, which hold
    // strings and vectors and cost more to move. The marks are then moved once each into their
    // place.
    std::vector<std::pair<std::uint64_t, std::size_t>> order;
    order.reserve(marks.size());
    const std::string* code = nullptr;
    std::uint64_t book = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const VerseKey& key = marks[i].key;
        // The pointer refers to a key inside marks, which stays valid because nothing is moved
        // until the loop is done. The input usually comes in store order, where the verses of a
        // book stand together, so a lookup happens once per run.
        if (code == nullptr || *code != key.book) {
            const BookInfo* info = book_by_code(key.book);
            // A book outside the canon has no index to pack, so the whole list is sorted by
            // canonical_less() instead and the pairs gathered so far are dropped.
            if (info == nullptr || !valid_key(key)) {  // not ours: the slow way
                std::stable_sort(marks.begin(), marks.end(),
                                 [](const VerseMarks& a, const VerseMarks& b) {
                                     return canonical_less(a.key, b.key);
                                 });
                return;
            }
            code = &key.book;
            book = canonical_index(*info);
        }
        // A number up to kMaxNumber, 999, fits in 10 bits, which hold up to 1023, so comparing the
        // packed values compares book, chapter and verse in turn. For 3:16 the low 20 bits are 3 *
        // 1024 + 16 = 3088, and 4:1 gives 4097, which sorts after it.
        order.emplace_back(
            (book << 20) | (std::uint64_t(key.chapter) << 10) | std::uint64_t(key.verse), i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<VerseMarks> sorted;
    sorted.reserve(marks.size());
    for (const auto& o : order) {
        sorted.push_back(std::move(marks[o.second]));
    }
    marks = std::move(sorted);
}

// Walks both lists once, taking the smaller key each time. For a verse in both, the entry of
// `into` is the base and only a highlight or note is taken over from `more`. A bookmark in `more`
// would be lost there, so the list with the bookmarks has to be merged in first, as collect()
// does.
void merge_sorted(std::vector<VerseMarks>& into, std::vector<VerseMarks>&& more) {
    if (more.empty()) {
        return;
    }
    if (into.empty()) {
        into = std::move(more);
        return;
    }
    std::vector<VerseMarks> merged;
    merged.reserve(into.size() + more.size());
    auto a = into.begin(), b = more.begin();
    while (a != into.end() || b != more.end()) {
        // The end tests come before the comparisons so that an iterator at its end is not
        // dereferenced. When neither key is less than the other, they are equal and the last
        // branch joins them.
        if (b == more.end() || (a != into.end() && store_less(a->key, b->key))) {
            merged.push_back(std::move(*a++));
        } else if (a == into.end() || store_less(b->key, a->key)) {
            merged.push_back(std::move(*b++));
        } else {
            VerseMarks m = std::move(*a++);
            if (b->highlight != Colour::None) {
                m.highlight = b->highlight;
                m.highlight_modified = b->highlight_modified;
            }
            if (!b->note.empty()) {
                m.note = std::move(b->note);
                m.note_modified = b->note_modified;
            }
            ++b;
            merged.push_back(std::move(m));
        }
    }
    into = std::move(merged);
}

// "marks.db.damaged-20261216-143005", with "-2", "-3", ... when that name is taken.
std::string aside_name(const std::string& path) {
    // The stamp has a resolution of one second, so two files set aside within the same second
    // would get one name; the loop counts up until it finds a name not present.
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    for (int n = 2; files::presence(name) == files::Presence::kPresent; ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

}  // namespace

// An empty result means there is no directory for the user's data; open() turns an empty path into
// an error message.
std::string default_marks_path() {
    const std::string dir = cli::user_text_directory();
    return dir.empty() ? "" : dir + "/marks.db";
}

// ---- Statements and transactions ----------------------------------------------------------

// A prepared statement of the store's cache (keyed by the address of its text, a literal),
// reset when the handle goes. One handle per statement text is alive at a time.
class MarksStore::Statement {
  public:
    // Compares pointers, not texts, so the SQL must be a literal or another string that outlives
    // the store. Equal texts at two addresses merely take two places in the cache.
    Statement(MarksStore& store, const char* sql) : m_store(store) {
        for (const auto& [text, stmt] : store.m_statements) {
            if (text == sql) {
                m_stmt = stmt;
                return;
            }
        }
        // The persistent flag tells SQLite that the statement will be kept for long. A statement
        // that cannot be prepared is not cached, so the next handle tries again; until then this
        // handle ignores its binds and its step() returns an error, which lets callers chain calls
        // and test only the end result.
        if (sqlite3_prepare_v3(store.m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) !=
            SQLITE_OK) {
            store.m_sqlite_error = sqlite3_errmsg(store.m_db);
            m_stmt = nullptr;
            return;
        }
        store.m_statements.emplace_back(sql, m_stmt);
    }
    // The statement stays in the cache for the next user, so it is wound back and its values
    // dropped. The reset also ends a read left halfway, as when a caller takes one row and stops.
    ~Statement() {
        if (m_stmt) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    Statement& bind(int i, std::int64_t value) {
        if (m_stmt) {
            sqlite3_bind_int64(m_stmt, i, value);
        }
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may be a temporary that is gone
    // before the statement runs.
    Statement& bind(int i, const std::string& value) {
        if (m_stmt) {
            sqlite3_bind_text(m_stmt, i, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
        }
        return *this;
    }
    // Fixes parameters 1 to 3 as book, chapter and verse. Statements used with it number their own
    // values from ?4.
    Statement& bind_key(const VerseKey& key) {
        return bind(1, key.book).bind(2, key.chapter).bind(3, key.verse);
    }
    // SQLITE_ROW, SQLITE_DONE or an error code, whose message the store keeps.
    int step() {
        // The message is saved at once because later calls on the connection, the rollback among
        // them, can replace it. fail() then reports the saved one.
        const int code = m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR;
        if (code != SQLITE_ROW && code != SQLITE_DONE) {
            m_store.m_sqlite_error = sqlite3_errmsg(m_store.m_db);
        }
        return code;
    }
    // Runs a statement that returns no rows; false on an error.
    bool run() { return step() == SQLITE_DONE; }
    // The column readers need a current row: they may be called only after step() has returned
    // SQLITE_ROW and before the handle goes.
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    std::string text(int column) const {
        // The text is fetched before its length is asked for, since the byte count is that of the
        // form last converted to. Taking the length from SQLite also keeps a text with a zero byte
        // whole. NULL reads as an empty string, so is_null() is there to tell the two apart.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)))
                 : std::string();
    }
    bool is_null(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    VerseKey key() const {
        return {text(0), static_cast<int>(integer(1)), static_cast<int>(integer(2))};
    }

  private:
    MarksStore& m_store;
    sqlite3_stmt* m_stmt = nullptr;
};

// BEGIN IMMEDIATE (a change: the write lock first, so that two programs never deadlock on
// upgrading a read lock) or BEGIN (a read: one snapshot for all its queries). Rolled back
// unless committed.
class MarksStore::Transaction {
  public:
    Transaction(MarksStore& store, bool write) : m_store(store) {
        m_begun = sqlite3_exec(store.m_db, write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr,
                               nullptr) == SQLITE_OK;
    }
    ~Transaction() {
        // SQLite rolls a transaction back by itself after some errors, such as a full disk. Being
        // in autocommit mode again shows that it did, or that the commit went through, and then
        // there is nothing left to roll back.
        if (m_begun && !sqlite3_get_autocommit(m_store.m_db)) {
            sqlite3_exec(m_store.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool begun() const { return m_begun; }
    // After a failed commit the transaction may still be open, so the destructor's rollback still
    // applies and the change is not left hanging on the connection.
    bool commit() {
        if (sqlite3_exec(m_store.m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
            return true;
        }
        m_store.m_sqlite_error = sqlite3_errmsg(m_store.m_db);
        return false;
    }

  private:
    MarksStore& m_store;
    bool m_begun;
};

// ---- Opening -------------------------------------------------------------------------------

namespace {

// Why a database that SQLite could open is not one this program may write: "" when it is.
// `code` is then SQLite's error, or SQLITE_NOTADB or SQLITE_CORRUPT when the file is not one
// of ours. Only reads here, so a file that is not ours is left exactly as it was.
std::string check_database(sqlite3* db, int& code) {
    sqlite3_stmt* stmt = nullptr;
    // The layout number is read first, since a layout from a newer program is not to be judged any
    // further here. This is also the first real read of the file, so a file that is no database at
    // all shows itself at this point and not when it is opened.
    code = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
    int version = 0;
    if (code == SQLITE_OK && (code = sqlite3_step(stmt)) == SQLITE_ROW) {
        version = sqlite3_column_int(stmt, 0);
        code = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (code != SQLITE_OK) {
        return sqlite3_errmsg(db);
    }
    if (version > kSchemaVersion) {
        code = SQLITE_NOTADB;  // not for this program to write
        return "made by a newer version of the program (layout " + std::to_string(version) +
               "; this one knows up to " + std::to_string(kSchemaVersion) + ")";
    }
    std::string problem;
    stmt = nullptr;
    code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (code == SQLITE_OK) {
        // A sound database gives the single row "ok". Otherwise the first row becomes the message,
        // but the loop runs on to the end so that `code` tells whether the check itself completed.
        while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* row = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            if (problem.empty() && row && std::string(row) != "ok") {
                problem = std::string("damaged: ") + row;
            }
        }
    }
    sqlite3_finalize(stmt);
    if (code == SQLITE_DONE) {
        code = SQLITE_OK;
    }
    if (code != SQLITE_OK) {
        return sqlite3_errmsg(db);
    }
    if (!problem.empty()) {
        // The check reports damage as ordinary rows without an error code. Setting the code here
        // is what makes is_damage() see it.
        code = SQLITE_CORRUPT;
        return problem;
    }
    if (version == 0) {
        // A database of layout 0 is a new, empty one; one that holds tables is another
        // program's.
        stmt = nullptr;
        // An empty file, such as one just created, also has layout 0 but no tables, and passes.
        // The count separates it from a database of another program that never set user_version;
        // migrating that one would add tables to a stranger's file.
        code = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
        const bool has_tables = code == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW &&
                                sqlite3_column_int(stmt, 0) > 0;
        sqlite3_finalize(stmt);
        if (has_tables) {
            code = SQLITE_NOTADB;
            return "not a database of marks";
        }
    }
    code = SQLITE_OK;
    return "";
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Brings the layout up to date in one transaction (another program may do the same at the
// same moment: the version is read again under the write lock).
bool migrate(sqlite3* db, std::string& error) {
    // The lock is taken before the version is read. If two programs open a new database together,
    // the second waits, then reads version 1 instead of 0 and runs no step, where CREATE TABLE
    // would otherwise fail.
    if (!exec(db, "BEGIN IMMEDIATE")) {
        error = sqlite3_errmsg(db);
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        version = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    // A version that could not be read stays -1 and is refused here. The bounds also keep the
    // index into kSchemaSteps inside the array. With one step, version 0 runs kSchemaSteps[0] and
    // version 1 runs nothing.
    bool ok = version >= 0 && version <= kSchemaVersion;
    for (int v = version; ok && v < kSchemaVersion; ++v) {
        ok = exec(db, kSchemaSteps[v]);
    }
    if (ok && version < kSchemaVersion) {
        const std::string set = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
        ok = exec(db, set.c_str());
    }
    if (ok && exec(db, "COMMIT")) {
        return true;
    }
    // The message is taken before the rollback, which would replace it.
    error =
        version > kSchemaVersion ? "made by a newer version of the program" : sqlite3_errmsg(db);
    exec(db, "ROLLBACK");
    return false;
}

// Damaged means that the file itself is at fault, so that setting it aside can help. Failed means
// that the surroundings are, such as a lock or a directory that cannot be made, and the file is
// then left in place.
enum class Outcome { Open, Damaged, Failed };

// Opens and checks the database, then readies it for writing. `why` says what is wrong.
Outcome open_database(const std::string& path, sqlite3*& db, std::string& why) {
    db = nullptr;
    const files::Kind kind = files::kind(path);
    if (kind == files::Kind::kDirectory || kind == files::Kind::kOther) {
        why = kind == files::Kind::kDirectory ? "a directory, not a database" : "not a file";
        return Outcome::Damaged;
    }
    // The directory part keeps its closing separator. It is empty for a bare file name, and then
    // there is no directory to make.
    const std::string dir = path.substr(0, files::last_separator(path) + 1);
    if (!dir.empty() && !files::make_private_directories(dir, why)) {
        return Outcome::Failed;
    }
    // The user's notes are for the user alone: a new database is made 0600 here, as SQLite
    // would make it 0644, and its journal files take the mode of the database.
    files::create_private_file(path);
    // A store is used by one thread at a time: SQLite need not lock the connection at each call.
    int code =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code == SQLITE_OK) {
        // Extended codes have to be on before the check, because is_damage() looks for the
        // extended SQLITE_IOERR_SHORT_READ. The check comes before the journal mode is changed
        // below, since that change writes to the file.
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyMilliseconds);
        why = check_database(db, code);
    } else {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    }
    if (code != SQLITE_OK || !why.empty()) {
        if (why.empty()) {
            why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        }
        // SQLite can hand back a connection even when opening fails, and it must still be closed;
        // closing a null one does nothing.
        sqlite3_close(db);
        db = nullptr;
        return is_damage(code) ? Outcome::Damaged : Outcome::Failed;
    }
    // WAL: a change is committed by one synced append, readers never block the writer, and
    // a reader sees one committed state. FULL: the log is synced at every commit.
    sqlite3_stmt* stmt = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        wal = mode && std::string(mode) == "wal";
    }
    sqlite3_finalize(stmt);
    // Foreign keys are off by default, are set per connection and cannot be switched inside a
    // transaction, so this stands before migrate(). Without them ON DELETE CASCADE would do
    // nothing, and deleting a bookmark or label would leave its rows in bookmark_label.
    if (!wal || !exec(db, "PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON")) {
        why = wal ? sqlite3_errmsg(db) : "cannot keep a write-ahead log here";
    } else if (!migrate(db, why)) {
        why = "cannot be readied: " + why;
    }
    if (!why.empty()) {
        sqlite3_close(db);
        db = nullptr;
        return Outcome::Failed;
    }
    return Outcome::Open;
}

// Renames the database and its log files aside, together, so that they stay one database.
bool set_aside(const std::string& path, std::string& aside, std::string& error) {
    // `aside` is filled even when the rename fails, since the error message names it. The caller
    // must have no connection open on the path; open_database() has closed its own by then.
    aside = aside_name(path);
    if (const std::error_code failure = files::rename_file(path, aside)) {
        error = path + ": cannot be set aside as " + aside + ": " + failure.message();
        return false;
    }
    // The copy set aside holds the user's notes as much as the database did.
    files::make_private(aside);
    // SQLite finds a log by the database's name plus the suffix, so the log files take the new
    // name with the same suffix. A log left behind would lie next to the new database made at the
    // old path.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (files::presence(from) == files::Presence::kPresent &&
            !files::rename_file(from, aside + suffix)) {
            files::make_private(aside + suffix);
        }
    }
    return true;
}

}  // namespace

// Gives back a store or an error. With OnDamage::SetAside a damaged file is renamed and a second
// attempt creates a new database at the same path; there is no third. set_aside_as stays filled
// even if the second attempt fails, so the caller can still tell the user where the old file went.
MarksStore::Opened MarksStore::open(const std::string& path, OnDamage on_damage) {
    Opened result;
    if (path.empty()) {
        result.error = "no directory for the user's marks: neither XDG_DATA_HOME nor HOME is set";
        return result;
    }
    sqlite3* db = nullptr;
    std::string why;
    Outcome outcome = open_database(path, db, why);
    if (outcome == Outcome::Damaged && on_damage == OnDamage::SetAside) {
        std::string aside;
        if (!set_aside(path, aside, result.error)) {
            return result;
        }
        result.set_aside_as = aside;
        result.set_aside_reason = why;
        outcome = open_database(path, db, why);
    }
    switch (outcome) {
        case Outcome::Open:
            result.store.reset(new MarksStore(db, path));
            // The first call only records the current data version. Without it the first real
            // question would compare with a version that was never read.
            result.store->changed_elsewhere();  // the state seen from now on
            break;
        case Outcome::Damaged:
            result.error = path + ": " + why + "; the file was left as it is";
            break;
        case Outcome::Failed:
            result.error = path + ": " + why;
            break;
    }
    return result;
}

// Takes over the connection, which must already be checked and migrated; the destructor closes it.
MarksStore::MarksStore(sqlite3* db, std::string path) : m_db(db), m_path(std::move(path)) {}

MarksStore::~MarksStore() {
    // SQLite refuses to close a connection that still has prepared statements, so the cache is
    // emptied first.
    for (const auto& entry : m_statements) {
        sqlite3_finalize(entry.second);
    }
    sqlite3_close(m_db);
}

// For a database call that failed: joins the path, what was not done and SQLite's reason. The
// saved message is preferred and then cleared, so that it cannot turn up in a later, unrelated
// error. Returning false lets callers write "return fail(...)".
bool MarksStore::fail(const std::string& what) {
    m_error = m_path + ": " + what + ": " +
              (m_sqlite_error.empty() ? std::string(sqlite3_errmsg(m_db)) : m_sqlite_error);
    m_sqlite_error.clear();
    return false;
}

// For input that is not acceptable. There is no SQLite error then, so the message stands alone
// without the path.
bool MarksStore::refuse(const std::string& what) {
    m_error = what;
    return false;
}

// ---- Changes ---------------------------------------------------------------------------

bool MarksStore::set_bookmark(const VerseKey& key) {
    if (!valid_key(key)) {
        return refuse("not a verse: " + key_text(key));
    }
    // Setting a bookmark that exists succeeds and changes nothing: its creation time and its
    // labels stay.
    Transaction t(*this, true);
    std::int64_t id = 0;
    if (!t.begun() || !bookmark_id(key, true, now(), id) || !t.commit()) {
        return fail("the bookmark was not set");
    }
    return true;
}

bool MarksStore::remove_bookmark(const VerseKey& key) {
    return delete_marks({key}, kBookmark);
}

bool MarksStore::set_labels(const VerseKey& key, const std::vector<std::string>& labels) {
    // bookmark_created stays 0, so a new bookmark gets the present time and an existing one keeps
    // its own. The labels given replace those the bookmark had; an empty list takes them all off
    // but leaves the bookmark.
    VerseMarks m;
    m.key = key;
    m.bookmark = true;
    m.labels = labels;
    return set_labels_of({m});
}

bool MarksStore::rename_label(const std::string& from, const std::string& to,
                              std::vector<VerseMarks>* carried) {
    if (carried) {
        carried->clear();
    }
    if (!valid_label(to)) {
        return refuse("not a label name: " + quote(to));
    }
    Transaction t(*this, true);
    if (!t.begun()) {
        return fail("the label was not renamed");
    }
    // The braces below end each lookup before the next begins. Both use the same text, which the
    // compiler may store once, and then two live handles would share one cached statement.
    std::int64_t from_id = 0, to_id = 0;
    {
        Statement find(*this, "SELECT id FROM label WHERE name = ?1");
        if (find.bind(1, from).step() != SQLITE_ROW) {
            return refuse("no label " + quote(from));
        }
        from_id = find.integer(0);
    }
    if (from == to) {
        return true;
    }
    // Read before anything changes, so the list holds the full set of labels as it was, the old
    // name included. That is the form set_labels_of() takes, which replaces whole sets.
    if (carried && !bookmarks_with_label(from, true, *carried)) {
        return fail("the label was not renamed");
    }
    bool ok;
    {
        Statement find(*this, "SELECT id FROM label WHERE name = ?1");
        const int found = find.bind(1, to).step();
        // SQLite numbers these rows from 1, so 0 can stand for "no such label".
        to_id = found == SQLITE_ROW ? find.integer(0) : 0;
        ok = found == SQLITE_ROW || found == SQLITE_DONE;
    }
    if (ok && to_id == 0) {
        ok = Statement(*this, "UPDATE label SET name = ?2 WHERE id = ?1")
                 .bind(1, from_id)
                 .bind(2, to)
                 .run();
    } else if (ok) {
        // The new name exists already, so the two labels become one. Say bookmark 7 carries label
        // 1 and label 2 and 1 is renamed to 2: the row (7, 2) is there already and is ignored, a
        // bookmark with label 1 alone gains label 2, and deleting label 1 removes its own rows by
        // cascade.
        ok = Statement(*this,
                       "INSERT OR IGNORE INTO bookmark_label"
                       " SELECT bookmark, ?2 FROM bookmark_label WHERE label = ?1")
                 .bind(1, from_id)
                 .bind(2, to_id)
                 .run() &&
             Statement(*this, "DELETE FROM label WHERE id = ?1").bind(1, from_id).run();
    }
    if (!ok || !t.commit()) {
        return fail("the label was not renamed");
    }
    return true;
}

bool MarksStore::set_labels_of(const std::vector<VerseMarks>& bookmarks,
                               const std::vector<std::string>& made) {
    // All input is checked before the write lock is taken, so a refusal leaves the database
    // untouched and names the value at fault.
    for (const VerseMarks& m : bookmarks) {
        if (!valid_key(m.key)) {
            return refuse("not a verse: " + key_text(m.key));
        }
        for (const std::string& name : m.labels) {
            if (!valid_label(name)) {
                return refuse("not a label name: " + quote(name));
            }
        }
    }
    Transaction t(*this, true);
    bool ok = t.begun();
    // Creates the labels in `made` even if no bookmark in the list carries them. Once `ok` is
    // false the remaining steps are skipped, and the transaction is rolled back at the end.
    for (const std::string& name : made) {
        std::int64_t label = 0;
        ok = ok && valid_label(name) && label_id(name, label);
    }
    // Replaces the labels of each bookmark: its old links go first, then the given ones are added.
    // A bookmark not yet there is made with the time it brings, or the present one if it has none.
    // A name listed twice is linked once, because the second insert is ignored.
    for (const VerseMarks& m : bookmarks) {
        std::int64_t id = 0;
        ok = ok &&
             bookmark_id(m.key, true, m.bookmark_created > 0 ? m.bookmark_created : now(), id) &&
             Statement(*this, "DELETE FROM bookmark_label WHERE bookmark = ?1").bind(1, id).run();
        for (std::size_t i = 0; ok && i < m.labels.size(); ++i) {
            std::int64_t label = 0;
            ok = label_id(m.labels[i], label) &&
                 Statement(*this, "INSERT OR IGNORE INTO bookmark_label VALUES (?1, ?2)")
                     .bind(1, id)
                     .bind(2, label)
                     .run();
        }
    }
    if (!ok || !t.commit()) {
        return fail("the labels were not set");
    }
    return true;
}

bool MarksStore::delete_label(const std::string& name, std::vector<VerseMarks>* removed) {
    Transaction t(*this, true);
    if (!t.begun()) {
        return fail("the label was not deleted");
    }
    // The bookmarks are listed before the delete, since the cascade removes the links that
    // identify them. The bookmarks themselves stay. Each entry carries just the deleted label, so
    // passing the list to restore() adds that label again without touching the others. A name that
    // does not exist deletes nothing and still succeeds.
    std::vector<VerseMarks> carried;
    if (!bookmarks_with_label(name, false, carried) ||
        !Statement(*this, "DELETE FROM label WHERE name = ?1").bind(1, name).run() || !t.commit()) {
        return fail("the label was not deleted");
    }
    if (removed) {
        *removed = std::move(carried);
    }
    return true;
}

bool MarksStore::bookmarks_with_label(const std::string& name, bool every_label,
                                      std::vector<VerseMarks>& out) {
    out.clear();
    // The label table is joined twice: `named` picks the bookmarks that carry this label, and `l`
    // lists all the labels of each. A bookmark with three labels gives three rows in a row, which
    // the loop folds into one entry.
    Statement find(*this,
                   "SELECT b.book, b.chapter, b.verse, b.created, l.name FROM bookmark b"
                   " JOIN bookmark_label mine ON mine.bookmark = b.id"
                   " JOIN label named ON named.id = mine.label AND named.name = ?1"
                   " JOIN bookmark_label bl ON bl.bookmark = b.id"
                   " JOIN label l ON l.id = bl.label"
                   " ORDER BY b.book, b.chapter, b.verse, l.name");
    find.bind(1, name);
    int code;
    while ((code = find.step()) == SQLITE_ROW) {
        VerseKey key = find.key();
        if (out.empty() || out.back().key != key) {
            VerseMarks m;
            m.key = std::move(key);
            m.bookmark = true;
            m.bookmark_created = find.integer(3);
            if (!every_label) {
                m.labels = {name};
            }
            out.push_back(std::move(m));
        }
        if (every_label) {
            out.back().labels.push_back(find.text(4));
        }
    }
    // An error halfway would leave a partial list, so nothing is handed out.
    if (code != SQLITE_DONE) {
        out.clear();
        return false;
    }
    sort_canonically(out);
    return true;
}

bool MarksStore::set_highlight(const VerseKey& key, Colour colour) {
    if (!valid_key(key)) {
        return refuse("not a verse: " + key_text(key));
    }
    if (colour == Colour::None) {
        return delete_marks({key}, kHighlight);
    }
    if (static_cast<int>(colour) < 1 || static_cast<int>(colour) > kColourCount) {
        return refuse("not a highlight colour");
    }
    // The values go in by position, so they depend on the column order of the layout: key, colour,
    // modified. A verse has one highlight, and setting another colour overwrites the row together
    // with its time.
    Transaction t(*this, true);
    if (!t.begun() ||
        !Statement(*this,
                   "INSERT INTO highlight VALUES (?1, ?2, ?3, ?4, ?5)"
                   " ON CONFLICT (book, chapter, verse) DO UPDATE"
                   " SET colour = excluded.colour, modified = excluded.modified")
             .bind_key(key)
             .bind(4, static_cast<int>(colour))
             .bind(5, now())
             .run() ||
        !t.commit()) {
        return fail("the highlight was not set");
    }
    return true;
}

bool MarksStore::set_note(const VerseKey& key, const std::string& text) {
    if (!valid_key(key)) {
        return refuse("not a verse: " + key_text(key));
    }
    // An empty note is the same as none, and the table's CHECK would reject it, so it becomes a
    // deletion. Deleting a note that is not there succeeds.
    if (text.empty()) {
        return delete_marks({key}, kNote);
    }
    if (!valid_utf8(text)) {
        return refuse("the note is not UTF-8 text");
    }
    // The update keeps the row and its id and replaces the text and the time.
    Transaction t(*this, true);
    if (!t.begun() ||
        !Statement(*this,
                   "INSERT INTO note (book, chapter, verse, text, modified)"
                   " VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (book, chapter, verse) DO UPDATE"
                   " SET text = excluded.text, modified = excluded.modified")
             .bind_key(key)
             .bind(4, text)
             .bind(5, now())
             .run() ||
        !t.commit()) {
        return fail("the note was not saved");
    }
    return true;
}

bool MarksStore::delete_marks(const std::vector<VerseKey>& keys, unsigned kinds,
                              std::vector<VerseMarks>* removed) {
    Transaction t(*this, true);
    if (!t.begun()) {
        return fail("nothing was deleted");
    }
    std::vector<VerseMarks> gone;
    // Each verse is read before it is deleted, under the same write lock, so what is reported is
    // exactly what was removed. A key given twice finds nothing the second time and is not
    // reported again.
    for (const VerseKey& key : keys) {
        VerseMarks m;
        if (!read_verse(key, m)) {
            return fail("nothing was deleted");
        }
        bool ok = true;
        if (kinds & kBookmark) {
            // The links to labels go by cascade; the labels stay in the store even when no
            // bookmark carries them any more.
            ok = ok && Statement(*this,
                                 "DELETE FROM bookmark WHERE book = ?1 AND chapter = ?2"
                                 " AND verse = ?3")
                           .bind_key(key)
                           .run();
        } else {
            // Kinds not asked for are blanked in the report, because they are still in the
            // database. With only kNote asked for, a verse with a highlight and a note is reported
            // with its note alone, and a verse with only a highlight is left out.
            m.bookmark = false;
            m.labels.clear();
        }
        if (kinds & kHighlight) {
            ok = ok && Statement(*this,
                                 "DELETE FROM highlight WHERE book = ?1 AND chapter = ?2"
                                 " AND verse = ?3")
                           .bind_key(key)
                           .run();
        } else {
            m.highlight = Colour::None;
        }
        if (kinds & kNote) {
            ok = ok && Statement(*this,
                                 "DELETE FROM note WHERE book = ?1 AND chapter = ?2"
                                 " AND verse = ?3")
                           .bind_key(key)
                           .run();
        } else {
            m.note.clear();
        }
        if (!ok) {
            return fail("nothing was deleted");
        }
        if (!m.empty()) {
            m.key = key;
            gone.push_back(std::move(m));
        }
    }
    // The caller's list is filled only after the commit, so it never names marks that are still
    // there.
    if (!t.commit()) {
        return fail("nothing was deleted");
    }
    if (removed) {
        *removed = std::move(gone);
    }
    return true;
}

bool MarksStore::restore(const std::vector<VerseMarks>& marks) {
    // Goes by the rules of import(): labels are added to those present, and a highlight or note
    // changed later than the restored one stays.
    MarksSet set;
    set.verses = marks;
    return import(set);
}

bool MarksStore::import(const MarksSet& set, ImportCounts* counts) {
    // The whole set is checked before the transaction begins, so one bad entry refuses it all and
    // the message names that entry.
    for (const std::string& name : set.labels) {
        if (!valid_label(name)) {
            return refuse("not a label name: " + quote(name));
        }
    }
    for (const VerseMarks& m : set.verses) {
        if (!valid_key(m.key)) {
            return refuse("not a verse: " + key_text(m.key));
        }
        for (const std::string& name : m.labels) {
            if (!valid_label(name)) {
                return refuse("not a label name: " + quote(name));
            }
        }
        if (!valid_utf8(m.note)) {
            return refuse(key_text(m.key) + ": the note is not UTF-8 text");
        }
    }
    Transaction t(*this, true);
    if (!t.begun()) {
        return fail("nothing was imported");
    }
    // Counted apart from the caller's counts, which are filled only once the import is committed.
    // A verse with a bookmark, a highlight and a note counts three times, once for each mark.
    ImportCounts done;
    for (const std::string& name : set.labels) {
        std::int64_t id = 0;
        if (!label_id(name, id)) {
            return fail("nothing was imported");
        }
    }
    for (const VerseMarks& m : set.verses) {
        if (!merge(m, done)) {
            return fail("nothing was imported");
        }
    }
    if (!t.commit()) {
        return fail("nothing was imported");
    }
    if (counts) {
        *counts = done;
    }
    return true;
}

// One verse's marks merged into the store, inside the caller's transaction.
bool MarksStore::merge(const VerseMarks& m, ImportCounts& counts) {
    // Marks that come without a time of their own get this one. Times of 0 or less count as
    // missing.
    const std::int64_t time = now();
    if (m.bookmark) {
        std::int64_t id = 0;
        bool made = false;
        if (!bookmark_id(m.key, true, m.bookmark_created > 0 ? m.bookmark_created : time, id,
                         &made)) {
            return false;
        }
        bool labelled = false;
        for (const std::string& name : m.labels) {
            std::int64_t label = 0;
            if (!label_id(name, label) ||
                !Statement(*this, "INSERT OR IGNORE INTO bookmark_label VALUES (?1, ?2)")
                     .bind(1, id)
                     .bind(2, label)
                     .run()) {
                return false;
            }
            // sqlite3_changes() speaks of the last insert completed, here the link and not the
            // label before it. It is 0 when the link was there and the insert was ignored.
            labelled = labelled || sqlite3_changes(m_db) > 0;
        }
        // One count per bookmark: added if it is new, whatever labels it brought; changed if an
        // existing one gained at least one label; kept otherwise. An existing bookmark keeps its
        // creation time.
        ++(made ? counts.added : labelled ? counts.changed : counts.kept);
    }
    if (m.highlight != Colour::None &&
        !merge_later("SELECT colour = ?4, modified FROM highlight"
                     " WHERE book = ?1 AND chapter = ?2 AND verse = ?3",
                     "INSERT OR REPLACE INTO highlight VALUES (?1, ?2, ?3, ?4, ?5)", m.key,
                     std::int64_t{static_cast<int>(m.highlight)},
                     m.highlight_modified > 0 ? m.highlight_modified : time, counts)) {
        return false;
    }
    if (!m.note.empty() &&
        !merge_later("SELECT text = ?4, modified FROM note"
                     " WHERE book = ?1 AND chapter = ?2 AND verse = ?3",
                     "INSERT INTO note (book, chapter, verse, text, modified)"
                     " VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (book, chapter, verse)"
                     " DO UPDATE SET text = excluded.text, modified = excluded.modified",
                     m.key, m.note, m.note_modified > 0 ? m.note_modified : time, counts)) {
        return false;
    }
    return true;
}

// A highlight or note merged: `find` tells whether the verse has one with this value (?4) and
// when it was changed; `write` stores value ?4 changed at ?5. The imported one wins unless the
// one there was changed later: an export edited in a spreadsheet keeps its times.
template <typename Value>
bool MarksStore::merge_later(const char* find, const char* write, const VerseKey& key,
                             const Value& value, std::int64_t modified, ImportCounts& counts) {
    Statement there(*this, find);
    const int found = there.bind_key(key).bind(4, value).step();
    if (found != SQLITE_ROW && found != SQLITE_DONE) {
        return false;
    }
    // Suppose the verse is blue, changed at 200. Yellow at 150 is older, so blue is kept; yellow
    // at 200 wins, since only a strictly later time protects the one there. Blue at 300 is kept as
    // well: the value is the same, so the stored time stays 200.
    if (found == SQLITE_ROW && (there.integer(0) != 0 || there.integer(1) > modified)) {
        ++counts.kept;
        return true;
    }
    if (!Statement(*this, write).bind_key(key).bind(4, value).bind(5, modified).run()) {
        return false;
    }
    ++(found == SQLITE_ROW ? counts.changed : counts.added);
    return true;
}

// Finds the label or makes it. An insert that is ignored yields no id, so the id is looked up
// afterwards in both cases. Callers hold a write transaction, so the two statements act as one.
bool MarksStore::label_id(const std::string& name, std::int64_t& id) {
    if (!Statement(*this, "INSERT OR IGNORE INTO label (name) VALUES (?1)").bind(1, name).run()) {
        return false;
    }
    Statement find(*this, "SELECT id FROM label WHERE name = ?1");
    if (find.bind(1, name).step() != SQLITE_ROW) {
        return false;
    }
    id = find.integer(0);
    return true;
}

bool MarksStore::bookmark_id(const VerseKey& key, bool make, std::int64_t created, std::int64_t& id,
                             bool* made) {
    // With `make` false this only looks the bookmark up, and a missing one gives false just as an
    // error does. With `make` true an existing bookmark keeps its creation time, as the insert is
    // ignored.
    if (make) {
        if (!Statement(*this,
                       "INSERT OR IGNORE INTO bookmark (book, chapter, verse, created)"
                       " VALUES (?1, ?2, ?3, ?4)")
                 .bind_key(key)
                 .bind(4, created)
                 .run()) {
            return false;
        }
        // Has to be asked right after the insert, before another change resets the count.
        if (made) {
            *made = sqlite3_changes(m_db) > 0;
        }
    }
    Statement find(*this,
                   "SELECT id FROM bookmark WHERE book = ?1 AND chapter = ?2 AND verse = ?3");
    if (find.bind_key(key).step() != SQLITE_ROW) {
        return false;
    }
    id = find.integer(0);
    return true;
}

// ---- Reads -------------------------------------------------------------------------------

// Reads the rows of the three queries (bookmarks with their labels, highlights, notes), bound
// alike, into `out` in store order.
bool MarksStore::collect(const char* const (&queries)[3], const VerseKey* first,
                         const VerseKey* last, std::vector<VerseMarks>& out) {
    std::vector<VerseMarks> parts[3];
    for (int q = 0; q < 3; ++q) {
        Statement s(*this, queries[q]);
        // Without `first` the queries have no parameters and cover the whole store; with it,
        // `last` must be given too and lie in the same book, since only the book of `first` is
        // bound.
        if (first) {
            s.bind(1, first->book)
                .bind(2, first->chapter)
                .bind(3, first->verse)
                .bind(4, last->chapter)
                .bind(5, last->verse);
        }
        std::vector<VerseMarks>& part = parts[q];
        int code;
        while ((code = s.step()) == SQLITE_ROW) {
            VerseKey key = s.key();
            if (q == 0) {
                // Rows of one bookmark follow each other, so a new entry begins when the key
                // changes. The NULL name of a bookmark without labels is skipped below, or it
                // would become an empty label.
                if (part.empty() || part.back().key != key) {
                    VerseMarks m;
                    m.key = std::move(key);
                    m.bookmark = true;
                    m.bookmark_created = s.integer(3);
                    part.push_back(std::move(m));
                }
                if (!s.is_null(4)) {
                    part.back().labels.push_back(s.text(4));
                }
                continue;
            }
            VerseMarks m;
            m.key = std::move(key);
            if (q == 1) {
                // The number is checked before it becomes a Colour, so a value outside the known
                // ones reads as no highlight.
                const std::int64_t colour = s.integer(3);
                m.highlight = colour >= 1 && colour <= kColourCount ? static_cast<Colour>(colour)
                                                                    : Colour::None;
                m.highlight_modified = s.integer(4);
            } else {
                m.note = s.text(3);
                m.note_modified = s.integer(4);
            }
            part.push_back(std::move(m));
        }
        // The loop ends on an error as well as at the end of the rows; only SQLITE_DONE means that
        // all of them were read.
        if (code != SQLITE_DONE) {
            return false;
        }
    }
    // Bookmarks come first, because merge_sorted() takes only highlights and notes from its second
    // list. A verse with all three marks then ends as one entry. `out` must be empty or in store
    // order on entry.
    for (std::vector<VerseMarks>& part : parts) {
        merge_sorted(out, std::move(part));
    }
    return true;
}

bool MarksStore::read_verse(const VerseKey& key, VerseMarks& out) {
    // The verse is both ends of the range, so at most one entry comes back. A verse without marks
    // succeeds too, with an empty entry that still carries the key. No transaction is begun here;
    // delete_marks() calls this inside its own.
    static const char* const kQueries[3] = {kBookmarksInRange, kHighlightsInRange, kNotesInRange};
    std::vector<VerseMarks> found;
    if (!collect(kQueries, &key, &key, found)) {
        return false;
    }
    out = found.empty() ? VerseMarks{} : std::move(found.front());
    out.key = key;
    return true;
}

bool MarksStore::marks_in_range(const VerseKey& first, const VerseKey& last,
                                std::vector<VerseMarks>& out) {
    out.clear();
    if (!valid_key(first) || !valid_key(last)) {
        return refuse("not a range of verses: " + key_text(first) + " to " + key_text(last));
    }
    static const char* const kQueries[3] = {kBookmarksInRange, kHighlightsInRange, kNotesInRange};
    // One read transaction spans all the books, so a change by another program between two queries
    // cannot show in half of the result.
    Transaction t(*this, false);
    if (!t.begun()) {
        return fail("the marks were not read");
    }
    // Book by book in canonical order, from `first` to `last`.
    const BookInfo* from = book_by_code(first.book);
    const BookInfo* to = book_by_code(last.book);
    // The canon's entries lie in one array in canonical order, so stepping the pointer walks the
    // books. From GEN 50:1 to a verse in a later book, the first book is read from 50:1 to its
    // end, books between are read whole, and the last up to `last`. If `first` lies after `last`,
    // the result is empty. Within a book store order and canonical order agree, so nothing is
    // sorted afterwards.
    for (const BookInfo* b = from; b && to && b <= to; ++b) {
        const VerseKey lo = b == from ? first : VerseKey{b->code, 1, 1};
        const VerseKey hi = b == to ? last : VerseKey{b->code, kMaxNumber, kMaxNumber};
        std::vector<VerseMarks> book;
        if (!collect(kQueries, &lo, &hi, book)) {
            return fail("the marks were not read");
        }
        out.insert(out.end(), std::make_move_iterator(book.begin()),
                   std::make_move_iterator(book.end()));
    }
    // Nothing was written, so this merely ends the snapshot.
    t.commit();
    return true;
}

bool MarksStore::labels(std::vector<std::string>& out) {
    out.clear();
    Statement s(*this, "SELECT name FROM label ORDER BY name");
    int code;
    while ((code = s.step()) == SQLITE_ROW) {
        out.push_back(s.text(0));
    }
    return code == SQLITE_DONE || fail("the labels were not read");
}

// Labels and marks are read in one snapshot, so every label on a bookmark is also in the list of
// labels. The verses come in byte order of the book codes and are sorted canonically once the
// transaction is over.
bool MarksStore::read_all(MarksSet& out) {
    out = MarksSet{};
    static const char* const kQueries[3] = {kAllBookmarks, kAllHighlights, kAllNotes};
    Transaction t(*this, false);
    if (!t.begun() || !labels(out.labels) || !collect(kQueries, nullptr, nullptr, out.verses)) {
        return fail("the marks were not read");
    }
    t.commit();
    sort_canonically(out.verses);
    return true;
}

// Reads the whole store and matches here, with the note folded by the same rules as the words. A
// matching verse is given with its bookmark and highlight too. Blank `words` ask for nothing in
// particular, so every note matches.
bool MarksStore::search_notes(const std::string& words, std::vector<VerseMarks>& out) {
    out.clear();
    MarksSet all;
    if (!read_all(all)) {
        return false;
    }
    const std::vector<std::string> wanted = search_words(words);
    for (VerseMarks& m : all.verses) {
        if (!m.note.empty() && has_words(fold_case(m.note), wanted)) {
            out.push_back(std::move(m));
        }
    }
    return true;
}

// SQLite changes this number when another connection commits to the file, but not for commits made
// through this one. It has a meaning only against an earlier reading on the same connection; -1
// says it could not be read.
std::int64_t MarksStore::data_version() {
    Statement s(*this, "PRAGMA data_version");
    return s.step() == SQLITE_ROW ? s.integer(0) : -1;
}

bool MarksStore::changed_elsewhere() {
    // Each call moves the remembered version on, so a change is reported once, and several commits
    // since the last call count as one. If the version cannot be read, the old one is kept and the
    // change shows at a later call.
    const std::int64_t version = data_version();
    if (version < 0) {
        return false;
    }
    const bool changed = version != m_data_version;
    m_data_version = version;
    return changed;
}

// A running total of changed rows for this connection. It grows with rows removed by cascade too,
// so compare two readings for equality rather than taking it as a number of marks.
std::int64_t MarksStore::changes_made_here() const {
    return sqlite3_total_changes64(m_db);
}

void MarksStore::limit_size(std::int64_t bytes) {
    std::int64_t page = 4096;
    {
        Statement s(*this, "PRAGMA page_size");
        if (s.step() == SQLITE_ROW) {
            page = s.integer(0);
        }
    }
    // SQLite counts in pages, so the limit is rounded down: 10000 bytes with pages of 4096 give 2
    // pages, or 8192 bytes. Anything under one page becomes 1, since a count of 0 would not set a
    // limit. SQLite does not lower the limit below the size the database already has.
    const std::int64_t pages = bytes > 0 ? std::max<std::int64_t>(bytes / page, 1) : 0xfffffffe;
    const std::string sql = "PRAGMA max_page_count = " + std::to_string(pages);
    exec(m_db, sql.c_str());
}

}  // namespace qrn::marks
