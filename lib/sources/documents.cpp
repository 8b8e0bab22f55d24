/*
 * Reads documents on several threads and joins the results on one more, in the order they were
 * added, so the outcome matches a single reading from first to last. add() queues a document,
 * work() fills that document's own builder, and join() takes the finished ones by position into
 * m_joined, which stays apart from the caller's builder until finish() merges it. One mutex and
 * one condition variable guard the queue, the list and the flags. The caller must leave its
 * builder alone until finish() returns, because the joining thread reads its verse count.
 */
#include "sources/documents.h"

#include <algorithm>

namespace qrn::sources {
namespace {

// The most threads a text is read on (more gain little: the documents are made or unpacked
// on one), and the documents in memory (waiting, read or being joined) per thread.
constexpr unsigned kMaxThreads = 4;
constexpr std::size_t kDocumentsPerThread = 2;

unsigned thread_count() {
    // hardware_concurrency() may return 0 when it cannot tell, which counts as 1 here; 2 cores
    // give 2 threads and 16 give 4.
    return std::min(kMaxThreads, std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

// The builder keeps a pointer to notes, so notes is declared before it (made first, destroyed
// last) and a Document stays at one heap address.
struct SideBySide::Document {
    std::string file, bytes;
    bool is_note = false;
    bool read = false;
    std::vector<std::string> notes;
    std::unique_ptr<TextBuilder> builder = std::make_unique<TextBuilder>(&notes);
    SourceMeta meta;
    std::string error;
    bool ok = false;
};

bool SideBySide::worthwhile() {
    return thread_count() > 1;
}

SideBySide::SideBySide(TextBuilder& into, SourceMeta& meta, Read read)
    : m_into(into), m_meta(meta), m_read(std::move(read)), m_joined_meta(meta) {
    // Books the caller's builder already holds count as given, and a builder left inside a verse
    // rules out joining from the start. Both are set before a thread runs, so no lock is needed.
    m_books = m_into.books();
    m_failed = !m_into.ends_cleanly();
    // Cleared so that it later tells whether a document set the language; finish() brings the
    // caller's own flag back in.
    m_joined_meta.language_set = false;
    for (unsigned i = 0; i < thread_count(); ++i) {
        m_threads.emplace_back([this] { work(); });
    }
    m_joiner = std::thread([this] { join(); });
}

SideBySide::~SideBySide() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        // Documents not yet begun are dropped. A thread inside m_read finishes its document first,
        // then finds the queue empty and returns.
        m_waiting.clear();
    }
    m_changed.notify_all();
    for (std::thread& t : m_threads) {
        t.join();
    }
    if (m_joiner.joinable()) {
        m_joiner.join();
    }
}

void SideBySide::work() {
    for (;;) {
        Document* d = nullptr;
        bool failed = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stopping || !m_waiting.empty(); });
            if (m_waiting.empty()) {
                return;
            }
            d = m_waiting.front();
            m_waiting.pop_front();
            failed = m_failed;
        }
        // Once the documents cannot be joined they are read again one by one: not here.
        if (!failed) {
            d->builder->set_file(d->file);
            d->ok = m_read(d->bytes, *d->builder, d->meta, d->error);
        }
        std::string().swap(d->bytes);  // its memory freed (an assignment would keep it)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set even when the reading failed or was skipped, or join() would wait for this
            // document for ever.
            d->read = true;
        }
        m_changed.notify_all();
    }
}

void SideBySide::add(std::string file, std::string bytes) {
    auto d = std::make_unique<Document>();
    d->file = std::move(file);
    d->bytes = std::move(bytes);
    // Each starts as the one builder would have been at its start: with what the source said of
    // itself so far (a name given before is not taken from a document).
    d->meta = m_meta;
    d->meta.language_set = false;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Counts what is not yet joined, notes included: with 4 threads the caller waits at 8
        // until join() advances m_next.
        m_changed.wait(lock, [&] {
            return m_stopping ||
                   m_documents.size() - m_next < kDocumentsPerThread * m_threads.size();
        });
        m_waiting.push_back(d.get());
        m_documents.push_back(std::move(d));
    }
    m_changed.notify_all();
}

void SideBySide::add_note(std::string note) {
    auto d = std::make_unique<Document>();
    d->is_note = true;
    d->read = true;
    d->notes.push_back(std::move(note));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_documents.push_back(std::move(d));
    }
    m_changed.notify_all();
}

void SideBySide::join() {
    for (;;) {
        Document* d = nullptr;
        const std::string* next = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The next document once it is read and the file after it is known.
            const auto ready = [&] {
                // With A, a note and B, A is held until B is added and is then joined with B's
                // file as next. With no document after it, it waits for finish(). A note needs no
                // next.
                if (m_next == m_documents.size() || !m_documents[m_next]->read) {
                    return false;
                }
                d = m_documents[m_next].get();
                next = m_final ? &m_next_file : nullptr;
                for (std::size_t k = m_next + 1; k < m_documents.size(); ++k) {
                    if (!m_documents[k]->is_note) {
                        next = &m_documents[k]->file;
                        break;
                    }
                }
                return d->is_note || next != nullptr;
            };
            m_changed.wait(lock, [&] {
                return m_stopping || ready() || (m_final && m_next == m_documents.size());
            });
            if (m_stopping || m_next == m_documents.size()) {
                return;
            }
        }
        // Runs without the lock: a reading thread no longer touches a document marked read, and
        // next points into an object that stays put when m_documents grows.
        join_one(*d, d->is_note ? m_next_file : *next);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_next;
        }
        m_changed.notify_all();
    }
}

void SideBySide::join_one(Document& d, const std::string& next) {
    if (d.is_note) {
        m_joined_notes.push_back(std::move(d.notes.front()));
        return;
    }
    TextBuilder& b = *d.builder;
    // m_failed needs no lock here, because after the constructor this thread alone writes it.
    bool joinable = !m_failed && d.ok && b.ends_cleanly() &&
                    m_into.verse_count() + m_joined.verse_count() + b.verse_count() <= kMaxVerses;
    for (const BookInfo* book : joinable ? b.books() : std::vector<const BookInfo*>{}) {
        joinable = joinable && std::find(m_books.begin(), m_books.end(), book) == m_books.end();
        m_books.push_back(book);
    }
    if (joinable) {
        m_joined.absorb(b, next, true);
        if (m_joined_meta.name.empty() && !d.meta.name.empty()) {
            m_joined_meta.name = d.meta.name;
            m_joined_meta.name_place = d.meta.name_place;
        }
        if (m_joined_meta.copyright.empty() && !d.meta.copyright.empty()) {
            m_joined_meta.copyright = d.meta.copyright;
            m_joined_meta.copyright_place = d.meta.copyright_place;
        }
        if (d.meta.language_set) {
            m_joined_meta.language = d.meta.language;
            m_joined_meta.language_set = true;
        }
    } else if (!m_failed) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failed = true;
    }
    // Frees the text once it is joined or given up; the Document itself stays in the list, so
    // positions keep their meaning.
    d.builder.reset();
    d.notes = {};
}

bool SideBySide::finish(const std::string& next_file) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_final = true;
        m_next_file = next_file;
    }
    m_changed.notify_all();
    m_joiner.join();
    // Nothing has gone into m_into or m_meta up to here, which is what leaves them unchanged on
    // failure.
    if (m_failed) {
        return false;
    }
    // The notes of the joined documents follow those of the builder.
    m_into.absorb(m_joined, next_file, false);
    const bool language_set = m_meta.language_set || m_joined_meta.language_set;
    if (!m_joined_meta.language_set) {
        m_joined_meta.language = m_meta.language;
    }
    m_meta = m_joined_meta;
    m_meta.language_set = language_set;
    return true;
}

}  // namespace qrn::sources
