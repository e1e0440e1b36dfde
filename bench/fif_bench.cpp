// Find in Files from the command line against grep (and ripgrep, when it is
// installed) over the corpus's Find in Files tree, warm cache; and the peak
// memory of a search of a 1 GiB file without a line feed.
//
//   fif_bench [CORPUS_DIR]
//
// Every command runs once untimed with its output kept, which must list
// exactly the lines gen_corpus planted the word in; then, after one warm-up
// each, the editor and each other command take turns for a few rounds with
// their output going to /dev/null, and the figures compare medians. Every
// child runs with LC_ALL=C: the editor ignores case for ASCII letters only,
// which is what grep does in that locale, and the figures then do not
// depend on the user's.

#include "BenchSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr int kRounds = 7;
// Far beyond a search of this tree; a run that takes longer is hung.
constexpr unsigned kTimeoutSeconds = 300;

struct Command
{
    std::string label;
    std::vector<std::string> argv;
    bool ours;  // prints a count line after the hits
    long expected;  // lines with hits
    std::vector<double> seconds;
};

bool OnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string dirs = path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (::access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::map<std::string, std::string> ReadCounts(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    std::string key, value;
    while (in >> key >> value)
        values[key] = value;
    return values;
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(std::move(line));
    return lines;
}

// "PATH:LINE" of an output line, the form every command here starts with.
std::string HitKey(const std::string& line)
{
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    return line.substr(0, second);
}

// The untimed run: exit status 0, one output line per planted line, and
// for the editor a count line that agrees. The sorted hit keys go to keys.
bool Check(const Command& command, const std::vector<std::string>& env,
           const std::string& scratch, std::vector<std::string>& keys)
{
    const std::string out = scratch + "/check.out";
    const std::string err = scratch + "/check.err";
    const ProcessRun run = RunProcess(command.argv, out, err, &env, kTimeoutSeconds);
    std::vector<std::string> lines = ReadLines(out);
    const auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "fif_bench: %s: %s\n", command.label.c_str(), why.c_str());
        const std::vector<std::string> errLines = ReadLines(err);
        for (std::size_t i = 0; i < errLines.size() && i < 20; ++i)
            std::fprintf(stderr, "  stderr: %s\n", errLines[i].c_str());
        return false;
    };
    if (!run.started || !WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0)
        return fail(DescribeRun(run));
    if (command.ours) {
        const std::string suffix = " item(s) found.";
        if (lines.empty() || lines.back().size() <= suffix.size()
            || lines.back().compare(lines.back().size() - suffix.size(), suffix.size(), suffix))
            return fail("no count line at the end");
        const long count = std::strtol(lines.back().c_str(), nullptr, 10);
        lines.pop_back();
        if (count != long(lines.size()))
            return fail("count line says " + std::to_string(count) + ", "
                        + std::to_string(lines.size()) + " hit lines printed");
    }
    if (long(lines.size()) != command.expected)
        return fail(std::to_string(lines.size()) + " hits, " + std::to_string(command.expected)
                    + " planted");
    keys.clear();
    for (const std::string& line : lines)
        keys.push_back(HitKey(line));
    std::sort(keys.begin(), keys.end());
    std::printf("check %-10s %zu hits as planted\n", command.label.c_str(), lines.size());
    return true;
}

// The same lines, whatever the order they were printed in.
bool SameHits(const Command& a, const std::vector<std::string>& aKeys, const Command& b,
              const std::vector<std::string>& bKeys)
{
    if (aKeys == bKeys)
        return true;
    std::vector<std::string> onlyA, onlyB;
    std::set_difference(aKeys.begin(), aKeys.end(), bKeys.begin(), bKeys.end(),
                        std::back_inserter(onlyA));
    std::set_difference(bKeys.begin(), bKeys.end(), aKeys.begin(), aKeys.end(),
                        std::back_inserter(onlyB));
    std::fprintf(stderr, "fif_bench: %s and %s list different lines\n", a.label.c_str(),
                 b.label.c_str());
    for (std::size_t i = 0; i < onlyA.size() && i < 5; ++i)
        std::fprintf(stderr, "  only %s: %s\n", a.label.c_str(), onlyA[i].c_str());
    for (std::size_t i = 0; i < onlyB.size() && i < 5; ++i)
        std::fprintf(stderr, "  only %s: %s\n", b.label.c_str(), onlyB[i].c_str());
    return false;
}

std::optional<double> Time(const Command& command, const std::vector<std::string>& env,
                           const std::string& scratch)
{
    const std::string err = scratch + "/timed.err";
    const ProcessRun run = RunProcess(command.argv, "/dev/null", err, &env, kTimeoutSeconds);
    if (!run.started || !WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
        std::fprintf(stderr, "fif_bench: %s: %s\n", command.label.c_str(),
                     DescribeRun(run).c_str());
        return std::nullopt;
    }
    return run.seconds;
}

int Measure(const std::string& program, const std::string& scratch)
{
    const std::map<std::string, std::string> counts = ReadCounts(CorpusPath("fif-tree.counts"));
    const auto count = [&](const char* key) {
        auto it = counts.find(key);
        return it == counts.end() ? -1L : std::strtol(it->second.c_str(), nullptr, 10);
    };
    const auto needleIt = counts.find("needle");
    const long matchCase = count("match_case_lines");
    const long ignoreCase = count("ignore_case_lines");
    if (needleIt == counts.end() || matchCase <= 0 || ignoreCase <= matchCase) {
        std::fprintf(stderr, "fif_bench: %s does not hold the planted counts\n",
                     CorpusPath("fif-tree.counts").c_str());
        return 1;
    }
    const std::string needle = needleIt->second;
    const std::string tree = CorpusPath("fif-tree");
    std::printf("tree %s: %s files, %s bytes; '%s' in %ld lines as written, %ld in any case\n",
                tree.c_str(), counts.at("files").c_str(), counts.at("bytes").c_str(),
                needle.c_str(), matchCase, ignoreCase);

    const std::vector<std::string> env = EnvironmentWith({"LC_ALL=C"});

    // Index order matters below: the pairs compared.
    std::vector<Command> commands = {
        {"orvane", {program, "--find-in-files", needle, "--root", tree, "--subfolders",
                    "--match-case"}, true, matchCase, {}},
        {"grep -rn", {"grep", "-rn", needle, tree}, false, matchCase, {}},
        {"orvane -i", {program, "--find-in-files", needle, "--root", tree, "--subfolders"}, true,
         ignoreCase, {}},
        {"grep -rni", {"grep", "-rni", needle, tree}, false, ignoreCase, {}},
    };
    const bool haveRg = OnPath("rg");
    if (haveRg) {
        // Without --no-ignore --hidden rg skips the tree's hidden folder and
        // what its .ignore file names; the check below would catch that.
        commands.push_back({"rg -n", {"rg", "-n", "--threads", "2", "--no-ignore", "--hidden",
                                      needle, tree}, false, matchCase, {}});
    } else {
        std::printf("rg is not on PATH: no fif_vs_rg figure\n");
    }

    std::vector<std::vector<std::string>> keys(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (!Check(commands[i], env, scratch, keys[i]))
            return 1;
    }
    if (!SameHits(commands[0], keys[0], commands[1], keys[1])
        || !SameHits(commands[2], keys[2], commands[3], keys[3])
        || (haveRg && !SameHits(commands[0], keys[0], commands[4], keys[4])))
        return 1;

    for (const Command& command : commands) {
        if (!Time(command, env, scratch))
            return 1;
    }
    // Each pair runs back to back, the order swapped every other round, so
    // neither side always follows the other and a busy spell on the
    // machine tends to hit both.
    struct Pair
    {
        const char* figure;
        std::size_t ours, other;
        std::vector<double> oursSeconds, otherSeconds;
    };
    std::vector<Pair> pairs = {{"fif_vs_grep", 0, 1, {}, {}},
                               {"fif_nocase_vs_grep", 2, 3, {}, {}}};
    if (haveRg)
        pairs.push_back({"fif_vs_rg", 0, 4, {}, {}});
    for (int round = 0; round < kRounds; ++round) {
        for (Pair& pair : pairs) {
            const bool swap = round % 2;
            const auto first = Time(commands[swap ? pair.other : pair.ours], env, scratch);
            const auto second = first ? Time(commands[swap ? pair.ours : pair.other], env, scratch)
                                      : std::nullopt;
            if (!second)
                return 1;
            pair.oursSeconds.push_back(swap ? *second : *first);
            pair.otherSeconds.push_back(swap ? *first : *second);
            commands[pair.ours].seconds.push_back(pair.oursSeconds.back());
            commands[pair.other].seconds.push_back(pair.otherSeconds.back());
        }
    }

    for (const Command& command : commands) {
        std::printf("%-10s %.3f s median  [%s]\n", command.label.c_str(),
                    Median(command.seconds), JoinValues(command.seconds).c_str());
    }
    for (const Pair& pair : pairs) {
        const double ours = Median(pair.oursSeconds), other = Median(pair.otherSeconds);
        std::vector<double> ratios;
        for (std::size_t i = 0; i < pair.oursSeconds.size(); ++i)
            ratios.push_back(pair.oursSeconds[i] / pair.otherSeconds[i]);
        // The median of the paired ratios is the steadier number on a busy
        // machine; the figure is the ratio of the medians.
        std::printf("%-10s vs %-10s %.3f s / %.3f s median; paired ratios %.2f median  [%s]\n",
                    commands[pair.ours].label.c_str(), commands[pair.other].label.c_str(), ours,
                    other, Median(ratios), JoinValues(ratios).c_str());
        if (other > 0)
            SetFigure(pair.figure, ours / other);
    }
    return 0;
}

// The editor's peak resident memory searching a tree whose one file is
// 1 GiB without a line feed; checks that it found every planted needle and
// showed each hit's line cut short.
int MeasurePeakMemory(const std::string& program, const std::string& scratch)
{
    const std::map<std::string, std::string> counts =
        ReadCounts(CorpusPath("fif-oneline.counts"));
    if (!counts.count("needle") || !counts.count("hits")) {
        std::fprintf(stderr, "fif_bench: %s does not hold the planted counts\n",
                     CorpusPath("fif-oneline.counts").c_str());
        return 1;
    }
    const std::string out = scratch + "/oneline.out";
    const std::vector<std::string> argv = {program, "--find-in-files", counts.at("needle"),
                                           "--root", CorpusPath("fif-oneline")};
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::vector<std::string> env = EnvironmentWith({"LC_ALL=C"});
    std::vector<char*> envp;
    for (const std::string& entry : env)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "fif_bench: cannot start %s: %s\n", program.c_str(),
                     std::strerror(spawned));
        return 1;
    }
    // wait4 reports the peak of this child alone.
    int status = 0;
    struct rusage usage = {};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "fif_bench: wait4: %s\n", std::strerror(errno));
            return 1;
        }
    }
    const double seconds = SecondsSince(start);
    const std::vector<std::string> lines = ReadLines(out);
    const std::string countLine = counts.at("hits") + " item(s) found.";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || lines.empty()
        || lines.back() != countLine || lines.size() != std::stoul(counts.at("hits")) + 1) {
        std::fprintf(stderr, "fif_bench: one-line search: status %d, %zu lines, last '%s'; "
                     "expected '%s'\n", status, lines.size(),
                     lines.empty() ? "" : lines.back().c_str(), countLine.c_str());
        return 1;
    }
    for (const std::string& line : lines) {
        if (line.size() > 1024) {
            std::fprintf(stderr, "fif_bench: a hit line of %zu bytes was printed\n", line.size());
            return 1;
        }
    }
    const double megabytes = double(usage.ru_maxrss) / 1024.0;
    std::printf("one line of 1 GiB: %s hits in %.3f s, peak resident memory %.1f MB\n",
                counts.at("hits").c_str(), seconds, megabytes);
    SetFigure("fif_peak_rss_mb", megabytes);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!TakeCorpusArgument(argc, argv, {"fif-tree", "fif-tree.counts", "fif-oneline",
                                         "fif-oneline.counts"}))
        return 2;
    const std::string program = EditorPath(argv[0], "fif_bench");
    if (program.empty())
        return 2;
    const ScratchDir scratch("orvane-fif-bench", "fif_bench");
    if (scratch.Path().empty())
        return 1;

    DeclareFigures({
        {"fif_vs_grep", "ratio", "<= 1.0", {}},
        {"fif_nocase_vs_grep", "ratio", "<= 1.0", {}},
        {"fif_vs_rg", "ratio", "<= 1.2", {}},
        {"fif_peak_rss_mb", "MB", "< 64", {}},
    });
    if (const int result = MeasurePeakMemory(program, scratch.Path()); result != 0)
        return result;
    if (const int result = Measure(program, scratch.Path()); result != 0)
        return result;
    PrintFigures();
    return 0;
}
