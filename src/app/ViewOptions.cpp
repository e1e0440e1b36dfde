// View > Line Numbers and View > Highlight Current Line: switches of every
// source view, kept in the settings for the next start.

#include "app/EditorApp.h"

#include "framework/CmdUI.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "resources/commands.h"

void CEditorApp::RegisterViewOptions()
{
    const auto option = [this](int id, int EditorStyle::*field) {
        OnCommand(id, [this, field] {
            editor.*field = editor.*field ? 0 : 1;
            // Views read the switches when told the settings changed.
            if (m_template) {
                for (const auto& document : m_template->Documents())
                    document->UpdateAllViews(nullptr, 0);
            }
        });
        OnUpdate(id, [this, field](CCmdUI& ui) { ui.SetCheck(editor.*field ? 1 : 0); });
    };
    option(ID_VIEW_LINE_NUMBERS, &EditorStyle::showLineNumbers);
    option(ID_VIEW_HIGHLIGHT_LINE, &EditorStyle::highlightCurrentLine);
}
