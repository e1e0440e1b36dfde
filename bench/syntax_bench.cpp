// Speed of the colouring functions over whole 100 MB files, in units of the
// read limit of the same file measured in the same run.
//
//   syntax_bench [--benchmark_...] [CORPUS_DIR]

#include "BenchSupport.h"
#include "syntax/Colouring.h"
#include "textengine/TextBuffer.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <vector>

using namespace bench;

namespace {

// Times colouring functions over whole corpus files and reports each pass as a multiple of a plain
// read of the same file. BufferLines lets a function fetch text from a loaded CTextBuffer through
// the LineSource interface, ColourAll runs it over every line, and ColourBench pairs each pass
// with a read and turns the medians into a figure. The benchmarks must be registered before main
// runs them.
class BufferLines : public LineSource
{
public:
    explicit BufferLines(const CTextBuffer& buffer) : m_buffer(buffer) {}
    int LineLength(int line) const override { return m_buffer.LineLength(line); }
    const char* LineText(int line) const override { return m_buffer.LineText(line); }

private:
    // Held by reference, so the buffer has to outlive this object.
    const CTextBuffer& m_buffer;
};

// One pass over every line as the cache fills (no blocks) or as drawing does
// (a block array per line).
LineCookie ColourAll(const CTextBuffer& buffer, ColouringFunction fn, bool withBlocks,
                     long& blockTotal)
{
    const BufferLines lines(buffer);
    // Static so that the array, which only grows, is reused by later passes instead of being
    // allocated again inside their timing.
    static std::vector<TextBlock> blocks;
    LineCookie cookie = 0;
    const int count = buffer.LineCount();
    for (int i = 0; i < count; ++i) {
        int n = 0;
        if (withBlocks) {
            // Three blocks per byte of the line: a 40-byte line gets room for 120. The function is
            // not told the size, so this has to be enough for whatever it writes.
            const std::size_t room = std::size_t(buffer.LineLength(i)) * 3;
            if (blocks.size() < room)
                blocks.resize(room);
            // The cookie from one line is the starting state of the next, so lines must be visited
            // in order from 0.
            cookie = fn(lines, cookie, i, blocks.data(), n);
            blockTotal += n;
        } else {
            cookie = fn(lines, cookie, i, nullptr, n);
        }
    }
    return cookie;
}

void ColourBench(benchmark::State& state, const char* file, ColouringFunction fn,
                 bool withBlocks, const char* figure)
{
    const std::string path = CorpusPath(file);
    CTextBuffer buffer;
    if (!buffer.LoadFile(QPath(path), -1, false)) {
        state.SkipWithError("cannot load the file");
        return;
    }
    struct stat st {};
    ::stat(path.c_str(), &st);
    std::vector<double> reads, passes;
    long blockTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // Read and pass alternate, so a slow spell of the machine tends to affect both sides of
        // the ratio.
        benchmark::DoNotOptimize(ReadLimit(path));
        reads.push_back(SecondsSince(start));
        start = Clock::now();
        benchmark::DoNotOptimize(ColourAll(buffer, fn, withBlocks, blockTotal));
        const double pass = SecondsSince(start);
        passes.push_back(pass);
        state.SetIterationTime(pass);
    }
    // The total covers all iterations; zero means the block path did no work, so its ratio would
    // mean nothing.
    if (withBlocks && blockTotal == 0) {
        state.SkipWithError("no blocks were produced");
        return;
    }
    const double read = Median(reads);
    const double pass = Median(passes);
    state.counters["read_ms"] = read * 1e3;
    state.counters["pass_ms"] = pass * 1e3;
    state.counters["MB_per_s"] = double(st.st_size) / pass / 1e6;
    state.counters["vs_read"] = pass / read;
    // For example, a median pass of 0.10 s over a median read of 0.02 s gives 5.
    SetFigure(figure, pass / read);
}

void Register()
{
    struct Case
    {
        const char* name;
        const char* file;
        ColouringFunction fn;
        bool withBlocks;
        const char* figure;
    };
    // The two XML cases differ only in whether blocks are requested, so comparing them shows what
    // producing blocks costs.
    static const Case cases[] = {
        {"BM_ColourXmlState", "big.xml", &ColourHtml, false, "colour_xml_state_vs_read"},
        {"BM_ColourXmlBlocks", "big.xml", &ColourHtml, true, "colour_xml_blocks_vs_read"},
        {"BM_ColourCppState", "big.cpp", &ColourCpp, false, "colour_cpp_state_vs_read"},
    };
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark(c.name, ColourBench, c.file, c.fn, c.withBlocks, c.figure)
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Takes the --benchmark_ flags out of argv first, leaving the corpus folder for the next call.
    benchmark::Initialize(&argc, argv);
    if (!TakeCorpusArgument(argc, argv, {"big.xml", "big.cpp"}))
        return 2;
    DeclareFigures({
        {"colour_xml_state_vs_read", "ratio", "<= 6", {}},
        {"colour_xml_blocks_vs_read", "ratio", "<= 15", {}},
        {"colour_cpp_state_vs_read", "ratio", "<= 6", {}},
    });
    Register();
    return RunBenchmarksAndPrintFigures();
}
