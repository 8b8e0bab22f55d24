// In-process search and open timings on the packed bundled KJV text.
//
//   build/bench/search_bench [--benchmark_filter=...]
//
// Search: resolve the words to word numbers, then walk the codes of the verses that may hold
// the rarest term (or of every verse). Open: read the file into its checked view (every code
// of the text walked once, or only the layout).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "view/qrnview.h"
#include "view/search.h"

namespace {

const std::string& kjv_bytes() {
    static const std::string bytes = [] {
        std::ifstream in(QRN_OUT_DIR "/kjv.qrn", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void run_search(benchmark::State& state, std::vector<std::string> terms) {
    const qrn::QrnView view = qrn::parse_qrn(kjv_bytes());
    if (!view.sound()) {
        state.SkipWithError("kjv.qrn is missing or not sound");
        return;
    }
    std::size_t found = 0;
    for (auto _ : state) {
        qrn::WordSearch search;
        std::string error;
        search.prepare(view, terms, error);
        found = search.run(0, view.verse_count()).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["verses"] = static_cast<double>(found);
}

void BM_SearchThreeWords(benchmark::State& state) {
    run_search(state, {"god", "so", "loved"});
}
BENCHMARK(BM_SearchThreeWords)->Unit(benchmark::kMillisecond);

void BM_SearchPrefix(benchmark::State& state) {
    run_search(state, {"lov*"});
}
BENCHMARK(BM_SearchPrefix)->Unit(benchmark::kMillisecond);

void BM_OpenCheckedView(benchmark::State& state) {
    for (auto _ : state) {
        const qrn::QrnView view = qrn::parse_qrn(kjv_bytes());
        benchmark::DoNotOptimize(view.code_count);
    }
}
BENCHMARK(BM_OpenCheckedView)->Unit(benchmark::kMillisecond);

// What reading and searching open: the layout checked, the codes left to be checked per verse.
void BM_OpenLayoutOnly(benchmark::State& state) {
    for (auto _ : state) {
        const qrn::QrnView view = qrn::parse_qrn(kjv_bytes(), 1, qrn::Codes::kLater);
        benchmark::DoNotOptimize(view.verse_start.data());
    }
}
BENCHMARK(BM_OpenLayoutOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
