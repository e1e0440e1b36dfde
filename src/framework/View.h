#pragma once
// Views and child frames as the command route and the document template see
// them. Code without windows may include this header: widgets appear only as
// pointers.

#include "framework/CmdTarget.h"

#include <QString>

#include <optional>

class CDocument;
class QWidget;

class CView : public CCmdTarget
{
public:
    // What the status bar shows of a source view: the ordered selection
    // (rows and byte columns from 0) and the typing mode.
    struct CaretStatus
    {
        int startRow = 0;
        int startColumn = 0;
        int endRow = 0;
        int endColumn = 0;
        bool overwrite = false;
    };

    ~CView() override;

    // The document this view shows; set by CDocument::AddView.
    CDocument* GetDocument() const { return m_document; }
    // The document as a command target; none for a view without a document.
    virtual CCmdTarget* DocumentTarget() const;
    // Only source views answer.
    virtual std::optional<CaretStatus> SourceViewStatus() const { return std::nullopt; }
    // Whether the shown document's text is read-only.
    virtual bool DocumentReadOnly() const { return false; }

    // The class a view kind names, to recognise a view's kind.
    virtual QString ViewClassName() const { return {}; }
    virtual QWidget* ViewWidget() { return nullptr; }

    // After the frame is built: first the initial update, later an update
    // whenever the document asks its views to redraw.
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0); }
    virtual void OnUpdate(CView* sender, int hint)
    {
        (void)sender;
        (void)hint;
    }
    // The document is going away: let go of everything it owns.
    virtual void OnDocumentClosing() {}
    // Shown again after the text changed: views built from the text rebuild.
    virtual void RebuildFromDocument() {}

protected:
    // The update-handler registration shares the name with the view update.
    using CCmdTarget::OnUpdate;

private:
    friend class CDocument;
    CDocument* m_document = nullptr;
};

class CMDIChildFrame : public CCmdTarget
{
public:
    virtual CView* GetActiveView() const = 0;
    virtual CDocument* GetActiveDocument() const
    {
        CView* view = GetActiveView();
        return view ? view->GetDocument() : nullptr;
    }
    // Runs the initial update of every view and, when visible, shows and
    // activates the frame.
    virtual void InitialUpdateFrame(CDocument* document, bool visible) = 0;
    // Shows the frame and makes it the active document window.
    virtual void ActivateFrame() = 0;
    // Closes the window without asking; the document detaches its views first.
    virtual void DestroyFrame() = 0;
};
