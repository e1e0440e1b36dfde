#pragma once
// Add Folders on a worker: the folder tree is walked while the window stays
// usable, a row on the Application Output tab counts the folders walked, and
// a Stop button beside the output window's tabs ends the walk, adding
// nothing. What was found goes into the project when the walk ends.

#include "framework/WorkerRun.h"
#include "project/FolderScan.h"
#include "project/ProjectOperation.h"

#include <QObject>
#include <QPointer>
#include <QToolButton>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CProjectFolder;
class OutputSink;
class QTimer;
class Workspace;

class AddFoldersRunner : public QObject
{
    Q_OBJECT

public:
    // Puts the Stop button beside the output window's tabs.
    using ButtonPlacer = std::function<void(QToolButton* button)>;

    AddFoldersRunner(OutputSink& output, const ButtonPlacer& placeStopButton, QObject* parent);
    ~AddFoldersRunner() override;

    // Walks root for the workspace's current node; false when there is
    // nowhere to add it. A walk still going is stopped first.
    bool Start(Workspace& workspace, const QString& root, const QString& patterns,
               bool subfolders);
    void Stop();
    bool IsRunning() const { return m_run.IsRunning(); }

private:
    struct Outcome
    {
        std::optional<FolderScan> scan;
    };

    void ShowProgress();
    void Done(Outcome outcome);
    void End();

    OutputSink& m_output;
    QPointer<QToolButton> m_stopButton;
    QTimer* m_timer;
    Workspace* m_workspace = nullptr;
    CProjectFolder* m_destination = nullptr;
    QString m_root;
    std::shared_ptr<std::atomic<int>> m_folders;
    std::optional<OperationRow> m_row;
    WorkerRun<Outcome> m_run;
};
