// The document's side of its link to a project file node: its states go to
// the node as they change, and the project asks it to save, close or come
// forward.

#include "document/OrvaneDoc.h"

#include "document/ChildFrame.h"

void COrvaneDoc::SetModifiedFlag(bool modified)
{
    const bool changed = modified != IsModified();
    CDocument::SetModifiedFlag(modified);
    if (changed && projectItem)
        projectItem->DocumentModifiedChanged(modified);
}

void COrvaneDoc::ReadOnlyChanged()
{
    UpdateTitle();
    if (projectItem)
        projectItem->DocumentReadOnlyChanged(IsReadOnly());
}

void COrvaneDoc::LinkSetReadOnly(bool readOnly)
{
    if (readOnly != IsReadOnly())
        textBuffer.SetReadOnly(readOnly);
}

void COrvaneDoc::LinkClose()
{
    OnCloseDocument();  // closes the windows and destroys this document
}

void COrvaneDoc::LinkActivate()
{
    if (CChildFrame* frame = Frame())
        frame->ActivateFrame();
}
