// The .qrw format side by side with .qrn and with SWORD's osis2mod, in one run:
//
//   build/bench/wide_bench [--benchmark_filter=...]
//
//   BM_ReadWholeKjv/qrn, /qrw     `qrn read` of the whole KJV in each format (a process each,
//                                 output to /dev/null): the .qrw time within 1.25x
//   BM_KjvInProcess/read_...      the same decoding in process, without the process start
//   BM_KjvInProcess/open_...      opening alone, as `qrn read` opens a text
//   BM_PackWlc/qrn_pack, /osis2mod `qrn pack wlc-osis.zip` against osis2mod on the same books
//                                 joined into one OSIS file (zText, the Leningrad numbering):
//                                 at least 10x; peak memory of
//                                 each run as a counter (peak_MB), under 64 MB for qrn
//   BM_SearchKeystroke/wlc, /cuv  one keystroke of a search, in process, with the text open
//                                 and searched once before: a word without points in the
//                                 WLC, two characters in the CUV; within 20 ms
//   BM_FirstSearch/...            the first search of a text, which folds its dictionary
//
// The KJV is packed from data/kjv.tsv.gz at start; the WLC and CUV come from the real samples
// (QRN_SAMPLES, outside the repository; their benchmarks are skipped without them). osis2mod
// is Debian's libsword-utils; BM_PackWlc/osis2mod is skipped when it is not installed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sources/input.h"
#include "sources/read.h"
#include "view/opentext.h"
#include "view/search.h"

namespace {

namespace fs = std::filesystem;

const std::string& work_dir() {
    static const std::string dir = [] {
        char name[] = "/tmp/qrn-wide-bench-XXXXXX";
        return std::string(::mkdtemp(name) ? name : "/tmp");
    }();
    return dir;
}

// Packs a source into the work directory once, as `qrn pack` does; the path, or "".
std::string packed(const std::string& source, const std::string& name,
                   qrn::sources::ReadOptions::Form form) {
    const std::string out = work_dir() + "/" + name;
    if (fs::exists(out)) {
        return out;
    }
    if (!fs::exists(source)) {
        return "";
    }
    qrn::sources::ReadOptions options;
    options.form = form;
    std::string error;
    qrn::sources::Packed result;
    if (!qrn::sources::pack_source(source, out, options, error, nullptr, nullptr, &result)) {
        return "";
    }
    return result.path;
}

std::string kjv(bool wide) {
    using Form = qrn::sources::ReadOptions::Form;
    return wide ? packed(QRN_DATA "/kjv.tsv.gz", "kjv.qrw", Form::kWide)
                : packed(QRN_DATA "/kjv.tsv.gz", "kjv.qrn", Form::kQrn);
}

std::string sample(const std::string& file, const std::string& name) {
    return packed(std::string(QRN_SAMPLES) + "/" + file, name,
                  qrn::sources::ReadOptions::Form::kWide);
}

// Runs a command line with its output to /dev/null; its peak memory in KB, or -1 on failure.
long run(const std::vector<std::string>& argv) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

void BM_ReadWholeKjv(benchmark::State& state, bool wide) {
    const std::string path = kjv(wide);
    if (path.empty()) {
        state.SkipWithError("data/kjv.tsv.gz does not pack");
        return;
    }
    for (auto _ : state) {
        if (run({QRN_OUT_DIR "/qrn", "read", path, "Gen 1:1-Rev 22:21"}) < 0) {
            state.SkipWithError("qrn read failed");
            return;
        }
    }
}
BENCHMARK_CAPTURE(BM_ReadWholeKjv, qrn, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWholeKjv, qrw, true)->Unit(benchmark::kMillisecond);

// In process, as `qrn read` works: the file opened (mapped, its layout checked, its
// dictionary read) and, with `decode`, every verse written into a buffer.
void BM_KjvInProcess(benchmark::State& state, bool wide, bool decode) {
    const std::string path = kjv(wide);
    std::vector<char> buffer(1 << 17);
    std::size_t bytes = 0;
    for (auto _ : state) {
        qrn::OpenText text;
        std::string error;
        if (!text.open(path, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        qrn::OpenText::Place place;
        bytes = 0;
        for (std::uint32_t v = 0; decode && v < text.view().verse_count(); ++v) {
            char* o = text.write_reference(v, buffer.data(), place);
            qrn::OpenText::VerseCursor cursor = text.start_verse(v);
            while (!cursor.done()) {
                o = text.write_verse(cursor, o, buffer.data() + buffer.size());
            }
            bytes += std::size_t(o - buffer.data()) + 1;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK_CAPTURE(BM_KjvInProcess, open_qrn, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_KjvInProcess, open_qrw, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_KjvInProcess, read_qrn, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KjvInProcess, read_qrw, true, true)->Unit(benchmark::kMillisecond);

// The books of wlc-osis.zip joined into one OSIS document in canonical order, as osis2mod
// takes a text: the first book's header, every book's <div>, the closing tags.
std::string joined_wlc() {
    const std::string out = work_dir() + "/wlc-one.osis.xml";
    if (fs::exists(out)) {
        return out;
    }
    static const char* const kOrder[] = {
        "Gen",  "Exod",  "Lev",  "Num",  "Deut", "Josh", "Judg", "Ruth", "1Sam", "2Sam",
        "1Kgs", "2Kgs",  "1Chr", "2Chr", "Ezra", "Neh",  "Esth", "Job",  "Ps",   "Prov",
        "Eccl", "Song",  "Isa",  "Jer",  "Lam",  "Ezek", "Dan",  "Hos",  "Joel", "Amos",
        "Obad", "Jonah", "Mic",  "Nah",  "Hab",  "Zeph", "Hag",  "Zech", "Mal"};
    std::vector<std::string> books(std::size(kOrder));
    std::size_t budget = std::size_t(1) << 30;
    std::vector<std::string> skipped;
    std::string error;
    const std::string zip = std::string(QRN_SAMPLES) + "/wlc-osis.zip";
    if (!fs::exists(zip) || !qrn::sources::for_each_member(
                                zip, true, {".xml"}, &budget,
                                [&](qrn::sources::Member& m) {
                                    const std::string name = fs::path(m.name).stem().string();
                                    for (std::size_t i = 0; i < books.size(); ++i) {
                                        if (name == kOrder[i]) {
                                            books[i] = std::move(m.bytes);
                                        }
                                    }
                                    return true;
                                },
                                skipped, error)) {
        return "";
    }
    std::string text;
    for (const std::string& book : books) {
        const std::size_t div = book.find("<div type=\"book\"");
        const std::size_t end = book.rfind("</osisText>");
        if (div == std::string::npos || end == std::string::npos) {
            return "";
        }
        if (text.empty()) {
            text = book.substr(0, div);
        }
        text += book.substr(div, end - div);
    }
    std::ofstream(out) << text << "</osisText>\n</osis>\n";
    return out;
}

void BM_PackWlc(benchmark::State& state, bool peer) {
    const std::string zip = std::string(QRN_SAMPLES) + "/wlc-osis.zip";
    if (!fs::exists(zip)) {
        state.SkipWithError("the samples are missing");
        return;
    }
    const std::string osis = peer ? joined_wlc() : "";
    if (peer && (osis.empty() || std::system("command -v osis2mod >/dev/null 2>&1") != 0)) {
        state.SkipWithError("osis2mod (libsword-utils) is not installed");
        return;
    }
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string mod = work_dir() + "/mod";
        fs::remove_all(mod);
        fs::create_directories(mod);
        state.ResumeTiming();
        // zText, in the Hebrew Bible's own numbering (SWORD's Leningrad), as a WLC module is
        // made: in the default numbering osis2mod spends minutes linking verses it lacks.
        peak = peer ? run({"osis2mod", mod, osis, "-z", "-v", "Leningrad"})
                    : run({QRN_OUT_DIR "/qrn", "pack", zip, work_dir() + "/wlc.qrn"});
        if (peak < 0) {
            state.SkipWithError("the packer failed");
            return;
        }
    }
    state.counters["peak_MB"] = double(peak) / 1024.0;
}
BENCHMARK_CAPTURE(BM_PackWlc, qrn_pack, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PackWlc, osis2mod, true)->Unit(benchmark::kMillisecond)->Iterations(2);

// A keystroke: the query prepared and run on a text open and searched once before (or, with
// `first`, the first search of the text, which folds its dictionary). The text is one of the
// samples, packed as .qrw.
void keystroke(benchmark::State& state, const char* file, const char* name, const char* typed,
               bool first) {
    const std::string path = sample(file, name);
    qrn::OpenText text;
    std::string error;
    if (path.empty() || !text.open(path, error)) {
        state.SkipWithError("the samples are missing");
        return;
    }
    qrn::WordSearch search;
    search.prepare(text.view(), qrn::split_query(typed), error);
    std::size_t found = 0;
    for (auto _ : state) {
        qrn::WordSearch fresh;
        qrn::WordSearch& used = first ? fresh : search;
        if (!used.prepare(text.view(), qrn::split_query(typed), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        found = used.run(0, text.view().verse_count()).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["verses"] = double(found);
}

void BM_SearchKeystroke(benchmark::State& state, const char* file, const char* name,
                        const char* typed) {
    keystroke(state, file, name, typed, false);
}
void BM_FirstSearch(benchmark::State& state, const char* file, const char* name,
                    const char* typed) {
    keystroke(state, file, name, typed, true);
}
// A word without points in the WLC (אלהים), two characters in the CUV (神愛).
#define QRN_WLC_WORD "wlc-osis.zip", "wlc.qrw", "\xD7\x90\xD7\x9C\xD7\x94\xD7\x99\xD7\x9D"
#define QRN_CUV_PAIR "chi-cuv.usfx.xml.gz", "cuv.qrw", "\xE7\xA5\x9E\xE6\x84\x9B"
BENCHMARK_CAPTURE(BM_SearchKeystroke, wlc, QRN_WLC_WORD)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, cuv, QRN_CUV_PAIR)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstSearch, wlc, QRN_WLC_WORD)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstSearch, cuv, QRN_CUV_PAIR)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
