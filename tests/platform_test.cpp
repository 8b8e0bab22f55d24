// Tests of the platform layer: files, memory, critical sections, directory search, module
// names, message boxes and fault injection.
#include "faults.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gnu/libc-version.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::Fault;

constexpr long kWindow = 64 * 1024;  // the read-ahead window of a file handle

// Bytes that differ from their neighbours and do not repeat with a short period, so that a
// read from a wrong offset shows.
std::vector<char> test_bytes(std::size_t n) {
    // The bytes depend only on the index, so the content can be recomputed instead of read back.
    // The product is 64 bits wide where size_t is, and the cast keeps eight bits from its middle:
    // indices 0, 1 and 2 give 0, 187 and 119 as unsigned values.
    std::vector<char> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    return bytes;
}

// Replaces any file already at the path. ASSERT_TRUE needs a function that returns void, and when
// it fails it leaves only this helper: the calling test is marked as failed but goes on.
void write_file(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Every test gets its own directory, removed afterwards, and leaves fault injection off.
class PlatformTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in the string it is given, so it must get the
        // writable buffer of templ. dir_ is set only once the directory exists.
        std::string templ = testing::TempDir() + "platform_test.XXXXXX";
        ASSERT_NE(::mkdtemp(templ.data()), nullptr) << std::strerror(errno);
        dir_ = templ;
    }
    void TearDown() override {
        // This also runs after a test that stopped early at an ASSERT, when a fault may still be
        // armed. Without the reset, that fault would hit the next test that makes such a call.
        platform::reset_faults();
        std::error_code ignored;
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not turn a passing test into a failing one.
        fs::remove_all(dir_, ignored);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
};

// ---- Files --------------------------------------------------------------------------------

using FileTest = PlatformTest;

// Returns HFILE_ERROR on failure and drops the details in the OFSTRUCT; a test that checks the
// reason calls OpenFile itself. The caller has to close the handle.
HFILE open_read(const std::string& path) {
    OFSTRUCT of;
    return OpenFile(path.c_str(), &of, OF_READ | OF_SHARE_DENY_NONE);
}

// One read: where to seek from the beginning of the file, how many bytes to ask for, and a label
// for the failure trace. The count may be zero or reach past the end of the file, but must not be
// negative, since it sizes the buffers.
struct ReadCase {
    const char* what;
    long seek;
    long count;
};

// Seeks and reads `c` through `h` and checks the result against a plain pread of `fd`:
// the bytes, the count and the new position.
void expect_read_like_pread(HFILE h, int fd, const ReadCase& c) {
    SCOPED_TRACE(testing::Message() << c.what << " (seek " << c.seek << ", " << c.count << ")");
    ASSERT_EQ(_llseek(h, c.seek, FILE_BEGIN), c.seek);
    std::vector<char> expected(static_cast<std::size_t>(c.count));
    // pread neither uses nor moves the offset of fd, so one descriptor serves as reference for a
    // whole list of cases. It returns less than the count when the file ends first: asking for 500
    // bytes 100 before the end gives 100, and zero bytes come back at or past the end.
    const ssize_t want = ::pread(fd, expected.data(), expected.size(), c.seek);
    ASSERT_GE(want, 0);
    expected.resize(static_cast<std::size_t>(want));

    constexpr char kCanary = '\x5a';
    // The 16 extra bytes hold a marker value and stand directly behind the requested count. They
    // also give a read of zero bytes a real buffer.
    std::vector<char> got(static_cast<std::size_t>(c.count) + 16, kCanary);
    const long n = _hread(h, got.data(), c.count);
    // An ASSERT, because the comparison below is only meaningful when both reads delivered the
    // same number of bytes.
    ASSERT_EQ(n, want);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin()));
    EXPECT_TRUE(std::all_of(got.begin() + c.count, got.end(), [](char b) { return b == kCanary; }))
        << "wrote past the requested count";
    // Seeking by zero from the current position reports it without changing it. The position must
    // advance by the bytes delivered, not by those requested: 500 asked for at size - 100 must
    // leave it at size.
    EXPECT_EQ(_llseek(h, 0, FILE_CURRENT), c.seek + n);
}

TEST_F(FileTest, ReadsEqualPreadAtThePosition) {
    // Three whole windows and a tail of 1000 bytes, 197608 in all, so that the cases can cross
    // window boundaries and also meet an end of file that is not a multiple of the window.
    const long size = 3 * kWindow + 1000;
    write_file(path("f"), test_bytes(size));
    const int fd = ::open(path("f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const HFILE h = open_read(path("f"));
    ASSERT_NE(h, HFILE_ERROR);

    // In order: each case starts with the window the previous cases left behind.
    const ReadCase cases[] = {
        {"first read fills the window", 0, 100},
        {"inside the window", 100, 300},
        {"the whole window", 0, kWindow},
        {"across the end of the window", kWindow - 50, 100},
        {"inside the refilled window", kWindow + 10, 200},
        {"back before the window", 20, 30},
        {"one byte more than the window", 5, kWindow + 1},
        {"much larger than the window", 1000, 2 * kWindow + 17},
        {"ends exactly at the end of the file", size - 100, 100},
        {"short at the end of the file", size - 100, 500},
        {"inside a window that ends at the end of the file", size - 30, 10},
        {"larger than the window and short", size - kWindow - 10, kWindow + 500},
        {"at the end of the file", size, 10},
        {"past the end of the file", size + 1000, 10},
        {"nothing", 200, 0},
    };
    // One handle goes through all the cases. A failed ASSERT inside the helper ends only that
    // case, so the later ones still run, and each of them seeks to an absolute offset first.
    for (const ReadCase& c : cases) {
        expect_read_like_pread(h, fd, c);
    }
    EXPECT_EQ(_lclose(h), 0);
    ::close(fd);
}

TEST_F(FileTest, ReadsAfterTheFileShrankSeeTheNewEnd) {
    write_file(path("f"), test_bytes(4 * kWindow));
    const int fd = ::open(path("f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const HFILE h = open_read(path("f"));
    ASSERT_NE(h, HFILE_ERROR);
    // Leave the window over data that is about to disappear.
    expect_read_like_pread(h, fd, {"window near the end", 3 * kWindow - 100, 100});
    // The file shrinks from 262144 to 66536 bytes while both the descriptor and the handle stay
    // open. Truncating keeps the same file, so pread on fd gives the right answer for the new
    // length too.
    ASSERT_EQ(::truncate(path("f").c_str(), kWindow + 1000), 0);

    // None of these lies wholly inside the window, so all must see the shorter file.
    const ReadCase cases[] = {
        {"overlapping the stale window", 3 * kWindow - 200, 150},
        {"where the stale window was", 3 * kWindow, 10},
        {"cut short by the new end", kWindow + 990, 20},
        {"still inside the file", kWindow - 10, 100},
        {"larger than the window", 0, 2 * kWindow},
        {"at the new end", kWindow + 1000, 1},
    };
    // The expected counts follow from the new length of 66536: the read of 20 bytes at 66526 gets
    // 10, the one of 131072 bytes at 0 gets 66536, and those at the new end or behind it get none.
    for (const ReadCase& c : cases) {
        expect_read_like_pread(h, fd, c);
    }
    EXPECT_EQ(GetOpenFileSize(h), kWindow + 1000);
    EXPECT_EQ(_lclose(h), 0);
    ::close(fd);
}

TEST_F(FileTest, HandlesOfOneFileKeepTheirOwnPositionAndWindow) {
    const std::vector<char> bytes = test_bytes(3 * kWindow);
    write_file(path("f"), bytes);
    const HFILE a = open_read(path("f"));
    const HFILE b = open_read(path("f"));
    ASSERT_NE(a, HFILE_ERROR);
    ASSERT_NE(b, HFILE_ERROR);
    ASSERT_NE(a, b);
    char x[8];
    char y[8];
    // The handles are put two windows apart and then read in turn. If they shared a position or a
    // window, one of them would return bytes from the place of the other.
    ASSERT_EQ(_llseek(b, 2 * kWindow, FILE_BEGIN), 2 * kWindow);
    ASSERT_EQ(_hread(a, x, 8), 8);
    ASSERT_EQ(_hread(b, y, 8), 8);
    EXPECT_EQ(std::string(x, 8), std::string(&bytes[0], 8));
    EXPECT_EQ(std::string(y, 8), std::string(&bytes[2 * kWindow], 8));
    ASSERT_EQ(_hread(a, x, 8), 8);
    EXPECT_EQ(std::string(x, 8), std::string(&bytes[8], 8));
    EXPECT_EQ(_lclose(a), 0);
    // Closing a must leave b usable, with its position still just behind its first eight bytes.
    ASSERT_EQ(_hread(b, y, 8), 8);
    EXPECT_EQ(std::string(y, 8), std::string(&bytes[2 * kWindow + 8], 8));
    EXPECT_EQ(_lclose(b), 0);
}

TEST_F(FileTest, SeekMovesThePositionOrFailsWithoutMovingIt) {
    const long size = 1000;
    write_file(path("f"), test_bytes(size));
    const HFILE h = open_read(path("f"));
    ASSERT_NE(h, HFILE_ERROR);

    // Each case starts from the position the earlier ones left, so their order matters. From 10,
    // moving by 5 gives 15 and by -15 gives 0, after which -1 is refused. Seeking past the end is
    // allowed: 50 behind the end of 1000 bytes gives 1050.
    struct SeekCase {
        int origin;
        long offset;
        long expected;  // HFILE_ERROR: refused, the position stays
    };
    const SeekCase cases[] = {
        {FILE_BEGIN, 10, 10},
        {FILE_CURRENT, 5, 15},
        {FILE_CURRENT, -15, 0},
        {FILE_CURRENT, -1, HFILE_ERROR},
        {FILE_END, 0, size},
        {FILE_END, 50, size + 50},
        {FILE_END, -size, 0},
        {FILE_END, -size - 1, HFILE_ERROR},
        {FILE_BEGIN, -1, HFILE_ERROR},
        {3, 0, HFILE_ERROR},
        {-1, 0, HFILE_ERROR},
        {FILE_BEGIN, LONG_MAX, LONG_MAX},
        {FILE_CURRENT, 1, HFILE_ERROR},
        {FILE_CURRENT, LONG_MIN, HFILE_ERROR},
    };
    // Tracks where the handle should be. It changes only for accepted seeks, so the check after
    // each case also shows that a refused one left the position alone. The last two cases start at
    // LONG_MAX: adding 1 would overflow, and adding LONG_MIN would give -1.
    long position = 0;
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "origin " << c.origin << ", offset " << c.offset << " from " << position);
        EXPECT_EQ(_llseek(h, c.offset, c.origin), c.expected);
        if (c.expected != HFILE_ERROR) {
            position = c.expected;
        }
        EXPECT_EQ(_llseek(h, 0, FILE_CURRENT), position);
    }

    // The end is the size now, not the size at open.
    std::ofstream(path("f"), std::ios::binary | std::ios::app) << "grown";
    // The temporary stream above is destroyed at the end of its statement, which flushes and
    // closes it, so the five added bytes are in the file before this seek.
    EXPECT_EQ(_llseek(h, 0, FILE_END), size + 5);
    EXPECT_EQ(GetOpenFileSize(h), size + 5);
    EXPECT_EQ(_lclose(h), 0);
}

TEST_F(FileTest, ReadCountsOutsideTheRangeAreHandled) {
    write_file(path("f"), test_bytes(100));
    const HFILE h = open_read(path("f"));
    ASSERT_NE(h, HFILE_ERROR);
    // A position other than zero lets the check below tell an untouched position from one that was
    // reset.
    ASSERT_EQ(_llseek(h, 10, FILE_BEGIN), 10);
    char buffer[16];
    // A negative count is an error, while a count of zero is a successful read of nothing. Neither
    // moves the position.
    EXPECT_EQ(_hread(h, buffer, -1), HFILE_ERROR);
    EXPECT_EQ(_hread(h, buffer, 0), 0);
    EXPECT_EQ(_llseek(h, 0, FILE_CURRENT), 10);
    EXPECT_EQ(_lclose(h), 0);
}

TEST_F(FileTest, BadHandlesAreRefusedByEveryCall) {
    write_file(path("f"), test_bytes(100));
    const HFILE closed = open_read(path("f"));
    ASSERT_NE(closed, HFILE_ERROR);
    ASSERT_EQ(_lclose(closed), 0);

    // Besides zero, the error value and the extremes of int, the list holds small numbers that
    // could be mistaken for a table index or a file descriptor, and a handle that was valid until
    // it was closed.
    const HFILE bad[] = {0, HFILE_ERROR, 1, 2, 0xff, 0x100, INT_MAX, INT_MIN, closed};
    for (const HFILE h : bad) {
        SCOPED_TRACE(testing::Message() << "handle " << h);
        char buffer[4];
        EXPECT_EQ(_llseek(h, 0, FILE_BEGIN), HFILE_ERROR);
        EXPECT_EQ(_hread(h, buffer, sizeof buffer), HFILE_ERROR);
        // The handle has to be checked before the count: a read of zero bytes succeeds on a good
        // handle but must still fail on a bad one.
        EXPECT_EQ(_hread(h, buffer, 0), HFILE_ERROR);
        EXPECT_EQ(GetOpenFileSize(h), -1);
        EXPECT_EQ(_lclose(h), HFILE_ERROR);
    }
}

TEST_F(FileTest, StaleHandlesNeverReachALaterFile) {
    // The two files differ in size, 10 and 3000 bytes, so the size reported for a handle tells
    // which file it reaches.
    write_file(path("keep"), test_bytes(10));
    write_file(path("f"), test_bytes(3000));
    const HFILE keep = open_read(path("keep"));
    ASSERT_NE(keep, HFILE_ERROR);
    std::vector<HFILE> stale;
    // Each round closes its handle before the next one opens, which gives the layer every chance
    // to use the same storage again. The new handle must still differ from all earlier ones, and
    // those must stay dead while it is open.
    for (int round = 0; round < 50; ++round) {
        const HFILE h = open_read(path("f"));
        ASSERT_NE(h, HFILE_ERROR);
        ASSERT_NE(h, 0);
        ASSERT_NE(h, keep);
        ASSERT_EQ(std::count(stale.begin(), stale.end(), h), 0) << "handle " << h << " reused";
        ASSERT_EQ(GetOpenFileSize(h), 3000);
        for (const HFILE old : stale) {
            ASSERT_EQ(GetOpenFileSize(old), -1) << "stale handle " << old << " still works";
        }
        ASSERT_EQ(_lclose(h), 0);
        stale.push_back(h);
    }
    EXPECT_EQ(GetOpenFileSize(keep), 10);
    EXPECT_EQ(_lclose(keep), 0);
}

TEST_F(FileTest, OpenReportsWhyItFailed) {
    write_file(path("f"), test_bytes(10));
    fs::create_directory(path("dir"));
    // A FIFO without a writer: opening it must neither wait nor succeed.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    // An error of 0 means that the open must succeed; any other value is the errno code expected
    // in nErrCode.
    struct OpenCase {
        std::string path;
        unsigned short error;
    };
    const OpenCase cases[] = {
        {path("f"), 0},        {path("missing"), ENOENT},
        {path("dir"), EISDIR}, {path("f/inside"), ENOTDIR},
        {"", ENOENT},          {path("fifo"), ENODEV},
        {"/dev/null", ENODEV},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.path);
        OFSTRUCT of;
        // Filling the structure with a nonzero pattern shows whether OpenFile really writes the
        // fields. A success has to store 0 in nErrCode, and a failure has to set the size and the
        // path as well.
        std::memset(&of, 0xee, sizeof of);
        const HFILE h = OpenFile(c.path.c_str(), &of, OF_READ | OF_SHARE_DENY_NONE);
        EXPECT_EQ(h == HFILE_ERROR, c.error != 0);
        EXPECT_EQ(of.nErrCode, c.error);
        EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
        EXPECT_STREQ(of.szPathName, c.path.c_str());
        if (h != HFILE_ERROR) {
            EXPECT_EQ(_lclose(h), 0);
        }
    }
}

TEST_F(FileTest, OpenTakesShortPathsAndLopenAnyPath) {
    // OpenFile takes fewer than OFS_MAXPATHNAME characters, as on the original platform.
    const std::string base = path("");
    // The lengths below are unsigned differences between OFS_MAXPATHNAME and the length of base.
    // An unusually long temporary directory would make them wrap round, so the test stops here
    // instead.
    ASSERT_LT(base.size(), 100u);
    // The longest name accepted has OFS_MAXPATHNAME - 1 characters, which leaves one place in
    // szPathName for the terminator. The next name is one character longer and is the first to be
    // refused.
    const std::string fits = base + std::string(OFS_MAXPATHNAME - 1 - base.size(), 'f');
    const std::string refused = base + std::string(OFS_MAXPATHNAME - base.size(), 'r');
    const std::string longer = base + std::string(200, 'n');
    for (const std::string& name : {fits, refused, longer}) {
        // All three files really exist, so a refusal can only come from the length of the name and
        // not from a missing file.
        write_file(name, test_bytes(10));
    }
    OFSTRUCT of;
    const HFILE h = OpenFile(fits.c_str(), &of, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(std::string(of.szPathName), fits);
    EXPECT_EQ(_lclose(h), 0);
    for (const std::string& name : {refused, longer}) {
        EXPECT_EQ(OpenFile(name.c_str(), &of, OF_READ), HFILE_ERROR);
        EXPECT_EQ(of.nErrCode, ENAMETOOLONG);
        // Even when the name is refused, szPathName receives as much of it as fits in front of the
        // terminator.
        EXPECT_EQ(std::string(of.szPathName), name.substr(0, OFS_MAXPATHNAME - 1));
        // _lopen has no such limit.
        const HFILE opened = _lopen(name.c_str(), OF_READ | OF_SHARE_DENY_NONE);
        ASSERT_NE(opened, HFILE_ERROR);
        char bytes[10];
        EXPECT_EQ(_hread(opened, bytes, sizeof bytes), 10);
        EXPECT_EQ(_lclose(opened), 0);
    }
    EXPECT_EQ(_lopen(path("missing").c_str(), OF_READ), HFILE_ERROR);
}

// ---- Fault injection ----------------------------------------------------------------------

using FaultTest = PlatformTest;

TEST_F(FaultTest, EachKindFailsAtTheNthCallOnly) {
    write_file(path("f"), test_bytes(1000));
    // The handle and the block are made before any fault is armed, so their own calls are not
    // counted and cannot fail by injection.
    const HFILE h = open_read(path("f"));
    ASSERT_NE(h, HFILE_ERROR);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(block, nullptr);

    // succeeds makes exactly one call of the given kind, undoes its effect and tells whether it
    // worked. The cleanup also runs after a failure, with a null block or HFILE_ERROR, and must
    // not count as a call of that kind.
    struct FaultCase {
        const char* call;
        Fault kind;
        std::function<bool()> succeeds;
    };
    const FaultCase cases[] = {
        {"GlobalAlloc", Fault::Alloc,
         [] {
             const HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 8);
             GlobalFree(g);
             return g != nullptr;
         }},
        {"LocalAlloc", Fault::Alloc,
         [] {
             const HLOCAL l = LocalAlloc(LMEM_FIXED, 8);
             LocalFree(l);
             return l != nullptr;
         }},
        {"GlobalLock", Fault::Lock,
         [&] {
             const bool locked = GlobalLock(block) != nullptr;
             if (locked) {
                 GlobalUnlock(block);
             }
             return locked;
         }},
        {"OpenFile", Fault::Open,
         [&] {
             const HFILE f = open_read(path("f"));
             _lclose(f);
             return f != HFILE_ERROR;
         }},
        {"_llseek", Fault::Seek, [&] { return _llseek(h, 0, FILE_CURRENT) != HFILE_ERROR; }},
        {"_hread", Fault::Read,
         [&] {
             char buffer[10];
             return _hread(h, buffer, sizeof buffer) == 10;
         }},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.call);
        // Five calls with the third armed show both sides of the failure: calls 1 and 2 work, 3
        // fails, and 4 and 5 work again. fault_fired turns true at call 3 and stays so until the
        // reset.
        platform::fail_nth(c.kind, 3);
        for (unsigned call = 1; call <= 5; ++call) {
            EXPECT_EQ(c.succeeds(), call != 3) << "call " << call;
            EXPECT_EQ(platform::fault_fired(), call >= 3) << "call " << call;
        }
        // The call that failed is counted too, so the total is five and not four.
        EXPECT_EQ(platform::fault_calls(c.kind), 5u);
        platform::reset_faults();
    }
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(_lclose(h), 0);
}

TEST_F(FaultTest, InjectedFaultsLeaveNoTrace) {
    const std::vector<char> bytes = test_bytes(100);
    write_file(path("f"), bytes);
    const HFILE h = open_read(path("f"));
    ASSERT_NE(h, HFILE_ERROR);
    ASSERT_EQ(_llseek(h, 10, FILE_BEGIN), 10);
    char buffer[4];

    platform::fail_nth(Fault::Read, 1);
    EXPECT_EQ(_hread(h, buffer, sizeof buffer), HFILE_ERROR);
    platform::fail_nth(Fault::Seek, 1);
    EXPECT_EQ(_llseek(h, 50, FILE_BEGIN), HFILE_ERROR);
    // Arming Seek kept Read armed and restarted its count, so without this reset the next read
    // would be call 1 again and fail.
    platform::reset_faults();
    ASSERT_EQ(_hread(h, buffer, sizeof buffer), 4);
    // Bytes 10 to 13 prove that the failed read did not advance the position and that the failed
    // seek did not move it to 50.
    EXPECT_EQ(std::string(buffer, 4), std::string(&bytes[10], 4));
    EXPECT_EQ(_lclose(h), 0);

    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(block, nullptr);
    platform::fail_nth(Fault::Lock, 1);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalUnlock(block), FALSE) << "the failed lock was counted";
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST_F(FaultTest, ArmingRestartsTheCountsAndKeepsOtherKindsArmed) {
    // GlobalAlloc counts under Alloc, so the lock after it is still the first call of its own
    // kind.
    platform::fail_nth(Fault::Lock, 2);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_NE(GlobalLock(block), nullptr);  // call 1 of 2

    platform::fail_nth(Fault::Alloc, 0);  // restarts every count; Lock stays armed at 2
    EXPECT_EQ(platform::fault_calls(Fault::Lock), 0u);
    EXPECT_EQ(platform::fault_calls(Fault::Alloc), 0u);
    // With the count restarted this is call 1 again and succeeds; had the count gone on, it would
    // be call 2 and fail. The next lock is the one that fails.
    EXPECT_NE(GlobalLock(block), nullptr);
    EXPECT_FALSE(platform::fault_fired());
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_TRUE(platform::fault_fired());

    platform::fail_nth(Fault::Lock, 0);  // disarmed, still counted
    EXPECT_FALSE(platform::fault_fired());
    EXPECT_NE(GlobalLock(block), nullptr);
    EXPECT_NE(GlobalLock(block), nullptr);
    EXPECT_EQ(platform::fault_calls(Fault::Lock), 2u);
    EXPECT_FALSE(platform::fault_fired());

    // Four locks succeeded above and the failed one holds nothing. GlobalUnlock returns TRUE while
    // locks remain, so the loop sees TRUE three times and ends on the call that releases the last
    // one.
    while (GlobalUnlock(block)) {
    }
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST_F(FaultTest, CountingWithoutFailingAndSwitchingOff) {
    platform::fail_nth(Fault::Alloc, 1);
    // If the fault armed above survived this call, the first LocalAlloc in the loop would return
    // null.
    platform::count_faults();  // disarms everything
    for (int i = 0; i < 3; ++i) {
        const HLOCAL l = LocalAlloc(LMEM_FIXED, 4);
        EXPECT_NE(l, nullptr);
        LocalFree(l);
    }
    EXPECT_EQ(platform::fault_calls(Fault::Alloc), 3u);
    EXPECT_FALSE(platform::fault_fired());

    // Unlike count_faults, this also stops the counting, so the allocation that follows leaves the
    // count at zero.
    platform::reset_faults();
    const HLOCAL l = LocalAlloc(LMEM_FIXED, 4);
    LocalFree(l);
    EXPECT_EQ(platform::fault_calls(Fault::Alloc), 0u) << "counted while switched off";
}

// ---- Memory -------------------------------------------------------------------------------

TEST(MemoryTest, GlobalBlocksCountLocks) {
    const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 100u);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(static_cast<void*>(p), h) << "the handle must not be the data";
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
    EXPECT_TRUE(std::all_of(p, p + 100, [](unsigned char b) { return b == 0; }));
    // The pattern is looked for again after the block has been fully unlocked and locked anew, to
    // show that unlocking keeps the contents.
    std::memset(p, 0x7e, 100);

    // A nested lock returns the same address and raises the count to two. The unlocks then give
    // TRUE for two to one, FALSE for one to zero, and FALSE again with nothing left to release.
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalUnlock(h), TRUE);  // one lock left
    EXPECT_EQ(GlobalUnlock(h), FALSE);
    EXPECT_EQ(GlobalUnlock(h), FALSE);  // was not locked
    auto* again = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_EQ(again, p);
    EXPECT_EQ(again[99], 0x7e);
    EXPECT_EQ(GlobalUnlock(h), FALSE);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(MemoryTest, ZeroByteMoveableBlockExistsButCannotBeLocked) {
    const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    // An empty moveable block has a valid handle but no data to point to, so a null from
    // GlobalLock does not by itself mean that the handle is bad.
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalUnlock(h), FALSE);
    EXPECT_EQ(GlobalFree(h), nullptr);
    // A fixed block's handle is its address, one of zero bytes an empty buffer.
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{100}}) {
        SCOPED_TRACE(bytes);
        const HGLOBAL fixed = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes);
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(GlobalSize(fixed), bytes);
        EXPECT_EQ(GlobalLock(fixed), fixed);
        EXPECT_EQ(GlobalUnlock(fixed), FALSE);
        EXPECT_EQ(GlobalFree(fixed), nullptr);
    }
}

TEST(MemoryTest, ImpossibleSizesAndForeignHandlesFail) {
    // Sizes close to SIZE_MAX wrap round as soon as a few bytes of bookkeeping are added: SIZE_MAX
    // - 8 plus 16 is 7, and a tiny block would pass for a huge one. SIZE_MAX / 2 does not wrap,
    // but is more than the allocator can supply.
    for (const std::size_t bytes : {SIZE_MAX, SIZE_MAX - 8, SIZE_MAX / 2}) {
        EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, bytes), nullptr) << bytes;
    }
    EXPECT_EQ(GlobalFree(nullptr), nullptr);

    // Memory that is no block, with room before it where a fixed block has its header.
    alignas(std::max_align_t) unsigned char foreign[128] = {};
    // The first address is aligned as a real block would be, the second is off by one byte.
    for (void* h : {static_cast<void*>(foreign + 64), static_cast<void*>(foreign + 65)}) {
        EXPECT_EQ(GlobalLock(h), nullptr);
        EXPECT_EQ(GlobalUnlock(h), FALSE);
        EXPECT_EQ(GlobalSize(h), 0u);
        // GlobalFree returns null on success and the handle itself on failure, so getting h back
        // means it was refused.
        EXPECT_EQ(GlobalFree(h), h);
    }
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalSize(nullptr), 0u);
}

TEST(MemoryTest, LocalBlocksAreDistinctAddresses) {
    // Both empty blocks are alive at the same time, so each needs an address of its own even
    // though it holds no bytes.
    const HLOCAL empty1 = LocalAlloc(LMEM_FIXED, 0);
    const HLOCAL empty2 = LocalAlloc(LMEM_FIXED, 0);
    ASSERT_NE(empty1, nullptr);
    ASSERT_NE(empty2, nullptr);
    EXPECT_NE(empty1, empty2);
    auto* block = static_cast<char*>(LocalAlloc(LMEM_FIXED, 100));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, 100);
    EXPECT_EQ(LocalFree(block), nullptr);
    EXPECT_EQ(LocalFree(empty1), nullptr);
    EXPECT_EQ(LocalFree(empty2), nullptr);
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

// ---- Critical sections --------------------------------------------------------------------

TEST(CriticalSectionTest, OwnerReentersAndOthersWaitForTheLastLeave) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // The owner may enter again without blocking, and each entry needs its own leave. After two
    // entries and one leave the other thread must still wait.
    EnterCriticalSection(&cs);
    LeaveCriticalSection(&cs);  // still held once

    std::atomic<bool> entered{false};
    std::thread other([&] {
        EnterCriticalSection(&cs);
        entered = true;
        LeaveCriticalSection(&cs);
    });
    // Gives the other thread time to arrive at the section. If it starts late, the check below
    // still holds, so a busy machine cannot make the test fail wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered) << "entered a section held by another thread";
    // This last leave has to come before the join: the other thread waits for it, and joining
    // first would block both forever.
    LeaveCriticalSection(&cs);
    other.join();
    EXPECT_TRUE(entered);
    DeleteCriticalSection(&cs);
}

TEST(CriticalSectionTest, ExcludesOtherThreads) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    std::atomic<bool> inside{false};
    std::atomic<bool> overlapped{false};
    long counter = 0;  // deliberately not atomic
    // Each turn enters twice and leaves twice. With one leave too few the thread would keep the
    // section and the other one would wait forever.
    auto work = [&] {
        for (int i = 0; i < 100000; ++i) {
            EnterCriticalSection(&cs);
            EnterCriticalSection(&cs);
            // exchange returns the earlier value, so true means that the other thread was between
            // setting the flag and clearing it.
            if (inside.exchange(true)) {
                overlapped = true;
            }
            ++counter;
            // The flag is cleared while the section is still held. Clearing it after the last
            // leave could wipe out the flag the other thread had just set.
            inside = false;
            LeaveCriticalSection(&cs);
            LeaveCriticalSection(&cs);
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_FALSE(overlapped);
    // Two threads of 100000 turns each. Increments that overlapped could get lost and leave the
    // counter short.
    EXPECT_EQ(counter, 200000);
    DeleteCriticalSection(&cs);
}

TEST(CriticalSectionTest, ThreadIdsAreStableAndDistinct) {
    const DWORD mine = GetCurrentThreadId();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(GetCurrentThreadId(), mine);
    DWORD first = 0;
    DWORD second = 0;
    std::thread other([&] {
        first = GetCurrentThreadId();
        second = GetCurrentThreadId();
    });
    // The join makes the plain variables first and second safe to read here. Both threads were
    // alive when the ids were taken, so the ids cannot be equal through reuse.
    other.join();
    EXPECT_EQ(first, second);
    EXPECT_NE(first, mine);
}

// ---- Directory search ---------------------------------------------------------------------

class DirSearchTest : public PlatformTest {
  protected:
    void SetUp() override {
        // The base class has to run first, since it creates the directory and sets dir_, on which
        // path() depends.
        PlatformTest::SetUp();
        for (const auto& [name, size] : kFiles) {
            write_file(path(name), std::vector<char>(size, 'x'));
        }
        fs::create_directory(path("x.qrn"));
        fs::create_directory(path(".cache"));
        ASSERT_EQ(::mkfifo(path("pipe.qrn").c_str(), 0600), 0);
        // A relative link target is resolved from the directory of the link, so this one leads to
        // the b.qrn made above, while "nowhere" does not exist there.
        fs::create_symlink("b.qrn", path("link.qrn"));
        fs::create_symlink("nowhere", path("dead.qrn"));
        // Sparse: the size needs both halves without taking the space.
        std::ofstream(path("big.bin"), std::ios::binary).put('x');
        ASSERT_EQ(::truncate(path("big.bin").c_str(), kBig), 0);
    }

    // The matches of `pattern`, in the order reported; checks that the end stays the end.
    std::vector<WIN32_FIND_DATAA> find(const std::string& pattern) {
        std::vector<WIN32_FIND_DATAA> found;
        WIN32_FIND_DATAA data;
        // FindFirstFileA already fills data with the first match, which is why the loop below
        // stores before it asks for the next one. Without a match there is no handle to close.
        const HANDLE h = FindFirstFileA(pattern.c_str(), &data);
        if (h == INVALID_HANDLE_VALUE) {
            return found;
        }
        do {
            found.push_back(data);
        } while (FindNextFileA(h, &data));
        EXPECT_EQ(FindNextFileA(h, &data), FALSE);
        EXPECT_EQ(FindClose(h), TRUE);
        return found;
    }

    std::vector<std::string> names(const std::string& pattern) {
        std::vector<std::string> result;
        for (const WIN32_FIND_DATAA& data : find(pattern)) {
            result.push_back(data.cFileName);
        }
        return result;
    }

    // Names and sizes of the regular files. A.QRN and a.qrn can exist side by side only on a
    // case-sensitive file system, and their sizes, 5000 and 0, tell them apart. The mix of cases
    // and the dot, digit and letter after "b" test the sort order.
    static constexpr std::pair<const char*, std::size_t> kFiles[] = {
        {"A.QRN", 5000}, {"a.qrn", 0},       {"b.qrn", 7},     {"B2.qrn", 1},
        {"c.Qrn", 1},    {".hidden.qrn", 3}, {"notes.txt", 2}, {"long.qrnx", 4},
    };
    // This is 5368709123 bytes, more than 32 bits can hold: the high half is 1 and the low half
    // 1073741827.
    static constexpr long long kBig = (5LL << 30) + 3;
};

TEST_F(DirSearchTest, ReportsEveryEntryInCaseInsensitiveOrder) {
    struct Expected {
        const char* name;
        DWORD attributes;
        long long size;  // -1: not checked
    };
    const Expected expected[] = {
        {".cache", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, -1},
        {".hidden.qrn", FILE_ATTRIBUTE_HIDDEN, 3},
        {"A.QRN", FILE_ATTRIBUTE_NORMAL, 5000},
        {"a.qrn", FILE_ATTRIBUTE_NORMAL, 0},
        {"b.qrn", FILE_ATTRIBUTE_NORMAL, 7},
        {"B2.qrn", FILE_ATTRIBUTE_NORMAL, 1},
        {"big.bin", FILE_ATTRIBUTE_NORMAL, kBig},
        {"c.Qrn", FILE_ATTRIBUTE_NORMAL, 1},
        {"link.qrn", FILE_ATTRIBUTE_NORMAL, 7},  // the file it points to
        {"long.qrnx", FILE_ATTRIBUTE_NORMAL, 4},
        {"notes.txt", FILE_ATTRIBUTE_NORMAL, 2},
        {"pipe.qrn", FILE_ATTRIBUTE_SYSTEM, 0},
        {"x.qrn", FILE_ATTRIBUTE_DIRECTORY, -1},
    };  // and no "dead.qrn": its link leads nowhere
    const std::vector<WIN32_FIND_DATAA> found = find(dir_ + "/*");
    // The loop uses one index for both lists, so their lengths must agree. The exact count also
    // rules out "." and "..". Names equal but for case come upper case first, and "b.qrn" precedes
    // "B2.qrn" because a dot sorts before a digit.
    ASSERT_EQ(found.size(), std::size(expected));
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(found[i].cFileName, expected[i].name);
        EXPECT_EQ(found[i].dwFileAttributes, expected[i].attributes);
        if (expected[i].size >= 0) {
            const auto size = static_cast<unsigned long long>(expected[i].size);
            EXPECT_EQ(found[i].nFileSizeHigh, size >> 32);
            EXPECT_EQ(found[i].nFileSizeLow, size & 0xffffffffu);
        }
    }
}

TEST_F(DirSearchTest, PatternsMatchIgnoringCase) {
    // "long.qrnx" too, as its short name "LONG~1.QRN" would be matched.
    const std::vector<std::string> qrn = {".hidden.qrn", "A.QRN", "a.qrn",    "b.qrn",
                                          "B2.qrn",      "c.Qrn", "link.qrn", "long.qrnx",
                                          "pipe.qrn",    "x.qrn"};
    // The expected names are in the order reported. "?" stands for exactly one character, so
    // "?.qrn" leaves out B2.qrn and "*.txt?" does not find notes.txt. "*.*.*" needs two dots,
    // which only .hidden.qrn has. "*.qrn" also takes the longer extension of long.qrnx, but "*.qr"
    // does not take .qrn.
    struct PatternCase {
        std::string pattern;
        std::vector<std::string> expected;
    };
    const PatternCase cases[] = {
        {"*.qrn", qrn},
        {"*.QRN", qrn},
        {"?.qrn", {"A.QRN", "a.qrn", "b.qrn", "c.Qrn", "x.qrn"}},
        {"A.qrn", {"A.QRN", "a.qrn"}},
        {"b*", {"b.qrn", "B2.qrn", "big.bin"}},
        {"*i*n", {".hidden.qrn", "big.bin", "link.qrn", "pipe.qrn"}},
        {"*.*.*", {".hidden.qrn"}},
        {"?", {}},
        {"*.txt?", {}},
        {"*.qrnx", {"long.qrnx"}},
        {"*.qr", {}},
        {"", {}},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(names(dir_ + "/" + c.pattern), c.expected);
    }
}

TEST_F(DirSearchTest, PatternWithoutDirectorySearchesTheCurrentOne) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    const std::vector<std::string> found = names("*.txt");
    // The current directory belongs to the whole process. It is restored before the check and
    // before TearDown removes the directory, so that later tests do not run in one that is gone.
    fs::current_path(previous);
    EXPECT_EQ(found, std::vector<std::string>{"notes.txt"});
}

TEST_F(DirSearchTest, UnreadableOrEmptyDirectoriesFindNothing) {
    fs::create_directory(path("empty"));
    // An empty directory, a missing one, a regular file and a FIFO used as a directory all give
    // the same answer. The empty case also shows that "." and ".." are no matches.
    for (const std::string& pattern :
         {path("empty/*"), path("missing/*"), path("notes.txt/*"), path("pipe.qrn/*")}) {
        WIN32_FIND_DATAA data;
        EXPECT_EQ(FindFirstFileA(pattern.c_str(), &data), INVALID_HANDLE_VALUE) << pattern;
    }
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindNextFileA(INVALID_HANDLE_VALUE, &data), FALSE);
    EXPECT_EQ(FindClose(INVALID_HANDLE_VALUE), FALSE);
}

// ---- Module file names --------------------------------------------------------------------

std::string program_path() {
    // With a null buffer realpath allocates the result, which has to be freed here; free accepts
    // the null of a failure. A failure gives an empty string, which the caller can test for.
    char* resolved = ::realpath("/proc/self/exe", nullptr);
    std::string result = resolved != nullptr ? resolved : "";
    std::free(resolved);
    return result;
}

TEST(ModuleTest, ProgramNameIsTheResolvedExecutable) {
    const std::string expected = program_path();
    ASSERT_FALSE(expected.empty());
    char buffer[4096];
    // NULL and any address inside the program name the program.
    for (HINSTANCE module :
         {static_cast<HINSTANCE>(nullptr), reinterpret_cast<HINSTANCE>(&program_path)}) {
        // Filling the buffer before each call means that the terminator and the name must come
        // from this call, not from the one before.
        std::memset(buffer, 'z', sizeof buffer);
        EXPECT_EQ(GetModuleFileNameA(module, buffer, sizeof buffer), expected.size());
        EXPECT_EQ(std::string(buffer), expected);
    }
}

TEST(ModuleTest, TooSmallBufferGetsATruncatedUnterminatedName) {
    const std::string full = program_path();
    const DWORD length = static_cast<DWORD>(full.size());
    // A result equal to the size means that the name filled the buffer and has no terminator: a
    // size of 5 stores five characters and returns 5. One byte more than the name leaves room for
    // the terminator, which is stored but not counted in the result.
    struct SizeCase {
        DWORD size;
        DWORD result;
        std::string written;  // empty with result 0: nothing written
    };
    const SizeCase cases[] = {
        {0, 0, ""},
        {1, 1, full.substr(0, 1)},
        {5, 5, full.substr(0, 5)},
        {length, length, full},  // fills the buffer: no room for the terminator
        {length + 1, length, full + '\0'},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "buffer of " << c.size);
        // The eight spare bytes exist even for the largest case, where length + 1 bytes are
        // written and seven stay untouched. Comparing std::string objects goes by length, so the
        // stored zero byte is compared as well.
        std::string buffer(full.size() + 8, 'z');
        EXPECT_EQ(GetModuleFileNameA(nullptr, buffer.data(), c.size), c.result);
        EXPECT_EQ(buffer.substr(0, c.written.size()), c.written);
        EXPECT_EQ(buffer.substr(c.written.size()),
                  std::string(buffer.size() - c.written.size(), 'z'))
            << "wrote past the name";
    }
}

TEST(ModuleTest, LibraryAddressNamesTheLibrary) {
    char buffer[4096];
    // The address of a function in the C library stands in for a module handle. The result is the
    // length of the name, which the string below uses instead of looking for a terminator.
    const DWORD n = GetModuleFileNameA(reinterpret_cast<HINSTANCE>(&gnu_get_libc_version), buffer,
                                       sizeof buffer);
    ASSERT_GT(n, 0u);
    const std::string name(buffer, n);
    EXPECT_EQ(name[0], '/');
    EXPECT_EQ(fs::canonical(name).string(), name) << "links not resolved";
    // rfind with a start of 0 can match only at the beginning, so this checks that the file name
    // starts with "libc", whatever follows it.
    EXPECT_EQ(fs::path(name).filename().string().rfind("libc", 0), 0u) << name;
    EXPECT_NE(name, program_path());

    // Address 16 lies in no loaded module, so there is no name to return and the result is 0.
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HINSTANCE>(16), buffer, sizeof buffer), 0u);
}

// ---- Message boxes ------------------------------------------------------------------------

struct ShownBox {
    std::string text;
    std::string caption;
    UINT type = 0;
    int calls = 0;
};
// record_box has only its arguments to work with, so it leaves what it was given here for the test
// to read. A test that uses it has to reset the record first.
ShownBox g_shown;

// Copies both texts into strings, so they can be checked after MessageBoxA has returned. The
// result differs from IDOK, which shows that MessageBoxA passes on the handler's answer and not
// the default one.
int record_box(HWND, const char* text, const char* caption, UINT type) {
    g_shown.text = text;
    g_shown.caption = caption;
    g_shown.type = type;
    ++g_shown.calls;
    return 42;
}

std::string default_box_output(const char* text, const char* caption) {
    testing::internal::CaptureStderr();
    const int result = MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR);
    // Ends the capture and gives stderr back, so it must follow every CaptureStderr. The result is
    // checked only afterwards, with EXPECT, because ASSERT cannot be used in a function that
    // returns a value.
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, IDOK);
    return output;
}

TEST(MessageBoxTest, DefaultWritesCaptionAndTextToStderr) {
    EXPECT_EQ(default_box_output("Cannot open kjv.qrn", "Reader"), "Reader: Cannot open kjv.qrn\n");
}

TEST(MessageBoxTest, HandlerCanBeReplacedAndRestored) {
    g_shown = ShownBox();
    // Setting a handler returns the one it replaces, which is kept to be put back below. The test
    // ends with the default in place again, as the other message box test needs it.
    const MessageBoxHandler previous = SetMessageBoxHandler(record_box);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_ICONWARNING), 42);
    EXPECT_EQ(g_shown.calls, 1);
    EXPECT_EQ(g_shown.text, "text");
    EXPECT_EQ(g_shown.caption, "caption");
    EXPECT_EQ(g_shown.type, MB_ICONWARNING);

    // Putting the previous handler back restores the default, and so does NULL.
    EXPECT_EQ(SetMessageBoxHandler(previous), record_box);
    EXPECT_EQ(default_box_output("a", "b"), "b: a\n");
    SetMessageBoxHandler(record_box);
    EXPECT_EQ(SetMessageBoxHandler(nullptr), record_box);
    EXPECT_EQ(default_box_output("c", "d"), "d: c\n");
    // Still the single call from the start: neither of the default boxes above reached record_box,
    // although it was installed again in between.
    EXPECT_EQ(g_shown.calls, 1);
}

}  // namespace
