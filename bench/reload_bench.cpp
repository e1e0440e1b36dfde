// A file another program replaces while it is open in the editor: the time
// from that program's rename over the file to the document having reloaded
// it.
//
//   reload_bench [CORPUS_DIR]   (the corpus is not used)
//
// watch_notice_ms: a 1 MB XML document is open in the running editor (on
// the offscreen platform unless QT_QPA_PLATFORM names another) with the
// default settings, so it reloads without asking. A child process renames a
// fresh copy with a new first line over it; the figure is the median of 20
// times from just before the child's rename to the end of the reload, taken
// on the editor's own thread.

#include "BenchEditor.h"
#include "BenchSupport.h"
#include "GuiWait.h"

#include "document/OrvaneDoc.h"
#include "framework/View.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr int kSamples = 20;
constexpr int kFileBytes = 1 << 20;

bool WriteDocument(const std::string& path, int version)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<doc version=\"" << version << "\">\n";
    const std::string line = "  <item kind=\"watched\">some text of the document</item>\n";
    for (int written = 0; written < kFileBytes; written += int(line.size()))
        out << line;
    out << "</doc>\n";
    return bool(out);
}

// The reload runs inside the view's handling of the notice; the turn of the
// event loop after it is when the reload has finished.
class ReloadWatch : public QObject
{
public:
    explicit ReloadWatch(QWidget* view) { view->installEventFilter(this); }
    bool Done() const { return m_done; }
    Clock::time_point Ended() const { return m_ended; }
    void Arm() { m_done = false; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == COrvaneDoc::FileWatchNotifyType()) {
            QTimer::singleShot(0, this, [this] {
                m_ended = Clock::now();
                m_done = true;
            });
        }
        return false;
    }

private:
    bool m_done = false;
    Clock::time_point m_ended;
};

int MeasureReload(const std::string& root)
{
    const std::string target = root + "/watched.xml";
    const std::string temp = root + "/watched.xml.new";
    if (!WriteDocument(target, 0))
        return 1;
    COrvaneDoc* document = COrvaneDoc::Of(theApp.OpenDocumentFile(QPath(target)));
    if (!document || !document->GetFirstView() || !document->GetFirstView()->ViewWidget()) {
        std::fprintf(stderr, "reload_bench: cannot open %s\n", target.c_str());
        return 1;
    }
    RunFor(300);
    ReloadWatch watch(document->GetFirstView()->ViewWidget());
    std::vector<double> samples;
    for (int i = 1; i <= kSamples; ++i) {
        if (!WriteDocument(temp, i))
            return 1;
        // The temporary file's own write is seen and passed over first.
        RunFor(50);
        watch.Arm();
        Clock::time_point start;
        if (!RenameInChild(temp, target, start)) {
            std::fprintf(stderr, "reload_bench: the child's rename failed\n");
            return 1;
        }
        const std::string expected = "<doc version=\"" + std::to_string(i) + "\">";
        if (!RunUntil([&] { return watch.Done(); }, 5000)
            || document->TextBuffer().Line(0) != expected) {
            std::fprintf(stderr, "reload_bench: replacement %d was not reloaded\n", i);
            return 1;
        }
        samples.push_back(std::chrono::duration<double, std::milli>(watch.Ended() - start).count());
    }
    std::printf("%d lines reloaded; ms: %s\n", document->TextBuffer().LineCount(),
                JoinValues(samples).c_str());
    SetFigure("watch_notice_ms", Median(samples));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!TakeCorpusArgument(argc, argv, {}))
        return 2;
    const ScratchDir scratch("orvane-reload-bench", "reload_bench");
    if (scratch.Path().empty())
        return 1;
    KeepEditorFilesIn(scratch.Path());

    QApplication application(argc, argv);
    BenchPrompter prompter("reload_bench");
    SetPrompter(&prompter);
    DeclareFigures({{"watch_notice_ms", "ms", "< 100", {}}});
    int result = 1;
    if (StartEditor("reload_bench"))
        result = MeasureReload(scratch.Path()) != 0 || prompter.Spoiled() ? 1 : 0;
    theApp.ExitInstance();
    SetPrompter(nullptr);
    PrintFigures();
    return result;
}
