/*
 * Keeps the popups of two recent lists in step with their entries. A walk down from the top-level
 * menus puts a RecentMenu on a popup holding a list's first command; it belongs to that popup and
 * rebuilds it before each showing, going by which commands the update leaves enabled.
 */
#include "mainframe/RecentMenu.h"

#include "framework/CommandActions.h"
#include "resources/StringTable.h"
#include "resources/commands.h"

#include <QAction>
#include <QMenu>

#include <string_view>
#include <utility>

RecentMenu::RecentMenu(CommandActions& commands, QMenu& popup, int firstId, int lastId)
    : QObject(&popup), m_commands(commands), m_popup(popup), m_firstId(firstId), m_lastId(lastId)
{
    connect(&m_popup, &QMenu::aboutToShow, this, &RecentMenu::Rebuild);
}

void RecentMenu::Rebuild()
{
    // The placeholder itself is not taken out, so an empty list still shows that one item, greyed.
    for (int id = m_firstId + 1; id <= m_lastId; ++id) {
        if (QAction* entry = m_commands.Find(id))
            m_popup.removeAction(entry);
    }
    QAction* placeholder = m_commands.Action(m_firstId);
    m_commands.UpdateAction(placeholder);
    if (!placeholder->isEnabled())
        return;
    for (int id = m_firstId + 1; id <= m_lastId; ++id) {
        QAction* entry = m_commands.Action(id);
        m_commands.UpdateAction(entry);
        // The first disabled entry ends the list: with three entries held, firstId to firstId + 2
        // show and firstId + 3 stops the loop.
        if (!entry->isEnabled())
            break;
        const std::string_view prompt = Resources::CommandPrompt(id);
        entry->setStatusTip(QString::fromUtf8(prompt.data(), qsizetype(prompt.size())));
        m_popup.addAction(entry);
    }
}

void AttachRecentMenus(CommandActions& commands, const QList<QMenu*>& topLevel)
{
    const std::pair<int, int> lists[] = {{ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST},
                                         {ID_PROJECT_MRU_FIRST, ID_PROJECT_MRU_LAST}};
    QList<QMenu*> pending = topLevel;
    while (!pending.isEmpty()) {
        QMenu* menu = pending.takeFirst();
        for (QAction* item : menu->actions()) {
            if (item->menu()) {
                pending.append(item->menu());
                continue;
            }
            for (const auto& [first, last] : lists) {
                if (item == commands.Find(first))
                    new RecentMenu(commands, *menu, first, last);
            }
        }
    }
}
