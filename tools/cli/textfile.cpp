#include "textfile.h"

#include <sys/stat.h>

#include "charset/cp1252.h"

namespace qrn::cli {

bool OpenText::open(const std::string& path, std::string& error) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + ": no such file";
        return false;
    }
    if (st.st_size > 0xFFFFFFFFLL) {
        error = path + ": file too large for a text";
        return false;
    }
    m_text.reset(new (std::nothrow) TQuirnTextData(path.c_str(), static_cast<ulong32>(st.st_size)));
    if (!m_text) {
        error = path + ": out of memory";
        return false;
    }
    m_text->lock();
    m_locked = true;
    // The quiet store answers 0 parts for a text it could not load.
    if (m_text->part_count() == 0 || m_text->part_name(0) == nullptr) {
        error = path + ": not a readable .qrn text (try 'qrn check')";
        return false;
    }
    for (ulong32 p = 0; p < m_text->part_count(); ++p) {
        for (ulong32 b = 0; b < m_text->book_count(p); ++b) {
            const char* name = m_text->book_name(p, b);
            m_books.push_back(
                BookInfo{p, b, m_text->chapter_count(p, b), cp1252_to_utf8(name ? name : "")});
        }
    }
    return true;
}

OpenText::~OpenText() {
    if (m_locked) {
        m_text->unlock();
    }
}

std::string OpenText::reference(const TNavigator& nav) const {
    const ulong32 book = nav.absolute_book();
    std::string name = book < m_books.size() ? m_books[book].name : "?";
    return name + " " + std::to_string(nav.chapter() + 1) + ":" + std::to_string(nav.vers() + 1);
}

bool OpenText::decode(const TNavigator& first, ulong32 count, std::string& utf8) {
    // The quiet store answers 0 both for "did not fit" and for a failure, so the buffer
    // grows only up to what the range can possibly decode to: every code byte a word no
    // longer than the whole dictionary (which mem_size bounds), plus a space.
    const ulong32 v = first.absolute_vers();
    const unsigned long long code_bytes = m_text->vers_index(v + count) - m_text->vers_index(v);
    const unsigned long long bound = (code_bytes + 1) * (m_text->mem_size() + 2ULL);
    if (m_buffer.empty()) {
        m_buffer.resize(1 << 16);
    }
    for (;;) {
        const int ok = m_text->fill_buffer(static_cast<ulong32>(m_buffer.size()), m_buffer.data(),
                                           &first, count);
        if (ok) {
            cp1252_to_utf8(m_buffer.data(), utf8);
            return true;
        }
        if (m_buffer.size() > bound || m_buffer.size() >= (1u << 30)) {
            return false;
        }
        m_buffer.resize(m_buffer.size() * 4);
    }
}

}  // namespace qrn::cli
