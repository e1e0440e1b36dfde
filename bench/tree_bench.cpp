// The XML tree view in the running editor: from the switch to the "XML Tree"
// tab of the 100 MiB corpus document to the first painted tree, against
// `xmllint --nonet --noout` of the same file; the resident memory the built
// tree adds, per byte of the file; and Expand All on the root of the 10 MiB
// document, to the repaint.
//
//   tree_bench [CORPUS_DIR]
//
// The editor runs inside this program: its application object and main
// window on the offscreen platform (or the one QT_QPA_PLATFORM names), memory
// settings, private config and cache folders, and a prompter that answers
// from a script: OK to splitting long lines on loading, Yes to the tree's
// questions. Each round opens big.xml, lets it settle, switches to the tree
// tab, waits for the build to end and then for the tree's viewport to paint,
// and closes the document; xmllint runs in the same round, the two taking
// turns to go first, and the ratio compares medians, as the machines are
// shared and noisy. The memory is read with the heap's free pages given back
// (malloc_trim) before the switch and after the paint, as the text snapshot
// the build worked on is gone by then; the figure without that is printed
// too. Expand All runs on a freshly built tree each time, as a user meets it.

#include "BenchSupport.h"
#include "BenchEditor.h"
#include "GuiWait.h"
#include "ProcStatus.h"

#include "app/EditorApp.h"
#include "document/ChildFrame.h"
#include "document/OrvaneDoc.h"
#include "framework/CommandActions.h"
#include "mainframe/MainFrame.h"
#include "output/OutputBar.h"
#include "resources/commands.h"
#include "xmltree/XmlTreeModel.h"
#include "xmltree/XmlTreeView.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <malloc.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr int kRounds = 5;
constexpr int kExpandRuns = 5;
// Far beyond any sane build or paint; a run that takes longer is hung.
constexpr int kTimeoutMs = 120000;
constexpr unsigned kXmllintTimeoutSeconds = 600;
const QString kTreeTab = QStringLiteral("XML Tree");

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Mb(long long bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

BenchPrompter* g_prompter = nullptr;


long long TrimmedRss()
{
    ::malloc_trim(0);
    return StatusBytes("VmRSS");
}

// Opens the file as a user would, letting the editor split lines that are
// too long when it asks (the corpus has a few).
COrvaneDoc* Open(const std::string& path)
{
    g_prompter->Expect(0);  // the long-line question's OK: split
    COrvaneDoc* document = COrvaneDoc::Of(theApp.OpenDocumentFile(QPath(path)));
    g_prompter->DropUnused();
    if (!document || !document->Frame()) {
        std::fprintf(stderr, "tree_bench: cannot open %s\n", path.c_str());
        return nullptr;
    }
    // Loaded, shown and idle.
    RunFor(500);
    return document;
}

// tookMs: the close and the deletes it left for later.
bool Close(COrvaneDoc* document, double* tookMs = nullptr)
{
    document->SetModifiedFlag(false);
    const auto start = Clock::now();
    const bool closed = TheMainFrame()->Commands().Execute(ID_FILE_CLOSE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (tookMs)
        *tookMs = Ms(start, Clock::now());
    RunFor(200);
    if (!closed)
        std::fprintf(stderr, "tree_bench: the document did not close\n");
    return closed;
}

// What the failed build said.
void PrintXmlOutput()
{
    COutputBar* output = TheMainFrame()->OutputWindow();
    output->ShowTab(TabXmlOutput, true);
    for (int i = 0; i < output->RowCount(TabXmlOutput); ++i) {
        if (const OutputRow* row = output->ItemRow(i))
            std::fprintf(stderr, "  %s (line %d, column %d) %s\n", qPrintable(row->text),
                         row->line, row->column, qPrintable(row->lineText.left(200)));
    }
}

// One tree build of a view, waited for from `start` to its first paint.
struct TreeShown
{
    CXMLTreeView* view = nullptr;
    double callMs = 0;     // the switch or rebuild call returning
    double builtMs = 0;    // BuildEnded
    double paintMs = 0;    // the tree's first paint beginning
    double paintedMs = 0;  // that paint done
};

// The end of a view's build and the paint after it. Made after the build
// started is soon enough: the build ends on a later turn of the event loop.
class BuildWatch
{
public:
    explicit BuildWatch(CXMLTreeView* view) : m_view(view), m_paint(view->viewport())
    {
        QObject::connect(view, &CXMLTreeView::BuildEnded, &m_paint, [this] {
            m_ended = true;
            m_built = Clock::now();
            m_paint.Arm();
        });
    }

    // Waits for the painted tree and fills in the times from start; false,
    // with a message, when there is none.
    bool Wait(TreeShown& shown, Clock::time_point start, Clock::time_point called)
    {
        if (!m_ended && !m_view->IsBuilding()) {
            std::fprintf(stderr, "tree_bench: no tree build started\n");
            return false;
        }
        // A build that fails shows no tree, so nothing new is painted.
        const auto failed = [this] { return m_ended && !m_view->TreeModel(); };
        if (!RunUntil([&] { return m_paint.Done() || failed(); }, kTimeoutMs)) {
            std::fprintf(stderr, "tree_bench: no %s within %d ms\n",
                         m_ended ? "tree paint after the build" : "end of the tree build",
                         kTimeoutMs);
            return false;
        }
        if (failed()) {
            std::fprintf(stderr, "tree_bench: the build ended without a tree\n");
            PrintXmlOutput();
            return false;
        }
        if (g_prompter->DropUnused() != 0) {
            std::fprintf(stderr, "tree_bench: the large-file question was not asked\n");
            return false;
        }
        shown.callMs = Ms(start, called);
        shown.builtMs = Ms(start, m_built);
        shown.paintMs = Ms(start, m_paint.Began());
        shown.paintedMs = Ms(start, m_paint.Ended());
        return true;
    }

private:
    CXMLTreeView* m_view;
    PaintWatch m_paint;
    bool m_ended = false;
    Clock::time_point m_built;
};

// Switches the document's window to the tree tab, answering Yes to the
// question about large files, and waits for the painted tree.
std::optional<TreeShown> SwitchToTree(COrvaneDoc& document)
{
    CChildFrame* frame = document.Frame();
    g_prompter->Expect(Prompter::IdYes);
    const auto start = Clock::now();
    if (!frame->ShowView(&document, kTreeTab)) {
        std::fprintf(stderr, "tree_bench: no \"%s\" tab\n", qPrintable(kTreeTab));
        return std::nullopt;
    }
    const auto called = Clock::now();
    TreeShown shown;
    shown.view = dynamic_cast<CXMLTreeView*>(frame->GetActiveView());
    if (!shown.view) {
        std::fprintf(stderr, "tree_bench: the switch showed no tree view\n");
        return std::nullopt;
    }
    BuildWatch watch(shown.view);
    if (!watch.Wait(shown, start, called))
        return std::nullopt;
    return shown;
}

// The same view built again, as after a change of the settings; the
// large-file question was asked for this document already.
bool Rebuild(TreeShown& shown)
{
    BuildWatch watch(shown.view);
    const auto start = Clock::now();
    shown.view->RebuildTree();
    return watch.Wait(shown, start, Clock::now());
}

bool RunXmllint(const std::string& file, double& seconds)
{
    const ProcessRun run = RunProcess({"xmllint", "--nonet", "--noout", file}, "/dev/null",
                                      "/dev/null", nullptr, kXmllintTimeoutSeconds);
    if (!run.started || !WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
        std::fprintf(stderr, "tree_bench: xmllint %s: %s\n", file.c_str(),
                     DescribeRun(run).c_str());
        return false;
    }
    seconds = run.seconds;
    return true;
}

// The shown rows below and including `item`, as the view has them open.
long ShownRows(const CXMLTreeView& view, const QModelIndex& item)
{
    const QAbstractItemModel* model = view.model();
    long rows = 0;
    std::vector<QModelIndex> pending{item};
    while (!pending.empty()) {
        const QModelIndex at = pending.back();
        pending.pop_back();
        ++rows;
        if (!view.isExpanded(at))
            continue;
        for (int row = model->rowCount(at) - 1; row >= 0; --row)
            pending.push_back(model->index(row, 0, at));
    }
    return rows;
}

int MeasureBigTree()
{
    const std::string big = CorpusPath("big.xml");
    const double size = double(std::filesystem::file_size(big));
    std::vector<double> xmllint, tree, built, added, addedTrimmed, ratios;
    for (int round = -1; round < kRounds; ++round) {
        // Round -1 warms both up (page cache, icons, fonts) and is not counted.
        const bool xmllintFirst = round % 2 == 0;
        double xmllintSeconds = 0;
        if (xmllintFirst && !RunXmllint(big, xmllintSeconds))
            return 1;

        const long long idle = TrimmedRss();
        COrvaneDoc* document = Open(big);
        if (!document)
            return 1;
        const long long before = TrimmedRss();
        const std::optional<TreeShown> shown = SwitchToTree(*document);
        if (!shown) {
            Close(document);
            return 1;
        }
        const long long after = StatusBytes("VmRSS");
        const long long afterTrimmed = TrimmedRss();
        const XmlNodeIndex& index = shown->view->TreeModel()->Index();
        const int nodes = index.Count();
        const std::size_t indexBytes = index.MemoryBytes();
        if (!Close(document))
            return 1;

        if (!xmllintFirst && !RunXmllint(big, xmllintSeconds))
            return 1;
        std::printf("round %d%s  xmllint %.1f ms  tree: switch returned %.1f ms, built %.1f ms, "
                    "paint began %.1f ms, painted %.1f ms  ratio %.3f\n",
                    round + 1, round < 0 ? " (warm-up)" : "", xmllintSeconds * 1000,
                    shown->callMs, shown->builtMs, shown->paintMs, shown->paintedMs,
                    shown->paintedMs / (xmllintSeconds * 1000));
        std::printf("         rss: idle %.1f MB, document open %.1f MB, tree shown %.1f MB "
                    "(%.1f MB after malloc_trim); %d nodes, index %.1f MB\n",
                    Mb(idle), Mb(before), Mb(after), Mb(afterTrimmed), nodes,
                    Mb(static_cast<long long>(indexBytes)));
        if (round < 0)
            continue;
        xmllint.push_back(xmllintSeconds * 1000);
        tree.push_back(shown->paintedMs);
        built.push_back(shown->builtMs);
        ratios.push_back(shown->paintedMs / (xmllintSeconds * 1000));
        added.push_back(double(after - before) / size);
        addedTrimmed.push_back(double(afterTrimmed - before) / size);
    }
    const double xmllintMs = Median(xmllint), treeMs = Median(tree);
    std::printf("big.xml (%.1f MB): tree painted %.1f ms median [%s], built %.1f ms median; "
                "xmllint %.1f ms median [%s]; ratio of each round [%s]\n",
                size / (1024.0 * 1024.0), treeMs, JoinValues(tree).c_str(), Median(built),
                xmllintMs, JoinValues(xmllint).c_str(), JoinValues(ratios).c_str());
    std::printf("big.xml: rss added per byte %.3f median [%s] without malloc_trim, "
                "%.3f median [%s] with it\n",
                Median(added), JoinValues(added).c_str(), Median(addedTrimmed),
                JoinValues(addedTrimmed).c_str());
    if (xmllintMs > 0)
        SetFigure("tree_100mb_vs_xmllint", treeMs / xmllintMs);
    SetFigure("tree_100mb_rss_per_byte", Median(addedTrimmed));
    return 0;
}

// Selects the root item and runs Expand All on it, answering Yes when asked;
// returns the time to the command's return and to the repaint after it.
bool ExpandAllOnRoot(CXMLTreeView& view, double& commandMs, double& paintedMs, bool& asked)
{
    const QModelIndex root = view.model()->index(0, 0);
    view.selectionModel()->setCurrentIndex(root, QItemSelectionModel::ClearAndSelect);
    RunFor(100);
    PaintWatch watch(view.viewport());
    g_prompter->Expect(Prompter::IdYes);
    watch.Arm();
    const auto start = Clock::now();
    const bool ran = TheMainFrame()->Commands().Execute(ID_XML_TREE_EXPAND_ALL);
    const auto returned = Clock::now();
    asked = g_prompter->DropUnused() == 0;
    if (!ran) {
        std::fprintf(stderr, "tree_bench: Expand All did not run\n");
        return false;
    }
    if (!RunUntil([&] { return watch.Done(); }, kTimeoutMs)) {
        std::fprintf(stderr, "tree_bench: no repaint after Expand All within %d ms\n",
                     kTimeoutMs);
        return false;
    }
    commandMs = Ms(start, returned);
    paintedMs = Ms(start, watch.Ended());
    return true;
}

int ExpandAllRuns(COrvaneDoc& document)
{
    std::optional<TreeShown> shown = SwitchToTree(document);
    if (!shown)
        return 1;
    CXMLTreeView& view = *shown->view;
    const XmlNodeIndex& index = view.TreeModel()->Index();
    std::printf("medium.xml: %d nodes, %d below the root; tree painted %.1f ms after the switch\n",
                index.Count(), index.DescendantCount(0), shown->paintedMs);

    // Each run on a freshly built tree, whose children were never listed,
    // as a user meets it.
    std::vector<double> painted, command;
    for (int run = 0; run < kExpandRuns; ++run) {
        if (run > 0) {
            if (!Rebuild(*shown))
                return 1;
            std::printf("rebuild of the expanded tree  painted %.1f ms (the call %.1f ms)\n",
                        shown->paintedMs, shown->callMs);
        }
        double commandMs = 0, paintedMs = 0;
        bool asked = false;
        if (!ExpandAllOnRoot(view, commandMs, paintedMs, asked))
            return 1;
        const long rows = ShownRows(view, view.model()->index(0, 0));
        std::printf("expand all %d  command %.1f ms, repainted %.1f ms, %ld rows shown, %s\n",
                    run + 1, commandMs, paintedMs, rows,
                    asked ? "asked first (answered Yes)" : "not asked");
        command.push_back(commandMs);
        painted.push_back(paintedMs);
    }
    // For comparison: Collapse All, and the same tree expanded again, its
    // children listed already.
    {
        PaintWatch watch(view.viewport());
        watch.Arm();
        const auto start = Clock::now();
        TheMainFrame()->Commands().Execute(ID_XML_TREE_COLLAPSE_ALL);
        const auto returned = Clock::now();
        if (!RunUntil([&] { return watch.Done(); }, kTimeoutMs))
            return 1;
        std::printf("collapse all  command %.1f ms, repainted %.1f ms\n", Ms(start, returned),
                    Ms(start, watch.Ended()));
        double commandMs = 0, paintedMs = 0;
        bool asked = false;
        if (!ExpandAllOnRoot(view, commandMs, paintedMs, asked))
            return 1;
        std::printf("expand all again  command %.1f ms, repainted %.1f ms\n", commandMs,
                    paintedMs);
    }
    std::printf("medium.xml: expand all repainted %.1f ms median [%s]; command %.1f ms median\n",
                Median(painted), JoinValues(painted).c_str(), Median(command));
    SetFigure("tree_expand_all_ms", Median(painted));
    return 0;
}

int MeasureExpandAll()
{
    COrvaneDoc* document = Open(CorpusPath("medium.xml"));
    if (!document)
        return 1;
    const int result = ExpandAllRuns(*document);
    double closeMs = 0;
    if (!Close(document, &closeMs))
        return 1;
    std::printf("closing medium.xml with its tree expanded: %.1f ms\n", closeMs);
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!TakeCorpusArgument(argc, argv, {"big.xml", "medium.xml"}))
        return 2;
    // No user settings, recent files or backups are read or written.
    const ScratchDir scratch("orvane-tree-bench", "tree_bench");
    if (scratch.Path().empty())
        return 1;
    KeepEditorFilesIn(scratch.Path());

    QApplication application(argc, argv);
    BenchPrompter prompter("tree_bench");
    g_prompter = &prompter;
    SetPrompter(&prompter);
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));

    DeclareFigures({
        {"tree_100mb_vs_xmllint", "ratio", "<= 1.0", {}},
        {"tree_100mb_rss_per_byte", "ratio", "<= 1.0", {}},
        {"tree_expand_all_ms", "ms", "< 500", {}},
    });
    int result = 1;
    if (StartEditor("tree_bench")) {
        // Each part gives its figures even when the other failed.
        const int big = MeasureBigTree();
        const int expand = MeasureExpandAll();
        result = big != 0 || expand != 0 || prompter.Spoiled() ? 1 : 0;
    }
    theApp.ExitInstance();
    SetPrompter(nullptr);
    PrintFigures();
    return result;
}
