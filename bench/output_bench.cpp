// Listing Find in Files hits in the output window.
// BM_AppendHitRows: 50,000 rows appended to a shown window in batches of 500,
// each added, listed, laid out and painted; the figure is the time of one
// batch near the end, when the list is longest.
// BM_SearchStall: a real search of the corpus's Find in Files tree for a
// common word, stopped at 50,000 hits, while a timer ticks every 2 ms; the
// longest gap between ticks is how long input could have waited.
//
//   output_bench [--benchmark_...] [CORPUS_DIR]

#include "BenchSupport.h"
#include "framework/SettingsStore.h"
#include "output/OutputBar.h"
#include "search/FindInFilesRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

using namespace bench;

namespace {

// Both benchmarks use this count: the rows to append, and the hits at which the search is stopped.
// It must stay a multiple of kBatch (now 100 batches), or the last batch would add rows past it
// and the count check would fail.
constexpr int kRows = 50000;
constexpr int kBatch = 500;

std::unique_ptr<OutputRow> Hit(int i)
{
    auto row = std::make_unique<OutputRow>();
    row->tab = TabFindInFiles;
    row->image = ImageFound;
    row->text = QStringLiteral("/usr/share/doc/package-%1/examples/file-%2.xml")
                    .arg(i / 400)
                    .arg(i / 40);
    row->line = i % 997 + 1;
    row->column = i % 61 + 1;
    row->length = 3;
    row->lineText = QStringLiteral("  <para>the quick brown fox jumps over the lazy dog %1</para>")
                        .arg(i);
    return row;
}

void AppendBench(benchmark::State& state)
{
    std::vector<double> batches;
    std::vector<double> lastBatches;
    double perRun = 0;
    // Each iteration makes a new store and window, so the list grows from empty again.
    for (auto _ : state) {
        SettingsStore store;
        COutputBar bar(store, [] { return false; });
        bar.resize(1000, 300);
        bar.show();
        bar.ShowTab(TabFindInFiles, true);
        QApplication::processEvents();
        const auto run = Clock::now();
        for (int first = 0; first < kRows; first += kBatch) {
            const auto start = Clock::now();
            for (int i = first; i < first + kBatch; ++i)
                bar.AddRow(Hit(i));
            bar.ShowPendingRows();
            // Queued events are handled and repaint() paints at once, so both costs fall inside
            // the batch's time rather than in a later one.
            QApplication::processEvents();
            bar.ReportList()->viewport()->repaint();
            const double seconds = SecondsSince(start);
            batches.push_back(seconds);
            // The last ten batches start at row 45,000 or later; three iterations pool 30 of them
            // for the median.
            if (first >= kRows - 10 * kBatch)
                lastBatches.push_back(seconds);
        }
        perRun = SecondsSince(run);
        state.SetIterationTime(perRun);
        if (bar.ReportList()->model()->rowCount() != kRows)
            state.SkipWithError("not every row was listed");
    }
    state.counters["batch_ms"] = Median(batches) * 1e3;
    state.counters["last_batch_ms"] = Median(lastBatches) * 1e3;
    // perRun holds the last iteration's time only, unlike the pooled medians. A run of 1 s gives
    // 20 us per row, including the making of the row in Hit.
    state.counters["row_us"] = perRun / kRows * 1e6;
    SetFigure("output_batch_at_50k_ms", Median(lastBatches) * 1e3);
    SetFigure("output_append_per_row_us", perRun / kRows * 1e6);
}

void SearchStallBench(benchmark::State& state)
{
    std::vector<double> stalls;
    for (auto _ : state) {
        SettingsStore store;
        COutputBar bar(store, [] { return false; });
        QWidget owner;
        // Declared after the bar and the owner, so it is destroyed before them.
        FindInFilesRunner search(bar, &owner,
                                  [&bar](QToolButton* stop) { bar.AddStripWidget(stop); });
        bar.resize(1000, 300);
        bar.show();
        QApplication::processEvents();

        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(2);
        // The ticks come through the same event loop as input, so work that blocks the loop delays
        // them. An idle loop still shows gaps of about 2 ms.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
            // Checked only on a tick, so the list can end up with somewhat more than kRows rows.
            if (bar.RowCount(TabFindInFiles) >= kRows && search.IsRunning())
                search.Stop();
        });
        QEventLoop loop;
        QObject::connect(&search, &FindInFilesRunner::Finished, &loop, &QEventLoop::quit);
        FindInFilesOptions options;
        options.text = QStringLiteral("value");
        options.root = QPath(CorpusPath("fif-tree"));
        options.subfolders = true;
        const auto start = Clock::now();
        // Started before the search with last at 0, so the first gap also covers the call to
        // Start.
        clock.start();
        ticker.start();
        search.Start(options);
        loop.exec();
        ticker.stop();
        state.SetIterationTime(SecondsSince(start));
        stalls.push_back(double(longest) / 1e6);
        state.counters["rows"] = bar.RowCount(TabFindInFiles);
    }
    state.counters["stall_ms"] = Median(stalls);
    // The median of each search's longest gap: 40, 45 and 90 ms give 45.
    SetFigure("output_search_stall_max_ms", Median(stalls));
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is made, which picks its platform then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Takes the library's own flags out of argv, leaving the corpus folder for TakeCorpusArgument.
    benchmark::Initialize(&argc, argv);
    if (!TakeCorpusArgument(argc, argv, {"fif-tree"}))
        return 2;
    DeclareFigures({
        {"output_batch_at_50k_ms", "ms", "< 50", {}},
        {"output_append_per_row_us", "us", "< 20", {}},
        {"output_search_stall_max_ms", "ms", "< 100", {}},
    });
    // With manual time, only what SetIterationTime gets is reported, so building the window is
    // left out.
    benchmark::RegisterBenchmark("BM_AppendHitRows", AppendBench)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SearchStall", SearchStallBench)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return RunBenchmarksAndPrintFigures();
}
