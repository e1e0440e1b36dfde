// Replace on an editing view: the dialog prepared from the settings and
// the selection, and the selection shown again after it.

#include "search/ViewFindCommands.h"

#include "framework/Prompter.h"
#include "framework/SettingsStore.h"
#include "resources/commands.h"
#include "search/ReplaceDialog.h"
#include "textengine/TextEditView.h"

namespace {

const QString kReplaceSection = QStringLiteral("TextEditor\\Replace");

void ReplaceWithDialog(CTextEditView& view)
{
    if (!view.QueryEditable())
        return;
    SettingsStore& store = TheSettingsStore();
    ReplaceDialog dialog(&view, &view);
    dialog.matchCase = store.GetProfileInt(kReplaceSection, QStringLiteral("MatchCase"), 0) != 0;
    dialog.wholeWord = store.GetProfileInt(kReplaceSection, QStringLiteral("WholeWord"), 0) != 0;
    dialog.findText = store.GetProfileString(kReplaceSection, QStringLiteral("FindWhat"));
    dialog.replaceText = store.GetProfileString(kReplaceSection, QStringLiteral("ReplaceWith"));
    if (view.IsSelection()) {
        TextPoint start, end;
        view.GetSelection(start, end);
        // The selection follows the replacements, to be shown again after.
        view.PushSelection(start, end);
        dialog.scope = 0;
        dialog.scopeAllowed = true;
        dialog.currentPos = dialog.blockBegin = start;
        dialog.blockEnd = end;
    } else {
        dialog.scope = 1;
        dialog.scopeAllowed = false;
        dialog.currentPos = view.CursorPos();
    }
    dialog.found = false;
    dialog.foundAt = dialog.currentPos;
    dialog.InitControls();
    ThePrompter().RunDialog(dialog);

    if (view.IsSelectionPushed()) {
        const TextPoint start = view.SavedSelStart();
        TextPoint end = view.SavedSelEnd();
        // Text inserted right at the end does not move the end along; the
        // scope the dialog kept does cover it.
        if (dialog.scopeAllowed && dialog.blockEnd.y == end.y && end.x < dialog.blockEnd.x
            && dialog.blockEnd.x <= view.LineLength(end.y))
            end = dialog.blockEnd;
        view.SetAnchor(start);
        view.SetCursorPos(end);
        view.SetSelection(start, end);
        view.EnsureVisible(end);
        view.PopSelection();
    }
    store.WriteProfileInt(kReplaceSection, QStringLiteral("MatchCase"), dialog.matchCase ? 1 : 0);
    store.WriteProfileInt(kReplaceSection, QStringLiteral("WholeWord"), dialog.wholeWord ? 1 : 0);
    store.WriteProfileString(kReplaceSection, QStringLiteral("FindWhat"), dialog.findText);
    store.WriteProfileString(kReplaceSection, QStringLiteral("ReplaceWith"), dialog.replaceText);
}

} // namespace

void AttachFindCommands(CTextEditView& view)
{
    AttachFindCommands(static_cast<CTextView&>(view));
    view.AddCommand(ID_EDIT_REPLACE, [&view] { ReplaceWithDialog(view); },
                    [&view](CCmdUI& cmdUI) { cmdUI.Enable(view.QueryEditable()); });
}
