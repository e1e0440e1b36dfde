#pragma once
// Pieces shared by the project operations: the row each long operation
// posts, the wait cursor around it, and the project file name question.

#include "framework/OutputSink.h"
#include "framework/Prompter.h"

#include <QString>

#include <functional>
#include <memory>

class Workspace;
class WorkspaceView;

// The row of a long operation: busy until its result is set. Without an
// output window the row is kept here and shown nowhere.
class OperationRow
{
public:
    OperationRow(OutputSink* output, const QString& text);
    OutputRow& Row();
    // Shows how far the operation got; Finish shows how it ended.
    void Update(int image, const QString& result);
    void Finish(int image, const QString& result) { Update(image, result); }
    void Redraw();

private:
    // A row added meanwhile may have cleared the tab, and this row with it:
    // then it is added again.
    void Keep();

    OutputSink* m_output;
    std::unique_ptr<OutputRow> m_own;
    OutputRow* m_row = nullptr;
    QString m_text;
    int m_clears = 0;
};

// The wait cursor for the length of a scope.
class BusyScope
{
public:
    explicit BusyScope(Workspace* workspace);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::function<void(bool)> m_set;
};

// The save dialog's request for a project file under the given title.
Prompter::FileRequest ProjectFileRequest(const QString& title);
// The path with the project extension added when the user typed none.
QString WithProjectExtension(const QString& path, const Prompter::FileRequest& request);

// Tree redrawing off for the length of a scope.
class RedrawOff
{
public:
    explicit RedrawOff(WorkspaceView* view);
    ~RedrawOff();
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    WorkspaceView* m_view;
};
