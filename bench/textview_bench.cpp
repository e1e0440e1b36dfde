// Drawing speed of the text view on the 100 MB XML file: a full screen of
// 60 rows by 120 columns with HTML/XML colouring, painted into an image,
// through the widget and through the renderer alone, as printing paints.
//
//   textview_bench [--benchmark_...] [CORPUS_DIR]

#include "BenchSupport.h"
#include "framework/UnattendedPrompter.h"
#include "resources/commands.h"
#include "syntax/Colouring.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextRenderer.h"
#include "textengine/TextView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

using namespace bench;

namespace {

// Both the widget and the bare renderer draw this screen, and the scroll strides below are derived
// from it.
constexpr int kRows = 60;
constexpr int kColumns = 120;

class XmlView : public CTextView
{
public:
    // The view hands itself to ColourHtml as the source of the text. The returned cookie is the
    // state the next line starts with, so lines have to be coloured in order.
    LineCookie ColourLine(LineCookie start, int line, TextBlock* blocks, int& count) override
    {
        return ColourHtml(*this, start, line, blocks, count);
    }
    // Sizes the widget from the outside in: margin, scroll bars and frame are added so that the
    // viewport left over holds kRows by kColumns cells. Call it before making an image of the
    // viewport's size.
    void FitScreen()
    {
        const int frame = 2 * frameWidth();
        resize(kMarginWidth + kColumns * GetCharWidth() + verticalScrollBar()->sizeHint().width()
                   + frame,
               kRows * GetLineHeight() + horizontalScrollBar()->sizeHint().height() + frame);
        show();
        // Lets the events of the resize and show run, so that the viewport size read next, and by
        // the callers, is the final one.
        QApplication::processEvents();
        if (viewport()->height() / GetLineHeight() < kRows)
            std::fprintf(stderr, "screen holds %d rows only\n", viewport()->height() / GetLineHeight());
    }
    // Paints straight into the image, without waiting for a paint event, so a caller can time it
    // as a plain call.
    void Frame(QImage& image)
    {
        QPainter painter(&image);
        DrawRows(painter, image.rect());
    }
};

// The rows of a buffer in fixed colours, without any widget.
class XmlRows : public TextRenderer::Client, public LineSource
{
public:
    // Keeps only a reference, so the buffer must outlive this object. The style hint and fixed
    // pitch steer Qt to another monospaced font where the named one is missing.
    explicit XmlRows(const CTextBuffer& buffer) : m_buffer(buffer)
    {
        QFont font(QStringLiteral("FixedSys"));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        m_renderer.SetFont(font);
    }
    QColor ColourOf(int index) const override
    {
        return index == ColourEmptyArea || index == ColourLineBackground ? QColor(Qt::white)
                                                                         : QColor(Qt::black);
    }
    LineCookie ColourLine(LineCookie start, int line, TextBlock* blocks, int& count) override
    {
        return ColourHtml(*this, start, line, blocks, count);
    }
    LineCookie ColourLineStart(LineCookie start, int line, int bytes, TextBlock* blocks,
                               int& count) override
    {
        m_prefix = {line, bytes};
        const LineCookie end = ColourLine(start, line, blocks, count);
        // Without this reset, later calls for the same line would still see it cut short.
        m_prefix = {-1, 0};
        return end;
    }
    int LineLength(int line) const override
    {
        const int length = m_buffer.LineLength(line);
        return line == m_prefix.first ? std::min(length, m_prefix.second) : length;
    }
    const char* LineText(int line) const override { return m_buffer.LineText(line); }

    QSize Size() const
    {
        return {kColumns * m_renderer.CharWidth(), kRows * m_renderer.LineHeight()};
    }
    void Frame(QImage& image, int top)
    {
        QPainter painter(&image);
        painter.setFont(m_renderer.Font());
        const int height = m_renderer.LineHeight();
        const int count = m_buffer.LineCount();
        for (int row = 0; row < kRows; ++row) {
            const int line = top + row < count ? top + row : -1;
            m_renderer.DrawLine(painter, QRect(0, row * height, image.width(), height), line,
                                line < 0 ? std::string_view() : m_buffer.Line(line), count, {});
        }
    }

private:
    const CTextBuffer& m_buffer;
    TextRenderer m_renderer{*this};
    // The line being cut and its byte limit; -1 matches no line of the buffer.
    std::pair<int, int> m_prefix{-1, 0};
};

// Times a frame drawn after each scroll(); the median.
template <typename Scroll>
double MedianFrame(benchmark::State& state, XmlView& view, QImage& image, Scroll scroll)
{
    std::vector<double> frames;
    for (auto _ : state) {
        // The scroll is inside the timed span, so its cost counts as part of the frame.
        const auto start = Clock::now();
        scroll();
        view.Frame(image);
        const double frame = SecondsSince(start);
        frames.push_back(frame);
        // The benchmarks are registered with UseManualTime, so the library takes its times from
        // here.
        state.SetIterationTime(frame);
    }
    return Median(frames);
}

// One buffer shared by main and the benchmarks, so the big file is loaded once. After a failed
// load the next call tries again.
CTextBuffer& BigBuffer()
{
    static CTextBuffer buffer;
    if (!buffer.IsLoaded())
        buffer.LoadFile(QPath(CorpusPath("big.xml")), -1, false);
    return buffer;
}

// Runs the colouring over the lines with no block array, only passing each line's end state to the
// next: the least work needed to know the state at the end.
double StateOnlyPass(const CTextView& view, int lines)
{
    const auto start = Clock::now();
    LineCookie cookie = 0;
    for (int i = 0; i < lines; ++i) {
        int n = 0;
        cookie = ColourHtml(view, cookie, i, nullptr, n);
    }
    // Keeps the compiler from dropping the loop, as nothing else uses the final cookie.
    benchmark::DoNotOptimize(cookie);
    return SecondsSince(start);
}

void FrameSteadyBench(benchmark::State& state)
{
    CTextBuffer& buffer = BigBuffer();
    XmlView view;
    view.AttachToBuffer(&buffer);
    view.FitScreen();
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    // Warm the state cache to the end, as a user who has seen the end has.
    view.OnCmdMsg(ID_EDIT_MOVE_TEXT_END);
    view.Frame(image);
    view.OnCmdMsg(ID_EDIT_MOVE_TEXT_BEGIN);
    int top = 0;
    const int lines = buffer.LineCount();
    const double median = MedianFrame(state, view, image, [&] {
        // Moves on by 59 rows, so one row of the last screen stays, and wraps before the end: with
        // 1000 lines top goes 0, 59, up to 885, then 944 % 940 = 4. The max keeps the divisor
        // positive for a file of 60 lines or fewer, where top stays 0.
        top = (top + kRows - 1) % std::max(1, lines - kRows);
        view.ScrollToLine(top);
    });
    state.counters["frame_ms"] = median * 1e3;
    state.counters["rows"] = view.GetScreenLines();
    state.counters["columns"] = view.GetScreenChars();
    SetFigure("frame_steady_ms", median * 1e3);
}

// No figure: it shows what the widget adds to the renderer's share.
void RendererFrameBench(benchmark::State& state)
{
    CTextBuffer& buffer = BigBuffer();
    XmlRows rows(buffer);
    QImage image(rows.Size(), QImage::Format_RGB32);
    const int lines = buffer.LineCount();
    // Warm the state cache to the end, as the widget's run does.
    rows.Frame(image, std::max(0, lines - kRows));
    std::vector<double> frames;
    int top = 0;
    for (auto _ : state) {
        // Same steps as the widget's run, so both draw the same lines.
        top = (top + kRows - 1) % std::max(1, lines - kRows);
        const auto start = Clock::now();
        rows.Frame(image, top);
        const double frame = SecondsSince(start);
        frames.push_back(frame);
        state.SetIterationTime(frame);
    }
    state.counters["frame_ms"] = Median(frames) * 1e3;
}

// A 10 MB line kept whole, scrolled through a screen's width at a time.
void FrameSteadyLongLineBench(benchmark::State& state)
{
    static CTextBuffer buffer;
    if (!buffer.IsLoaded() && !buffer.LoadFile(QPath(CorpusPath("longline.xml")), -1, true)) {
        state.SkipWithError("cannot load longline.xml");
        return;
    }
    // One line besides the long one is tolerated; with more, the figure would not be about a
    // single huge line.
    if (buffer.LineCount() > 2) {
        state.SkipWithError("longline.xml was split");
        return;
    }
    XmlView view;
    view.AttachToBuffer(&buffer);
    view.FitScreen();
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    view.Frame(image);
    const int width = view.GetMaxLineLength();
    int column = 0;
    // Each step is 37 * 119 = 4403 columns, wrapped at the width less one screen: for a width of
    // 10000 the columns run 0, 4403, 8806, then 13209 % 9880 = 3329.
    const double median = MedianFrame(state, view, image, [&] {
        // Strides of a prime number of screens reach the whole line.
        column = (column + 37 * (kColumns - 1)) % std::max(1, width - kColumns);
        view.ScrollToChar(column);
    });
    state.counters["frame_ms"] = median * 1e3;
    state.counters["width"] = width;
    SetFigure("frame_steady_longline_ms", median * 1e3);
}

void JumpEndBench(benchmark::State& state)
{
    CTextBuffer& buffer = BigBuffer();
    std::vector<double> jumps, passes;
    for (auto _ : state) {
        // A new view each time, so a jump cannot profit from what an earlier view had worked out.
        XmlView view;
        view.AttachToBuffer(&buffer);
        view.FitScreen();
        QImage image(view.viewport()->size(), QImage::Format_RGB32);
        // Measured beside the jump but outside its time, so both medians come from the same
        // stretch of the run.
        passes.push_back(StateOnlyPass(view, buffer.LineCount()));
        const auto start = Clock::now();
        view.OnCmdMsg(ID_EDIT_MOVE_TEXT_END);
        view.Frame(image);
        const double jump = SecondsSince(start);
        jumps.push_back(jump);
        state.SetIterationTime(jump);
    }
    const double jump = Median(jumps);
    const double pass = Median(passes);
    state.counters["jump_ms"] = jump * 1e3;
    state.counters["pass_ms"] = pass * 1e3;
    // A ratio of medians: a jump of 0.6 s against a pass of 0.5 s gives 1.2.
    SetFigure("jump_end_vs_colour_pass", jump / pass);
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform when constructed; it replaces any
    // value already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Removes the library's own options from argv, leaving the corpus folder for
    // TakeCorpusArgument.
    benchmark::Initialize(&argc, argv);
    if (!TakeCorpusArgument(argc, argv, {"big.xml", "longline.xml"}))
        return 2;
    // Asked about long lines, the unattended answer keeps them whole.
    static UnattendedPrompter prompter;
    // Has to be in place before the first load below, which may ask its question.
    SetPrompter(&prompter);
    DeclareFigures({
        {"frame_steady_ms", "ms", "< 4", {}},
        {"frame_steady_longline_ms", "ms", "< 4", {}},
        {"jump_end_vs_colour_pass", "ratio", "<= 1.2", {}},
    });
    // The first call loads the file here, outside any timed span.
    if (!BigBuffer().IsLoaded()) {
        std::fprintf(stderr, "%s: cannot load big.xml\n", argv[0]);
        return 2;
    }
    benchmark::RegisterBenchmark("BM_FrameSteady", FrameSteadyBench)
        ->Iterations(200)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FrameSteadyLongLine", FrameSteadyLongLineBench)
        ->Iterations(200)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RendererFrame", RendererFrameBench)
        ->Iterations(200)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // Few iterations, as each one colours the whole file in the separate pass as well as making
    // the jump.
    benchmark::RegisterBenchmark("BM_JumpEnd", JumpEndBench)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return RunBenchmarksAndPrintFigures();
}
