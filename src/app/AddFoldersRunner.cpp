#include "app/AddFoldersRunner.h"

#include "framework/OutputSink.h"
#include "framework/PathHelpers.h"
#include "project/Workspace.h"

#include <QStyle>
#include <QTimer>

namespace {

// Often enough to show the walk going, seldom enough to cost nothing.
constexpr int kProgressMs = 200;

QString WithoutTrailingSeparator(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

CAddFoldersRunner::CAddFoldersRunner(OutputSink& output, const ButtonPlacer& placeStopButton,
                                     QObject* parent)
    : QObject(parent), m_output(output), m_stopButton(new QToolButton),
      m_timer(new QTimer(this)), m_run(this, [this](Outcome outcome) { Done(std::move(outcome)); })
{
    m_stopButton->setObjectName(QStringLiteral("StopAddFolders"));
    m_stopButton->setText(tr("Stop"));
    m_stopButton->setToolTip(tr("Stop adding folders"));
    m_stopButton->setIcon(m_stopButton->style()->standardIcon(QStyle::SP_BrowserStop));
    m_stopButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_stopButton->hide();
    placeStopButton(m_stopButton);
    connect(m_stopButton, &QToolButton::clicked, this, &CAddFoldersRunner::Stop);
    m_timer->setInterval(kProgressMs);
    connect(m_timer, &QTimer::timeout, this, &CAddFoldersRunner::ShowProgress);
}

CAddFoldersRunner::~CAddFoldersRunner()
{
    m_run.Drop();
    delete m_stopButton;
}

bool CAddFoldersRunner::Start(Workspace& workspace, const QString& rootPath,
                              const QString& patterns, bool subfolders)
{
    if (IsRunning())
        Stop();
    CProjectFolder* destination = workspace.AddFoldersDestination();
    const QString root = WithoutTrailingSeparator(AbsolutePath(rootPath));
    if (!destination || root.isEmpty())
        return false;
    m_workspace = &workspace;
    m_destination = destination;
    m_root = root;
    m_row = nullptr;
    m_folders = std::make_shared<std::atomic<int>>(0);
    SetRow(ImageBusy, tr("0 folder(s)"));
    if (m_stopButton)
        m_stopButton->show();
    m_timer->start();
    m_run.Start([root, patterns, subfolders,
                 folders = m_folders](const std::atomic<bool>& cancel) -> std::optional<Outcome> {
        Outcome outcome;
        outcome.scan = ScanFolder(root, patterns, subfolders, &cancel, folders.get());
        if (cancel)
            return std::nullopt;
        return outcome;
    });
    return true;
}

void CAddFoldersRunner::Stop()
{
    if (!IsRunning())
        return;
    m_run.Drop();
    End();
    SetRow(ImageError, tr("Stopped: nothing was added"));
    Q_EMIT Finished(false);
}

void CAddFoldersRunner::ShowProgress()
{
    if (m_folders)
        SetRow(ImageBusy, tr("%1 folder(s)").arg(m_folders->load()));
}

void CAddFoldersRunner::Done(Outcome outcome)
{
    End();
    // The node chosen at the start may have gone while the walk ran.
    if (!m_workspace->Holds(m_destination)) {
        SetRow(ImageError, tr("The destination was removed; nothing was added"));
        Q_EMIT Finished(false);
        return;
    }
    const bool added =
            m_workspace->AddScannedFolder(m_destination, m_root, outcome.scan ? &*outcome.scan : nullptr);
    if (added)
        SetRow(ImageSuccess, tr("Success: %1 folder(s)").arg(m_folders->load()));
    else
        SetRow(ImageError, tr("The folder cannot be read"));
    Q_EMIT Finished(added);
}

void CAddFoldersRunner::End()
{
    m_timer->stop();
    if (m_stopButton)
        m_stopButton->hide();
}

void CAddFoldersRunner::SetRow(int image, const QString& result)
{
    if (!m_row || m_output.Clears(TabApplication) != m_rowClears) {
        auto row = std::make_unique<OutputRow>();
        row->tab = TabApplication;
        row->text = tr("Adding folder: \"%1\" (%2)").arg(FileNamePart(m_root), m_root);
        m_row = m_output.AddRow(std::move(row));
        m_rowClears = m_output.Clears(TabApplication);
    }
    if (!m_row)
        return;
    m_row->image = image;
    m_row->result = result;
    m_output.UpdateRow();
}
