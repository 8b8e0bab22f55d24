/*
 * Assembles small QRN images byte by byte and gives tests their surroundings: scratch directories,
 * captured shell commands and recorded message boxes. build_raw joins string lists and size
 * indexes into one image, and example_qrn feeds it the fixed sample from example_raw. shell keeps
 * its capture files in a TempDir, so they go away when it returns. Message boxes land in one
 * process-wide list that each BoxRecorder empties when it starts.
 */
#include "testutil.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>

#include "format/qrnformat.h"

namespace qrntest {

std::string le32(std::uint32_t value) {
    std::string out;
    qrn::format::append_u32(out, value);
    return out;
}

std::string code(std::uint32_t word) {
    std::string out;
    qrn::format::append_code(out, word);
    return out;
}

// Layout is the string count, the byte total with terminators, then the strings. {"Probe", "frei"}
// gives 2, then 6 + 5 = 11, then 11 bytes.
std::string string_list(const std::vector<std::string>& strings) {
    std::string chars;
    for (const std::string& s : strings) {
        chars += s;
        chars += '\0';
    }
    return le32(static_cast<std::uint32_t>(strings.size())) +
           le32(static_cast<std::uint32_t>(chars.size())) + chars;
}

namespace {

// Each entry holds the size of the item before it, so the first is 0 and the last size is not
// stored: {2, 1} becomes bytes 0 and 2. An entry is one byte, so sizes must stay below 256. An
// empty list yields no bytes at all, not even the leading 0.
std::string index_bytes(const std::vector<std::uint32_t>& sizes) {
    std::string out;
    if (sizes.empty()) {
        return out;
    }
    out += '\0';
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
        out += static_cast<char>(sizes[i] & 0xFF);
    }
    return out;
}

}  // namespace

std::string build_raw(const RawText& text) {
    std::string out = string_list(text.misc) + string_list(text.words);
    std::vector<std::uint32_t> verse_sizes;
    for (const std::string& verse : text.verses) {
        verse_sizes.push_back(static_cast<std::uint32_t>(verse.size()));
    }
    // Verses and chapters have no string list to carry their count, so it is written here.
    out += le32(static_cast<std::uint32_t>(text.verses.size())) + index_bytes(verse_sizes);
    out += le32(static_cast<std::uint32_t>(text.chapter_sizes.size())) +
           index_bytes(text.chapter_sizes);
    out += string_list(text.books) + index_bytes(text.book_sizes);
    out += string_list(text.parts) + index_bytes(text.part_sizes);
    for (const std::string& verse : text.verses) {
        out += verse;
    }
    return out;
}

// Codes 0 to 6 match the seven words. Each size counts units one level down: chapters of 2 + 1
// cover the three verses, the book holds both chapters, the part holds one book. Changing one
// level means adjusting the next.
RawText example_raw() {
    RawText text;
    text.misc = {"Probe", "frei"};
    text.words = {"Am", "Anfang", "war", "Gott", ".", "(", ")"};
    text.verses = {code(0) + code(1) + code(2) + code(3) + code(4), code(5) + code(3) + code(6),
                   code(3) + code(2) + code(4)};
    text.chapter_sizes = {2, 1};
    text.books = {"Buch"};
    text.book_sizes = {2};
    text.parts = {"Teil"};
    text.part_sizes = {1};
    return text;
}

std::string example_qrn() {
    return build_raw(example_raw());
}

TempDir::TempDir() {
#ifdef _WIN32
    // A name of its own: this process's number and a count, made exclusively.
    static std::mutex counterMutex;
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        unsigned n;
        {
            std::lock_guard<std::mutex> guard(counterMutex);
            n = ++counter;
        }
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() /
            ("qrntest-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n));
        std::error_code error;
        // False also means the directory already exists, so a leftover name is passed over and the
        // next number tried.
        if (std::filesystem::create_directory(dir, error)) {
            m_path = dir.generic_string();
            return;
        }
    }
    throw std::runtime_error("no temporary directory");
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "qrntest-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so pattern must be a writable string and
    // afterwards holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
#endif
}

TempDir::~TempDir() {
    std::error_code error;
    // The error_code overload reports failure without a filesystem exception, which must not
    // escape a destructor.
    std::filesystem::remove_all(m_path, error);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const std::string path = file(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ShellRun shell(const std::string& line) {
    TempDir capture;
    // The parentheses make the redirections cover the whole line, even when it chains several
    // commands.
    const std::string cmd = "(" + line + ") >" + capture.file("out") + " 2>" + capture.file("err");
    const int status = std::system(cmd.c_str());
#ifdef _WIN32
    const int exitStatus = status;
#else
    // A command ended by a signal has no exit code and is reported as -1.
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return {exitStatus, read_file(capture.file("out")), read_file(capture.file("err"))};
}

namespace {

std::mutex g_boxMutex;
std::vector<Box> g_boxes;

int record_box(HWND, const char* text, const char* caption, UINT type) {
    // The list is shared, so boxes raised on different threads are appended one at a time.
    std::lock_guard<std::mutex> guard(g_boxMutex);
    g_boxes.push_back(Box{caption ? caption : "", text ? text : "", type});
    // The caller continues as if OK had been pressed, so no test waits for a user.
    return IDOK;
}

}  // namespace

// The earlier handler is kept for the destructor to restore, so nested recorders must end in
// reverse order. They share one list, and starting an inner one discards what the outer had
// recorded.
BoxRecorder::BoxRecorder() : m_previous(SetMessageBoxHandler(record_box)) {
    clear();
}

BoxRecorder::~BoxRecorder() {
    SetMessageBoxHandler(m_previous);
}

// This refers to the live list, so later boxes and clear() change what the caller sees.
const std::vector<Box>& BoxRecorder::boxes() const {
    return g_boxes;
}

void BoxRecorder::clear() {
    std::lock_guard<std::mutex> guard(g_boxMutex);
    g_boxes.clear();
}

namespace {

// Splits "..\cpp\module line: message" into its parts; false for any other form.
bool split_report(const std::string& text, std::string* module, std::string* message) {
    const std::string prefix = "..\\cpp\\";
    const std::size_t blank = text.find(' ');
    // Searching from the blank finds the first ": " after the module, so "..\cpp\foo 12: bad: x"
    // yields the message "bad: x".
    const std::size_t colon = text.find(": ", blank == std::string::npos ? 0 : blank);
    if (text.compare(0, prefix.size(), prefix) != 0 || blank == std::string::npos ||
        colon == std::string::npos || colon == blank + 1) {
        return false;
    }
    // Everything between the blank and the colon must be digits; the check above already rejected
    // an empty number.
    for (std::size_t i = blank + 1; i < colon; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    *module = text.substr(0, blank);
    *message = text.substr(colon + 2);
    return true;
}

}  // namespace

// An empty result means either another form of text or a report with an empty message.
std::string report_message(const std::string& text) {
    std::string module, message;
    return split_report(text, &module, &message) ? message : std::string();
}

// The module keeps its "..\cpp\" prefix, so an empty result here can only mean the text is not a
// report.
std::string report_module(const std::string& text) {
    std::string module, message;
    return split_report(text, &module, &message) ? module : std::string();
}

}  // namespace qrntest
