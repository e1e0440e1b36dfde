// Tools > Options: the dialog edits the settings in place; what it applies
// shows in every view and the explorer at once and is written to the
// settings file then, not only at exit.

#include "app/EditorApp.h"

#include "dialogs/OptionsDialog.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/Prompter.h"
#include "mainframe/MainFrame.h"
#include "project/ProjectBar.h"
#include "resources/commands.h"

void CEditorApp::RegisterOptionsCommand()
{
    OnCommand(ID_TOOLS_OPTIONS, [this] { OnOptions(); });
}

void CEditorApp::OnOptions()
{
    COptionsDialog::Hooks hooks;
    hooks.refreshExplorer = [this] {
        if (CProjectBar* explorer = m_mainFrame ? m_mainFrame->ProjectBar() : nullptr)
            explorer->RefreshAll();
    };
    hooks.updateAllViews = [this] {
        if (!m_template)
            return;
        for (const auto& document : m_template->Documents())
            document->UpdateAllViews(nullptr, 1);
    };
    hooks.commit = [this] { SaveSettings(); };
    COptionsDialog dialog(*this, std::move(hooks), m_mainFrame.get());
    ThePrompter().RunDialog(dialog);
}
