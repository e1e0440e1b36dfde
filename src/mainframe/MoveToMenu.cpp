/*
 * Fills a popup with one item per project name just before it shows. Attaching finds the popup by
 * its first move command and hangs a MoveToMenu on it, owned by the popup as its QObject parent.
 * Each opening then takes out the earlier items, adds the current names and runs the command
 * updates over the result.
 */
#include "mainframe/MoveToMenu.h"

#include "framework/CommandActions.h"
#include "resources/commands.h"

#include <QAction>
#include <QMenu>

namespace {


} // namespace

MoveToMenu::MoveToMenu(CommandActions& commands, QMenu& popup,
                         std::function<QStringList()> projects)
    : QObject(&popup), m_commands(commands), m_popup(popup), m_projects(std::move(projects))
{
    connect(&popup, &QMenu::aboutToShow, this, &MoveToMenu::Rebuild);
}

void MoveToMenu::Rebuild()
{
    for (QAction* action : m_popup.actions()) {
        const int id = action->data().toInt();
        // Two kinds of item go: the command actions, only taken out because m_commands is asked
        // for them again below, and the extra ones made here, which are deleted too.
        if (action->property("moveTo").toBool()
            || (id >= ID_EXPLORER_MOVE_TO_PROJECT_FIRST
                && id < ID_EXPLORER_MOVE_TO_PROJECT_FIRST + kMoveToProjectCommands)) {
            m_popup.removeAction(action);
            if (action->property("moveTo").toBool())
                action->deleteLater();
        }
    }
    const QStringList names = m_projects ? m_projects() : QStringList();
    for (int i = 0; i < names.size(); ++i) {
        QAction* action = nullptr;
        if (i < kMoveToProjectCommands) {
            action = m_commands.Action(ID_EXPLORER_MOVE_TO_PROJECT_FIRST + i);
            action->setText(names[i]);
        } else {
            action = new QAction(names[i], &m_popup);
            action->setProperty("moveTo", true);
            action->setEnabled(false);
        }
        m_popup.addAction(action);
    }
    m_commands.UpdateMenu(&m_popup);
}

// Must run while the popup still holds its first move command: a rebuild without names takes that
// item out, and the search goes by it.
void AttachMoveToMenu(CommandActions& commands, const QList<QMenu*>& topLevel,
                      std::function<QStringList()> projects)
{
    for (QMenu* top : topLevel) {
        for (QMenu* popup : top->findChildren<QMenu*>()) {
            for (QAction* action : popup->actions()) {
                if (action->data().toInt() == ID_EXPLORER_MOVE_TO_PROJECT_FIRST) {
                    new MoveToMenu(commands, *popup, projects);
                    break;
                }
            }
        }
    }
}
