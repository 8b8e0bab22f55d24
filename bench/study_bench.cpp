// The study pane's lookups against their budget of 10 ms: the commentary entry of a verse
// after a page move (Debian's MHCC packed into a study text first, when it is installed),
// and the lexicon entry of a Strong's number after a hover (the bundled dictionaries), each
// with the links of its text found, as the pane shows them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "reader/studyshelf.h"
#include "study/from_sword.h"
#include "sword/locate.h"

namespace {

// A directory holding MHCC as a study text; empty when the module is not installed.
std::string commentary_dir() {
    static const std::string dir = [] {
        qrn::sword::ModuleInfo info;
        qrn::study::StudyText text;
        std::vector<std::string> warnings;
        std::string error, bytes;
        if (!qrn::sword::find_module("MHCC", info, error) ||
            !qrn::study::study_from_module(info, text, warnings, error) ||
            !qrn::study::write_study(text, bytes, error)) {
            return std::string();
        }
        const std::string d =
            (std::filesystem::temp_directory_path() / "quirn-study-bench").string();
        std::filesystem::create_directories(d);
        std::ofstream(d + "/mhcc.qst", std::ios::binary) << bytes;
        return d;
    }();
    return dir;
}

// One page move after another through John, then a jump to Genesis and back: the entry of
// each verse at the top of the page.
void BM_CommentaryEntryAfterPageMove(benchmark::State& state) {
    const std::string dir = commentary_dir();
    if (dir.empty()) {
        state.SkipWithError("sword-comm-mhcc is not installed");
        return;
    }
    TStudyShelf shelf({dir});
    const std::string name = shelf.names(qrn::study::Kind::kCommentary).at(0);
    int verse = 0;
    TStudyEntry entry;
    for (auto _ : state) {
        verse = verse % 40 + 1;
        const qrn::marks::VerseKey key = verse == 40
                                             ? qrn::marks::VerseKey{"GEN", 1, 1}
                                             : qrn::marks::VerseKey{"JHN", 3, verse % 36 + 1};
        benchmark::DoNotOptimize(shelf.commentary_entry(name, key, entry));
    }
}
BENCHMARK(BM_CommentaryEntryAfterPageMove)->Unit(benchmark::kMicrosecond);

// The shelf opened afresh each time (the first look-up after the pane is shown).
void BM_FirstCommentaryEntry(benchmark::State& state) {
    const std::string dir = commentary_dir();
    if (dir.empty()) {
        state.SkipWithError("sword-comm-mhcc is not installed");
        return;
    }
    TStudyEntry entry;
    for (auto _ : state) {
        TStudyShelf shelf({dir, QRN_OUT_DIR});
        const std::string name = shelf.names(qrn::study::Kind::kCommentary).at(0);
        benchmark::DoNotOptimize(shelf.commentary_entry(name, {"JHN", 3, 16}, entry));
    }
}
BENCHMARK(BM_FirstCommentaryEntry)->Unit(benchmark::kMicrosecond);

// Hovers over Strong's numbers, Greek and Hebrew in turn, in the bundled dictionaries.
void BM_LexiconEntryAfterHover(benchmark::State& state) {
    TStudyShelf shelf({QRN_OUT_DIR});
    const char* const keys[] = {"G26", "H430", "G5547", "H3068", "G2316", "H7225"};
    std::size_t i = 0;
    TStudyEntry entry;
    for (auto _ : state) {
        benchmark::DoNotOptimize(shelf.keyed_entry("", keys[i++ % 6], entry));
    }
}
BENCHMARK(BM_LexiconEntryAfterHover)->Unit(benchmark::kMicrosecond);

// What the search benchmarks search: 0 the bundled Greek lexicon, 1 the Hebrew, 2 MHCC (a
// commentary of 5.9 MB, when it is installed). Its directory and the study text's name.
std::pair<std::string, std::string> searched(int which) {
    return which == 2 ? std::make_pair(commentary_dir(), std::string("Matthew Henry"))
                      : std::make_pair(std::string(QRN_OUT_DIR),
                                       std::string(which == 1 ? "Hebrew" : "Greek"));
}

// The file of the study text named so (in part) on the shelf.
std::size_t file_named(TStudyShelf& shelf, const std::string& name) {
    for (const TStudyText& t : shelf.texts()) {
        if (t.m_strName.find(name) != std::string::npos) {
            return t.m_uFile;
        }
    }
    return SIZE_MAX;
}

// The search dialog's query typed key by key (Greek: a word and a headword without accents;
// Hebrew: a headword without points; MHCC: two words), against the budget of 20 ms a
// keystroke: each iteration is one keystroke's search, the text's words folded already.
void BM_StudySearchKeystroke(benchmark::State& state) {
    const auto [dir, name] = searched(int(state.range(0)));
    if (dir.empty()) {
        state.SkipWithError("sword-comm-mhcc is not installed");
        return;
    }
    TStudyShelf shelf({dir});
    const std::size_t file = file_named(shelf, name);
    const std::string typed =
        state.range(0) == 1   ? "\xD7\x90\xD7\x9C\xD7\x94\xD7\x99\xD7\x9D"          // אלהים
        : state.range(0) == 0 ? "charity \xCE\xB1\xCE\xB3\xCE\xB1\xCF\x80\xCE\xB7"  // αγαπη
                              : "faith hope";
    std::vector<std::uint32_t> found;
    std::string error;
    shelf.search(file, typed, false, found, error);  // folds the text's words once
    std::size_t length = 0;
    for (auto _ : state) {
        // One character more, from the first again at the end.
        length = length % typed.size() + 1;
        while (length < typed.size() && (typed[length] & 0xC0) == 0x80) {
            ++length;
        }
        shelf.search(file, typed.substr(0, length), false, found, error);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_StudySearchKeystroke)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The first search of a study text, which folds its words: the first keystroke's, or that
// after "Akzente beachten" is switched.
void BM_FirstStudySearch(benchmark::State& state) {
    const auto [dir, name] = searched(int(state.range(0)));
    if (dir.empty()) {
        state.SkipWithError("sword-comm-mhcc is not installed");
        return;
    }
    std::vector<std::uint32_t> found;
    std::string error;
    for (auto _ : state) {
        TStudyShelf shelf({dir});
        shelf.search(file_named(shelf, name), "love", false, found, error);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_FirstStudySearch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
