// Helpers shared by the text store tests: temporary directories, a recorder for message
// boxes, and a raw builder of .qrn bytes that checks nothing (so it can make damaged files).
#ifndef QRN_TESTS_TESTUTIL_H
#define QRN_TESTS_TESTUTIL_H

#include <cstdint>
#include <string>
#include <vector>

#include "winapi.h"

namespace qrntest {

// How long a test waits for another thread before it takes it for hung. Under Wine on a busy
// machine a thread can take seconds to start.
#ifdef _WIN32
constexpr int kHangSeconds = 30;
#else
constexpr int kHangSeconds = 5;
#endif

// The sections of a .qrn file, written as given. Sizes are the counts of the items below
// each element; the builder stores them as index increments (0, then all sizes but the last).
struct RawText {
    std::vector<std::string> misc{"Name", "Copyright"};
    std::vector<std::string> words;
    std::vector<std::string> verses;           // raw code bytes per verse
    std::vector<std::uint32_t> chapter_sizes;  // verses per chapter
    std::vector<std::string> books;
    std::vector<std::uint32_t> book_sizes;  // chapters per book
    std::vector<std::string> parts;
    std::vector<std::uint32_t> part_sizes;  // books per part
};
std::string build_raw(const RawText& text);

// The worked 104-byte example text: "Probe", "frei", one part "Teil" with one book "Buch"
// of two chapters (verses "Am Anfang war Gott.", "(Gott)" and "Gott war."), as sections and
// as bytes.
RawText example_raw();
std::string example_qrn();
std::string string_list(const std::vector<std::string>& strings);
std::string le32(std::uint32_t value);
std::string code(std::uint32_t word);  // one- or two-byte code of a word number

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    std::string write(const std::string& name, const std::string& bytes) const;

  private:
    std::string m_path;
};

std::string read_file(const std::string& path);

// A shell command line run with its output captured.
struct ShellRun {
    int status;  // the exit status, or -1 when it did not exit
    std::string out, err;
};
ShellRun shell(const std::string& line);

struct Box {
    std::string caption;
    std::string text;
    UINT type;
};

// Captures every message box while it lives; boxes are never shown.
class BoxRecorder {
  public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;
    const std::vector<Box>& boxes() const;
    void clear();

  private:
    MessageBoxHandler m_previous;
};

// The message of a store report "module line: message", or "" when it has another form.
std::string report_message(const std::string& text);
std::string report_module(const std::string& text);

}  // namespace qrntest

#endif
