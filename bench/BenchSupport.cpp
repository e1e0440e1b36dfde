#include "BenchSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace bench {

std::string g_corpus = "/tmp/orvane-corpus";

namespace {
std::vector<Figure> g_figures;
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string CorpusPath(const char* file)
{
    return (fs::path(g_corpus) / file).string();
}

QString QPath(const std::string& path)
{
    return QString::fromLocal8Bit(path.data(), qsizetype(path.size()));
}

long ReadLimit(const std::string& path)
{
    static std::vector<char> block(32 * 1024);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    long lines = 0;
    ssize_t n;
    while ((n = ::read(fd, block.data(), block.size())) > 0) {
        const char* p = block.data();
        const char* end = p + n;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p))))) {
            ++lines;
            ++p;
        }
    }
    ::close(fd);
    return n < 0 ? -1 : lines;
}

void DeclareFigures(std::vector<Figure> figures)
{
    g_figures = std::move(figures);
}

void SetFigure(const char* name, double value)
{
    for (Figure& f : g_figures) {
        if (std::strcmp(f.name, name) == 0)
            f.value = value;
    }
}

void PrintFigures()
{
    std::fflush(stdout);
    for (const Figure& f : g_figures) {
        if (f.value)
            std::printf("figure: %s = %.2f %s (target %s)\n", f.name, *f.value, f.unit,
                        f.target);
    }
}

bool TakeCorpusArgument(int argc, char** argv, const std::vector<const char*>& files)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [--benchmark_...] [CORPUS_DIR]\n", argv[0]);
        return false;
    }
    if (argc == 2)
        g_corpus = argv[1];
    for (const char* file : files) {
        if (!fs::exists(CorpusPath(file))) {
            std::fprintf(stderr, "%s: no %s; run gen_corpus %s first\n", argv[0],
                         CorpusPath(file).c_str(), g_corpus.c_str());
            return false;
        }
    }
    return true;
}

} // namespace bench
