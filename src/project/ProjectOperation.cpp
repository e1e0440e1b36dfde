/*
 * Posts the row of a long operation, holds the wait cursor and stops tree redrawing for a scope,
 * and prepares project file names. The output sink owns a posted row and may clear it between
 * calls, so reads and updates go through Keep, which posts it anew. The scopes undo their effect
 * on every way out, exceptions included.
 */
#include "project/ProjectOperation.h"

#include "framework/FileFilter.h"
#include "framework/PathHelpers.h"
#include "project/Workspace.h"
#include "project/WorkspaceView.h"
#include "resources/StringTable.h"

OperationRow::OperationRow(OutputSink* output, const QString& text)
    : m_output(output), m_text(text)
{
    auto row = std::make_unique<OutputRow>();
    row->tab = TabApplication;
    row->image = ImageBusy;
    row->text = text;
    if (m_output) {
        m_row = m_output->AddRow(std::move(row));
        // Adding may itself clear the tab, before the row goes in.
        m_clears = m_output->Clears(TabApplication);
    } else {
        m_own = std::move(row);
        m_row = m_own.get();
    }
}

void OperationRow::Keep()
{
    // An unchanged count means m_row still points at a live row. Once it has moved, the old
    // pointer must not be touched, so the new row is built from m_text.
    if (!m_output || m_output->Clears(TabApplication) == m_clears)
        return;
    auto row = std::make_unique<OutputRow>();
    row->tab = TabApplication;
    row->image = ImageBusy;
    row->text = m_text;
    m_row = m_output->AddRow(std::move(row));
    m_clears = m_output->Clears(TabApplication);
}

OutputRow& OperationRow::Row()
{
    Keep();
    return *m_row;
}

void OperationRow::Update(int image, const QString& result)
{
    Keep();
    m_row->image = image;
    m_row->result = result;
    Redraw();
}

void OperationRow::Redraw()
{
    if (m_output)
        m_output->UpdateRow();
}

BusyScope::BusyScope(Workspace* workspace)
    : m_set(workspace ? workspace->Services().setBusy : nullptr)
{
    if (m_set)
        m_set(true);
}

BusyScope::~BusyScope()
{
    if (m_set)
        m_set(false);
}

Prompter::FileRequest ProjectFileRequest(const QString& title)
{
    Prompter::FileRequest request;
    request.title = title;
    request.filter = DialogFilterFromTable(Resources::LoadString(IDS_FILTER_PROJECTS));
    request.filterIndex = 1;
    request.defaultExtension = QString::fromUtf8(Resources::LoadString(IDS_DEFAULT_EXT_PROJECTS));
    return request;
}

QString WithProjectExtension(const QString& path, const Prompter::FileRequest& request)
{
    // Only the file name is tested, so a dot in a directory does not count: /w/v1.2/demo gains the
    // extension, while demo.txt and demo. stay as typed.
    if (ExtensionPart(FileNamePart(path)).isEmpty() && !path.endsWith(u'.'))
        return path + u'.' + request.defaultExtension;
    return path;
}

RedrawOff::RedrawOff(WorkspaceView* view) : m_view(view)
{
    if (m_view)
        m_view->SetRedrawNested(false);
}

RedrawOff::~RedrawOff()
{
    if (m_view)
        m_view->SetRedrawNested(true);
}
