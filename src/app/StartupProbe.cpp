/*
 * Ends the program with exit code 0 once the first view of the first document has painted, if an
 * environment variable asks for it. InstallStartupProbe finds that view and leaves the exit to the
 * event loop, either straight away or when the view reports its first paint. The memory figure
 * goes to stderr just before the exit.
 */
#include "app/StartupProbe.h"

#include "app/EditorApp.h"
#include "document/SourceView.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/View.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

// Picks the resident size out of Linux's process status: from "VmRSS:   5120 kB" it drops the
// six-character label, trims, and keeps "5120". Prints nothing where that file cannot be opened.
void PrintResidentMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            const QByteArray kb = line.mid(6).trimmed().split(' ').value(0);
            std::fprintf(stderr, "rss_kb: %s\n", kb.constData());
            std::fflush(stderr);
        }
    }
}

} // namespace

bool StartupProbeRequested()
{
    // An unset or non-numeric variable reads as 0, so just the number 1 switches the probe on.
    return qEnvironmentVariableIntValue("ORVANE_QUIT_AFTER_FIRST_PAINT") == 1;
}

void InstallStartupProbe(const CEditorApp& app)
{
    const CDocTemplate* documents = app.DocTemplate();
    if (!StartupProbeRequested() || !documents || documents->Documents().empty())
        return;
    CView* view = documents->Documents().front()->GetFirstView();
    auto* textView = view ? dynamic_cast<CSourceView*>(view) : nullptr;
    if (!textView) {
        // Exit has no effect before the event loop runs, hence the zero timer. There is no text
        // paint to wait for here, and no memory figure is printed.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return;
    }
    const auto leave = [] {
        if (qEnvironmentVariableIntValue("ORVANE_PRINT_RSS") == 1)
            PrintResidentMemory();
        // Leaves without closing windows, so nothing is asked or saved.
        QCoreApplication::exit(0);
    };
    // The frame is on screen once the text view's first paint is done.
    if (textView->HasPainted())
        QTimer::singleShot(0, qApp, leave);
    else
        QObject::connect(textView, &CTextView::FirstPaintDone, qApp, leave, Qt::QueuedConnection);
}
