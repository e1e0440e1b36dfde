#include "app/EditorApp.h"
#include "app/StartupProbe.h"
#include "framework/QtPrompter.h"
#include "framework/UnattendedPrompter.h"
#include "resources/CommandLineUsage.h"
#include "search/FindInFilesCommandLine.h"
#include "xml/ValidateCommandLine.h"

#include <QApplication>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

namespace {

// How long the end waits for workers: far beyond a cancelled one's answer.
constexpr int kWorkerGraceMs = 1000;

} // namespace

int main(int argc, char* argv[])
{
    // Commands for scripts run without any window.
    QStringList commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine.append(QString::fromLocal8Bit(argv[i]));
    if (commandLine.size() == 1
        && (commandLine.front() == QLatin1String("--help")
            || commandLine.front() == QLatin1String("-h"))) {
        std::fputs(CommandLineUsage(), stdout);
        return 0;
    }
    if (IsFindInFilesCommand(commandLine))
        return RunFindInFilesCommand(commandLine, stdout, stderr);
    if (IsValidateCommand(commandLine))
        return RunValidateCommand(commandLine, stdout, stderr);

    // The preview's web engine, loaded later, shares the window's GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QtPrompter prompter;
    UnattendedPrompter unattended;
    // A run that ends by itself after showing its file has nobody to ask.
    if (StartupProbeRequested())
        SetPrompter(&unattended);
    else
        SetPrompter(&prompter);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!theApp.InitInstance(arguments)) {
        // The windows go while the application object still exists.
        theApp.ExitInstance();
        return 1;
    }
    InstallStartupProbe(theApp);
    QApplication::exec();
    const int status = theApp.ExitInstance();
    // Everything is saved and every worker told to stop. One stuck in a read
    // that nobody will answer must not keep the process without a window.
    if (!QThreadPool::globalInstance()->waitForDone(kWorkerGraceMs)) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
