// Text store benchmarks on the packed bundled KJV text.
//
//   build/bench/store_bench [--benchmark_filter=...]
//
// The *Pread variants do the same work with the read-ahead window switched off, so every
// seek-and-read of a verse is one pread system call: the ratio shows what the window saves.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "navigat.h"
#include "qrntext.h"
#include "winapi.h"

namespace {

// Times the text store on one packed file: constructing a text and locking it for the first time,
// decoding all verses singly or in one call, and counting the words. The decoding runs lock one
// text before the timed loop and begin each iteration with a new navigator, so opening the file is
// not measured there. Each text is locked before it is read and unlocked before it goes.
const std::string kKjv = QRN_OUT_DIR "/kjv.qrn";

ulong32 file_size(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<ulong32>(st.st_size) : 0;
}

// Holds the read-ahead switch for one scope. The destructor turns the window on whatever it was
// before, so a run without it leaves the benchmarks that follow unaffected.
struct ReadAhead {
    explicit ReadAhead(bool on) { SetReadAheadWindow(on ? TRUE : FALSE); }
    ~ReadAhead() { SetReadAheadWindow(TRUE); }
};

void BM_ConstructAndFirstLock(benchmark::State& state) {
    const ulong32 size = file_size(kKjv);
    for (auto _ : state) {
        TQuirnTextData text(kKjv.c_str(), size);
        text.lock();
        benchmark::DoNotOptimize(text.part_count());
        text.unlock();
    }
}
BENCHMARK(BM_ConstructAndFirstLock)->Unit(benchmark::kMillisecond);

void decode_verse_by_verse(benchmark::State& state) {
    TQuirnTextData text(kKjv.c_str(), file_size(kKjv));
    text.lock();
    const ulong32 verses = text.absolute_vers_count();
    std::vector<char> buffer(4096);
    for (auto _ : state) {
        TNavigator nav(&text);
        for (ulong32 v = 0; v < verses; ++v) {
            text.fill_buffer(static_cast<ulong32>(buffer.size()), buffer.data(), &nav, 1);
            // The verse count ends the loop, not this result, which is ignored after the last
            // verse.
            nav.next();
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["verses"] = verses;
    text.unlock();
}

void BM_DecodeVerseByVerse(benchmark::State& state) {
    ReadAhead window(true);
    decode_verse_by_verse(state);
}
BENCHMARK(BM_DecodeVerseByVerse)->Unit(benchmark::kMillisecond);

void BM_DecodeVerseByVersePread(benchmark::State& state) {
    ReadAhead window(false);
    decode_verse_by_verse(state);
}
BENCHMARK(BM_DecodeVerseByVersePread)->Unit(benchmark::kMillisecond);

void BM_DecodeWholeTextInOneCall(benchmark::State& state) {
    TQuirnTextData text(kKjv.c_str(), file_size(kKjv));
    text.lock();
    const ulong32 verses = text.absolute_vers_count();
    // 8 << 20 is 8,388,608 bytes, allocated once so that the loop times no allocation.
    std::vector<char> buffer(8 << 20);
    for (auto _ : state) {
        TNavigator nav(&text);
        benchmark::DoNotOptimize(
            text.fill_buffer(static_cast<ulong32>(buffer.size()), buffer.data(), &nav, verses));
    }
    text.unlock();
}
BENCHMARK(BM_DecodeWholeTextInOneCall)->Unit(benchmark::kMillisecond);

void BM_AbsoluteWordCount(benchmark::State& state) {
    const ulong32 size = file_size(kKjv);
    for (auto _ : state) {
        // Each iteration counts on a newly built text, made and destroyed with the clock stopped,
        // so nothing kept from an earlier count can shorten this one.
        state.PauseTiming();
        auto text = std::make_unique<TQuirnTextData>(kKjv.c_str(), size);
        text->lock();
        state.ResumeTiming();
        benchmark::DoNotOptimize(text->absolute_word_count());
        state.PauseTiming();
        text->unlock();
        text.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AbsoluteWordCount)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
