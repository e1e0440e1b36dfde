/*
 * Starts and times child processes, keeps the figures a benchmark reports, and locates corpus
 * files, the editor and a scratch folder. A program declares its figures, sets them by name as it
 * measures and prints them last, with g_figures holding them in between; g_corpus is likewise the
 * base CorpusPath builds on. RunProcess blocks until its child is reaped, and g_child tells the
 * SIGALRM handler which process to kill on timeout. This state is global and has no lock, so calls
 * must not overlap.
 */
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

extern char** environ;

namespace fs = std::filesystem;

namespace bench {

std::string g_corpus = "/tmp/orvane-corpus";

namespace {
std::vector<Figure> g_figures;

volatile sig_atomic_t g_child = 0;

void KillChild(int)
{
    // Zero means no child is running. The test matters because kill() with pid 0 would signal this
    // program's whole process group.
    if (g_child > 0)
        ::kill(pid_t(g_child), SIGKILL);
}
}  // namespace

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
    // An even count averages the two middle values: 1, 2, 3, 10 has n = 4, so elements 1 and 2
    // give (2 + 3) / 2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string JoinValues(const std::vector<double>& values)
{
    std::string text;
    char buf[32];
    for (double v : values) {
        std::snprintf(buf, sizeof buf, "%s%.3f", text.empty() ? "" : " ", v);
        text += buf;
    }
    return text;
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
    // Static, so that only the first call pays for allocating and clearing the block.
    static std::vector<char> block(32 * 1024);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    long lines = 0;
    ssize_t n;
    while ((n = ::read(fd, block.data(), block.size())) > 0) {
        const char* p = block.data();
        const char* end = p + n;
        // The length left shrinks as p moves past each line end; a last line without a line end is
        // not counted.
        while ((p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p))))) {
            ++lines;
            ++p;
        }
    }
    ::close(fd);
    // The loop ends with n at 0 for end of file and -1 for a failed read, so a partial count is
    // never returned.
    return n < 0 ? -1 : lines;
}

void DeclareFigures(std::vector<Figure> figures)
{
    g_figures = std::move(figures);
}

void SetFigure(const char* name, double value)
{
    for (Figure& f : g_figures) {
        // A name that was not declared changes nothing and gives no message; setting a figure
        // again replaces its value.
        if (std::strcmp(f.name, name) == 0)
            f.value = value;
    }
}

void PrintFigures()
{
    std::fflush(stdout);
    for (const Figure& f : g_figures) {
        // Tests whether a value was set, not whether it is nonzero: a figure of 0 is printed, one
        // never set is left out.
        if (f.value)
            std::printf("figure: %s = %.2f %s (target %s)\n", f.name, *f.value, f.unit,
                        f.target);
    }
}

ProcessRun RunProcess(const std::vector<std::string>& argv, const std::string& outPath,
                      const std::string& errPath, const std::vector<std::string>* env,
                      unsigned timeoutSeconds)
{
    ProcessRun run;
    if (argv.empty())
        return run;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The pointers borrow the strings of argv and env, which must stay unchanged until the spawn
    // call returns; both arrays need the closing null.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> vars;
    if (env) {
        for (const std::string& var : *env)
            vars.push_back(const_cast<char*>(var.c_str()));
        vars.push_back(nullptr);
    }
    struct sigaction sa = {};
    sa.sa_handler = KillChild;
    ::sigemptyset(&sa.sa_mask);
    ::sigaction(SIGALRM, &sa, nullptr);

    pid_t pid = 0;
    const auto start = Clock::now();
    // The spawn call returns its error number, hence strerror(spawnError) below rather than errno.
    // An env that is given but empty starts the child with no variables at all.
    const int spawnError = ::posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(),
                                          env ? vars.data() : environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0].c_str(), std::strerror(spawnError));
        return run;
    }
    g_child = pid;
    ::alarm(timeoutSeconds);
    int status = 0;
    struct rusage usage = {};
    pid_t waited;
    // The alarm interrupts wait4 with EINTR once the handler has killed the child; waiting again
    // reaps it, so a timeout shows up as a run ended by SIGKILL.
    while ((waited = ::wait4(pid, &status, 0, &usage)) < 0 && errno == EINTR) {
    }
    run.seconds = SecondsSince(start);
    ::alarm(0);
    g_child = 0;
    if (waited != pid) {
        std::fprintf(stderr, "waitpid for %s: %s\n", argv[0].c_str(), std::strerror(errno));
        return run;
    }
    run.started = true;
    run.status = status;
    run.peakRssKb = usage.ru_maxrss;
    return run;
}

std::string DescribeRun(const ProcessRun& run)
{
    if (!run.started)
        return "did not start";
    if (WIFEXITED(run.status))
        return "exit status " + std::to_string(WEXITSTATUS(run.status));
    if (WIFSIGNALED(run.status))
        return "killed by signal " + std::to_string(WTERMSIG(run.status));
    return "status " + std::to_string(run.status);
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides)
{
    std::vector<std::string> env = overrides;
    for (char** e = environ; *e; ++e) {
        const std::string_view var(*e);
        const std::string_view name = var.substr(0, var.find('='));
        // The '=' must stand right after the name, so "LC_ALL=C" replaces LC_ALL (o[6] is '=') but
        // leaves a variable named LC alone (o[2] is '_').
        const bool overridden = std::any_of(overrides.begin(), overrides.end(),
                                            [&](const std::string& o) {
                                                return o.size() > name.size()
                                                       && o[name.size()] == '='
                                                       && o.compare(0, name.size(), name) == 0;
                                            });
        if (!overridden)
            env.emplace_back(var);
    }
    return env;
}

std::string EditorPath(const char* argv0, const char* who)
{
    fs::path dir = fs::path(argv0).parent_path();
    // Started through PATH: argv[0] has no folder.
    if (dir.empty())
        dir = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string path = (dir / "orvane").string();
    if (::access(path.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "%s: no editor at %s; build the orvane target\n", who,
                     path.c_str());
        return {};
    }
    return path;
}

ScratchDir::ScratchDir(const char* prefix, const char* who)
{
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path only
    // after it succeeds.
    if (::mkdtemp(pattern.data()))
        m_path = pattern;
    else
        std::perror((std::string(who) + ": mkdtemp").c_str());
}

ScratchDir::~ScratchDir()
{
    if (m_path.empty())
        return;
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do; leftovers are ignored.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

bool TakeCorpusArgument(int argc, char** argv, const std::vector<const char*>& files)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [--benchmark_...] [CORPUS_DIR]\n", argv[0]);
        return false;
    }
    // Set before the files are checked, because CorpusPath reads it.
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

int RunBenchmarksAndPrintFigures()
{
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintFigures();
    return 0;
}

bool RenameInChild(const std::string& from, const std::string& to, Clock::time_point& start)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Taken before the rename but sent after it, so the time spent writing to the pipe falls
        // outside the rename. The child leaves through _exit, which does not flush stdio buffers
        // copied from the parent.
        const auto now = Clock::now().time_since_epoch().count();
        const int renamed = std::rename(from.c_str(), to.c_str());
        [[maybe_unused]] auto n = ::write(fds[1], &now, sizeof now);
        ::_exit(renamed == 0 ? 0 : 1);
    }
    ::close(fds[1]);
    Clock::rep ticks = 0;
    // The parent has closed its own write end, so if the child dies before writing, read returns 0
    // instead of blocking.
    const bool got = pid > 0 && ::read(fds[0], &ticks, sizeof ticks) == sizeof ticks;
    ::close(fds[0]);
    int status = 0;
    // After a failed fork pid is -1, which waitpid would take as any child.
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    start = Clock::time_point(Clock::duration(ticks));
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace bench
