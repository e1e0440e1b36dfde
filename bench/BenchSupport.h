#pragma once
// What every benchmark program shares: the corpus, the read limit that load
// figures are measured in, medians, and the figure lines printed at the end.

#include <QString>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start);
double Median(std::vector<double> values);

// The corpus folder (argument of the program, default /tmp/orvane-corpus).
extern std::string g_corpus;
std::string CorpusPath(const char* file);
QString QPath(const std::string& path);

// The floor for reading a file: read() in 32 KiB blocks, counting line ends
// with memchr. Returns the line-end count, -1 on error.
long ReadLimit(const std::string& path);

struct Figure
{
    const char* name;
    const char* unit;
    const char* target;
    std::optional<double> value;
};
// The program's figures, printed in this order by PrintFigures.
void DeclareFigures(std::vector<Figure> figures);
void SetFigure(const char* name, double value);
void PrintFigures();

// How a child process ended.
struct ProcessRun
{
    bool started = false;  // false: it could not be started (message printed)
    int status = 0;  // as waitpid reports it
    double seconds = 0;  // from starting it to its end
};
// Runs argv (argv[0] looked up on PATH when it has no '/') with stdin from
// /dev/null and stdout, stderr going to the named files (truncated; may be
// "/dev/null"). env: the environment, "NAME=value" each; null: this
// process's. A run taking longer than timeoutSeconds is killed.
ProcessRun RunProcess(const std::vector<std::string>& argv, const std::string& outPath,
                      const std::string& errPath, const std::vector<std::string>* env,
                      unsigned timeoutSeconds);
// "exit status N", "killed by signal N" or "did not start".
std::string DescribeRun(const ProcessRun& run);

// Parses "[--benchmark_...] [CORPUS_DIR]" after benchmark::Initialize and
// checks that the named corpus files exist; false: usage printed.
bool TakeCorpusArgument(int argc, char** argv, const std::vector<const char*>& files);

} // namespace bench
