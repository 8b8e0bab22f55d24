// What `qrn list` reads of each text, over 100 installed texts (copies of the three bundled
// ones): the layout alone from a file mapped page by page, side by side with the whole file
// mapped and checked code by code, as the list read it before.
//
//   build/bench/list_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "view/filebytes.h"
#include "view/qrnview.h"

namespace {

constexpr int kTexts = 100;

// A directory of kTexts .qrn files, removed at exit.
class HundredTexts {
  public:
    HundredTexts() {
        char dir[] = "/tmp/qrn-list-bench-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            return;
        }
        m_dir = dir;
        const char* const bundled[] = {"kjv", "web", "rv1909"};
        for (int i = 0; i < kTexts; ++i) {
            const std::string to = m_dir + "/text" + std::to_string(i) + ".qrn";
            std::error_code error;
            std::filesystem::copy_file(std::string(QRN_OUT_DIR "/") + bundled[i % 3] + ".qrn", to,
                                       error);
            if (error) {
                m_paths.clear();
                return;
            }
            m_paths.push_back(to);
        }
    }
    ~HundredTexts() {
        if (!m_dir.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_dir, error);
        }
    }
    const std::vector<std::string>& paths() const { return m_paths; }

  private:
    std::string m_dir;
    std::vector<std::string> m_paths;
};

const HundredTexts& texts() {
    static const HundredTexts hundred;
    return hundred;
}

void list_texts(benchmark::State& state, qrn::Pages pages,
                qrn::QrnView (*parse)(std::string_view bytes)) {
    if (texts().paths().size() != kTexts) {
        state.SkipWithError("the bundled texts are missing: build the target texts");
        return;
    }
    std::uint64_t verses = 0;
    for (auto _ : state) {
        verses = 0;
        for (const std::string& path : texts().paths()) {
            qrn::FileBytes bytes;
            std::string error;
            if (!bytes.open(path, error, pages)) {
                state.SkipWithError(error.c_str());
                return;
            }
            const qrn::QrnView view = parse(bytes.bytes());
            verses += view.opens() ? view.verse_count() : 0;
        }
        benchmark::DoNotOptimize(verses);
    }
    state.counters["verses"] = static_cast<double>(verses);
}

// Each file whole, every code checked.
void BM_ListWholeFiles(benchmark::State& state) {
    list_texts(state, qrn::Pages::kAll,
               [](std::string_view bytes) { return qrn::parse_qrn(bytes, 1); });
}
BENCHMARK(BM_ListWholeFiles)->Unit(benchmark::kMillisecond);

// What the list reads: the layout of each file.
void BM_ListLayouts(benchmark::State& state) {
    list_texts(state, qrn::Pages::kWhenRead,
               [](std::string_view bytes) { return qrn::parse_qrn_layout(bytes); });
}
BENCHMARK(BM_ListLayouts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
