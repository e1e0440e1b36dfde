// The replacement of the selection, as Replace does it.

#include "textengine/TextEditView.h"

#include "textengine/TextBuffer.h"

bool CTextEditView::ReplaceSelection(std::string_view text, int deleteAction)
{
    if (!IsSelection() || !QueryEditable())
        return false;
    TextPoint start, end;
    GetSelection(start, end);
    CTextBuffer* buffer = Buffer();
    if (!buffer->DeleteEdit(this, start.y, start.x, end.y, end.x, deleteAction))
        return false;
    PlaceCaret(start);
    TextPoint inserted = start;
    // Nothing to insert would leave an undo step that does nothing.
    if (!text.empty()
        && !buffer->InsertEdit(this, start.y, start.x, text, inserted.y, inserted.x,
                               ActionReplace))
        return false;
    SetAnchor(inserted);
    SetCursorPos(inserted);
    SetSelection(start, inserted);
    EnsureVisible(inserted);
    return true;
}
