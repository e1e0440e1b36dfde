// Replace: the dialog command and the replacement of the selection.

#include "textengine/TextEditView.h"

#include "framework/Prompter.h"
#include "framework/SettingsStore.h"
#include "resources/commands.h"
#include "textengine/ReplaceDialog.h"
#include "textengine/TextBuffer.h"

namespace {

const QString kReplaceSection = QStringLiteral("TextEditor\\Replace");

} // namespace

bool CTextEditView::ReplaceSelection(std::string_view text)
{
    if (!IsSelection() || !QueryEditable())
        return false;
    TextPoint start, end;
    GetSelection(start, end);
    CTextBuffer* buffer = Buffer();
    if (!buffer->DeleteEdit(this, start.y, start.x, end.y, end.x, ActionDeleteSelection))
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

void CTextEditView::RegisterReplaceCommands()
{
    OnCommand(ID_EDIT_REPLACE, [this] { ReplaceWithDialog(); });
    OnUpdate(ID_EDIT_REPLACE, [this](CCmdUI& cmdUI) { cmdUI.Enable(QueryEditable()); });
}

void CTextEditView::ReplaceWithDialog()
{
    if (!QueryEditable())
        return;
    SettingsStore& store = TheSettingsStore();
    CReplaceDlg dialog(this, this);
    dialog.matchCase = store.GetProfileInt(kReplaceSection, QStringLiteral("MatchCase"), 0) != 0;
    dialog.wholeWord = store.GetProfileInt(kReplaceSection, QStringLiteral("WholeWord"), 0) != 0;
    dialog.findText = store.GetProfileString(kReplaceSection, QStringLiteral("FindWhat"));
    dialog.replaceText = store.GetProfileString(kReplaceSection, QStringLiteral("ReplaceWith"));
    if (IsSelection()) {
        TextPoint start, end;
        GetSelection(start, end);
        // The selection follows the replacements, to be shown again after.
        PushSelection(start, end);
        dialog.scope = 0;
        dialog.scopeAllowed = true;
        dialog.currentPos = dialog.blockBegin = start;
        dialog.blockEnd = end;
    } else {
        dialog.scope = 1;
        dialog.scopeAllowed = false;
        dialog.currentPos = CursorPos();
    }
    dialog.found = false;
    dialog.foundAt = dialog.currentPos;
    dialog.InitControls();
    ThePrompter().RunDialog(dialog);

    if (IsSelectionPushed()) {
        const TextPoint start = SavedSelStart();
        TextPoint end = SavedSelEnd();
        // Text inserted right at the end does not move the end along; the
        // scope the dialog kept does cover it.
        if (dialog.scopeAllowed && dialog.blockEnd.y == end.y && end.x < dialog.blockEnd.x
            && dialog.blockEnd.x <= LineLength(end.y))
            end = dialog.blockEnd;
        SetAnchor(start);
        SetCursorPos(end);
        SetSelection(start, end);
        EnsureVisible(end);
        PopSelection();
    }
    store.WriteProfileInt(kReplaceSection, QStringLiteral("MatchCase"), dialog.matchCase ? 1 : 0);
    store.WriteProfileInt(kReplaceSection, QStringLiteral("WholeWord"), dialog.wholeWord ? 1 : 0);
    store.WriteProfileString(kReplaceSection, QStringLiteral("FindWhat"), dialog.findText);
    store.WriteProfileString(kReplaceSection, QStringLiteral("ReplaceWith"), dialog.replaceText);
}
