// The project explorer on a website of 10,000 files in 500 folders: loading
// its project file to the explorer painted, and refreshing the loaded
// project to the repaint.
//
//   project_bench [CORPUS_DIR]
//
// The explorer is the program's own docking window, in a main window that is
// shown on the offscreen platform (or the one QT_QPA_PLATFORM names), with
// the display settings at their defaults. Each round loads the project,
// waits for the paint of the tree after it, refreshes the whole project as
// Refresh Project does (redraw off around it) and waits for the repaint,
// then closes the project (timed too, without a target). For where the
// load's time goes, the same file is also read into a workspace without a
// window. Last, one round opens every folder before the refresh and times
// removing some files one by one, as closing does; printed, but no figure.

#include "BenchSupport.h"
#include "GuiWait.h"

#include "project/ProjectBar.h"
#include "project/ProjectItem.h"
#include "project/ProjectTreeCtrl.h"
#include "project/Workspace.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr int kRounds = 7;
constexpr std::size_t kRemovedSample = 200;
constexpr int kTimeoutMs = 60000;
constexpr const char* kProjectFile = "project/site.xpr";

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}


struct Counts
{
    int folders = 0;
    int files = 0;
};

void CountBelow(const CProjectFolder& folder, Counts& counts)
{
    for (const auto& sub : folder.folders) {
        ++counts.folders;
        CountBelow(*sub, counts);
    }
    counts.files += int(folder.files.size());
}

// Opens the folders one after the other, top down, as clicks would. (The
// view's own expandAll reports them all from one layout, each report
// selecting a folder; that takes minutes here.)
void OpenEachFolder(CProjectBar& bar)
{
    std::vector<QTreeWidgetItem*> pending;
    for (int i = 0; i < bar.Tree()->topLevelItemCount(); ++i)
        pending.push_back(bar.Tree()->topLevelItem(i));
    while (!pending.empty()) {
        QTreeWidgetItem* entry = pending.back();
        pending.pop_back();
        if (entry->childCount() == 0)
            continue;
        entry->setExpanded(true);
        for (int i = entry->childCount() - 1; i >= 0; --i)
            pending.push_back(entry->child(i));
    }
}

// Up to `limit` files, those of the first folders first.
void FilesBelow(const CProjectFolder& folder, std::vector<CProjectFile*>& files,
                std::size_t limit)
{
    for (const auto& sub : folder.folders)
        FilesBelow(*sub, files, limit);
    for (const auto& file : folder.files) {
        if (files.size() >= limit)
            return;
        files.push_back(file.get());
    }
}

// The project loaded last, which LoadProject made the active one.
CProject* LoadedProject(Workspace& workspace)
{
    CProject* project = workspace.activeProject;
    return project && !project->isMiscellaneous ? project : nullptr;
}

struct Round
{
    double loadCallMs = 0, loadPaintMs = 0, loadPaintedMs = 0;
    double expandPaintedMs = 0, removeEachMs = 0;
    double refreshCallMs = 0, refreshPaintedMs = 0;
    double closeMs = 0;
    Counts counts;
};

// expand: every folder is opened (timed to the repaint) before the refresh.
bool RunRound(CProjectBar& bar, PaintWatch& watch, const QString& path, bool expand,
              Round& round)
{
    Workspace& workspace = bar.GetWorkspace();
    watch.Arm();
    const auto start = Clock::now();
    if (!workspace.LoadProject(path)) {
        std::fprintf(stderr, "project_bench: the project did not load\n");
        return false;
    }
    const auto loaded = Clock::now();
    if (!RunUntil([&] { return watch.Done(); }, kTimeoutMs)) {
        std::fprintf(stderr, "project_bench: no paint after the load within %d ms\n",
                     kTimeoutMs);
        return false;
    }
    round.loadCallMs = Ms(start, loaded);
    round.loadPaintMs = Ms(start, watch.Began());
    round.loadPaintedMs = Ms(start, watch.Ended());
    CProject* project = LoadedProject(workspace);
    if (!project || !CProjectTreeCtrl::EntryOf(*project)) {
        std::fprintf(stderr, "project_bench: the loaded project is not shown\n");
        return false;
    }
    CountBelow(*project, round.counts);
    RunFor(100);

    if (expand) {
        watch.Arm();
        const auto expandStart = Clock::now();
        OpenEachFolder(bar);
        if (!RunUntil([&] { return watch.Done(); }, kTimeoutMs)) {
            std::fprintf(stderr, "project_bench: no repaint after expanding within %d ms\n",
                         kTimeoutMs);
            return false;
        }
        round.expandPaintedMs = Ms(expandStart, watch.Ended());
        RunFor(100);
    }

    watch.Arm();
    const auto refreshStart = Clock::now();
    bar.SetRedrawNested(false);
    bar.RefreshNode(*project, true);
    bar.SetRedrawNested(true);
    const auto refreshed = Clock::now();
    if (!RunUntil([&] { return watch.Done(); }, kTimeoutMs)) {
        std::fprintf(stderr, "project_bench: no repaint after the refresh within %d ms\n",
                     kTimeoutMs);
        return false;
    }
    round.refreshCallMs = Ms(refreshStart, refreshed);
    round.refreshPaintedMs = Ms(refreshStart, watch.Ended());
    RunFor(100);

    if (expand) {
        // Closing removes the files one by one; with the tree open that
        // takes minutes, so only a sample is timed and the project stays
        // open (this round comes last).
        std::vector<CProjectFile*> files;
        FilesBelow(*project, files, kRemovedSample);
        const auto removeStart = Clock::now();
        for (CProjectFile* file : files) {
            if (!workspace.RemoveItem(file, false)) {
                std::fprintf(stderr, "project_bench: a file was not removed\n");
                return false;
            }
        }
        round.removeEachMs = Ms(removeStart, Clock::now()) / double(files.size());
        return true;
    }

    const auto closeStart = Clock::now();
    if (!workspace.RemoveItem(project, false)) {
        std::fprintf(stderr, "project_bench: the project did not close\n");
        return false;
    }
    round.closeMs = Ms(closeStart, Clock::now());
    RunFor(100);
    return true;
}

// The model alone: the file read and attached in a workspace no window shows.
double HeadlessLoadMs(const QString& path)
{
    Workspace workspace;
    const auto start = Clock::now();
    if (!workspace.LoadProject(path))
        return -1;
    return Ms(start, Clock::now());
}

int Measure()
{
    const QString path = QPath(CorpusPath(kProjectFile));
    QMainWindow window;
    auto* bar = new CProjectBar(WorkspaceServices{}, &window);
    window.addDockWidget(Qt::LeftDockWidgetArea, bar);
    window.resize(1200, 800);
    window.show();
    if (!RunUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); },
                  10000)) {
        std::fprintf(stderr, "project_bench: the window was never shown\n");
        return 1;
    }
    RunFor(200);
    PaintWatch watch(bar->Tree()->viewport());

    std::vector<double> load, loadCall, refresh, refreshCall, headless, close;
    for (int index = -1; index < kRounds; ++index) {
        // Round 0 warms up (page cache, icons, fonts) and is not counted.
        Round round;
        if (!RunRound(*bar, watch, path, false, round))
            return 1;
        const double headlessMs = HeadlessLoadMs(path);
        std::printf("round %d%s  %d folders, %d files  load: returned %.1f ms, paint began "
                    "%.1f ms, painted %.1f ms  refresh: returned %.1f ms, painted %.1f ms  "
                    "close %.1f ms  load without a window %.1f ms\n",
                    index + 1, index < 0 ? " (warm-up)" : "", round.counts.folders,
                    round.counts.files, round.loadCallMs, round.loadPaintMs,
                    round.loadPaintedMs, round.refreshCallMs, round.refreshPaintedMs,
                    round.closeMs, headlessMs);
        if (index < 0)
            continue;
        load.push_back(round.loadPaintedMs);
        loadCall.push_back(round.loadCallMs);
        refresh.push_back(round.refreshPaintedMs);
        refreshCall.push_back(round.refreshCallMs);
        headless.push_back(headlessMs);
        close.push_back(round.closeMs);
    }
    std::printf("load to painted %.1f ms median [%s]; the call %.1f ms median; without a "
                "window %.1f ms median [%s]\n",
                Median(load), JoinValues(load).c_str(), Median(loadCall), Median(headless),
                JoinValues(headless).c_str());
    std::printf("refresh to painted %.1f ms median [%s]; the call %.1f ms median [%s]\n",
                Median(refresh), JoinValues(refresh).c_str(), Median(refreshCall),
                JoinValues(refreshCall).c_str());
    std::printf("close %.1f ms median [%s]\n", Median(close), JoinValues(close).c_str());
    SetFigure("project_load_10k_ms", Median(load));
    SetFigure("explorer_refresh_10k_ms", Median(refresh));

    // Not a figure: the same with every folder open, as after a user has
    // browsed the whole site, where each changed entry is a visible row.
    Round open;
    if (!RunRound(*bar, watch, path, true, open))
        return 1;
    std::printf("all folders open: opening every folder, painted %.1f ms; refresh: returned "
                "%.1f ms, painted %.1f ms; removing a file %.2f ms each (%zu files)\n",
                open.expandPaintedMs, open.refreshCallMs, open.refreshPaintedMs,
                open.removeEachMs, kRemovedSample);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!TakeCorpusArgument(argc, argv, {kProjectFile}))
        return 2;
    // Each round's line as it ends, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    DeclareFigures({
        {"project_load_10k_ms", "ms", "< 300", {}},
        {"explorer_refresh_10k_ms", "ms", "< 200", {}},
    });
    const int result = Measure();
    PrintFigures();
    return result;
}
