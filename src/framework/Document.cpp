/*
 * Implements a document's life and its ties to views and frames. Saving runs from DoFileSave
 * through DoSave to OnSaveDocument and then SetPathName; the close command asks through
 * SaveModified before OnCloseDocument takes the document apart. View and document point at each
 * other, so both destructors, AddView and RemoveView keep the two sides in step.
 */
#include "framework/Document.h"

#include "framework/DocTemplate.h"
#include "framework/Prompter.h"
#include "framework/View.h"
#include "resources/commands.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

CView::~CView()
{
    if (m_document)
        m_document->RemoveView(this);
}

CCmdTarget* CView::DocumentTarget() const
{
    return m_document;
}

CDocument::CDocument()
{
    OnCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { DoSave(QString(), true); });
    OnCommand(ID_FILE_CLOSE, [this] {
        if (SaveModified())
            OnCloseDocument();  // destroys this document
    });
}

CDocument::~CDocument()
{
    // Views may outlive the document; clearing their pointer keeps ~CView from calling into a
    // destroyed one.
    for (CView* view : m_views)
        view->m_document = nullptr;
}

void CDocument::SetTitle(const QString& title)
{
    m_title = title;
}

void CDocument::SetPathName(const QString& path, bool)
{
    m_pathName = QFileInfo(path).absoluteFilePath();
    SetTitle(QFileInfo(m_pathName).fileName());
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const QString& path)
{
    // Examined, not opened: opening a pipe or a device could block for ever.
    const QFileInfo info(path);
    QString reason;
    if (!info.exists())
        reason = QCoreApplication::translate("CDocument", "The file does not exist.");
    else if (!info.isFile())
        reason = QCoreApplication::translate("CDocument", "It is not a regular file.");
    else if (!info.isReadable())
        reason = QCoreApplication::translate("CDocument", "Permission denied.");
    if (!reason.isEmpty()) {
        ThePrompter().MessageBox(
            QCoreApplication::translate("CDocument", "Cannot open the file \"%1\":\n%2")
                .arg(path, reason),
            Prompter::OK, Prompter::IconExclamation);
        return false;
    }
    // Cleared after the checks, so a refused file leaves the document as it was. The template sets
    // path and title once this returns true.
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const QString&)
{
    // Nothing is written here, so DoSave fails unless a document class overrides this.
    return false;
}

void CDocument::OnCloseDocument()
{
    // Views let go of the contents before their windows go away.
    const std::vector<CView*> views = m_views;
    for (CView* view : views) {
        view->OnDocumentClosing();
        // With the pointer cleared, a view destroyed along with its frame does not call
        // RemoveView, and OnViewRemoved stays out of the closing.
        view->m_document = nullptr;
    }
    m_views.clear();
    const std::vector<CMDIChildFrame*> frames = m_frames;
    m_frames.clear();
    for (CMDIChildFrame* frame : frames)
        frame->DestroyFrame();
    DeleteContents();
    if (m_template)
        m_template->RemoveDocument(this);  // deletes this document
}

bool CDocument::PromptSaveName(QString&)
{
    return false;
}

bool CDocument::DoSave(const QString& path, bool replace)
{
    QString name = path;
    if (name.isEmpty()) {
        name = m_pathName.isEmpty() ? m_title : m_pathName;
        if (!PromptSaveName(name))
            return false;
    }
    if (!OnSaveDocument(name))
        return false;
    // Reached after a successful save; without replace the document keeps its old path and title.
    if (replace)
        SetPathName(name, true);
    return true;
}

bool CDocument::DoFileSave()
{
    // An untitled document has an empty path, which makes DoSave ask for a name.
    return DoSave(m_pathName, true);
}

bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    const QString name = m_pathName.isEmpty() ? m_title : m_pathName;
    const int answer = ThePrompter().MessageBox(
        QCoreApplication::translate("CDocument", "Save changes to %1?").arg(name),
        Prompter::YesNoCancel, Prompter::IconExclamation);
    if (answer == Prompter::IdCancel)
        return false;
    // A failed save or a cancelled name question gives false too, so the caller does not go on
    // closing.
    if (answer == Prompter::IdYes)
        return DoFileSave();
    return true;
}

void CDocument::AddView(CView* view)
{
    if (!view || view->m_document == this)
        return;
    if (view->m_document)
        view->m_document->RemoveView(view);
    m_views.push_back(view);
    view->m_document = this;
}

void CDocument::RemoveView(CView* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_document = nullptr;
    // Called last, when list and pointer no longer link the two; coming from ~CView, the view's
    // derived part is already gone.
    OnViewRemoved(view);
}

void CDocument::UpdateAllViews(CView* sender, int hint)
{
    // The copy keeps the loop valid if OnUpdate changes the list; a null sender means no view is
    // skipped.
    const std::vector<CView*> views = m_views;
    for (CView* view : views) {
        if (view != sender)
            view->OnUpdate(sender, hint);
    }
}

void CDocument::AddFrame(CMDIChildFrame* frame)
{
    if (frame && std::find(m_frames.begin(), m_frames.end(), frame) == m_frames.end())
        m_frames.push_back(frame);
}

void CDocument::RemoveFrame(CMDIChildFrame* frame)
{
    m_frames.erase(std::remove(m_frames.begin(), m_frames.end(), frame), m_frames.end());
}
