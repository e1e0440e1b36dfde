#pragma once
// What every benchmark program shares: the corpus, the read limit that load
// figures are measured in, medians, the figure lines printed at the end, and
// running the editor or another program as a child.

#include <QString>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start);
double Median(std::vector<double> values);
// The values with three decimals, separated by spaces.
std::string JoinValues(const std::vector<double>& values);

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
// Runs the registered benchmarks, shuts the library down and prints the
// figures; main's exit code.
int RunBenchmarksAndPrintFigures();

// How a child process ended.
struct ProcessRun
{
    bool started = false;  // false: it could not be started (message printed)
    int status = 0;  // as waitpid reports it
    double seconds = 0;  // from starting it to its end
    long peakRssKb = 0;  // the child's peak resident memory, as wait4 reports it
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
// This process's environment for RunProcess, with the "NAME=value"
// overrides in place of any inherited value of those names.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides);

// A child process renames `from` over `to`, as another program replacing a
// file would; start is the child's clock just before its rename (the
// monotonic clock is the same in both processes).
bool RenameInChild(const std::string& from, const std::string& to, Clock::time_point& start);

// The editor, in this program's folder; empty, with a message starting with
// `who`, when it is not there.
std::string EditorPath(const char* argv0, const char* who);

// A private folder, /tmp/PREFIX-XXXXXX, removed with its contents when this
// goes. Path() is empty when it could not be made (message printed).
class ScratchDir
{
public:
    ScratchDir(const char* prefix, const char* who);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Parses "[--benchmark_...] [CORPUS_DIR]" after benchmark::Initialize and
// checks that the named corpus files exist; false: usage printed.
bool TakeCorpusArgument(int argc, char** argv, const std::vector<const char*>& files);

} // namespace bench
