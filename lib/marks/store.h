// The store of the user's marks: one SQLite database, written through a write-ahead log with
// every change committed when it is made, and readable by several programs at once.
//
// Each call that changes something is one transaction: it is wholly done or, when it fails
// (a full disk, a read-only directory, another program holding the database too long), not
// done at all, and the call returns false with a message in error(). Reads see one committed
// state. A database that does not open as one of ours (not a database, damaged, made by a
// newer version of the program, a directory or another non-file in its place) is never
// written: open() either sets it aside under a new name and starts an empty one, or refuses.
//
// A store is used by one thread at a time; another thread or program opens a store of its own
// on the same file.
#ifndef QRN_MARKS_STORE_H
#define QRN_MARKS_STORE_H

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "marks/marks.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qrn::marks {

// The version of the database's layout this program writes (PRAGMA user_version).
constexpr int kSchemaVersion = 1;

// The user's marks database: marks.db in $XDG_DATA_HOME/quirn (an absolute XDG_DATA_HOME),
// else in ~/.local/share/quirn; "" when neither variable gives a directory.
std::string default_marks_path();

// What a store is told to delete: any combination of these bits.
enum MarkKinds : unsigned { kBookmark = 1, kHighlight = 2, kNote = 4, kAllKinds = 7 };

// What an import changed.
struct ImportCounts {
    std::size_t added = 0;    // marks (a bookmark, a highlight or a note) that were not there
    std::size_t changed = 0;  // highlights and notes replaced, bookmarks given labels
    std::size_t kept = 0;     // marks there already, left as they were
};

class MarksStore {
  public:
    enum class OnDamage {
        SetAside,  // rename a database that does not open and start an empty one (the reader)
        Refuse,    // leave it where it is and fail (the command line)
    };

    struct Opened {
        std::unique_ptr<MarksStore> store;  // null when it did not open
        std::string error;                  // why not, one line naming the file
        std::string set_aside_as;           // the new name of a database set aside, or ""
        std::string set_aside_reason;       // why it was set aside, or ""
    };

    // Opens the database at `path`, making it (and its directory) when missing.
    static Opened open(const std::string& path, OnDamage on_damage);

    ~MarksStore();
    MarksStore(const MarksStore&) = delete;
    MarksStore& operator=(const MarksStore&) = delete;

    const std::string& path() const { return m_path; }
    // The message of the last call that failed.
    const std::string& error() const { return m_error; }

    // ---- Changes: each is one transaction; false with error() when refused ---------------

    // Sets a bookmark on the verse (kept with its labels when there is one).
    bool set_bookmark(const VerseKey& key);
    bool remove_bookmark(const VerseKey& key);
    // Gives the verse's bookmark exactly these labels, setting the bookmark when missing.
    // Labels that do not exist yet are made; an empty list leaves the bookmark unlabelled.
    bool set_labels(const VerseKey& key, const std::vector<std::string>& labels);
    // Renames a label everywhere; onto an existing name, the two become one. `carried` (if
    // given) gets the bookmarks that carried `from`, each with all its labels before, for
    // set_labels_of() to undo a merge.
    bool rename_label(const std::string& from, const std::string& to,
                      std::vector<VerseMarks>* carried = nullptr);
    // Gives each of the bookmarks exactly its labels (bookmarks missing are set, with their
    // time) and makes the labels `made` where missing, in one transaction: an undone merge
    // of labels.
    bool set_labels_of(const std::vector<VerseMarks>& bookmarks,
                       const std::vector<std::string>& made = {});
    // Deletes a label and takes it off every bookmark, which stay. `removed` (if given) gets
    // the bookmarks that carried it, for restore() to put it back.
    bool delete_label(const std::string& name, std::vector<VerseMarks>* removed = nullptr);
    // Colour::None clears the highlight.
    bool set_highlight(const VerseKey& key, Colour colour);
    // An empty text deletes the note.
    bool set_note(const VerseKey& key, const std::string& text);
    // Deletes the given kinds of marks of each verse; `removed` gets what was there, for
    // restore() to undo the deletion.
    bool delete_marks(const std::vector<VerseKey>& keys, unsigned kinds,
                      std::vector<VerseMarks>* removed = nullptr);
    // Puts marks back as they were (an undone deletion); merged like an import.
    bool restore(const std::vector<VerseMarks>& marks);
    // Merges a set of marks (see docs/marks.md): a mark already there is not doubled,
    // labels are added to a bookmark's, and a highlight or note that differs from the one
    // there replaces it unless the one there was changed later. All or nothing.
    bool import(const MarksSet& set, ImportCounts* counts = nullptr);

    // ---- Reads -----------------------------------------------------------------------------

    // The marks of every verse from `first` to `last` (in canonical order, both included)
    // that has one, in canonical order.
    bool marks_in_range(const VerseKey& first, const VerseKey& last, std::vector<VerseMarks>& out);
    // Every label, sorted.
    bool labels(std::vector<std::string>& out);
    // Everything, read as one state while other programs write.
    bool read_all(MarksSet& out);
    // The verses whose note contains `words` (case ignored for ASCII letters), in canonical
    // order.
    bool search_notes(const std::string& words, std::vector<VerseMarks>& out);

    // Whether another connection (another program, or another store on the same file) has
    // committed a change since the last call. Cheap: no read of the database.
    bool changed_elsewhere();
    // A count that every change made through this store moves on (rows written so far);
    // with changed_elsewhere() it tells a reader whether what it read still holds.
    std::int64_t changes_made_here() const;

    // SQLite's data_version of this connection: it moves on when another connection commits
    // a change. Unlike changed_elsewhere() it changes nothing, so several readers may ask.
    // -1 when it cannot be read.
    std::int64_t data_version();

    // Caps the database's size in bytes, as a full disk would (0 lifts the cap).
    void limit_size(std::int64_t bytes);

  private:
    MarksStore(sqlite3* db, std::string path);
    class Statement;
    class Transaction;
    friend class Transaction;

    // False with error() naming the file, what was not done and SQLite's reason.
    bool fail(const std::string& what);
    // False with error() = what: a request refused before the database was asked.
    bool refuse(const std::string& what);
    bool merge(const VerseMarks& m, ImportCounts& counts);
    template <typename Value>
    bool merge_later(const char* find, const char* write, const VerseKey& key, const Value& value,
                     std::int64_t modified, ImportCounts& counts);
    bool label_id(const std::string& name, std::int64_t& id);
    // The bookmarks that carry the label, in canonical order, each with every label it carries
    // (every_label) or with this one alone.
    bool bookmarks_with_label(const std::string& name, bool every_label,
                              std::vector<VerseMarks>& out);
    bool bookmark_id(const VerseKey& key, bool make, std::int64_t created, std::int64_t& id,
                     bool* made = nullptr);
    bool read_verse(const VerseKey& key, VerseMarks& out);
    bool collect(const char* const (&queries)[3], const VerseKey* first, const VerseKey* last,
                 std::vector<VerseMarks>& out);

    sqlite3* m_db;
    std::vector<std::pair<const char*, sqlite3_stmt*>> m_statements;  // prepared once
    std::string m_path;
    std::string m_error;
    std::string m_sqlite_error;  // SQLite's message for the last statement that failed
    std::int64_t m_data_version = 0;
};

}  // namespace qrn::marks

#endif
