#include "textfile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <set>

#include "charset/cp1252.h"
#include "check/fold.h"
#include "textdirs.h"
#include "winapi.h"

namespace qrn::cli {
namespace {

constexpr std::size_t kWide = 16;                     // bytes copied at once for a word
enum : unsigned char { kClosing = 1, kOpening = 2 };  // the marks spaced differently
// Per word: a space before it, a space after it, and whether it is written byte by byte
// through utf8_forms() (it holds a character beyond ASCII, or lies too near the end of the
// file for a wide copy) rather than copied as it lies in the file.
enum : unsigned char { kLead = 1, kFollow = 2, kConvert = 4 };

// The UTF-8 form of every Windows-1252 byte, as cp1252_to_utf8() gives it.
struct Utf8Form {
    unsigned char len;
    char bytes[3];
};

const std::array<Utf8Form, 256>& utf8_forms() {
    static const auto forms = [] {
        std::array<Utf8Form, 256> table{};
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const std::string form = cp1252_to_utf8(std::string_view(&c, 1));
            table[b].len = static_cast<unsigned char>(form.size());
            std::memcpy(table[b].bytes, form.data(), std::min<std::size_t>(form.size(), 3));
        }
        return table;
    }();
    return forms;
}

// The size of the UTF-8 form of cp1252.
std::size_t utf8_size(std::string_view cp1252) {
    const auto& forms = utf8_forms();
    std::size_t size = 0;
    for (const char c : cp1252) {
        size += forms[static_cast<unsigned char>(c)].len;
    }
    return size;
}

// The offset of the first byte beyond ASCII in text[from, size), or size.
std::size_t next_beyond_ascii(const char* text, std::size_t from, std::size_t size) {
    const auto* const p = reinterpret_cast<const unsigned char*>(text);
    for (; size - from >= 8; from += 8) {  // eight bytes at a time
        std::uint64_t v;
        std::memcpy(&v, p + from, 8);
        if (v & 0x8080808080808080u) {
            break;
        }
    }
    while (from < size && p[from] < 0x80) {
        ++from;
    }
    return from;
}

class Fd {
  public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

bool read_fully(int fd, char* to, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, to, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        to += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::uint32_t le32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}

bool is_path(const std::string& text) {
    if (text.find('/') != std::string::npos) {
        return true;
    }
    struct stat st {};
    return (text.size() > 4 && text.compare(text.size() - 4, 4, ".qrn") == 0) ||
           (stat(text.c_str(), &st) == 0 && S_ISREG(st.st_mode));
}

std::string file_stem(const std::string& file) {
    return file.size() > 4 ? file.substr(0, file.size() - 4) : file;
}

}  // namespace

std::string program_directory() {
    char path[4096];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) {
        return ".";
    }
    std::string dir(path, n);
    const std::size_t slash = dir.find_last_of('/');
    return slash == std::string::npos ? "." : dir.substr(0, slash);
}

FileBytes::~FileBytes() {
    if (m_mapped) {
        ::munmap(const_cast<char*>(m_data), m_size);
    }
}

namespace {

// A mapped file that another program cuts short while it is read raises SIGBUS on the pages
// that are gone. The command then ends with a message and the status of an input error
// instead of a crash.
void on_file_shrunk(int) {
    static const char kMessage[] = "qrn: the text file was cut short while it was read\n";
    const ssize_t written = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    (void)written;
    _exit(2);
}

void end_quietly_if_the_file_shrinks() {
    struct sigaction action {};
    action.sa_handler = on_file_shrunk;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
}

}  // namespace

bool FileBytes::open(const std::string& path, std::string& error) {
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0) {
        error = path + ": " + (errno == ENOENT ? "no such file" : std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": not a regular file";
        return false;
    }
    m_size = static_cast<std::size_t>(st.st_size);
    if (m_size == 0) {
        return true;
    }
    void* map = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
    if (map != MAP_FAILED) {
        end_quietly_if_the_file_shrinks();
        m_data = static_cast<const char*>(map);
        m_mapped = true;
        return true;
    }
    m_copy.resize(m_size);
    if (!read_fully(fd.get(), m_copy.data(), m_size)) {
        error = path + ": read error";
        return false;
    }
    m_data = m_copy.data();
    return true;
}

std::string text_name(const std::string& path) {
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    char header[8];
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !read_fully(fd.get(), header, 8)) {
        return "";
    }
    const std::uint32_t count = le32(header), len = le32(header + 4);
    if (count == 0 || len == 0 || len > static_cast<unsigned long long>(st.st_size) - 8) {
        return "";
    }
    std::string chars(std::min<std::uint32_t>(len, 4096), '\0');
    if (!read_fully(fd.get(), chars.data(), chars.size())) {
        return "";
    }
    return cp1252_to_utf8(chars.c_str());
}

std::string fold_name(const std::string& utf8) {
    std::string cp1252;
    if (!utf8_to_cp1252(utf8, cp1252)) {
        return "";
    }
    std::string folded = fold_accents(cp1252);
    // A leading Roman numeral counts as a figure: "II Kings" = "2 Kings".
    static const char* const kRoman[] = {"iv", "iii", "ii", "i"};
    static const char kFigure[] = {'4', '3', '2', '1'};
    const std::size_t start = folded.find_first_not_of(' ');
    for (int r = 0; r < 4 && start != std::string::npos; ++r) {
        const std::size_t n = std::strlen(kRoman[r]);
        if (folded.compare(start, n, kRoman[r]) == 0 && start + n < folded.size() &&
            (folded[start + n] == ' ' || folded[start + n] == '.')) {
            folded.replace(start, n, 1, kFigure[r]);
            break;
        }
    }
    folded.erase(std::remove_if(folded.begin(), folded.end(),
                                [](char c) { return c == ' ' || c == '.' || c == '\t'; }),
                 folded.end());
    return folded;
}

bool find_text(const std::string& text, std::string& path, std::string& error) {
    if (is_path(text)) {
        path = text;
        return true;
    }
    const std::vector<std::string> dirs = text_directories(program_directory());
    const std::string wanted = fold_name(text);
    struct Candidate {
        std::string path, file, name;
    };
    std::vector<Candidate> exact, prefix;
    std::set<std::string> earlier;  // the names of the texts of the directories before
    for (const std::string& dir : dirs) {
        std::vector<std::string> names_here;
        WIN32_FIND_DATAA entry;
        HANDLE find = FindFirstFileA((dir + "/*.qrn").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) {
            continue;
        }
        do {
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                continue;
            }
            Candidate c{dir + "/" + entry.cFileName, entry.cFileName, ""};
            c.name = text_name(c.path);
            if (earlier.count(c.name) != 0) {
                continue;  // listed already from a directory before
            }
            names_here.push_back(c.name);
            const std::string keys[] = {fold_name(file_stem(c.file)), fold_name(c.name)};
            bool is_exact = false, is_prefix = false;
            for (const std::string& key : keys) {
                is_exact = is_exact || (!wanted.empty() && key == wanted);
                is_prefix =
                    is_prefix || (!wanted.empty() && key.compare(0, wanted.size(), wanted) == 0);
            }
            if (is_exact) {
                exact.push_back(c);
            } else if (is_prefix) {
                prefix.push_back(c);
            }
        } while (FindNextFileA(find, &entry));
        FindClose(find);
        earlier.insert(names_here.begin(), names_here.end());
    }
    const std::vector<Candidate>& found = exact.empty() ? prefix : exact;
    if (found.size() == 1) {
        path = found[0].path;
        return true;
    }
    if (found.empty()) {
        std::string where;
        for (const std::string& dir : dirs) {
            where += (where.empty() ? "" : " or ") + dir;
        }
        error = "no text named '" + text + "' in " + where + " ('qrn list' shows them)";
        return false;
    }
    std::vector<std::string> names;
    for (const Candidate& c : found) {
        names.push_back(c.file + " (" + c.name + ")");
    }
    std::sort(names.begin(), names.end());
    error = "'" + text + "' could be ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        error += (i ? ", " : "") + names[i];
    }
    return false;
}

bool OpenText::open(const std::string& text, std::string& error, Codes codes) {
    if (!find_text(text, m_path, error) || !m_file.open(m_path, error)) {
        return false;
    }
    m_view = parse_qrn(m_file.bytes(), 1, codes);
    if (!m_view.sound()) {
        error = m_path + ": not a readable .qrn text: " + describe(m_view.findings.at(0)) +
                " ('qrn check' lists every fault)";
        return false;
    }
    m_books.reserve(m_view.book_names.size());
    for (std::string_view name : m_view.book_names) {
        m_books.push_back(cp1252_to_utf8(name));
        m_book_room = std::max(m_book_room, m_books.back().size());
    }
    // The words are copied from where they lie in the file. The few that hold a character
    // beyond ASCII are converted to UTF-8 as they are written: a converted copy of the whole
    // dictionary would cost more to set up than a whole read spends on them.
    const StringList& words = m_view.words;
    const char* const chars = words.chars();
    const std::uint32_t* const starts = words.starts();
    const auto count = static_cast<std::uint32_t>(words.size());
    // Spacing of the one-character words: no space before a closing mark, none after an
    // opening one.
    std::array<unsigned char, 256> marks{};
    for (const char c : std::string_view("!),.:;?}")) {
        marks[static_cast<unsigned char>(c)] = kClosing;
    }
    marks['('] = marks['{'] = kOpening;
    m_kinds.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t size = starts[i + 1] - starts[i] - 1;
        const unsigned mark = size == 1 ? marks[static_cast<unsigned char>(chars[starts[i]])] : 0;
        m_kinds[i] = static_cast<unsigned char>((mark == kClosing ? 0 : kLead) |
                                                (mark == kOpening ? 0 : kFollow));
        m_longest = std::max<std::size_t>(m_longest, size);
    }
    // The words that hold a character beyond ASCII, found from those characters.
    const std::size_t dictionary_size = m_view.words_bytes;
    for (std::size_t at = next_beyond_ascii(chars, 0, dictionary_size); at < dictionary_size;) {
        const auto word = static_cast<std::uint32_t>(
            std::upper_bound(starts, starts + count + 1, at) - starts - 1);
        m_kinds[word] |= kConvert;
        m_longest = std::max(m_longest, utf8_size(words[word]));
        at = next_beyond_ascii(chars, starts[word + 1], dictionary_size);
    }
    // A wide copy must not read past the end of the file.
    const std::size_t readable = m_view.bytes.size() - std::size_t(chars - m_view.bytes.data());
    for (std::uint32_t i = count; i > 0 && starts[i - 1] + kWide > readable; --i) {
        m_kinds[i - 1] |= kConvert;
    }
    return true;
}

char* OpenText::write_reference(std::uint32_t verse, char* out, Place& place) const {
    // The place of the verse before is kept when it still holds, or moved on by one: a read
    // runs through the verses in order.
    const std::vector<std::uint32_t>& chapters = m_view.chapter_start;
    std::uint32_t chapter = place.chapter;
    if (chapter + 1 >= chapters.size() || verse < chapters[chapter] ||
        verse >= chapters[chapter + 1]) {
        chapter = chapter + 2 < chapters.size() && verse >= chapters[chapter + 1] &&
                          verse < chapters[chapter + 2]
                      ? chapter + 1
                      : m_view.chapter_of_verse(verse);
    }
    const std::vector<std::uint32_t>& books = m_view.book_start;
    std::uint32_t book = place.book;
    if (book + 1 >= books.size() || chapter < books[book] || chapter >= books[book + 1]) {
        book = book + 2 < books.size() && chapter >= books[book + 1] && chapter < books[book + 2]
                   ? book + 1
                   : m_view.book_of_chapter(chapter);
    }
    place = Place{chapter, book};
    const std::string& name = m_books[book];
    std::memcpy(out, name.data(), name.size());
    out += name.size();
    *out++ = ' ';
    out = std::to_chars(out, out + 10, chapter - books[book] + 1).ptr;
    *out++ = ':';
    out = std::to_chars(out, out + 10, verse - chapters[chapter] + 1).ptr;
    *out++ = ' ';
    return out;
}

std::size_t OpenText::verse_room(std::uint32_t verse) const {
    // Every code byte gives at most one word and one space; a word is copied kWide bytes at
    // a time.
    return (m_view.verse_start[verse + 1] - m_view.verse_start[verse]) * (m_longest + 1) + kWide;
}

char* OpenText::write_verse(std::uint32_t verse, char* o) const {
    const auto* data = reinterpret_cast<const unsigned char*>(m_view.word_data.data());
    std::size_t i = m_view.verse_start[verse];
    const std::size_t end = m_view.verse_start[verse + 1];
    const std::uint32_t* const starts = m_view.words.starts();
    const char* const text = m_view.words.chars();
    const unsigned char* const kinds = m_kinds.data();
    const std::array<Utf8Form, 256>& forms = utf8_forms();
    const auto count = static_cast<std::uint32_t>(m_view.words.size());
    unsigned space = 0;  // none before the first word
    auto put = [&](std::uint32_t number) {
        const std::uint32_t start = starts[number];
        const std::uint32_t size = starts[number + 1] - start - 1;
        const unsigned kind = kinds[number];
        *o = ' ';
        o += space & kind;        // kLead
        space = (kind >> 1) & 1;  // kFollow
        if (kind & kConvert) {
            // Three bytes are stored for every character; the room given is padded for it.
            for (std::uint32_t k = 0; k < size; ++k) {
                const Utf8Form& form = forms[static_cast<unsigned char>(text[start + k])];
                std::memcpy(o, form.bytes, 3);
                o += form.len;
            }
            return;
        }
        // Most words fit one wide copy; the room given is padded for it, and a word too near
        // the end of the file to read kWide bytes from is converted instead.
        std::memcpy(o, text + start, kWide);
        if (size > kWide) {
            std::memcpy(o + kWide, text + start + kWide, size - kWide);
        }
        o += size;
    };
    // Branch-free: the second byte is read always and masked off for a one-byte code. The
    // codes are checked here, as the text was opened without walking them.
    while (i + 1 < end) {
        const std::uint32_t b = data[i];
        const std::uint32_t odd = b & 1;
        const std::uint32_t number = (b >> 1) | ((std::uint32_t(data[i + 1]) << 7) & (0u - odd));
        i += 1 + odd;
        if (number >= count) {
            return nullptr;
        }
        put(number);
    }
    if (i < end) {
        if ((data[i] & 1) || (data[i] >> 1) >= count) {
            return nullptr;  // a two-byte code cut off, or a word past the dictionary
        }
        put(data[i] >> 1);
    }
    return o;
}

std::string OpenText::damage(std::uint32_t verse) const {
    Finding fault;
    if (!verse_fault(m_view, verse, fault)) {
        fault = Finding{m_view.word_data_offset + m_view.verse_start[verse],
                        "verse " + std::to_string(verse) + ": damaged"};
    }
    return damage(fault);
}

std::string OpenText::damage(const Finding& fault) const {
    return m_path + ": not a readable .qrn text: " + describe(fault) +
           " ('qrn check' lists every fault)";
}

}  // namespace qrn::cli
