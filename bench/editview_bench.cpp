// Typing latency of the editing view: a character typed at the top of a
// file, from the key event to the visible rows painted into an image; also
// at the start of a 10 MB line.
//
//   editview_bench [--benchmark_...] [CORPUS_DIR]

#include "BenchSupport.h"
#include "framework/UnattendedPrompter.h"
#include "syntax/Colouring.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextEditView.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace bench;

namespace {

constexpr int kKeystrokes = 1000;

class XmlEditView : public CTextEditView
{
public:
    LineCookie ColourLine(LineCookie start, int line, TextBlock* blocks, int& count) override
    {
        return ColourHtml(*this, start, line, blocks, count);
    }
};

// medianFigure null: counters only. atEnd types at the end of the first
// line, scrolled there, instead of at its start.
void KeystrokeBench(benchmark::State& state, const char* file, const char* medianFigure,
                    const char* p99Figure, bool atEnd)
{
    CTextBuffer buffer;
    // Asked about long lines, the unattended answer keeps them whole.
    if (!buffer.LoadFile(QPath(CorpusPath(file)), -1, true)) {
        state.SkipWithError("cannot load the file");
        return;
    }
    XmlEditView view;
    view.resize(1000, 800);
    view.AttachToBuffer(&buffer);
    view.show();
    QApplication::processEvents();
    if (atEnd) {
        const TextPoint end{buffer.LineLength(0), 0};
        view.SetCursorPos(end);
        view.SetAnchor(end);
        view.SetSelection(end, end);
        view.EnsureVisible(end);
    }
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        view.DrawRows(painter, image.rect());  // the first screen, states cached
    }
    std::vector<double> latencies;
    for (auto _ : state) {
        for (int i = 0; i < kKeystrokes; ++i) {
            // Typing words with spaces: each word is an undo step of its own.
            const QString text = i % 6 == 5 ? QStringLiteral(" ") : QStringLiteral("x");
            QKeyEvent press(QEvent::KeyPress, i % 6 == 5 ? Qt::Key_Space : Qt::Key_X,
                            Qt::NoModifier, text);
            const auto start = Clock::now();
            QApplication::sendEvent(&view, &press);
            QPainter painter(&image);
            view.DrawRows(painter, image.rect());
            painter.end();
            latencies.push_back(SecondsSince(start));
        }
        state.SetIterationTime(latencies.back());
    }
    // What the keys left for the window's idle time: the exact width of a
    // long line, whose estimate the keys kept up.
    const auto idle = Clock::now();
    QApplication::processEvents();
    state.counters["idle_ms"] = SecondsSince(idle) * 1e3;
    if (buffer.LineLength(0) < kKeystrokes) {
        state.SkipWithError("the keys did not reach the buffer");
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies[latencies.size() / 2] * 1e3;
    const double p99 = latencies[latencies.size() * 99 / 100] * 1e3;
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    if (medianFigure)
        SetFigure(medianFigure, median);
    if (p99Figure)
        SetFigure(p99Figure, p99);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    UnattendedPrompter prompter;
    SetPrompter(&prompter);
    benchmark::Initialize(&argc, argv);
    if (!TakeCorpusArgument(argc, argv, {"big.xml", "small.xml", "longline.xml"}))
        return 2;
    DeclareFigures({
        {"keystroke_latency_median", "ms", "< 2", {}},
        {"keystroke_latency_p99", "ms", "< 8", {}},
        {"keystroke_latency_median_1mb", "ms", "< 2", {}},
        {"keystroke_latency_median_longline", "ms", "< 1", {}},
    });
    benchmark::RegisterBenchmark("BM_Keystroke/big.xml", KeystrokeBench, "big.xml",
                                 "keystroke_latency_median", "keystroke_latency_p99", false)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Keystroke/small.xml", KeystrokeBench, "small.xml",
                                 "keystroke_latency_median_1mb", nullptr, false)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // 10 MB in one line, typed at its start.
    benchmark::RegisterBenchmark("BM_Keystroke/longline.xml", KeystrokeBench, "longline.xml",
                                 "keystroke_latency_median_longline", nullptr, false)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // The same line typed into at its far end: no figure yet, for the record.
    benchmark::RegisterBenchmark("BM_Keystroke/longline.xml/end",
                                 [](benchmark::State& state) {
                                     KeystrokeBench(state, "longline.xml", nullptr, nullptr, true);
                                 })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return RunBenchmarksAndPrintFigures();
}
