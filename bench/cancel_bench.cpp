// How soon each background job ends once it is cancelled: the XML tree's
// build and validation of the 100 MiB corpus document, validation of the
// 10 MiB document against its DTD, Find in Files over the corpus and the
// Add Folders walk of /usr. Each job starts on its own thread, is cancelled
// after a delay that varies from round to round (so the cancel meets it at
// different places), and the figure is the longest time from the cancel to
// the job's return over all rounds.
//
// A document whose one start tag holds a million attributes is built and
// validated too, without a cancel: how long until the job ends with its
// error (libxml2 checks such a tag's attributes pairwise in a step no cancel
// reaches, so the editor refuses the tag before that step).
//
//   cancel_bench [CORPUS_DIR]

#include "BenchSupport.h"

#include "project/FolderScan.h"
#include "search/FindInFilesEngine.h"
#include "xml/XmlNodeIndexBuilder.h"
#include "xml/XmlSourceValidation.h"
#include "xml/XmlTextSource.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace bench;

constexpr int kRounds = 8;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// job runs until it ends or sees cancel set; returns whether it saw it.
using Job = std::function<bool(const std::atomic<bool>& cancel)>;

// The cancel-to-return times of kRounds rounds; rounds in which the job
// ended before its cancel are left out.
std::vector<double> CancelTimes(const char* label, const Job& job, int firstDelayMs)
{
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        bool sawCancel = false;
        std::thread worker([&] {
            sawCancel = job(cancel);
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(firstDelayMs + round * 37));
        const Clock::time_point start = Clock::now();
        cancel = true;
        worker.join();
        const double ms = MsSince(start);
        if (sawCancel)
            times.push_back(ms);
    }
    std::printf("%s: cancel to return ms: %s\n", label, JoinValues(times).c_str());
    if (times.size() < kRounds / 2)
        std::fprintf(stderr, "cancel_bench: %s ended before its cancel in most rounds\n", label);
    return times;
}

double Max(const std::vector<double>& values)
{
    double most = 0;
    for (double v : values)
        most = std::max(most, v);
    return most;
}

bool BuildTree(const std::string& path, const std::atomic<bool>& cancel)
{
    FileTextSource source;
    if (!source.Open(QPath(path)))
        return false;
    // Sized as the editor sizes it, so its tables do not grow on the way.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return BuildXmlNodeIndex(source, QPath(path), &cancel, error ? 0 : std::size_t(size)).cancelled;
}

bool Validate(const std::string& path, const std::atomic<bool>& cancel)
{
    FileTextSource source;
    if (!source.Open(QPath(path)))
        return false;
    return ValidateXmlSource(source, QPath(path), &cancel).cancelled;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!TakeCorpusArgument(argc, argv, {"big.xml", "dtd-valid.xml", "fif-tree"}))
        return 2;
    const ScratchDir scratch("orvane-cancel-bench", "cancel_bench");
    if (scratch.Path().empty())
        return 1;
    DeclareFigures({
        {"tree_cancel_ms", "ms", "<= 100", {}},
        {"validate_cancel_ms", "ms", "<= 100", {}},
        {"validate_dtd_cancel_ms", "ms", "<= 100", {}},
        {"fif_cancel_ms", "ms", "<= 100", {}},
        {"add_folders_cancel_ms", "ms", "<= 100", {}},
        {"wide_tag_tree_ms", "ms", "<= 100", {}},
        {"wide_tag_validate_ms", "ms", "<= 100", {}},
    });

    const std::string big = CorpusPath("big.xml");
    const std::string dtd = CorpusPath("dtd-valid.xml");
    SetFigure("tree_cancel_ms", Max(CancelTimes("tree of big.xml", [&](const auto& c) {
                  return BuildTree(big, c);
              }, 100)));
    SetFigure("validate_cancel_ms", Max(CancelTimes("validation of big.xml", [&](const auto& c) {
                  return Validate(big, c);
              }, 100)));
    SetFigure("validate_dtd_cancel_ms",
              Max(CancelTimes("validation of dtd-valid.xml", [&](const auto& c) {
                  return Validate(dtd, c);
              }, 20)));
    SetFigure("fif_cancel_ms", Max(CancelTimes("Find in Files over the corpus", [&](const auto& c) {
                  FindInFilesOptions options;
                  options.text = QStringLiteral("no such text anywhere");
                  options.root = QPath(g_corpus);
                  options.subfolders = true;
                  FindInFilesEngine().Run(options, [](FileHits&&) {}, &c);
                  return c.load();
              }, 50)));
    SetFigure("add_folders_cancel_ms", Max(CancelTimes("Add Folders walk of /usr", [](const auto& c) {
                  return !ScanFolder(QStringLiteral("/usr"), QStringLiteral("*.*"), true, &c)
                      && c.load();
              }, 50)));

    // One start tag of a million attributes.
    const std::string wide = scratch.Path() + "/wide.xml";
    {
        std::ofstream out(wide, std::ios::binary);
        out << "<r>\n<e";
        for (int i = 0; i < 1000000; ++i)
            out << " a" << i << "='v'";
        out << "/>\n</r>\n";
    }
    const std::atomic<bool> never{false};
    std::vector<double> treeTimes, validateTimes;
    for (int round = 0; round < 3; ++round) {
        Clock::time_point start = Clock::now();
        BuildTree(wide, never);
        treeTimes.push_back(MsSince(start));
        start = Clock::now();
        Validate(wide, never);
        validateTimes.push_back(MsSince(start));
    }
    std::printf("tree of a million attributes ms: %s\n", JoinValues(treeTimes).c_str());
    std::printf("validation of a million attributes ms: %s\n", JoinValues(validateTimes).c_str());
    SetFigure("wide_tag_tree_ms", Max(treeTimes));
    SetFigure("wide_tag_validate_ms", Max(validateTimes));
    PrintFigures();
    return 0;
}
