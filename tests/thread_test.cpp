// Several threads share one text: each takes and gives back its own locks (the first lock of
// all loads the text, the last unloads it) and decodes under its lock, one decoder at a time
// as a text's single file position requires. Built with ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "navigat.h"
#include "qrntext.h"
#include "testutil.h"

namespace {

TEST(Threads, LockDecodeAndUnloadFromSeveralThreads) {
    qrntest::TempDir dir;
    const std::string path = dir.write("t.qrn", qrntest::example_qrn());
    TQuirnTextData text(path.c_str(), 104);
    std::mutex decoder;  // decoding moves the text's one file position
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                text.lock();
                TNavigator nav(&text);
                nav.set_absolute_vers(static_cast<ulong32>((i + t) % 3));
                char buffer[64];
                {
                    std::lock_guard<std::mutex> guard(decoder);
                    if (text.fill_buffer(sizeof buffer, buffer, &nav, 1) != 1 || buffer[0] == 0) {
                        ++wrong;
                    }
                }
                if (std::string(text.book_name(0, 0)) != "Buch") {
                    ++wrong;
                }
                text.unlock();  // the last of these unloads; another thread loads again
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(text.absolute_vers_count(), 3u);
}

// Threads that ask a never-loaded text for its counts at the same time: the transient load
// behind the first answer happens once, under the text's critical section.
TEST(Threads, FirstCountsFromSeveralThreads) {
    qrntest::TempDir dir;
    const std::string path = dir.write("t.qrn", qrntest::example_qrn());
    TQuirnTextData text(path.c_str(), 104);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            if (text.absolute_vers_count() != 3 || text.mem_size() != 138 ||
                text.absolute_book_count() != 1) {
                ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
