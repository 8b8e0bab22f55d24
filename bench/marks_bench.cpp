// The user's marks: a change as the reader makes it (one committed, synced transaction), and
// the marks of a page (30 verses) with every verse marked beside the same page with none, in
// a database that holds 10,000 marks elsewhere.
//
//   build/bench/marks_bench [--benchmark_filter=...]
//
// The database lies in $TMPDIR (default /tmp): a change's time is mostly the sync of the
// write-ahead log, so it is that file system's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "marks/store.h"

namespace {

using namespace qrn::marks;

// A database of 10,000 marks in a directory of its own, removed at the end.
class Database {
  public:
    Database() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/marks-bench-XXXXXX";
        m_dir = mkdtemp(pattern.data()) ? pattern : "";
        store =
            std::move(MarksStore::open(m_dir + "/marks.db", MarksStore::OnDamage::Refuse).store);
        MarksSet set;
        for (int c = 1; c <= 100; ++c) {
            for (int v = 1; v <= 100; ++v) {
                VerseMarks m;
                m.key = {c % 2 ? "GEN" : "MAT", c, v};
                m.bookmark = v % 3 == 0;
                m.labels = {"Label " + std::to_string(c % 7)};
                m.highlight = static_cast<Colour>(1 + v % kColourCount);
                m.note = v % 5 == 0 ? "A note on this verse" : "";
                set.verses.push_back(m);
            }
        }
        if (!store || !store->import(set)) {
            std::abort();
        }
    }
    ~Database() {
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::unique_ptr<MarksStore> store;

  private:
    std::string m_dir;
};

// One change, committed: iterations set and remove a mark in turn.
void BM_SetOrRemoveMark(benchmark::State& state) {
    Database db;
    const VerseKey key{"JHN", 3, 16};
    const int kind = static_cast<int>(state.range(0));
    bool set = true;
    for (auto _ : state) {
        bool ok = false;
        switch (kind) {
            case 0:
                ok = set ? db.store->set_bookmark(key) : db.store->remove_bookmark(key);
                break;
            case 1:
                ok = db.store->set_highlight(key, set ? Colour::Yellow : Colour::None);
                break;
            default:
                ok = db.store->set_note(key, set ? "So hat Gott die Welt geliebt" : "");
                break;
        }
        if (!ok) {
            state.SkipWithError(db.store->error().c_str());
            break;
        }
        set = !set;
    }
    state.SetLabel(kind == 0 ? "bookmark" : kind == 1 ? "highlight" : "note");
}
BENCHMARK(BM_SetOrRemoveMark)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The marks of PSA 119:1-30, every verse with a labelled bookmark, a highlight and a note,
// or none.
void BM_PageMarks(benchmark::State& state) {
    Database db;
    const bool marked = state.range(0) != 0;
    if (marked) {
        for (int v = 1; v <= 30; ++v) {
            const VerseKey key{"PSA", 119, v};
            if (!db.store->set_labels(key, {"Psalmen"}) ||
                !db.store->set_highlight(key, Colour::Green) ||
                !db.store->set_note(key, "Eine Notiz zu diesem Vers")) {
                std::abort();
            }
        }
    }
    std::vector<VerseMarks> page;
    for (auto _ : state) {
        if (!db.store->marks_in_range({"PSA", 119, 1}, {"PSA", 119, 30}, page)) {
            state.SkipWithError(db.store->error().c_str());
            break;
        }
        benchmark::DoNotOptimize(page.data());
    }
    state.SetLabel(marked ? "30 verses marked" : "no marks");
}
BENCHMARK(BM_PageMarks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
