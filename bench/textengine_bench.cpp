// Load, save and typing speed of the text buffer on the generated corpus.
//
//   textengine_bench [--benchmark_...] [CORPUS_DIR]
//
// The ratio figures pair the buffer against the plain system call doing the
// same I/O, alternating within one benchmark and taking medians, because the
// machines running this are shared and noisy.

#include "BenchSupport.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextBufferListener.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace bench;

// The floor for saving: one write of bytes already laid out in memory,
// optionally flushed to disk before the file is closed.
bool WriteLimit(const std::string& path, const std::string& bytes, bool flush = false)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0)
            break;
        p += n;
        left -= std::size_t(n);
    }
    const bool flushed = !flush || ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && left == 0 && flushed;
}

std::string ReadAll(const std::string& path)
{
    std::string bytes;
    std::error_code ec;
    bytes.resize(std::size_t(fs::file_size(path, ec)));
    if (ec)
        return {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return {};
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(got);
    return bytes;
}

class CountingListener : public TextBufferListener
{
public:
    void OnBufferChanged(TextBufferListener*, const EditContext*, unsigned, int) override
    {
        ++calls;
    }
    long calls = 0;
};

void ReadLimitBench(benchmark::State& state, const char* file)
{
    std::string path = CorpusPath(file);
    long lines = 0;
    for (auto _ : state) {
        lines = ReadLimit(path);
        benchmark::DoNotOptimize(lines);
    }
    if (lines < 0)
        state.SkipWithError("cannot read the corpus file");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(path)));
}

// Each iteration reads the file the plain way, then loads it into a fresh
// buffer; only the load is the benchmark's time, both feed the ratio.
void LoadFileBench(benchmark::State& state, const char* file, const char* figure)
{
    std::string path = CorpusPath(file);
    long expectedLines = ReadLimit(path);  // also warms the page cache
    if (expectedLines < 0) {
        state.SkipWithError("cannot read the corpus file");
        return;
    }
    std::vector<double> reads, loads;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(ReadLimit(path));
        reads.push_back(SecondsSince(start));

        start = Clock::now();
        auto buffer = std::make_unique<CTextBuffer>();
        bool ok = buffer->LoadFile(QPath(path), -1, false);
        double load = SecondsSince(start);
        loads.push_back(load);
        state.SetIterationTime(load);
        // A loader that splits long lines makes a few more.
        if (!ok || buffer->LineCount() < expectedLines) {
            state.SkipWithError("LoadFile failed or lost lines");
            break;
        }
        buffer.reset();  // not part of the load
    }
    double read = Median(reads), load = Median(loads);
    state.counters["read_ms"] = read * 1e3;
    state.counters["load_ms"] = load * 1e3;
    state.counters["vs_read"] = read > 0 ? load / read : 0;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(path)));
    if (figure && read > 0)
        SetFigure(figure, load / read);
}

const std::string& BigBytes()
{
    static const std::string bytes = ReadAll(CorpusPath("big.xml"));
    return bytes;
}

void WriteLimitBench(benchmark::State& state)
{
    const std::string& bytes = BigBytes();
    std::string target = CorpusPath("bench-write.tmp");
    for (auto _ : state) {
        auto start = Clock::now();
        bool ok = WriteLimit(target, bytes);
        state.SetIterationTime(SecondsSince(start));
        ::unlink(target.c_str());
        if (!ok) {
            state.SkipWithError("cannot write into the corpus folder");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// Each iteration writes the bytes plainly, then saves the loaded buffer; both
// files are new files in the same folder and are removed untimed.
void SaveFileBench(benchmark::State& state)
{
    const std::string& bytes = BigBytes();
    CTextBuffer buffer;
    if (bytes.empty() || !buffer.LoadFile(QPath(CorpusPath("big.xml")), -1, false)) {
        state.SkipWithError("cannot load big.xml");
        return;
    }
    std::string plain = CorpusPath("bench-write.tmp");
    std::string target = CorpusPath("bench-save.xml");
    std::vector<double> writes, flushedWrites, saves;
    std::uintmax_t savedSize = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        bool ok = WriteLimit(plain, bytes);
        writes.push_back(SecondsSince(start));
        ::unlink(plain.c_str());

        start = Clock::now();
        ok = WriteLimit(plain, bytes, true) && ok;
        flushedWrites.push_back(SecondsSince(start));
        ::unlink(plain.c_str());

        start = Clock::now();
        ok = buffer.SaveFile(QPath(target), -1, true) && ok;
        double save = SecondsSince(start);
        saves.push_back(save);
        state.SetIterationTime(save);
        std::error_code ec;
        savedSize = fs::file_size(target, ec);
        ::unlink(target.c_str());
        if (!ok) {
            state.SkipWithError("SaveFile or the plain write failed");
            break;
        }
    }
    double write = Median(writes), save = Median(saves);
    const double flushedWrite = Median(flushedWrites);
    state.counters["write_ms"] = write * 1e3;
    state.counters["flushed_write_ms"] = flushedWrite * 1e3;
    state.counters["save_ms"] = save * 1e3;
    state.counters["vs_write"] = write > 0 ? save / write : 0;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
    // Same bytes back unless the loader split long lines.
    if (savedSize != bytes.size())
        state.SetLabel("saved " + std::to_string(savedSize) + " bytes, file has "
                       + std::to_string(bytes.size()));
    if (write > 0)
        SetFigure("save_100mb_vs_write", save / write);
    if (flushedWrite > 0)
        SetFigure("save_100mb_vs_flushed_write", save / flushedWrite);
}

// Typing into the first line. The typed run is taken out again every few
// hundred keys (untimed) so the line stays the length of a real one.
void InsertCharBench(benchmark::State& state, const char* file, const char* figure)
{
    constexpr int kBatch = 256;
    CountingListener listener;
    CTextBuffer buffer;
    if (!buffer.LoadFile(QPath(CorpusPath(file)), -1, false)) {
        state.SkipWithError("LoadFile failed");
        return;
    }
    buffer.AttachView(&listener);
    const int lineLength = buffer.LineLength(0);
    std::vector<double> batches;  // microseconds per key
    int pending = 0;
    bool ok = true;
    auto batchStart = Clock::now();
    for (auto _ : state) {
        int endLine = 0, endChar = 0;
        ok = buffer.InsertEdit(&listener, 0, 0, "x", endLine, endChar, ActionTyping) && ok;
        if (++pending == kBatch) {
            batches.push_back(SecondsSince(batchStart) * 1e6 / kBatch);
            state.PauseTiming();
            buffer.DeleteRaw(nullptr, 0, 0, 0, pending);
            pending = 0;
            state.ResumeTiming();
            batchStart = Clock::now();
        }
    }
    buffer.DetachView(&listener);
    const bool typed = buffer.LineLength(0) == lineLength + pending
                       && buffer.Line(0).substr(0, std::size_t(pending))
                              == std::string(std::size_t(pending), 'x');
    if (!ok || !typed || listener.calls < state.iterations()) {
        state.SkipWithError("InsertEdit failed, typed elsewhere or did not tell the view");
        return;
    }
    double perKey = Median(batches);
    state.counters["median_us"] = perKey;
    if (figure && !batches.empty())
        SetFigure(figure, perKey);
}

// Peak memory of a load, measured in a child so this program's own heap
// does not count.
void LoadRssBench(benchmark::State& state, const char* file)
{
    fs::path self = fs::read_symlink("/proc/self/exe");
    std::string tool = (self.parent_path() / "load_rss").string();
    std::string path = CorpusPath(file);
    double ratio = -1;
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0)
            break;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            ::execl(tool.c_str(), tool.c_str(), path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string out;
        char chunk[256];
        ssize_t n;
        while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0)
            out.append(chunk, std::size_t(n));
        ::close(fds[0]);
        int status = 0;
        if (pid > 0)
            ::waitpid(pid, &status, 0);
        if (pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            ratio = std::strtod(out.c_str(), nullptr);
    }
    if (ratio <= 0) {
        state.SkipWithError(("no result from " + tool).c_str());
        return;
    }
    state.counters["rss_per_byte"] = ratio;
    SetFigure("load_rss_per_byte", ratio);
}

void Register()
{
    using benchmark::RegisterBenchmark;
    struct File
    {
        const char* name;
        int loadRounds;
        const char* loadFigure;
        const char* insertFigure;
    };
    static const File files[] = {
        {"small.xml", 41, nullptr, "insert_char_us_1mb"},
        {"medium.xml", 15, nullptr, nullptr},
        {"big.xml", 7, "load_100mb_vs_read", "insert_char_us_100mb"},
    };
    for (const File& f : files) {
        RegisterBenchmark((std::string("BM_ReadLimit/") + f.name).c_str(), ReadLimitBench, f.name)
            ->Unit(benchmark::kMillisecond);
    }
    for (const File& f : files) {
        RegisterBenchmark((std::string("BM_LoadFile/") + f.name).c_str(), LoadFileBench, f.name,
                          f.loadFigure)
            ->Iterations(f.loadRounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    RegisterBenchmark("BM_WriteLimit", WriteLimitBench)
        ->Iterations(7)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark("BM_SaveFile", SaveFileBench)
        ->Iterations(7)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const File& f : files) {
        // A fixed count, so the file is loaded once; not a whole number of
        // batches, so the check at the end sees typed keys.
        RegisterBenchmark((std::string("BM_InsertChar/") + f.name).c_str(), InsertCharBench,
                          f.name, f.insertFigure)
            ->Iterations(200000)
            ->Unit(benchmark::kMicrosecond);
    }
    RegisterBenchmark("BM_LoadRss/big.xml", LoadRssBench, "big.xml")
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!TakeCorpusArgument(argc, argv, {"small.xml", "medium.xml", "big.xml"}))
        return 2;
    DeclareFigures({
        {"load_100mb_vs_read", "ratio", "<= 8", {}},
        {"save_100mb_vs_write", "ratio", "<= 2", {}},
        // The same save against a write that is also flushed to disk, as
        // every save is: what is left is the program's own cost.
        {"save_100mb_vs_flushed_write", "ratio", "<= 2", {}},
        {"insert_char_us_100mb", "us", "< 2", {}},
        {"insert_char_us_1mb", "us", "< 2", {}},
        {"load_rss_per_byte", "ratio", "<= 1.5", {}},
    });
    Register();
    return RunBenchmarksAndPrintFigures();
}
