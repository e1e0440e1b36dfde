// Time from starting the editor with a file to its first frame showing that
// file, and the memory the shown file holds at that moment.
//
//   first_paint_bench [CORPUS_DIR]
//
// Each sample is a whole run of the editor (next to this program), asked to
// quit right after its first paint and to report its resident memory then.
// Runs are offscreen with a private settings folder, so no display is needed
// and no user settings are read or written. The 100 MB figure pairs editor
// runs with plain reads of the file, alternating, and takes medians, because
// the machines running this are shared and noisy.

#include "BenchSupport.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace bench;

// Well beyond any sane first paint; a run that takes longer is hung.
constexpr unsigned kTimeoutSeconds = 60;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Run
{
    double seconds;
    long rssKb;
};

class Editor
{
public:
    Editor(std::string program, std::string scratch)
        : m_program(std::move(program)), m_scratch(std::move(scratch))
    {
        const std::string configHome = m_scratch + "/config";
        fs::create_directories(configHome);
        m_env = EnvironmentWith({"QT_QPA_PLATFORM=offscreen", "ORVANE_QUIT_AFTER_FIRST_PAINT=1",
                                 "ORVANE_PRINT_RSS=1", "XDG_CONFIG_HOME=" + configHome});
    }

    // One run showing `file`; no value (and a message) when the run failed.
    std::optional<Run> Show(const std::string& file)
    {
        const std::string errPath = m_scratch + "/stderr.log";
        const ProcessRun run = RunProcess({m_program, file}, m_scratch + "/stdout.log", errPath,
                                          &m_env, kTimeoutSeconds);
        // A run that did not start left no stderr of its own.
        const std::string err = run.started ? ReadText(errPath) : std::string();
        const std::string what = m_program + " " + file;
        if (!run.started || !WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
            // RunProcess kills a run that outlasts the timeout with SIGKILL.
            if (run.started && WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
                Fail(what + ": no first paint within " + std::to_string(kTimeoutSeconds) + " s",
                     err);
            else
                Fail(what + ": " + DescribeRun(run), err);
            return std::nullopt;
        }
        const long rssKb = RssKb(err);
        if (rssKb <= 0) {
            Fail(what + ": no 'rss_kb: N' line on stderr", err);
            return std::nullopt;
        }
        return Run{run.seconds, rssKb};
    }

private:
    // The last "rss_kb: N" line, in case something else printed one earlier.
    static long RssKb(const std::string& err)
    {
        long kb = -1;
        std::istringstream lines(err);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("rss_kb: ", 0) == 0)
                kb = std::strtol(line.c_str() + 8, nullptr, 10);
        }
        return kb;
    }

    static void Fail(const std::string& message, const std::string& err)
    {
        std::fprintf(stderr, "first_paint_bench: %s\n", message.c_str());
        if (!err.empty()) {
            // The end is where the reason usually is.
            const std::size_t keep = 4000;
            std::fprintf(stderr, "--- editor stderr%s:\n%s\n---\n",
                         err.size() > keep ? " (last part)" : "",
                         err.substr(err.size() > keep ? err.size() - keep : 0).c_str());
        }
    }

    std::string m_program;
    std::string m_scratch;
    std::vector<std::string> m_env;
};

int Measure(Editor& editor, const std::string& emptyFile)
{
    constexpr int kMediumRuns = 7;
    constexpr int kBigRounds = 5;
    const std::string medium = CorpusPath("medium.xml");
    const std::string big = CorpusPath("big.xml");
    std::error_code ec;
    const auto bigBytes = fs::file_size(big, ec);
    if (ec || bigBytes == 0) {
        std::fprintf(stderr, "first_paint_bench: cannot use %s\n", big.c_str());
        return 1;
    }

    // Warm-up: page cache, shared libraries, font cache, settings file.
    if (ReadLimit(big) < 0) {
        std::fprintf(stderr, "first_paint_bench: cannot read %s\n", big.c_str());
        return 1;
    }
    for (const std::string* file : {&emptyFile, &medium, &big}) {
        if (!editor.Show(*file))
            return 1;
    }

    std::vector<double> mediumRuns;
    for (int i = 0; i < kMediumRuns; ++i) {
        auto run = editor.Show(medium);
        if (!run)
            return 1;
        mediumRuns.push_back(run->seconds);
    }
    const double mediumSeconds = Median(mediumRuns);
    std::printf("medium.xml  editor %.3f s median  [%s]\n", mediumSeconds,
                JoinValues(mediumRuns).c_str());
    SetFigure("first_paint_10mb_s", mediumSeconds);

    // Each round: plain read, editor with big.xml, editor with the empty file.
    std::vector<double> reads, bigRuns, emptyRuns, rssPerByte;
    for (int i = 0; i < kBigRounds; ++i) {
        auto start = Clock::now();
        const long lines = ReadLimit(big);
        reads.push_back(SecondsSince(start));
        if (lines < 0) {
            std::fprintf(stderr, "first_paint_bench: cannot read %s\n", big.c_str());
            return 1;
        }
        auto bigRun = editor.Show(big);
        if (!bigRun)
            return 1;
        auto emptyRun = editor.Show(emptyFile);
        if (!emptyRun)
            return 1;
        bigRuns.push_back(bigRun->seconds);
        emptyRuns.push_back(emptyRun->seconds);
        rssPerByte.push_back(double(bigRun->rssKb - emptyRun->rssKb) * 1024 / double(bigBytes));
        std::printf("round %d  read %.3f s  big.xml %.3f s %ld kB  empty.xml %.3f s %ld kB\n",
                    i + 1, reads.back(), bigRun->seconds, bigRun->rssKb, emptyRun->seconds,
                    emptyRun->rssKb);
    }
    const double read = Median(reads), bigSeconds = Median(bigRuns);
    std::printf("big.xml     editor %.3f s median, read %.3f s median; empty.xml %.3f s median\n",
                bigSeconds, read, Median(emptyRuns));
    if (read > 0)
        SetFigure("first_paint_100mb_vs_read", bigSeconds / read);
    SetFigure("idle_rss_100mb_per_byte", Median(rssPerByte));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!TakeCorpusArgument(argc, argv, {"medium.xml", "big.xml"}))
        return 2;
    const std::string program = EditorPath(argv[0], "first_paint_bench");
    if (program.empty())
        return 2;
    const ScratchDir scratch("orvane-first-paint", "first_paint_bench");
    if (scratch.Path().empty())
        return 1;
    const std::string emptyFile = scratch.Path() + "/empty.xml";
    std::ofstream(emptyFile).close();

    DeclareFigures({
        {"first_paint_10mb_s", "s", "< 0.5", {}},
        {"first_paint_100mb_vs_read", "ratio", "<= 15", {}},
        {"idle_rss_100mb_per_byte", "ratio", "<= 1.6", {}},
    });
    Editor editor(program, scratch.Path());
    if (const int result = Measure(editor, emptyFile); result != 0)
        return result;
    PrintFigures();
    return 0;
}
