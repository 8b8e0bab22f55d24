// Navigator, position names and the text list.
//
//   build/bench/navigator_bench [--benchmark_filter=...]
//
// BM_NextWholeText walks every verse of the packed KJV with next(); BM_PositionNameEveryVerse
// names every verse (one navigator step and one name per verse); BM_ListOf50Texts builds the
// list over a directory of 50 copies of the KJV under distinct names, which reads only the
// misc strings of each file. The text is kept locked in the first two, as the reader does.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "navigat.h"
#include "qrntext.h"
#include "quirnlist.h"

namespace {

const std::string kKjv = QRN_OUT_DIR "/kjv.qrn";

ulong32 file_size(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<ulong32>(st.st_size) : 0;
}

void BM_NextWholeText(benchmark::State& state) {
    TQuirnTextData text(kKjv.c_str(), file_size(kKjv));
    text.lock();
    ulong32 steps = 0;
    for (auto _ : state) {
        TNavigator nav(&text);
        steps = 0;
        while (nav.next()) {
            ++steps;
        }
        benchmark::DoNotOptimize(steps);
    }
    state.counters["verses"] = steps + 1;
    text.unlock();
}
BENCHMARK(BM_NextWholeText)->Unit(benchmark::kMillisecond);

void BM_PositionNameEveryVerse(benchmark::State& state) {
    TQuirnTextData text(kKjv.c_str(), file_size(kKjv));
    text.lock();
    char name[256];
    for (auto _ : state) {
        TNavigator nav(&text);
        do {
            benchmark::DoNotOptimize(nav.position_name(name, sizeof name));
        } while (nav.next());
    }
    text.unlock();
}
BENCHMARK(BM_PositionNameEveryVerse)->Unit(benchmark::kMillisecond);

// 50 texts with distinct names: the KJV's bytes with the first letter of its name changed.
class TFiftyTexts {
  public:
    TFiftyTexts() {
        char pattern[] = "/tmp/qrnbench-XXXXXX";
        m_dir = ::mkdtemp(pattern);
        std::FILE* in = std::fopen(kKjv.c_str(), "rb");
        std::string bytes(file_size(kKjv), '\0');
        if (in == nullptr || std::fread(&bytes[0], 1, bytes.size(), in) != bytes.size()) {
            std::abort();
        }
        std::fclose(in);
        const std::size_t at = 8;  // the first byte of the name, after the misc header
        for (int i = 0; i < 50; ++i) {
            bytes[at] = static_cast<char>(0xC0 + i);
            std::FILE* out = std::fopen((m_dir + "/t" + std::to_string(i) + ".qrn").c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
    }
    ~TFiftyTexts() { std::filesystem::remove_all(m_dir); }
    const std::string& dir() const { return m_dir; }

  private:
    std::string m_dir;
};

class TDirectoryList : public TQuirnList {
  public:
    explicit TDirectoryList(const std::string& dir) : TQuirnList(nullptr) {
        search_in_path((dir + "/").c_str());
    }
};

void BM_ListOf50Texts(benchmark::State& state) {
    TFiftyTexts texts;
    int count = 0;
    for (auto _ : state) {
        TDirectoryList list(texts.dir());
        count = list.count();
        benchmark::DoNotOptimize(count);
    }
    state.counters["texts"] = count;
}
BENCHMARK(BM_ListOf50Texts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
