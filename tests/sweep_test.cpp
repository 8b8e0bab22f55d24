// Fault sweep: one whole list-load-navigate-decode-unload cycle per injection point. Every
// allocation, lock, open, seek and read of the platform layer is made to fail in turn,
// n = 1, 2, ... until a run needs no failure. After each run: the reporting build reported
// exactly once (the quiet build never), nothing leaked, no critical section is held, and the
// texts work again.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "b_except.h"
#include "faults.h"
#include "navigat.h"
#include "qrntext.h"
#include "quirnlist.h"
#include "testutil.h"
#include "buildmode.h"

namespace {

// The texts of one directory (the list's own module directory holds none).
class TDirList : public TQuirnList {
  public:
    explicit TDirList(const std::string& dir) : TQuirnList(nullptr) {
        search_in_path((dir + "/").c_str());
    }
};

// Two parts of two books each, chapters of differing lengths, and a two-byte code.
std::string small_text(const std::string& name) {
    qrntest::RawText raw;
    raw.misc = {name, "frei"};
    for (int i = 0; i < 140; ++i) {
        raw.words.push_back("w" + std::to_string(i));
    }
    raw.words[4] = ".";
    raw.words[5] = "(";
    raw.words[6] = ")";
    for (int v = 0; v < 12; ++v) {
        raw.verses.push_back(qrntest::code(v % 4) + qrntest::code(130 + v % 10) + qrntest::code(5) +
                             qrntest::code(7) + qrntest::code(6) + qrntest::code(4));
    }
    raw.chapter_sizes = {3, 1, 2, 2, 1, 3};
    raw.books = {"A", "B", "C", "D"};
    raw.book_sizes = {2, 1, 2, 1};
    raw.parts = {"Eins", "Zwei"};
    raw.part_sizes = {2, 2};
    return qrntest::build_raw(raw);
}

// Holds one lock on a text the way a careful client does: the count is given back however
// the scope is left, also when lock() itself reported after raising it.
class THeld {
  public:
    explicit THeld(TQuirnTextData* text) : m_text(text) {
#ifdef QRN_REPORTING
        try {
            m_text->lock();
        } catch (...) {
            m_text->unlock();
            throw;
        }
#else
        m_text->lock();
#endif
    }
    ~THeld() {
        m_text->unlock();
    }
    THeld(const THeld&) = delete;
    THeld& operator=(const THeld&) = delete;

  private:
    TQuirnTextData* m_text;
};

// Lists, loads, walks every verse forward and back with names and decoding, counts words.
void cycle(const std::string& dir, std::unique_ptr<TQuirnList>& list) {
    list.reset(new (std::nothrow) TDirList(dir));
    if (!list) {
        return;  // no memory for the list object: nothing to report, nothing to release
    }
    for (int t = 0; t < list->count(); ++t) {
        TQuirnTextData* text = static_cast<TQuirnTextData*>(list->data(t));
        THeld held(text);
        TNavigator nav(text);
        char buffer[256];
        char name[64];
        do {
            text->fill_buffer(sizeof buffer, buffer, &nav, 1);
            nav.position_name(name, sizeof name);
        } while (nav.next());
        while (nav.prev()) {
        }
        nav.set_absolute_chapter(3);
        nav.set_part(1);
        text->fill_buffer(sizeof buffer, buffer, &nav, 2);
        text->absolute_word_count();
    }
}

// Whether another thread can take the text's lock within a few seconds: a critical section
// left held by this thread would block it.
bool lockable_from_another_thread(TQuirnTextData* text) {
    auto done = std::async(std::launch::async, [text] {
        text->lock();
        text->unlock();
    });
    return done.wait_for(std::chrono::seconds(qrntest::kHangSeconds)) == std::future_status::ready;
}

TEST(FaultSweep, EveryInjectionPointOfAWholeCycle) {
    qrntest::TempDir dir;
    dir.write("a.qrn", small_text("Erster"));
    dir.write("b.qrn", small_text("Zweiter"));
    dir.write("c.qrn", qrntest::example_qrn());

    const platform::Fault kinds[] = {platform::Fault::Alloc, platform::Fault::Lock,
                                     platform::Fault::Open, platform::Fault::Seek,
                                     platform::Fault::Read};
    const long live_before = platform::live_allocations();
    int runs = 0;
    for (platform::Fault kind : kinds) {
        for (unsigned n = 1; n < 100000; ++n) {
            qrntest::BoxRecorder boxes;
            std::unique_ptr<TQuirnList> list;
            int reports = 0;
            platform::fail_nth(kind, n);
#ifdef QRN_REPORTING
            try {
                cycle(dir.path(), list);
            } catch (EExceptError* error) {
                ++reports;
                delete error;
            }
#else
            cycle(dir.path(), list);
#endif
            const bool fired = platform::fault_fired();
            platform::reset_faults();
            ++runs;
            const std::string where =
                "fault " + std::to_string(int(kind)) + " #" + std::to_string(n);
            // The one failure that is the client's own: no memory for the list object.
            const bool list_not_made = !list && reports == 0;
            if (kReporting && fired && !list_not_made) {
                // One report per failure; a failure to allocate the report itself throws
                // a null pointer without a box.
                EXPECT_EQ(reports, 1) << where;
                EXPECT_LE(boxes.boxes().size(), 1u) << where;
            } else {
                EXPECT_EQ(reports, 0) << where;
                EXPECT_TRUE(boxes.boxes().empty()) << where;
            }
            if (list) {
                // Give back a lock that a failed operation left counted, then use each text
                // again: every one that could be read at the start reads completely now.
                for (int t = 0; t < list->count(); ++t) {
                    TQuirnTextData* text = static_cast<TQuirnTextData*>(list->data(t));
                    ASSERT_TRUE(lockable_from_another_thread(text)) << where;
                    if (std::string(text->name()) == "No Name") {
                        continue;  // quiet build: construction itself was hit
                    }
                    text->lock();
                    TNavigator nav(text);
                    char buffer[256];
                    ulong32 verses = 1;
                    while (nav.next()) {
                        ++verses;
                    }
                    EXPECT_EQ(verses, text->absolute_vers_count()) << where;
                    EXPECT_EQ(text->fill_buffer(sizeof buffer, buffer, &nav, 1), 1) << where;
                    text->unlock();
                }
            }
            list.reset();
            EXPECT_EQ(platform::live_allocations(), live_before) << where << ": leaked";
            if (!fired) {
                break;
            }
        }
    }
    EXPECT_GT(runs, 50);  // the sweep reached well beyond the first few calls
}

}  // namespace
