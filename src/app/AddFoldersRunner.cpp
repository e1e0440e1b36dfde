/*
 * Walks a folder tree on a worker while an output row counts the folders. Start notes the
 * workspace, destination and root, opens the row, and sets the timer and the run going. The run
 * ends in Done, which adds the scan to the workspace, or in Stop, which gives it up; both call End
 * before they finish the row.
 */
#include "app/AddFoldersRunner.h"

#include "framework/OutputSink.h"
#include "framework/PathHelpers.h"
#include "framework/StopButton.h"
#include "project/Workspace.h"

#include <QDir>
#include <QTimer>

namespace {

// Often enough to show the walk going, seldom enough to cost nothing.
constexpr int kProgressMs = 200;

} // namespace

AddFoldersRunner::AddFoldersRunner(OutputSink& output, const ButtonPlacer& placeStopButton,
                                     QObject* parent)
    : QObject(parent), m_output(output),
      m_stopButton(NewStopButton(QStringLiteral("StopAddFolders"), tr("Stop adding folders"))),
      m_timer(new QTimer(this)), m_run(this, [this](Outcome outcome) { Done(std::move(outcome)); })
{
    placeStopButton(m_stopButton);
    connect(m_stopButton, &QToolButton::clicked, this, &AddFoldersRunner::Stop);
    m_timer->setInterval(kProgressMs);
    connect(m_timer, &QTimer::timeout, this, &AddFoldersRunner::ShowProgress);
}

AddFoldersRunner::~AddFoldersRunner()
{
    m_run.Drop();
    // The window that took the button in may have deleted it already; the QPointer is then null
    // and this does nothing.
    delete m_stopButton;
}

bool AddFoldersRunner::Start(Workspace& workspace, const QString& rootPath,
                              const QString& patterns, bool subfolders)
{
    // Stop finishes the old row here, before the members below are overwritten for the new walk.
    if (IsRunning())
        Stop();
    CProjectFolder* destination = workspace.AddFoldersDestination();
    // Without a separator at its end, as the walk and the folder's name want.
    const QString root = QDir::cleanPath(AbsolutePath(rootPath));
    if (!destination || root.isEmpty())
        return false;
    m_workspace = &workspace;
    m_destination = destination;
    m_root = root;
    // A new counter for each run: the worker holds its own share, so a stopped walk that is still
    // counting cannot disturb the next run's number.
    m_folders = std::make_shared<std::atomic<int>>(0);
    m_row.emplace(&m_output, tr("Adding folder: \"%1\" (%2)").arg(FileNamePart(root), root));
    m_row->Update(ImageBusy, tr("0 folder(s)"));
    if (m_stopButton)
        m_stopButton->show();
    m_timer->start();
    m_run.Start([root, patterns, subfolders,
                 folders = m_folders](const std::atomic<bool>& cancel) -> std::optional<Outcome> {
        Outcome outcome;
        outcome.scan = ScanFolder(root, patterns, subfolders, &cancel, folders.get());
        // A cancelled scan may hold only part of the tree, so it gives no outcome at all.
        if (cancel)
            return std::nullopt;
        return outcome;
    });
    return true;
}

void AddFoldersRunner::Stop()
{
    if (!IsRunning())
        return;
    m_run.Drop();
    End();
    m_row->Finish(ImageError, tr("Stopped: nothing was added"));
}

void AddFoldersRunner::ShowProgress()
{
    if (m_row)
        m_row->Update(ImageBusy, tr("%1 folder(s)").arg(m_folders->load()));
}

void AddFoldersRunner::Done(Outcome outcome)
{
    End();
    // The node chosen at the start may have gone while the walk ran.
    if (!m_workspace->Holds(m_destination)) {
        m_row->Finish(ImageError, tr("The destination was removed; nothing was added"));
        return;
    }
    // A scan without a value goes in as null; a refusal is shown as a folder that cannot be read.
    if (m_workspace->AddScannedFolder(m_destination, m_root,
                                      outcome.scan ? &*outcome.scan : nullptr))
        m_row->Finish(ImageSuccess, tr("Success: %1 folder(s)").arg(m_folders->load()));
    else
        m_row->Finish(ImageError, tr("The folder cannot be read"));
}

void AddFoldersRunner::End()
{
    m_timer->stop();
    if (m_stopButton)
        m_stopButton->hide();
}
