// Find, Find Next and Find Previous on a text view, with the search they
// remember in it.

#include "search/ViewFindCommands.h"

#include "framework/Prompter.h"
#include "framework/SettingsStore.h"
#include "resources/commands.h"
#include "search/BufferFind.h"
#include "search/FindDialog.h"
#include "textengine/TextView.h"

#include <string>

namespace {

const QString kFindSection = QStringLiteral("TextEditor\\Find");

// Fills the dialog from the last search or the settings, runs it, then keeps its fields in both
// places; FindAgain later works from the copy in the view.
void FindWithDialog(CTextView& view)
{
    SettingsStore& store = TheSettingsStore();
    FindDialog dialog(&view, &view);
    // A search already made in this view wins over the stored one. The direction is not stored in
    // the settings, so a view's first dialog starts downwards.
    if (view.SearchDone()) {
        const unsigned flags = view.LastSearchFlags();
        dialog.text = QString::fromStdString(view.LastSearchText());
        dialog.matchCase = (flags & kFindMatchCase) != 0;
        dialog.wholeWord = (flags & kFindWholeWord) != 0;
        dialog.direction = (flags & kFindUp) != 0 ? 0 : 1;
    } else {
        dialog.text = store.GetProfileString(kFindSection, QStringLiteral("FindWhat"));
        dialog.matchCase = store.GetProfileInt(kFindSection, QStringLiteral("MatchCase"), 0) != 0;
        dialog.wholeWord = store.GetProfileInt(kFindSection, QStringLiteral("WholeWord"), 0) != 0;
        dialog.direction = 1;
    }
    if (view.IsSelection()) {
        TextPoint start, end;
        view.GetSelection(start, end);
        // Only a selection within one line replaces the search text; one spanning lines leaves the
        // remembered text in place.
        if (start.y == end.y)
            dialog.text = QString::fromStdString(view.CopySelectionText(start, end));
    }
    dialog.currentPos = view.CursorPos();
    dialog.InitControls();
    ThePrompter().RunDialog(dialog);

    // Runs however the dialog was closed, since its result is not looked at. Direction 0 is the
    // upward one, matching the mapping above.
    view.SetLastSearch(dialog.text.toStdString(),
                       (dialog.matchCase ? kFindMatchCase : 0)
                           | (dialog.wholeWord ? kFindWholeWord : 0)
                           | (dialog.direction == 0 ? kFindUp : 0));
    store.WriteProfileInt(kFindSection, QStringLiteral("MatchCase"), dialog.matchCase ? 1 : 0);
    store.WriteProfileInt(kFindSection, QStringLiteral("WholeWord"), dialog.wholeWord ? 1 : 0);
    store.WriteProfileString(kFindSection, QStringLiteral("FindWhat"), dialog.text);
}

void FindAgain(CTextView& view, bool reverse)
{
    if (!view.SearchDone())
        return;
    const std::string& what = view.LastSearchText();
    // The flip turns the remembered direction round: after an upward search, Find Previous goes
    // down. Only this local copy changes, so repeated calls do not alternate.
    const unsigned flags = reverse ? view.LastSearchFlags() ^ kFindUp : view.LastSearchFlags();
    // Upwards the search leaves from the start of the selection, so a
    // repeat steps past the match it just selected.
    TextPoint from = view.CursorPos();
    if ((flags & kFindUp) && view.IsSelection()) {
        TextPoint end;
        view.GetSelection(from, end);
    }
    // A view without a buffer shows one empty line, where nothing is found.
    const CTextBuffer* buffer = view.Buffer();
    TextPoint found;
    // The found position is used only on success. The highlight length is the byte length of the
    // search text, as a match is as long as what was searched for.
    if (buffer && FindInText(*buffer, what, from, flags, true, found))
        view.HighlightText(found, int(what.size()));
    else
        ShowCannotFind(QString::fromStdString(what));
}

} // namespace

// The handlers keep a reference to the view, so it must outlive them.
void AttachFindCommands(CTextView& view)
{
    auto always = [](CCmdUI& cmdUI) { cmdUI.Enable(true); };
    // The same condition as the early return in FindAgain, so the repeat commands are enabled only
    // once there is a search to repeat.
    auto again = [&view](CCmdUI& cmdUI) { cmdUI.Enable(view.SearchDone()); };
    view.AddCommand(ID_EDIT_FIND, [&view] { FindWithDialog(view); }, always);
    view.AddCommand(ID_EDIT_FIND_NEXT, [&view] { FindAgain(view, false); }, again);
    view.AddCommand(ID_EDIT_FIND_PREVIOUS, [&view] { FindAgain(view, true); }, again);
}
