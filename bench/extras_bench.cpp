// In-process timings of what the bundled KJV holds beside its verses (build/bin/kjv.qrx):
// the verses of a Strong's number found, a page's verses looked up, the whole decoded.
//
//   build/bench/extras_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "extras/codec.h"

namespace {

const std::string& kjv_extras() {
    static const std::string bytes = [] {
        std::ifstream in(QRN_OUT_DIR "/kjv.qrx", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void BM_StrongH430(benchmark::State& state) {
    qrn::extras::ExtrasView view;
    std::string error;
    if (!view.open(kjv_extras(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::uint32_t> verses;
    for (auto _ : state) {
        view.find_strong("H430", verses, error);
        benchmark::DoNotOptimize(verses.data());
    }
    state.counters["verses"] = double(verses.size());
}
BENCHMARK(BM_StrongH430)->Unit(benchmark::kMillisecond);

// A page: 30 verses from John 3:1, opened afresh each time (the block inflated once).
void BM_PageOfVerses(benchmark::State& state) {
    std::string error;
    for (auto _ : state) {
        qrn::extras::ExtrasView view;
        view.open(kjv_extras(), error);
        qrn::extras::VerseExtras marks;
        for (std::uint32_t v = 26121; v < 26151; ++v) {
            view.verse(v, marks, error);
            benchmark::DoNotOptimize(marks.tags.data());
        }
    }
}
BENCHMARK(BM_PageOfVerses)->Unit(benchmark::kMicrosecond);

void BM_DecodeAll(benchmark::State& state) {
    std::string error;
    for (auto _ : state) {
        qrn::extras::TextExtras all;
        qrn::extras::decode(kjv_extras(), all, error);
        benchmark::DoNotOptimize(all.size());
    }
    state.counters["bytes"] = double(kjv_extras().size());
}
BENCHMARK(BM_DecodeAll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
