// The documents of one text read side by side: the books of a zip archive or directory of OSIS
// books, the books of a SWORD module. Each is read on one of a few threads into a builder of
// its own, and the builders are joined in order on another, as if one builder had read the
// documents one after the other, while the caller makes or unpacks the next. Where that would
// not give the same text (a document that fails or ends inside a verse, a book given twice),
// nothing is joined, and the caller reads them again one by one.
#ifndef QRN_SOURCES_DOCUMENTS_H
#define QRN_SOURCES_DOCUMENTS_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sources/builder.h"

namespace qrn::sources {

class SideBySide {
  public:
    // Reads a document (bytes) into a builder and a meta; false with the message in error.
    using Read = std::function<bool(std::string_view bytes, TextBuilder& builder, SourceMeta& meta,
                                    std::string& error)>;
    // Whether more than one thread is worth starting on this machine.
    static bool worthwhile();

    SideBySide(TextBuilder& into, SourceMeta& meta, Read read);
    ~SideBySide();
    SideBySide(const SideBySide&) = delete;
    SideBySide& operator=(const SideBySide&) = delete;

    // A document named file in messages; waits while enough of them are in memory.
    void add(std::string file, std::string bytes);
    // A note that stands between the documents' notes, in their order.
    void add_note(std::string note);
    // Waits for every document and joins them into the builder, its notes and the meta, the
    // last one's chapter closed in notes that name next_file. False when they cannot be joined
    // as one builder would have read them; the builder, its notes and the meta are unchanged.
    bool finish(const std::string& next_file);

  private:
    struct Document;
    // A reading thread: reads the documents waiting.
    void work();
    // The joining thread: joins the documents read, in order, into m_joined, each once the
    // file of the one after it is known (or the last, once finish() gives next_file).
    void join();
    void join_one(Document& d, const std::string& next);

    TextBuilder& m_into;
    SourceMeta& m_meta;
    Read m_read;
    // What is joined so far, and whether the documents can still be joined.
    std::vector<std::string> m_joined_notes;
    TextBuilder m_joined{&m_joined_notes};
    SourceMeta m_joined_meta;
    std::vector<const BookInfo*> m_books;
    bool m_failed = false;
    std::size_t m_next = 0;  // the first document not joined
    bool m_final = false;    // every document added; the last is followed by m_next_file
    std::string m_next_file;
    std::vector<std::unique_ptr<Document>> m_documents;
    std::deque<Document*> m_waiting;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
    std::thread m_joiner;
};

}  // namespace qrn::sources

#endif
