#pragma once
// The sub-menu of a recent list: its placeholder item, then one item for
// each further entry, rebuilt each time it opens since the lists change
// without the menu. The list's update handler on the command route gives
// each item its text, and enables exactly the entries it holds.

#include <QList>
#include <QObject>

class CommandActions;
class QMenu;

class RecentMenu : public QObject
{
    Q_OBJECT

public:
    // firstId is the placeholder's command, lastId the last entry's.
    RecentMenu(CommandActions& commands, QMenu& popup, int firstId, int lastId);

    void Rebuild();

private:
    CommandActions& m_commands;
    QMenu& m_popup;
    int m_firstId;
    int m_lastId;
};

// Gives every sub-menu below the top-level menus that holds a recent list's
// placeholder its RecentMenu.
void AttachRecentMenus(CommandActions& commands, const QList<QMenu*>& topLevel);
