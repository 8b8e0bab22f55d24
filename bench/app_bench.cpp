// The reader in-process: composing a page (show_page) and switching texts (unlock one, load
// and show another), on the bundled texts, offscreen.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>

#include "state/appstate.h"
#include "dialogs/dialogs.h"
#include "window/mainwindow.h"
#include "navigat.h"
#include "qrntext.h"
#include "window/pageview.h"
#include "window/parallelview.h"
#include "search/searchmodel.h"
#include "startup.h"
#include "marks/store.h"
#include "state/readermarks.h"
#include "sources/read.h"
#include "usermarks/pagemarks.h"
#include "usermarks/markswindow.h"
#include "usermarks/rowmarks.h"
#include "window/columnextras.h"
#include "window/pageextrasview.h"
#include "window/textpane.h"
#include "study/from_sword.h"
#include "study/studypane.h"
#include "sword/locate.h"
#include <QAction>
#include <QFile>

namespace {

// The state of the window start_up() made (it owns the session), found once after the start
// so that no figure includes the finding.
TAppState* g_pApp = nullptr;

TAppState& app() {
    return *g_pApp;
}

// Composes a page at each verse from the first on, as paging does; back to the start at the
// end.
void page_through(benchmark::State& state) {
    TNavigator* nav = app().m_pNavigator;
    nav->set_absolute_vers(0);
    for (auto _ : state) {
        if (!nav->next()) {
            nav->set_absolute_vers(0);
        }
        show_page(app().m_hMainWnd, nav);
    }
}

void BM_show_page(benchmark::State& state) {
    page_through(state);
    state.counters["lines"] = app().m_iLines;
    state.counters["chars"] = app().m_iLineChars;
}
BENCHMARK(BM_show_page)->Unit(benchmark::kMicrosecond);

// Shows or hides the study pane (present: the bundled lexicons, and MHCC among the user's
// texts when it is installed).
void set_study_pane(bool blShown) {
    if (QAction* pAction = app().m_hMainWnd->findChild<QAction*>("studyAction")) {
        pAction->setChecked(blShown);
    }
}

// Paging with the study pane hidden (0) and shown (1), which then shows the commentary entry
// of each page's first verse.
void BM_show_page_study_pane(benchmark::State& state) {
    if (study_pane(app().m_hMainWnd) == nullptr) {
        state.SkipWithError("no study texts");
        return;
    }
    set_study_pane(state.range(0) == 1);
    page_through(state);
    set_study_pane(false);
}
BENCHMARK(BM_show_page_study_pane)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A hover over a Strong's number: its lexicon entry shown in the pane.
void BM_study_pane_strongs_hover(benchmark::State& state) {
    if (study_pane(app().m_hMainWnd) == nullptr) {
        state.SkipWithError("no study texts");
        return;
    }
    set_study_pane(true);
    const char* const aKeys[] = {"G26", "H430", "G5547", "H3068", "G2316", "H7225"};
    std::size_t i = 0;
    for (auto _ : state) {
        show_strongs_entry(app().m_hMainWnd, QString::fromLatin1(aKeys[i++ % 6]));
    }
    set_study_pane(false);
}
BENCHMARK(BM_study_pane_strongs_hover)->Unit(benchmark::kMicrosecond);

void BM_switch_text(benchmark::State& state) {
    unsigned next = IDM_FIRST_TEXT + 1;
    for (auto _ : state) {
        on_command(app().m_hMainWnd, next, nullptr, 0);
        next = next == IDM_FIRST_TEXT + 1 ? IDM_FIRST_TEXT : IDM_FIRST_TEXT + 1;
    }
}
BENCHMARK(BM_switch_text)->Unit(benchmark::kMillisecond);

// Copying the whole KJV to the clipboard (decode, convert, hand over) against one plain
// fill_buffer of the whole text into a buffer that is large enough.
void select_kjv() {
    for (int i = 0; i < app().m_pList->count(); ++i) {
        if (std::strcmp(app().m_pList->data(i)->name(), "King James Version") == 0) {
            on_command(app().m_hMainWnd, IDM_FIRST_TEXT + static_cast<unsigned>(i), nullptr, 0);
        }
    }
}

void BM_copy_whole_kjv(benchmark::State& state) {
    select_kjv();
    TNavigator oFrom(*app().m_pNavigator), oTo(*app().m_pNavigator);
    oFrom.set_absolute_vers(0);
    oTo.set_absolute_vers(app().m_pText->absolute_vers_count() - 1);
    for (auto _ : state) {
        if (copy_range(app().m_hMainWnd, &oFrom, &oTo) != 1) {
            state.SkipWithError("copy failed");
        }
    }
}
BENCHMARK(BM_copy_whole_kjv)->Unit(benchmark::kMillisecond);

void BM_fill_buffer_whole_kjv(benchmark::State& state) {
    select_kjv();
    TNavigator oFrom(*app().m_pNavigator);
    oFrom.set_absolute_vers(0);
    const ulong32 dwVerses = app().m_pText->absolute_vers_count();
    std::vector<char> buffer(16u << 20);
    for (auto _ : state) {
        benchmark::DoNotOptimize(app().m_pText->fill_buffer(static_cast<ulong32>(buffer.size()),
                                                            buffer.data(), &oFrom, dwVerses));
    }
}
BENCHMARK(BM_fill_buffer_whole_kjv)->Unit(benchmark::kMillisecond);

int text_named(const char* cszName) {
    for (int i = 0; i < app().m_pList->count(); ++i) {
        if (std::strcmp(app().m_pList->data(i)->name(), cszName) == 0) {
            return i;
        }
    }
    return -1;
}

// The KJV packed in the .qrw format under a name of its own, among the user's texts.
constexpr const char* kWideKjv = "King James Version (.qrw)";

bool pack_wide_kjv(const std::string& strDir) {
    qrn::sources::ReadOptions options;
    options.form = qrn::sources::ReadOptions::Form::kWide;
    options.name = kWideKjv;
    std::string strError;
    return QDir().mkpath(QString::fromStdString(strDir)) &&
           qrn::sources::pack_source(QRN_DATA "/kjv.tsv.gz", strDir + "/kjv.qrw", options,
                                     strError);
}

// Composing a page of the KJV as .qrn (0) and as .qrw (1), page by page from Genesis on.
void BM_show_page_format(benchmark::State& state) {
    const int i = text_named(state.range(0) != 0 ? kWideKjv : "King James Version");
    if (i < 0) {
        state.SkipWithError("no such text");
        return;
    }
    on_command(app().m_hMainWnd, IDM_FIRST_TEXT + static_cast<unsigned>(i), nullptr, 0);
    page_through(state);
    state.counters["chars"] = app().m_iLineChars;
}
BENCHMARK(BM_show_page_format)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Composing a page of the KJV alone (1) and beside the WEB and the Reina-Valera (3), in the
// same window, page by page from Genesis on as paging does.
void BM_compose_columns(benchmark::State& state) {
    select_kjv();
    std::vector<int> aOthers;
    if (state.range(0) == 3) {
        aOthers = {text_named("World English Bible"), text_named("Reina-Valera 1909")};
    }
    set_parallel_texts(app().m_hMainWnd, aOthers);
    page_through(state);
    set_parallel_texts(app().m_hMainWnd, {});
}
BENCHMARK(BM_compose_columns)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

// A keystroke in the search dialog: the query runs over the whole KJV, the count is set and
// the first screen of rows (20) is decoded, as the list shows them.
void BM_search_keystroke(benchmark::State& state, const char* cszQuery) {
    TSearchModel oModel;
    if (!oModel.open(QRN_OUT_DIR "/kjv.qrn")) {
        state.SkipWithError("cannot open the KJV");
        return;
    }
    const QString strQuery = QString::fromUtf8(cszQuery);
    for (auto _ : state) {
        oModel.set_query(strQuery, TSearchModel::kWholeText, 0, 0);
        QString strShown = oModel.count_text();
        for (int iRow = 0; iRow < 20 && iRow < oModel.rowCount(); ++iRow) {
            strShown += oModel.data(oModel.index(iRow), Qt::DisplayRole).toString();
        }
        benchmark::DoNotOptimize(strShown);
    }
    state.counters["hits"] = oModel.hit_count();
}
BENCHMARK_CAPTURE(BM_search_keystroke, three_words, "god so loved")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_search_keystroke, commonest_word, "the")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_search_keystroke, phrase, "\"the lord\"")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_search_keystroke, prefix, "lov*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_search_keystroke, reference, "John 3,16")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_search_keystroke, one_letter, "t")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_search_keystroke, strongs_number, "H430")->Unit(benchmark::kMillisecond);

// The keys of the verses on the shown page.
std::vector<qrn::marks::VerseKey> page_keys() {
    TPageMarks* pMarks = TPageMarks::of(app().m_hTextEdit);
    std::vector<qrn::marks::VerseKey> aKeys;
    for (const TPageVerse* v = pMarks->verse_at(0); v != nullptr;
         v = pMarks->verse_at(v->iEnd + 1)) {
        qrn::marks::VerseKey key;
        if (pMarks->key_of(*v, key)) {
            aKeys.push_back(key);
        }
    }
    return aKeys;
}

// With argument 1 bookmarks every verse of aKeys with a label, highlights it and notes it;
// with 0 removes their marks. False (the benchmark skipped with the store's error) on a fault.
bool mark_or_clear(benchmark::State& state, const std::vector<qrn::marks::VerseKey>& aKeys) {
    qrn::marks::MarksStore* pStore = reader_marks(true);
    for (const qrn::marks::VerseKey& key : aKeys) {
        const bool ok = state.range(0) != 0
                            ? pStore->set_labels(key, {"Studie"}) &&
                                  pStore->set_highlight(key, qrn::marks::Colour::Yellow) &&
                                  pStore->set_note(key, "Eine Notiz zu " + key.book)
                            : pStore->delete_marks({key}, qrn::marks::kAllKinds);
        if (!ok) {
            state.SkipWithError(pStore->error().c_str());
            return false;
        }
    }
    return true;
}

// Composing the same two pages of the KJV (John 3) over and over, their verses without marks
// (0) or every one bookmarked with a label, highlighted and noted (1).
void BM_show_marked_page(benchmark::State& state) {
    select_kjv();
    TNavigator* nav = app().m_pNavigator;
    const ulong32 dwFirst = 26136;
    for (ulong32 v : {dwFirst, dwFirst + 1}) {
        nav->set_absolute_vers(v);
        show_page(app().m_hMainWnd, nav);
        if (!mark_or_clear(state, page_keys())) {
            return;
        }
    }
    ulong32 dwAt = dwFirst;
    for (auto _ : state) {
        dwAt = dwAt == dwFirst ? dwFirst + 1 : dwFirst;
        nav->set_absolute_vers(dwAt);
        show_page(app().m_hMainWnd, nav);
    }
    state.counters["verses"] = static_cast<double>(page_keys().size());
    // The marks the page shows (the page reads them once the pane has painted).
    TPageMarks* pMarks = TPageMarks::of(app().m_hTextEdit);
    int iMarked = 0;
    for (const TPageVerse* v = pMarks->verse_at(0); v != nullptr;
         v = pMarks->verse_at(v->iEnd + 1)) {
        iMarked += pMarks->marks_of(*v).empty() ? 0 : 1;
    }
    state.counters["marked"] = iMarked;
}
BENCHMARK(BM_show_marked_page)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Composing two pages of the KJV over and over, with what the text holds beside its verses
// (first argument 1) and with it held back (0): Psalms 3 and 4, their titles and notes
// (second argument 0), and Matthew 5, its words of Jesus in red and notes (1). The two pages
// of a pair lie in one block of the extras, as pages turned one after another do. The third
// argument is the view: the page (0), the KJV in columns beside the WEB and the Reina-Valera
// (1), the page with "Absätze" on (2).
void BM_show_page_with_extras(benchmark::State& state) {
    select_kjv();
    TMainWindow* pWindow = app().m_hMainWnd;
    const char* cszFile = static_cast<TQuirnTextData*>(app().m_pText)->file_name();
    pWindow->extras_shelf().forget(cszFile);
    if (state.range(0) == 0) {
        pWindow->extras_shelf().hold_none(cszFile);
    }
    if (state.range(2) == 1) {
        set_parallel_texts(pWindow,
                           {text_named("World English Bible"), text_named("Reina-Valera 1909")});
    }
    pWindow->set_paragraphs(state.range(2) == 2);
    TNavigator* nav = app().m_pNavigator;
    const ulong32 aStarts[2][2] = {{13958, 13966}, {23235, 23237}};  // Ps 3:1, 4:1; Mt 5:1, 5:3
    const ulong32* pStarts = aStarts[state.range(1)];
    std::size_t i = 0;
    for (auto _ : state) {
        nav->set_absolute_vers(pStarts[i++ % 2]);
        show_page(pWindow, nav);
    }
    const TPageExtras& oShown =
        state.range(2) == 1 ? TColumnExtras::of(static_cast<QTextEdit*>(
                                                    parallel_page_widget(pWindow)->parentWidget()))
                                  ->extras()
                            : TPageExtrasView::of(app().m_hTextEdit)->extras();
    state.counters["headings"] = static_cast<double>(oShown.aHeadings.size());
    state.counters["notes"] = static_cast<double>(oShown.aNotes.size());
    state.counters["red"] = static_cast<double>(oShown.aJesus.size());
    if (state.range(2) != 1) {
        state.counters["verses"] = static_cast<double>(page_keys().size());
    }
    pWindow->set_paragraphs(false);
    set_parallel_texts(pWindow, {});
    pWindow->extras_shelf().forget(cszFile);
}
BENCHMARK(BM_show_page_with_extras)
    ->ArgNames({"extras", "pages", "view"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Args({1, 0, 2})
    ->Args({1, 1, 2})
    ->Unit(benchmark::kMicrosecond);

// From a hover over a word of the page to its tool tip's text: the word under the point,
// its Strong's numbers and their lexicon entries.
void BM_strongs_tip(benchmark::State& state) {
    select_kjv();
    TNavigator* nav = app().m_pNavigator;
    nav->set_absolute_vers(0);  // Genesis 1:1
    show_page(app().m_hMainWnd, nav);
    TTextPane* pPane = app().m_hTextEdit;
    const int iAt = static_cast<int>(pPane->document()->toPlainText().indexOf("God created"));
    QTextCursor c(pPane->document());
    c.setPosition(iAt + 1);
    const QPoint oPoint = pPane->cursorRect(c).center();
    TPageExtrasView* pView = TPageExtrasView::of(pPane);
    QString strTip;
    for (auto _ : state) {
        strTip = pView->tip_at(pPane->cursorForPosition(oPoint).position());
        benchmark::DoNotOptimize(strTip);
    }
    if (!strTip.startsWith(QStringLiteral("H430"))) {
        state.SkipWithError(("no tool tip of H430 but: " + strTip.toStdString()).c_str());
    }
}
BENCHMARK(BM_strongs_tip)->Unit(benchmark::kMicrosecond);

// Composing the same two pages of John 3 in three columns (the KJV beside the WEB and the
// Reina-Valera) over and over, their verses without marks (0) or every one bookmarked with a
// label, highlighted and noted (1).
void BM_compose_marked_columns(benchmark::State& state) {
    select_kjv();
    set_parallel_texts(app().m_hMainWnd,
                       {text_named("World English Bible"), text_named("Reina-Valera 1909")});
    std::vector<qrn::marks::VerseKey> aKeys;
    for (int v = 1; v <= 36; ++v) {  // more verses than two pages of columns hold
        aKeys.push_back({"JHN", 3, v});
    }
    if (!mark_or_clear(state, aKeys)) {
        return;
    }
    // The columns read their marks once they have painted, as on the screen.
    parallel_page_widget(app().m_hMainWnd)->repaint();
    QApplication::processEvents();
    TNavigator* nav = app().m_pNavigator;
    const ulong32 dwFirst = 26136;  // John 3:1 of the KJV
    ulong32 dwAt = dwFirst;
    for (auto _ : state) {
        dwAt = dwAt == dwFirst ? dwFirst + 1 : dwFirst;
        nav->set_absolute_vers(dwAt);
        show_page(app().m_hMainWnd, nav);
    }
    // The rows with marks on the last page.
    const TRowMarks* pRows = TRowMarks::find(parallel_page_widget(app().m_hMainWnd));
    int iMarked = 0;
    for (std::size_t r = 0; pRows != nullptr && r < pRows->row_count(); ++r) {
        iMarked += pRows->marks_of(r).empty() ? 0 : 1;
    }
    state.counters["marked"] = iMarked;
    set_parallel_texts(app().m_hMainWnd, {});
}
BENCHMARK(BM_compose_marked_columns)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Setting, then removing, a bookmark on the page's first verse: written and shown.
void BM_toggle_bookmark(benchmark::State& state) {
    select_kjv();
    app().m_pNavigator->set_absolute_vers(26136);
    show_page(app().m_hMainWnd, app().m_pNavigator);
    qrn::marks::MarksStore* pStore = reader_marks(true);
    const qrn::marks::VerseKey key = page_keys().front();
    TPageMarks* pMarks = TPageMarks::of(app().m_hTextEdit);
    bool on = false;
    for (auto _ : state) {
        on = !on;
        if (!(on ? pStore->set_bookmark(key) : pStore->remove_bookmark(key))) {
            state.SkipWithError(pStore->error().c_str());
        }
        pMarks->refresh();
    }
}
BENCHMARK(BM_toggle_bookmark)->Unit(benchmark::kMillisecond);

// Every verse of the KJV marked (31,102): bookmarked with one of five labels, every second
// one highlighted, every third one noted, as a user of many years might have them. Made once;
// false (the benchmark skipped) on a fault.
bool mark_every_verse(benchmark::State& state) {
    static bool s_blMarked = false;
    if (s_blMarked) {
        return true;
    }
    select_kjv();
    qrn::marks::MarksStore* pStore = reader_marks(true);
    const char* const aLabels[] = {"Trost", "Zu lesen", "Gebet", "Predigt", "Studie"};
    qrn::marks::MarksSet set;
    for (ulong32 v = 0; v < app().m_pText->absolute_vers_count(); ++v) {
        qrn::marks::VerseMarks m;
        if (!verse_key(app().m_pText, v, m.key)) {
            continue;
        }
        m.bookmark = true;
        m.labels = {aLabels[v % 5]};
        m.highlight = v % 2 == 0 ? qrn::marks::Colour::Yellow : qrn::marks::Colour::None;
        if (v % 3 == 0) {
            m.note = "Notiz " + std::to_string(v) + " zu " + qrn::marks::key_text(m.key);
        }
        set.verses.push_back(std::move(m));
    }
    set.labels.assign(std::begin(aLabels), std::end(aLabels));
    std::sort(set.labels.begin(), set.labels.end());
    if (!pStore->import(set)) {
        state.SkipWithError(pStore->error().c_str());
        return false;
    }
    s_blMarked = true;
    return true;
}

// Opening the marks window (Ctrl+B) with every verse of the KJV marked: made, filled and
// painted.
void BM_open_marks_window(benchmark::State& state) {
    if (!mark_every_verse(state)) {
        return;
    }
    for (auto _ : state) {
        auto* pWindow = new TMarksWindow(
            app().m_hMainWnd, app(), [](ulong32) {}, [] {});
        pWindow->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(pWindow);
        state.PauseTiming();
        delete pWindow;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["marks"] = 31102;
}
BENCHMARK(BM_open_marks_window)->Unit(benchmark::kMillisecond)->UseRealTime();

// A keystroke in the window's note search with every verse of the KJV marked, the list
// painted after it: a letter typed (1), or the search cleared (0), which lists every mark.
void BM_marks_search_keystroke(benchmark::State& state) {
    if (!mark_every_verse(state)) {
        return;
    }
    TMarksWindow oWindow(
        app().m_hMainWnd, app(), [](ulong32) {}, [] {});
    oWindow.show();
    QApplication::processEvents();
    auto* pSearch = oWindow.findChild<QLineEdit*>("NoteSearch");
    const bool blTyping = state.range(0) != 0;
    bool blLonger = false;
    for (auto _ : state) {
        if (blTyping) {
            blLonger = !blLonger;
            pSearch->setText(blLonger ? QStringLiteral("Notiz 12") : QStringLiteral("Notiz 1"));
        } else {
            state.PauseTiming();
            pSearch->setText(QStringLiteral("Notiz 12"));
            QApplication::processEvents();
            state.ResumeTiming();
            pSearch->clear();
        }
        QApplication::processEvents();
    }
}
BENCHMARK(BM_marks_search_keystroke)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // The marks database of the benchmarks, never the user's.
    char szData[] = "/tmp/quirn-app-bench-XXXXXX";
    if (mkdtemp(szData) == nullptr) {
        return 1;
    }
    setenv("XDG_DATA_HOME", szData, 1);
    // MHCC as a study text of the user's, for the study pane's figures.
    {
        qrn::sword::ModuleInfo oInfo;
        qrn::study::StudyText oText;
        std::vector<std::string> aWarnings;
        std::string strError, strBytes;
        if (qrn::sword::find_module("MHCC", oInfo, strError) &&
            qrn::study::study_from_module(oInfo, oText, aWarnings, strError) &&
            qrn::study::write_study(oText, strBytes, strError)) {
            QDir().mkpath(QString::fromLocal8Bit(szData) + "/quirn");
            QFile oFile(QString::fromLocal8Bit(szData) + "/quirn/mhcc.qst");
            if (oFile.open(QIODevice::WriteOnly)) {
                oFile.write(strBytes.data(), static_cast<qint64>(strBytes.size()));
            }
        }
    }
    if (!pack_wide_kjv(std::string(szData) + "/quirn")) {
        return 1;
    }
    QApplication app(argc, argv);
    TStartOptions options;
    options.textDir = QStringLiteral(QRN_OUT_DIR);
    options.withUserTexts = true;  // the study text and the .qrw KJV above
    options.lockFile = QDir::tempPath() + QStringLiteral("/quirn_app_bench.lock");
    if (start_up(options) != 0) {
        return 1;
    }
    g_pApp = &running_window()->state();
    QApplication::processEvents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    shut_down();
    QDir(QString::fromLocal8Bit(szData)).removeRecursively();
    return 0;
}
