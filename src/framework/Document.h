#pragma once
// A document: title, path, modified flag and the views that show it; the
// open, save and close steps a document class adapts, and the question asked
// before modified work is closed.

#include "framework/CmdTarget.h"

#include <QString>

#include <vector>

class CDocTemplate;
class CMDIChildFrame;
class CView;

class CDocument : public CCmdTarget
{
public:
    CDocument();
    ~CDocument() override;

    const QString& GetTitle() const { return m_title; }
    virtual void SetTitle(const QString& title);
    const QString& GetPathName() const { return m_pathName; }
    virtual void SetPathName(const QString& path, bool addToRecent = true);
    virtual bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    virtual void DeleteContents() {}
    // Base steps: a fresh, unmodified, nameless document.
    virtual bool OnNewDocument();
    // Base step: the file must be readable (else a message and false); then
    // the contents are cleared and the document is not modified.
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    // Closes every frame of the document and destroys it.
    virtual void OnCloseDocument();
    // Saves under path, or asks for a name when it is empty; replace makes
    // the name the document's own.
    virtual bool DoSave(const QString& path, bool replace = true);
    virtual bool DoFileSave();
    // Asks whether to save modified work: true means go on closing.
    virtual bool SaveModified();
    // The file-name question of DoSave; false when cancelled.
    virtual bool PromptSaveName(QString& name);

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& Views() const { return m_views; }
    CView* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    void UpdateAllViews(CView* sender, int hint = 0);

    // The frames showing this document, kept by the template.
    const std::vector<CMDIChildFrame*>& Frames() const { return m_frames; }
    void AddFrame(CMDIChildFrame* frame);
    void RemoveFrame(CMDIChildFrame* frame);

    CDocTemplate* GetDocTemplate() const { return m_template; }

protected:
    // After a view left the document (closed pane, destroyed window).
    virtual void OnViewRemoved(CView* view) { (void)view; }

private:
    friend class CDocTemplate;
    QString m_title;
    QString m_pathName;
    bool m_modified = false;
    std::vector<CView*> m_views;
    std::vector<CMDIChildFrame*> m_frames;
    CDocTemplate* m_template = nullptr;
};
