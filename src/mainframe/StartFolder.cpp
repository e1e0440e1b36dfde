// Where the file and folder questions start: beside what the user works on.

#include "mainframe/MainFrame.h"

#include "framework/Document.h"
#include "framework/PathHelpers.h"
#include "framework/View.h"
#include "project/ProjectBar.h"
#include "project/ProjectItem.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

QString CMainFrame::StartFolder() const
{
    // A node chosen in the explorer while it has the keyboard speaks for its
    // project's files; otherwise the document in front does.
    if (m_projectBar && m_projectBar->isAncestorOf(QApplication::focusWidget())) {
        const CProjectItem* node = m_projectBar->GetWorkspace().currentItem;
        // A project's and a file's path is the folder holding them.
        const QString folder =
            !node ? QString() : (node->kind == KindFolder ? node->FullPath() : node->path);
        if (!folder.isEmpty())
            return folder;
    }
    auto* child = dynamic_cast<CMDIChildFrame*>(m_mdiArea->currentSubWindow());
    const CDocument* document = child ? child->GetActiveDocument() : nullptr;
    if (document && !document->GetPathName().isEmpty())
        return DirectoryPart(document->GetPathName());
    return {};
}
