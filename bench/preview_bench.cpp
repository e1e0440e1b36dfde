// The browser preview in the running editor: from the switch to the "Browser"
// tab of a modified 1 MB HTML document to the page's loadFinished.
//
//   preview_bench [CORPUS_DIR]
//
// The editor runs inside this program as tree_bench runs it: its application
// object and main window on the offscreen platform (or the one
// QT_QPA_PLATFORM names), memory settings, private config, cache and runtime
// folders. The page (1 MiB of paragraphs with a style sheet and an image
// beside it) is written into the scratch folder; the corpus is not needed.
// Saving on switching is off, so each switch shows a fresh copy of the text.
// Each round types one character into the source view, as a user would, so
// the preview is stale, then switches to the "Browser" tab and waits for
// loadFinished; in the file's rounds the character is undone first, so the
// preview shows the file itself. A plain view of the engine loads the file
// too, as a browser would: the figure compares the edited preview with it.
// Each page's text is read back to check it shows the text as it is.

#include "BenchEditor.h"
#include "BenchSupport.h"
#include "GuiWait.h"

#include "app/EditorApp.h"
#include "document/ChildFrame.h"
#include "document/OrvaneDoc.h"
#include "framework/View.h"
#include "textengine/SplitterWnd.h"
#include "framework/CommandActions.h"
#include "mainframe/MainFrame.h"
#include "resources/commands.h"
#include "textengine/TextView.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr int kRounds = 15;
// Far beyond any sane load; a run that takes longer is hung.
constexpr int kTimeoutMs = 60000;
const QString kBrowserTab = QStringLiteral("Browser");
const QString kSourceTab = QStringLiteral("Source");
// Where "start", the first paragraph's text, begins in the page's rows.
constexpr TextPoint kFirstText{14, 4};

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// About 1 MiB of paragraphs that use a style sheet and an image beside the page.
QString WritePage(const QString& folder)
{
    QByteArray page = "<!DOCTYPE html>\n<html><head><title>preview</title>\n"
                      "<link rel=\"stylesheet\" href=\"look.css\"></head>\n<body>\n"
                      "<p id=\"first\">start</p><img src=\"dot.svg\" alt=\"dot\">\n";
    for (int i = 0; page.size() < 1024 * 1024; ++i)
        page += "<p class=\"row\">Paragraph " + QByteArray::number(i)
                + " of the preview benchmark, with <b>bold</b> and <i>italic</i> words.</p>\n";
    page += "</body></html>\n";
    const QString path = folder + QStringLiteral("/page.html");
    if (!WriteFile(path, page)
        || !WriteFile(folder + QStringLiteral("/look.css"),
                      ".row { color: #333; margin: 2px; } b { color: navy; }\n")
        || !WriteFile(folder + QStringLiteral("/dot.svg"),
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                      "<circle cx=\"4\" cy=\"4\" r=\"4\"/></svg>\n"))
        return {};
    return path;
}

// One key typed into the source view's pane, as the keyboard delivers it.
bool TypeKey(COrvaneDoc& document, char key)
{
    CChildFrame* frame = document.Frame();
    if (!frame->ShowView(&document, kSourceTab))
        return false;
    CTextView* pane = frame->Splitter()->GetPane(0, 0);
    if (!pane)
        return false;
    // Into the first paragraph's text: a key before the doctype would switch
    // the page to quirks mode and measure another layout.
    pane->SetCursorPos(kFirstText);
    pane->SetAnchor(kFirstText);
    pane->SetSelection(kFirstText, kFirstText);
    const QString text(QChar::fromLatin1(key));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (key - 'a'), Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (key - 'a'), Qt::NoModifier, text);
    QCoreApplication::sendEvent(pane, &press);
    QCoreApplication::sendEvent(pane, &release);
    RunFor(50);
    return document.IsModified();
}

// The preview comes from a module loaded at run time: the engine's view.
QWebEngineView* PreviewOf(CView* view)
{
    return view && view->ViewClassName() == QLatin1String("CBrowserView")
                   ? qobject_cast<QWebEngineView*>(view->ViewWidget())
                   : nullptr;
}

QString PageText(QWebEngineView& view)
{
    QString text;
    bool done = false;
    view.page()->runJavaScript(QStringLiteral("document.body.textContent.trimStart().slice(0, 32)"),
                               [&](const QVariant& value) {
                                   text = value.toString();
                                   done = true;
                               });
    RunUntil([&] { return done; }, kTimeoutMs);
    return text;
}

// The view's next loadFinished. It comes on a later turn of the event loop,
// so watching from just after the call that starts the load is soon enough.
class LoadWatch
{
public:
    explicit LoadWatch(QWebEngineView* view)
        : m_connection(QObject::connect(view, &QWebEngineView::loadFinished, [this](bool ok) {
              m_loaded = Clock::now();
              m_ok = ok;
              m_finished = true;
          }))
    {
    }
    ~LoadWatch() { QObject::disconnect(m_connection); }
    // False when no load finished in time.
    bool Wait() { return RunUntil([this] { return m_finished; }, kTimeoutMs); }
    bool Ok() const { return m_ok; }
    Clock::time_point Loaded() const { return m_loaded; }

private:
    bool m_finished = false;
    bool m_ok = false;
    Clock::time_point m_loaded;
    QMetaObject::Connection m_connection;
};

// Switches to the preview and waits for the page; the time to loadFinished.
bool SwitchToPreview(COrvaneDoc& document, double& loadedMs, double& callMs, bool& ok)
{
    CChildFrame* frame = document.Frame();
    const auto start = Clock::now();
    if (!frame->ShowView(&document, kBrowserTab)) {
        std::fprintf(stderr, "preview_bench: no \"%s\" tab\n", qPrintable(kBrowserTab));
        return false;
    }
    const auto called = Clock::now();
    QWebEngineView* view = PreviewOf(frame->GetActiveView());
    if (!view) {
        std::fprintf(stderr, "preview_bench: the switch showed no preview\n");
        return false;
    }
    LoadWatch load(view);
    if (!load.Wait()) {
        std::fprintf(stderr, "preview_bench: no loadFinished within %d ms\n", kTimeoutMs);
        return false;
    }
    ok = load.Ok();
    loadedMs = Ms(start, load.Loaded());
    callMs = Ms(start, called);
    return true;
}

// Shows the source tab and undoes the key typed there; false unless that
// brings the text back to the saved file.
bool UndoKey(COrvaneDoc& document)
{
    if (!document.Frame()->ShowView(&document, kSourceTab)
        || !TheMainFrame()->Commands().Execute(ID_EDIT_UNDO))
        return false;
    RunFor(50);
    return !document.IsModified();
}

// One switch to the preview, timed, with the page's start checked.
bool TimedSwitch(COrvaneDoc& document, const QString& expected, const char* what, int round,
                 bool counted, std::vector<double>& times)
{
    double loadedMs = 0, callMs = 0;
    bool ok = false;
    if (!SwitchToPreview(document, loadedMs, callMs, ok))
        return false;
    QWebEngineView* view = PreviewOf(document.Frame()->GetActiveView());
    const QString shown = PageText(*view);
    std::printf("round %d%s  %s: switch returned %.1f ms, loadFinished(%s) %.1f ms, "
                "page starts \"%s\"\n",
                round, counted ? "" : " (engine start, not counted)", what, callMs,
                ok ? "true" : "false", loadedMs, qPrintable(shown.left(16).replace(u'\n', u' ')));
    if (!ok || !shown.startsWith(expected)) {
        std::fprintf(stderr, "preview_bench: the page does not start with \"%s\"\n",
                     qPrintable(expected));
        return false;
    }
    if (counted)
        times.push_back(loadedMs);
    return true;
}

// A browser's own view of the page: loaded straight from the file, at the
// preview's size, in a profile of the engine's defaults, where a page opened
// as a file loads its neighbours (and could read any file).
bool TimedFileLoad(QWebEngineView& view, const QString& path, int round, bool counted,
                   std::vector<double>& times)
{
    LoadWatch load(&view);
    const auto start = Clock::now();
    view.load(QUrl::fromLocalFile(path));
    if (!load.Wait() || !load.Ok() || !PageText(view).startsWith(QStringLiteral("start"))) {
        std::fprintf(stderr, "preview_bench: the file did not load in the browser's view\n");
        return false;
    }
    const double ms = Ms(start, load.Loaded());
    std::printf("round %d%s  browser: loadFinished %.1f ms\n", round,
                counted ? "" : " (not counted)", ms);
    if (counted)
        times.push_back(ms);
    return true;
}

// Each round shows the page three ways, in turns as to which goes first:
// the preview with a key typed (a copy of the text is served), the preview
// with that key undone (the file is served), and a plain view of the engine
// loading the file itself, as a browser would. The first two go through the
// same switch, so their ratio is what serving the copy costs; the first to
// the last is what the preview's own address costs over a browser. The
// first round starts the engine and is not counted.
int Measure(const QString& path)
{
    COrvaneDoc* document = COrvaneDoc::Of(theApp.OpenDocumentFile(path));
    if (!document || !document->Frame()) {
        std::fprintf(stderr, "preview_bench: cannot open %s\n", qPrintable(path));
        return 1;
    }
    RunFor(300);
    // Made once the preview has started the engine.
    QWebEngineProfile defaults;
    std::unique_ptr<QWebEngineView> browser;
    std::vector<double> copies, files, browsers;
    for (int round = 0; round <= kRounds; ++round) {
        const char key = char('a' + round % 26);
        const QString typed(QChar::fromLatin1(key));
        const bool counted = round > 0;
        const auto copy = [&] {
            return TypeKey(*document, key)
                   && TimedSwitch(*document, typed + QStringLiteral("start"), "modified", round,
                                  counted, copies)
                   && UndoKey(*document);
        };
        const auto file = [&] {
            // An edit and its undo leave the file's text, with the preview stale.
            return TypeKey(*document, key) && UndoKey(*document)
                   && TimedSwitch(*document, QStringLiteral("start"), "file", round, counted,
                                  files);
        };
        const auto plain = [&] {
            if (!browser) {
                QWebEngineView* preview = PreviewOf(document->Frame()->GetActiveView());
                if (!preview)
                    return false;
                browser = std::make_unique<QWebEngineView>();
                browser->setPage(new QWebEnginePage(&defaults, browser.get()));
                browser->resize(preview->size());
                browser->show();
            }
            return TimedFileLoad(*browser, path, round, counted, browsers);
        };
        if (!(round % 2 == 0 ? copy() && file() && plain() : plain() && file() && copy())) {
            std::fprintf(stderr, "preview_bench: round %d failed\n", round);
            return 1;
        }
    }
    const double copy = Median(copies);
    const double file = Median(files);
    const double plain = Median(browsers);
    std::printf("page.html (%.2f MB): preview modified %.1f ms median [%s]; preview unmodified "
                "%.1f ms median [%s]; browser from its file %.1f ms median [%s]\n",
                double(QFileInfo(path).size()) / (1024.0 * 1024.0), copy,
                JoinValues(copies).c_str(), file, JoinValues(files).c_str(), plain,
                JoinValues(browsers).c_str());
    browser.reset();
    SetFigure("preview_refresh_ms", copy);
    SetFigure("preview_refresh_vs_file_load", copy / file);
    SetFigure("preview_refresh_vs_browser", copy / plain);
    TheMainFrame()->Commands().Execute(ID_FILE_CLOSE);
    RunFor(100);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!TakeCorpusArgument(argc, argv, {}))
        return 2;
    // No user settings, recent files, backups or preview copies are touched.
    const ScratchDir scratch("orvane-preview-bench", "preview_bench");
    if (scratch.Path().empty())
        return 1;
    const QString folder = QPath(scratch.Path());
    KeepEditorFilesIn(scratch.Path());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    // Nothing is asked while the benchmark runs; a question spoils it.
    BenchPrompter prompter("preview_bench");
    SetPrompter(&prompter);
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));

    DeclareFigures({
        {"preview_refresh_ms", "ms", "< 1000", {}},
        {"preview_refresh_vs_file_load", "ratio", "<= 1.15", {}},
        {"preview_refresh_vs_browser", "ratio", "none: for information", {}},
    });
    int result = 1;
    const QString page = WritePage(folder);
    if (page.isEmpty())
        std::fprintf(stderr, "preview_bench: cannot write the page\n");
    else if (StartEditor("preview_bench")) {
        // A switch that saved first would show the file, not a copy.
        theApp.saveOnSwitch = 0;
        result = Measure(page) != 0 || prompter.Spoiled() ? 1 : 0;
    }
    theApp.ExitInstance();
    SetPrompter(nullptr);
    PrintFigures();
    return result;
}
